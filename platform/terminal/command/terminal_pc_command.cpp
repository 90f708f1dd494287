// The command launch: the terminal handed to a command and taken back.
#include "platform/terminal/pc/terminal_pc.h"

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

namespace {

using Clock = std::chrono::steady_clock;

// How long the terminal PC waits for the terminal: for a button's release,
// and for a cursor position report; a slow link's round trip.
constexpr std::chrono::milliseconds kReportWait{500};

// Whether `held`, bytes that wait undecoded, begin a mouse report (SGR or
// X10) rather than a key.
bool MouseReportStart(std::string_view held) {
    return held.size() >= 3 && (held.substr(0, 3) == "\x1b[<" || held.substr(0, 3) == "\x1b[M");
}

} // namespace

bool TerminalPc::AskCursor() {
    if (!answersReports_)
        return false;
    out_.Add(kCursorReportRequest);
    decoder_.ExpectReport();
    return true;
}

std::optional<Position> TerminalPc::AwaitCursor(std::string* keys) {
    int owed = decoder_.ReportsOwed();
    Clock::time_point deadline = Clock::now() + kReportWait;
    std::optional<Position> at;
    std::vector<InputEvent> events;
    while (decoder_.ReportsOwed() >= owed) {
        events.clear();
        if (!ReadBefore(deadline, events, keys)) {
            // The answer may still come: the decoder knows it is owed.
            answersReports_ = false;
            return std::nullopt;
        }
        for (const InputEvent& e : events) {
            if (e.kind == InputEvent::Kind::CursorReport)
                at = Position{e.report.row, e.report.column};
            else if (e.kind == InputEvent::Kind::Key && keys == nullptr)
                early_.push_back(e);
        }
    }
    return at;
}

std::string TerminalPc::TakeMouseReports(uint16_t heldButtons) {
    std::string keys;
    std::vector<InputEvent> events;
    // A button still down (the second press of a double click): its release
    // is reported, so it must come in now rather than to the command.
    if (heldButtons != 0) {
        out_.Add(kButtonReportsOn);
        terminal_.NoteMouseReporting(true);
        out_.Send();
        Clock::time_point deadline = Clock::now() + kReportWait;
        while (heldButtons != 0) {
            events.clear();
            if (!ReadBefore(deadline, events, &keys))
                break;
            for (const InputEvent& e : events) {
                if (e.kind != InputEvent::Kind::Mouse || !e.mouse.release)
                    continue;
                uint16_t bit = ButtonBit(e.mouse.button);
                heldButtons = bit != 0 ? static_cast<uint16_t>(heldButtons & ~bit) : 0;
            }
        }
        out_.Add(kButtonReportsOff);
        terminal_.NoteMouseReporting(false);
    }
    // Reports the terminal sent before it turned reporting off come before
    // its answer to a cursor position report.
    bool asked = AskCursor();
    out_.Send();
    if (asked)
        AwaitCursor(&keys);
    std::string held = decoder_.TakePending();
    if (!MouseReportStart(held))
        keys += held;
    return keys;
}

void TerminalPc::PlaceOutputEnd(std::optional<Position> reported) {
    int rows = screen_.TerminalSize().rows;
    OutputEnd end = terminal::PlaceOutputEnd(reported, rows);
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

DosResult TerminalPc::Exec(const char* /*program*/, const uint8_t* tail) {
    std::string text(reinterpret_cast<const char*>(tail + 1), tail[0]);
    // The command line (after "/C ") leaves as a whole, so that a line of
    // the menu file is known by it.
    std::vector<std::string> arguments = InterpreterArguments(std::getenv("COMSPEC"), text);
    for (size_t i = 1; i < arguments.size(); ++i)
        arguments[i] = files_.HostCommandLine(arguments[i]);

    // The command gets the terminal as a program expects it: its whole size,
    // the page as the program left it, the cursor shown where the console's
    // cursor is, default colours, no mouse reporting, the user's own modes.
    std::optional<Position> cursor = screen_.ConsoleCursor();
    uint16_t heldButtons = screen_.MouseReporting() ? mouseInput_.HeldButtons() : 0;
    bool reported = screen_.MouseReporting();
    screen_.Present(cursor);
    screen_.SetMouseReporting(false);
    Handover handover;
    handover.terminal = terminal_.InputFd();
    handover.typedAhead = reported ? TakeMouseReports(heldButtons) : decoder_.TakePending();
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
    AfterCommandBytes reset = AfterCommand(capabilities_.family);
    out_.Add(reset.beforeReport);
    bool asked = screen_.PageShown() && AskCursor();
    out_.Add(reset.reset);
    out_.Send();
    std::optional<Position> outputEnd = asked ? AwaitCursor(nullptr) : std::nullopt;
    // Keys the command could not be given go to the program instead, before
    // those typed since.
    Decoder typedBefore;
    std::vector<InputEvent> keys;
    typedBefore.Feed(outcome.typedAheadLeft, keys);
    typedBefore.Flush(keys);
    early_.insert(early_.begin(), keys.begin(), keys.end());
    uint32_t signals = terminal_.TakeSignals();
    if (signals & kSignalTerminate)
        EndBySignal(terminal_.TerminatingSignal());
    screen_.CheckSize(false);
    screen_.CommandShowed();
    if (screen_.PageShown() && !screen_.TooSmall())
        PlaceOutputEnd(outputEnd);
    out_.Send();

    if (!outcome.started)
        return DosResult::Failed(outcome.error == ENOMEM || outcome.error == EAGAIN
                                     ? dos::kOutOfMemory
                                     : dos::kFileNotFound);
    return DosResult::Ok();
}

} // namespace platform::terminal
