#include "platform/terminal/ends/ends.h"

#include <csignal>
#include <cstdlib>
#include <optional>

#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

Ends::Ends(Terminal& terminal, Outgoing& outgoing, Screen& screen, Input& input,
           emulated::Machine& machine)
    : terminal_(terminal), out_(outgoing), screen_(screen), input_(input), machine_(machine) {}

// The terminal's restore resets the colours and shows the cursor. The
// answers owed come in first: after the end they would show on the shell's
// line.
void Ends::LeaveTerminal() {
    screen_.SetMouseReporting(false);
    out_.Send();
    input_.AwaitAnswers(false);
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

void Ends::EndSuspended(int signal) {
    terminal_.NoteRestored();
    if (signal == 0)
        std::exit(0); // a break, as SIGINT is on the page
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
    // The answers owed come in first: the shell would read them.
    input_.AwaitAnswers(false);
    terminal_.LeaveRaw();
    terminal_.StopSelf();
    // Continued. A signal that ends the program, sent while it was stopped,
    // ends it now, before it touches the terminal: that is as it was found,
    // and the shell's (in the background, setting its modes would stop the
    // program again).
    uint32_t signals = terminal_.TakeSignals();
    if (signals & (kSignalTerminate | kSignalInterrupt))
        EndSuspended(signals & kSignalTerminate ? terminal_.TerminatingSignal() : 0);
    // The shell may have changed the modes and the screen.
    terminal_.EnterRaw();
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
