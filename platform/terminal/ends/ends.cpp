#include "platform/terminal/ends/ends.h"

#include <csignal>
#include <cstdlib>
#include <optional>

#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

Ends::Ends(Terminal& terminal, Outgoing& outgoing, Screen& screen, emulated::Machine& machine)
    : terminal_(terminal), out_(outgoing), screen_(screen), machine_(machine) {}

// The terminal's restore resets the colours and shows the cursor.
void Ends::LeaveTerminal() {
    screen_.SetMouseReporting(false);
    out_.Send();
    terminal_.NotePageShown(false);
    Terminal::Restore();
}

void Ends::Terminate(uint8_t status) {
    Position cursor = screen_.ConsoleCursor();
    screen_.Present(cursor);
    if (screen_.PageShown() && (screen_.TooSmall() || cursor.column != 1)) {
        out_.Add(kResetPen);
        out_.Add("\r\n");
    }
    LeaveTerminal();
    std::exit(status);
}

// Ctrl-C is the terminal's break: the machine calls the program's break
// handler, wherever the program is, as DOS does.
void Ends::EndByBreak() {
    terminal_.NoteEnding();
    machine_.Break();
}

void Ends::EndBySignal(int signal) {
    terminal_.NoteEnding();
    if (screen_.PageShown())
        screen_.Present(std::nullopt);
    else
        screen_.Present(screen_.ConsoleCursor());
    screen_.SetMouseReporting(false);
    out_.Send();
    // The terminal's restore puts the cursor below the page.
    Terminal::Restore();
    std::signal(signal, SIG_DFL);
    raise(signal);
    std::exit(0);
}

void Ends::EndTerminalGone() {
    terminal_.NotePageShown(false);
    Terminal::Restore();
    std::exit(0);
}

void Ends::Suspend() {
    bool page = screen_.PageShown();
    if (page && !screen_.TooSmall())
        screen_.Present(std::nullopt);
    screen_.SetMouseReporting(false);
    out_.Add(kResetPen);
    if (page)
        out_.Add(kBelowPage);
    out_.Add(kShowCursor);
    out_.Send();
    terminal_.LeaveRaw();
    terminal_.StopSelf();
    // Continued: the shell may have changed the modes and the screen.
    terminal_.EnterRaw();
    terminal_.TakeSignals();
    screen_.CheckSize(false);
    if (page && !screen_.TooSmall())
        screen_.RepaintWhole();
}

void Ends::HandleSignals() {
    uint32_t signals = terminal_.TakeSignals();
    if (signals & kSignalTerminate)
        EndBySignal(terminal_.TerminatingSignal());
    if (signals & kSignalInterrupt)
        EndByBreak();
    if (signals & kSignalSuspend)
        Suspend();
    if (signals & kSignalContinue) {
        terminal_.EnterRaw();
        screen_.CheckSize(false);
        if (screen_.PageShown() && !screen_.TooSmall())
            screen_.RepaintWhole();
    }
    if (signals & kSignalResize)
        screen_.CheckSize(true);
}

} // namespace platform::terminal
