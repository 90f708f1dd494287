// Commands: the DOS command interpreter's place is taken by COMSPEC when it
// is set and not empty, else /bin/sh. "/C " at the start of the command tail
// is the DOS form of the interpreter's run-a-command switch: a POSIX shell
// gets "-c" and the rest of the tail as one argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal {

// The interpreter's argument vector for a DOS command tail (the text
// between the count byte and the CR). `comspec` may be null.
std::vector<std::string> InterpreterArguments(const char* comspec, std::string_view tail);

struct ChildOutcome {
    bool started = false;
    int error = 0; // errno when it could not be started
};

// Runs `arguments` in a child process with the signals a command expects at
// their defaults and waits until it ends. The caller has handed the terminal
// over; signals arriving meanwhile stay pending for the caller.
ChildOutcome RunChild(const std::vector<std::string>& arguments);

} // namespace platform::terminal
