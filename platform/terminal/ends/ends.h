// The ends of the terminal PC: the program's own end, a break (Ctrl-C), a
// signal that ends it, the terminal gone; and the job-control stop
// (Ctrl-Z, SIGTSTP) and continue, after which the terminal is taken back
// and the page shown anew. Every end leaves the terminal as it was found.
//
// It shows the screen one last time through `screen`, and takes in the
// terminal's answers owed through `input` before the terminal is the shell's. A break is the
// machine's to carry out: it calls the program's break handler (the INT 23h
// vector), which ends the program as it chooses.
#pragma once

#include <cstdint>

#include "platform/emulated/machine.h"
#include "platform/terminal/input/input.h"
#include "platform/terminal/screen/screen.h"
#include "platform/terminal/tty/outgoing.h"
#include "platform/terminal/tty/terminal.h"

namespace platform::terminal {

class Ends {
public:
    Ends(Terminal& terminal, Outgoing& outgoing, Screen& screen, Input& input,
         emulated::Machine& machine);

    // The program ends with `status`: the screen shown as it stands, the
    // cursor on the line below the page.
    [[noreturn]] void Terminate(uint8_t status);
    // Ctrl-C: a break, wherever the program is.
    [[noreturn]] void EndByBreak();
    [[noreturn]] void EndBySignal(int signal);
    [[noreturn]] void EndTerminalGone();
    void Suspend();
    // The signals that arrived since the last look, each carried out.
    void HandleSignals();

private:
    void LeaveTerminal();
    // Continued after a stop with a signal that ends the program (0 for
    // SIGINT): the terminal is as it was found, and nothing is sent.
    [[noreturn]] void EndSuspended(int signal);

    Terminal& terminal_;
    Outgoing& out_;
    Screen& screen_;
    Input& input_;
    emulated::Machine& machine_;
};

} // namespace platform::terminal
