// Commands: the DOS command interpreter's place is taken by COMSPEC when it
// is set and not empty, else /bin/sh. "/C " at the start of the command tail
// is the DOS form of the interpreter's run-a-command switch: a POSIX shell
// gets "-c" and the rest of the tail as one argument.
#pragma once

#include <functional>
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

// How the terminal goes to the command, as a shell's job control gives it.
struct Handover {
    int terminal = -1; // the controlling terminal, or -1 to leave it alone
    // The command was stopped (Ctrl-Z): called with the terminal taken back;
    // it returns when the caller is to continue the command.
    std::function<void()> stopped;
};

// Runs `arguments` in a child process with the signals a command expects at
// their defaults and waits until it ends. The caller has set the terminal's
// modes for the command; signals arriving meanwhile stay pending for the
// caller. With a terminal, the command is a process group of its own and the
// terminal's foreground group while it runs (when the caller's group is the
// foreground group), so the keys' signals reach the command alone and a job
// it leaves in the background cannot read the terminal; the caller's group
// is the foreground group again when this returns.
ChildOutcome RunChild(const std::vector<std::string>& arguments, const Handover& handover = {});

} // namespace platform::terminal
