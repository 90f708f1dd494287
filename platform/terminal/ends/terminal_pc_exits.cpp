// How the terminal PC ends (normally, by Ctrl-C, by a signal, when the
// terminal goes) and the job-control signals it handles.
#include "platform/terminal/pc/terminal_pc.h"

#include <csignal>
#include <cstdlib>

#include "platform/services.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

// The terminal's restore resets the colours and shows the cursor.
void TerminalPc::LeaveTerminal() {
    screen_.SetMouseReporting(false);
    out_.Send();
    terminal_.NotePageShown(false);
    Terminal::Restore();
}

void TerminalPc::Terminate(uint8_t status) {
    std::optional<Position> cursor = screen_.ConsoleCursor();
    screen_.Present(cursor);
    if (screen_.PageShown() && (screen_.TooSmall() || cursor->column != 1)) {
        out_.Add(kResetPen);
        out_.Add("\r\n");
    }
    LeaveTerminal();
    std::exit(status);
}

// Ctrl-C is the terminal's break: the machine calls the program's break
// handler, wherever the program is, as DOS does.
void TerminalPc::EndByBreak() {
    terminal_.NoteEnding();
    machine_.Break();
}

void TerminalPc::EndBySignal(int signal) {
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

void TerminalPc::EndTerminalGone() {
    terminal_.NotePageShown(false);
    Terminal::Restore();
    std::exit(0);
}

void TerminalPc::Suspend() {
    if (screen_.PageShown() && !screen_.TooSmall())
        screen_.Present(std::nullopt);
    screen_.SetMouseReporting(false);
    out_.Add(kResetPen);
    if (screen_.PageShown())
        out_.Add(kBelowPage);
    out_.Add(kShowCursor);
    out_.Send();
    terminal_.LeaveRaw();
    terminal_.StopSelf();
    // Continued: the shell may have changed the modes and the screen.
    terminal_.EnterRaw();
    terminal_.TakeSignals();
    screen_.CheckSize(false);
    if (screen_.PageShown() && !screen_.TooSmall())
        screen_.RepaintWhole();
}

void TerminalPc::HandleSignals() {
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
