#include "platform/terminal/input/input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <vector>

#include "platform/terminal/input/answer_patience.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEscapeWaitMs = 25; // an incomplete sequence is complete or an Esc after this
constexpr Keystroke kCtrlC{0x03, 0x2E};
constexpr Keystroke kCtrlZ{0x1A, 0x2C};

// How long the input waits for the release of a button still held when a
// command starts (the second press of a double click).
constexpr std::chrono::milliseconds kReleaseWait{500};

} // namespace

Input::Input(Terminal& terminal, Outgoing& outgoing, emulated::Machine& machine, InputOwner& owner,
             bool modifiedF3AsCsiR)
    : terminal_(terminal), out_(outgoing), machine_(machine), owner_(owner) {
    decoder_.SetModifiedF3Form(modifiedF3AsCsiR);
}

bool Input::Deliver(const std::vector<InputEvent>& events) {
    bool delivered = false;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::CursorReport) {
            answersReports_ = true; // late, but it answers
            continue;
        }
        if (e.kind == InputEvent::Kind::Key) {
            if (e.key == kCtrlC)
                owner_.Break();
            if (e.key == kCtrlZ) {
                owner_.Suspend();
                delivered = true;
                continue;
            }
            // While the terminal is too small for the page the user cannot
            // see what a key would do, so it does nothing.
            if (!owner_.TakesKeys())
                continue;
            machine_.PushKey(e.key.character, e.key.scanCode);
            delivered = true;
            continue;
        }
        if (!owner_.TakesMouse())
            continue;
        mouseInput_.Apply(e.mouse, machine_.Mouse());
        delivered = true;
    }
    return delivered;
}

// The wheel moves the list: each notch becomes one Up or Down key, handed
// over at a status call of the list's polling loop when no key waits, so
// that the list sees it at its next look at the keyboard and no notch
// reaches a wait that does not poll the mouse.
void Input::MouseStatusAsked() {
    if (machine_.KeyWaiting())
        return;
    if (std::optional<Keystroke> key = mouseInput_.TakeNotch())
        machine_.PushKey(key->character, key->scanCode);
}

void Input::MouseReportsEnded() {
    mouseInput_.Reset();
    machine_.Mouse().pending.clear();
}

bool Input::DeliverReadAhead() {
    if (readAhead_.empty())
        return false;
    std::vector<InputEvent> events;
    events.swap(readAhead_);
    return Deliver(events);
}

Input::Woken Input::Wait() {
    struct pollfd fds[2] = {{terminal_.InputFd(), POLLIN, 0}, {terminal_.SignalFd(), POLLIN, 0}};
    int ready = poll(fds, 2, decoder_.HasPartial() ? kEscapeWaitMs : -1);
    if (ready < 0 && errno != EINTR)
        owner_.TerminalGone();
    if (ready <= 0 || (fds[1].revents & POLLIN))
        return ready == 0 && decoder_.HasPartial() ? Woken::Pause : Woken::Signal;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
        return Woken::Readable;
    return Woken::Other;
}

bool Input::DeliverPaused() {
    std::vector<InputEvent> events;
    decoder_.Flush(events);
    return Deliver(events);
}

std::optional<bool> Input::ReadAndDeliver() {
    std::vector<InputEvent> events;
    if (!ReadAndDecode(events))
        return std::nullopt;
    return Deliver(events);
}

bool Input::ReadAndDecode(std::vector<InputEvent>& events) {
    char bytes[4096];
    ssize_t n = read(terminal_.InputFd(), bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return false;
    if (n <= 0)
        owner_.TerminalGone();
    decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), events);
    return true;
}

bool Input::ReadBefore(Clock::time_point deadline, std::vector<InputEvent>& events) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        struct pollfd fd = {terminal_.InputFd(), POLLIN, 0};
        int ready = poll(&fd, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR)
            owner_.TerminalGone();
        if (ready < 0 && terminal_.EndAsked())
            owner_.EndAsked();
        if (ready > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)) && ReadAndDecode(events))
            return true;
    }
}

void Input::LookAtKeys() {
    // A look at the keys costs a system call, and a file that reads at
    // once needs none between its reads: the keys are looked at when the
    // last look is a while ago, as it always is on a slow disk.
    auto now = Clock::now();
    if (now - keysLookedAt_ < kKeysLookInterval)
        return;
    keysLookedAt_ = now;
    struct pollfd fd = {terminal_.InputFd(), POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN))
        return;
    char bytes[4096];
    ssize_t n = read(terminal_.InputFd(), bytes, sizeof bytes);
    if (n <= 0)
        return; // the next wait for input finds out why
    std::vector<InputEvent> events;
    decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), events);
    Deliver(events);
}

void Input::DiscardTypedAhead() {
    // Decoded and dropped, so that an answer among the bytes is taken as one.
    std::vector<InputEvent> events;
    for (;;) {
        struct pollfd fd = {terminal_.InputFd(), POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN) || !ReadAndDecode(events))
            break;
        for (const InputEvent& e : events)
            answersReports_ = answersReports_ || e.kind == InputEvent::Kind::CursorReport;
        events.clear();
    }
    // What waits goes too; the questions still owed stay owed.
    decoder_.TakePending();
    readAhead_.clear();
}

bool Input::WorthAsking() {
    // A question that has gone unanswered for so long: the terminal does not
    // answer, or not in any time worth waiting.
    if (AnswerGivenUp(decoder_.Owed(), Clock::now()))
        answersReports_ = false;
    return answersReports_;
}

bool Input::AskCursor() {
    if (!WorthAsking())
        return false;
    out_.Add(kCursorReportRequest);
    decoder_.ExpectReport(Clock::now());
    return true;
}

void Input::AskMark() {
    if (!WorthAsking())
        return;
    // Rows 1 and 2 in turn, column 1: no mark answers as the one before, and
    // neither answer has the form of a key (CSI 1 ; m R is F3 for m of 2 up).
    markRow_ = markRow_ == 1 ? 2 : 1;
    int row = std::min(markRow_, terminal_.CurrentSize().rows);
    out_.Add(Mark(row));
    decoder_.ExpectMark(CursorReport{static_cast<uint16_t>(row), 1}, Clock::now());
}

std::optional<Position> Input::AwaitAnswers(bool keepKeys) {
    std::optional<Position> at;
    std::vector<InputEvent> events;
    while (std::optional<Clock::time_point> until =
               AnswersAwaitedUntil(decoder_.Owed(), Clock::now())) {
        events.clear();
        if (!ReadBefore(*until, events))
            continue;
        for (const InputEvent& e : events) {
            if (e.kind == InputEvent::Kind::CursorReport) {
                if (!e.report.mark)
                    at = Position{e.report.row, e.report.column};
                answersReports_ = true;
            } else if (e.kind == InputEvent::Kind::Key && keepKeys) {
                readAhead_.push_back(e);
            }
        }
    }
    if (decoder_.ReportsOwed() == 0)
        return at;
    // Given up; the answer may still come, and is then taken as one.
    answersReports_ = false;
    return std::nullopt;
}

void Input::TakeInFlight(bool reported, uint16_t heldButtons) {
    std::vector<InputEvent> events;
    // A button still down (the second press of a double click): its release
    // is reported, so it must come in now rather than to the command.
    if (reported && heldButtons != 0) {
        out_.Add(kButtonReportsOn);
        terminal_.NoteMouseReporting(true);
        out_.Send();
        Clock::time_point deadline = Clock::now() + kReleaseWait;
        while (heldButtons != 0) {
            events.clear();
            if (!ReadBefore(deadline, events))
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
    // its answer to a mark: the fence.
    if (reported)
        AskMark();
    out_.Send();
    AwaitAnswers(false);
    decoder_.TakePending();
    machine_.DiscardKeys();
    readAhead_.clear();
}

} // namespace platform::terminal
