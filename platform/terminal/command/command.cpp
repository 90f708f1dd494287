#include "platform/terminal/command/command.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/terminal/command/exec.h"
#include "platform/terminal/command/output_end.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

Commands::Commands(Terminal& terminal, Outgoing& outgoing, Screen& screen, Input& input, Ends& ends,
                   HostFiles& files, emulated::Machine& machine, TerminalFamily family)
    : terminal_(terminal), out_(outgoing), screen_(screen), input_(input), ends_(ends),
      files_(files), machine_(machine), family_(family) {}

void Commands::MoveToOutputEnd(std::optional<Position> reported) {
    int rows = screen_.TerminalSize().rows;
    OutputEnd end = PlaceOutputEnd(reported, rows);
    if (end.scroll > 0) {
        out_.Add(Csi(rows, 1, kCursorPosition));
        out_.Repeat('\n', end.scroll);
    }
    out_.Add(Csi(std::min(end.cursor.row, rows), end.cursor.column, kCursorPosition));
    // The console goes on from there.
    machine_.SetCursor(machine_.ActivePage(),
                       static_cast<uint8_t>(std::min(end.cursor.row, kRows) - 1),
                       static_cast<uint8_t>(std::min(end.cursor.column, kColumns) - 1));
}

emulated::DosResult Commands::Run(const uint8_t* tail) {
    std::string text(reinterpret_cast<const char*>(tail + 1), tail[0]);
    // The command line (after "/C ") leaves as a whole, so that a line of
    // the menu file is known by it.
    std::vector<std::string> arguments = InterpreterArguments(std::getenv("COMSPEC"), text);
    for (size_t i = 1; i < arguments.size(); ++i)
        arguments[i] = files_.HostCommandLine(arguments[i]);

    // The command gets the terminal as a program expects it: its whole size,
    // the page as the program left it, the cursor shown where the console's
    // cursor is, default colours, no mouse reporting, the user's own modes.
    Position cursor = screen_.ConsoleCursor();
    bool reported = screen_.MouseReporting();
    uint16_t heldButtons = reported ? input_.HeldButtons() : 0;
    screen_.Present(cursor);
    screen_.SetMouseReporting(false);
    input_.TakeInFlight(reported, heldButtons);
    Handover handover;
    handover.terminal = terminal_.InputFd();
    out_.Add(kResetPen);
    out_.Add(kShowCursor);
    out_.Send();
    terminal_.LeaveRaw();
    terminal_.HandOverSignals();
    // Ctrl-Z stopped the command: the program stops with it, and goes on with
    // it when continued.
    handover.stopped = [this] {
        terminal_.LeaveRaw();
        terminal_.StopSelf();
        terminal_.HandOverSignals();
    };

    ChildOutcome outcome = RunChild(arguments, handover);

    terminal_.TakeBackSignals();
    terminal_.EnterRaw();
    // A command may end (or be killed) with modes of its own still set. Put
    // the terminal back as the page and the key prompt expect it, and as the
    // shell should find it at the end; ask on the way where the output ends.
    AfterCommandBytes reset = AfterCommand(family_);
    out_.Add(reset.beforeReport);
    bool asked = screen_.PageShown() && input_.AskCursor();
    out_.Add(reset.reset);
    // Replies before the mark's answer are not keys: a second answer, or the
    // answer to the command's own question that it did not read.
    if (asked)
        input_.AskMark();
    out_.Send();
    // Keys typed meanwhile are typed after the command: they are the key
    // prompt's.
    std::optional<Position> outputEnd = asked ? input_.AwaitAnswers(true) : std::nullopt;
    uint32_t signals = terminal_.TakeSignals();
    if (signals & kSignalTerminate)
        ends_.EndBySignal(terminal_.TerminatingSignal());
    screen_.CheckSize(false);
    screen_.CommandShowed();
    if (screen_.PageShown() && !screen_.TooSmall())
        MoveToOutputEnd(outputEnd);
    out_.Send();

    if (!outcome.started)
        return emulated::DosResult::Failed(outcome.error == ENOMEM || outcome.error == EAGAIN
                                               ? dos::kOutOfMemory
                                               : dos::kFileNotFound);
    return emulated::DosResult::Ok();
}

} // namespace platform::terminal
