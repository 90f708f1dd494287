// Commands: the program's Exec of the command interpreter carried out by
// the host's shell, with the terminal handed to the command as a program
// expects it (its whole size, the page as the program left it, the cursor
// shown where the console's is, default colours, no mouse reporting, the
// user's own modes) and taken back after it: the terminal's modes put back
// and the command's output's end placed where the page expects it. What is
// on its way to the program is taken in before the command starts, and the
// answers owed after it ends (the input's).
//
// The command line is the host files' to translate (HostFiles::
// HostCommandLine); the console's cursor is set in the machine to where the
// output ends.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/emulated/machine.h"
#include "platform/terminal/ends/ends.h"
#include "platform/terminal/host/files.h"
#include "platform/terminal/input/input.h"
#include "platform/terminal/screen/screen.h"
#include "platform/terminal/tty/escapes.h"
#include "platform/terminal/tty/outgoing.h"
#include "platform/terminal/tty/terminal.h"

namespace platform::terminal {

class Commands {
public:
    // `family`: the kind of terminal, whose reset after a command it gets.
    Commands(Terminal& terminal, Outgoing& outgoing, Screen& screen, Input& input, Ends& ends,
             HostFiles& files, emulated::Machine& machine, TerminalFamily family);

    // Runs the command tail `tail` (count byte, text, CR) as DOS's Exec of
    // the interpreter would; a signal that ends the program and came
    // meanwhile ends it after the command.
    emulated::DosResult Run(const uint8_t* tail);

private:
    // After a command: its output's end where the page expects it, the
    // command's cursor at `reported` (none: unknown).
    void MoveToOutputEnd(std::optional<Position> reported);

    Terminal& terminal_;
    Outgoing& out_;
    Screen& screen_;
    Input& input_;
    Ends& ends_;
    HostFiles& files_;
    emulated::Machine& machine_;
    TerminalFamily family_;
};

} // namespace platform::terminal
