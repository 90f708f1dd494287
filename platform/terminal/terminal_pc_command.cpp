// The command launch: the terminal handed to a command and taken back.
#include "platform/terminal/terminal_pc.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/terminal/escapes.h"
#include "platform/terminal/exec.h"

namespace platform::terminal {

DosResult TerminalPc::Exec(const char* /*program*/, const uint8_t* tail) {
    std::string text(reinterpret_cast<const char*>(tail + 1), tail[0]);
    std::vector<std::string> arguments =
        InterpreterArguments(std::getenv("COMSPEC"), files_.HostCommandLine(text));

    // The command gets the terminal as a program expects it: the page as
    // the program left it, the cursor shown where the console's cursor is,
    // default colours, no mouse reporting, the user's own modes. On a taller
    // terminal its output scrolls within the page's rows, as on a PC.
    std::optional<Position> cursor = ConsoleCursor();
    Present(cursor);
    SetMouseReporting(false);
    out_ += kResetPen;
    bool region = pageMode_ && !tooSmall_ && size_.rows > kRows;
    if (region) {
        out_ += Csi(1, kRows, kSetScrollRegion) + Csi(cursor->row, cursor->column, kCursorPosition);
        terminal_.NoteScrollRegion(true);
    }
    out_ += kShowCursor;
    Send();
    terminal_.LeaveRaw();
    terminal_.HandOverSignals();

    ChildOutcome outcome = RunChild(arguments);

    terminal_.TakeBackSignals();
    terminal_.EnterRaw();
    if (region)
        terminal_.NoteScrollRegion(false);
    // A command may end (or be killed) with modes of its own still set: the
    // alternate screen, a scrolling region, mouse reporting in any of its
    // encodings, application keypad and cursor keys, bracketed paste, focus
    // reports, no autowrap. Put the terminal back as the page and the key
    // prompt expect it, and as the shell should find it at the end.
    out_ += kAfterCommandReset;
    Send();
    // What the terminal shows is the command's now: every cell the program
    // stores from here on is sent, the others keep the command's output.
    renderer_.Forget();
    machine_.ClearVideoTouched();
    forced_.fill(false);
    outsideUnknown_ = true;
    decoder_ = Decoder{};
    uint32_t signals = terminal_.TakeSignals();
    if (signals & kSignalTerminate)
        EndBySignal(terminal_.TerminatingSignal());
    CheckSize(false);

    if (!outcome.started)
        return DosResult::Failed(outcome.error == ENOMEM || outcome.error == EAGAIN
                                     ? dos::kOutOfMemory
                                     : dos::kFileNotFound);
    return DosResult::Ok();
}

} // namespace platform::terminal
