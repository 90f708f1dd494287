// The command launch: the terminal handed to a command and taken back.
#include "platform/terminal/pc/terminal_pc.h"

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
    out_ += kCursorReportRequest;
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
        out_ += kButtonReportsOn;
        terminal_.NoteMouseReporting(true);
        Send();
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
        out_ += kButtonReportsOff;
        terminal_.NoteMouseReporting(false);
    }
    // Reports the terminal sent before it turned reporting off come before
    // its answer to a cursor position report.
    bool asked = AskCursor();
    Send();
    if (asked)
        AwaitCursor(&keys);
    std::string held = decoder_.TakePending();
    if (!MouseReportStart(held))
        keys += held;
    return keys;
}

void TerminalPc::PlaceOutputEnd(std::optional<Position> reported) {
    OutputEnd end = terminal::PlaceOutputEnd(reported, size_.rows);
    if (end.scroll > 0) {
        out_ += Csi(size_.rows, 1, kCursorPosition);
        out_.append(static_cast<size_t>(end.scroll), '\n');
    }
    out_ += Csi(std::min(end.cursor.row, size_.rows), end.cursor.column, kCursorPosition);
    // The console goes on from there.
    Registers set;
    set.ax = Word(video::kSetCursor, 0);
    set.bx = Word(machine_.ActivePage(), 0);
    set.dx = Word(static_cast<uint8_t>(std::min(end.cursor.row, kRows) - 1),
                  static_cast<uint8_t>(std::min(end.cursor.column, kColumns) - 1));
    machine_.Interrupt(kVideoBios, set);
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
    std::optional<Position> cursor = ConsoleCursor();
    uint16_t heldButtons = mouseReporting_ ? mouseInput_.HeldButtons() : 0;
    bool reported = mouseReporting_;
    Present(cursor);
    SetMouseReporting(false);
    Handover handover;
    handover.terminal = terminal_.InputFd();
    handover.typedAhead = reported ? TakeMouseReports(heldButtons) : decoder_.TakePending();
    out_ += kResetPen;
    out_ += kShowCursor;
    Send();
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
    out_ += reset.beforeReport;
    bool asked = pageMode_ && AskCursor();
    out_ += reset.reset;
    Send();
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
    CheckSize(false);
    // What the terminal shows is the command's now: every cell the program
    // stores from here on is sent, the others keep the command's output.
    renderer_.Forget();
    machine_.ClearVideoTouched();
    forced_.fill(false);
    outsideUnknown_ = true;
    if (pageMode_ && !tooSmall_)
        PlaceOutputEnd(outputEnd);
    Send();

    if (!outcome.started)
        return DosResult::Failed(outcome.error == ENOMEM || outcome.error == EAGAIN
                                     ? dos::kOutOfMemory
                                     : dos::kFileNotFound);
    return DosResult::Ok();
}

} // namespace platform::terminal
