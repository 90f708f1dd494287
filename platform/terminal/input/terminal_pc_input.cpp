// The terminal PC's input: waiting for the terminal, keys and mouse reports
// handed to the machine.
#include "platform/terminal/pc/terminal_pc.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <vector>

namespace platform::terminal {

namespace {

constexpr int kEscapeWaitMs = 25; // an incomplete sequence is complete or an Esc after this
constexpr Keystroke kCtrlC{0x03, 0x2E};
constexpr Keystroke kCtrlZ{0x1A, 0x2C};

} // namespace

bool TerminalPc::Deliver(const std::vector<InputEvent>& events) {
    bool delivered = false;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::CursorReport) {
            answersReports_ = true; // late, but it answers
            continue;
        }
        if (e.kind == InputEvent::Kind::Key) {
            if (e.key == kCtrlC)
                EndByBreak();
            if (e.key == kCtrlZ) {
                Suspend();
                delivered = true;
                continue;
            }
            // While the terminal is too small for the page the user cannot
            // see what a key would do, so it does nothing.
            if (screen_.TooSmall())
                continue;
            machine_.PushKey(e.key.character, e.key.scanCode);
            delivered = true;
            continue;
        }
        if (!screen_.MouseReporting() || screen_.TooSmall() || !screen_.PointerShown())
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
void TerminalPc::MouseStatusAsked() {
    if (machine_.KeyWaiting())
        return;
    if (std::optional<Keystroke> key = mouseInput_.TakeNotch())
        machine_.PushKey(key->character, key->scanCode);
}

void TerminalPc::Idle() {
    HandleSignals();
    // While notches are held, a program that polls the mouse takes them
    // without waiting; one that waits does not poll the mouse (the key
    // prompt, the help pages), and the notches are not for it.
    mouseInput_.DropNotches();
    if (!early_.empty()) {
        std::vector<InputEvent> events;
        events.swap(early_);
        if (Deliver(events))
            return;
    }
    screen_.Present(std::nullopt);
    for (;;) {
        bool delivered = false;
        ReadInput(delivered);
        if (delivered)
            return;
    }
}

void TerminalPc::ReadInput(bool& delivered) {
    std::vector<InputEvent> events;
    struct pollfd fds[2] = {{terminal_.InputFd(), POLLIN, 0}, {terminal_.SignalFd(), POLLIN, 0}};
    int ready = poll(fds, 2, decoder_.HasPartial() ? kEscapeWaitMs : -1);
    if (ready < 0 && errno != EINTR)
        EndTerminalGone();
    if (ready <= 0 || (fds[1].revents & POLLIN)) {
        HandleSignals();
        if (ready == 0 && decoder_.HasPartial()) {
            decoder_.Flush(events);
            delivered = Deliver(events);
        }
        screen_.Present(std::nullopt);
        return;
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && ReadAndDecode(events, nullptr)) {
        delivered = Deliver(events);
        if (!delivered)
            screen_.Present(std::nullopt);
    }
}

bool TerminalPc::ReadAndDecode(std::vector<InputEvent>& events, std::string* others) {
    char bytes[4096];
    ssize_t n = read(terminal_.InputFd(), bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return false;
    if (n <= 0)
        EndTerminalGone();
    decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), events, others);
    return true;
}

bool TerminalPc::ReadBefore(std::chrono::steady_clock::time_point deadline,
                            std::vector<InputEvent>& events, std::string* others) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        struct pollfd fd = {terminal_.InputFd(), POLLIN, 0};
        int ready = poll(&fd, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno != EINTR)
            EndTerminalGone();
        if (ready > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)) &&
            ReadAndDecode(events, others))
            return true;
    }
}

void TerminalPc::NoticeEnd() {
    if (terminal_.Ending())
        HandleSignals();
    // A look at the keys costs a system call, and a file that reads at
    // once needs none between its reads: the keys are looked at when the
    // last look is a while ago, as it always is on a slow disk.
    auto now = std::chrono::steady_clock::now();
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

void TerminalPc::DiscardTypedAhead() {
    char bytes[4096];
    for (;;) {
        struct pollfd fd = {terminal_.InputFd(), POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN))
            break;
        ssize_t n = read(terminal_.InputFd(), bytes, sizeof bytes);
        if (n <= 0)
            break;
    }
    // What waits goes too; the reports still owed stay owed.
    decoder_.TakePending();
    early_.clear();
}

} // namespace platform::terminal
