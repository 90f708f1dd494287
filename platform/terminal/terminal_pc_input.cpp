// The terminal PC's input: waiting for the terminal, keys and mouse reports
// handed to the machine.
#include "platform/terminal/terminal_pc.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace platform::terminal {

namespace {

// Waits for terminal input and signals and turns what arrives into keys and mouse state in the
// emulated machine. Idle draws the screen, then loops over ReadInput, whose bytes pass through
// decoder_ to Deliver; it returns once something was delivered. NoticeEnd and DiscardTypedAhead
// look at the same descriptor without blocking. Sequences split between reads stay in decoder_, so
// these paths share its state.
constexpr int kEscapeWaitMs = 25; // an incomplete sequence is complete or an Esc after this
constexpr Keystroke kCtrlC{0x03, 0x2E};
constexpr Keystroke kCtrlZ{0x1A, 0x2C};

} // namespace

// Returns true when an event should end the caller's wait. Ignored events, such as keys while the
// page does not fit, leave it false.
bool TerminalPc::Deliver(const std::vector<InputEvent>& events, bool pollingMouse) {
    bool delivered = false;
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Key) {
            // EndByBreak exits the process, so control does not fall through to the key push.
            if (e.key == kCtrlC)
                EndByBreak();
            if (e.key == kCtrlZ) {
                Suspend();
                delivered = true;
                continue;
            }
            // While the terminal is too small for the page the user cannot
            // see what a key would do, so it does nothing.
            if (tooSmall_)
                continue;
            machine_.PushKey(e.key.character, e.key.scanCode);
            delivered = true;
            continue;
        }
        if (!mouseReporting_ || tooSmall_ || !PointerShown())
            continue;
        if (e.mouse.wheel != 0 && !pollingMouse) {
            // Whether the program polls the mouse shows at its next wait.
            heldWheel_ = e.mouse;
            delivered = true;
            continue;
        }
        if (std::optional<Keystroke> key = mouseInput_.Apply(e.mouse, machine_.Mouse(), true))
            machine_.PushKey(key->character, key->scanCode);
        delivered = true;
    }
    return delivered;
}

// Polling is judged by the change in the status call count since the last Idle: 5 then and 7 now
// means the program polled in between. A held wheel report is applied only in that case, otherwise
// dropped.
void TerminalPc::Idle() {
    HandleSignals();
    uint32_t calls = machine_.MouseStatusCallCount();
    bool pollingMouse = calls != mouseCallsAtIdle_;
    mouseCallsAtIdle_ = calls;
    if (heldWheel_) {
        MouseReport wheel = *heldWheel_;
        heldWheel_.reset();
        if (pollingMouse && PointerShown()) {
            if (std::optional<Keystroke> key = mouseInput_.Apply(wheel, machine_.Mouse(), true)) {
                machine_.PushKey(key->character, key->scanCode);
                return;
            }
        }
    }
    Present(std::nullopt);
    for (;;) {
        bool delivered = false;
        ReadInput(pollingMouse, delivered);
        if (delivered)
            return;
    }
}

void TerminalPc::ReadInput(bool pollingMouse, bool& delivered) {
    std::vector<InputEvent> events;
    struct pollfd fds[2] = {{terminal_.InputFd(), POLLIN, 0}, {terminal_.SignalFd(), POLLIN, 0}};
    // With half a sequence pending the wait lasts at most 25 ms; otherwise it blocks until input
    // or a signal.
    int ready = poll(fds, 2, decoder_.HasPartial() ? kEscapeWaitMs : -1);
    if (ready < 0 && errno != EINTR)
        EndTerminalGone();
    if (ready <= 0 || (fds[1].revents & POLLIN)) {
        HandleSignals();
        // Only a real timeout flushes; after an interrupted poll (-1) the rest of the sequence may
        // still come.
        if (ready == 0 && decoder_.HasPartial()) {
            decoder_.Flush(events);
            delivered = Deliver(events, pollingMouse);
        }
        Present(std::nullopt);
        return;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char bytes[4096];
        ssize_t n = read(terminal_.InputFd(), bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (n <= 0)
            EndTerminalGone();
        decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), events);
        delivered = Deliver(events, pollingMouse);
        if (!delivered)
            Present(std::nullopt);
    }
}

// Lets Ctrl-C or a pending end take effect outside a wait; other keys read here still go to the
// machine.
void TerminalPc::NoticeEnd() {
    if (terminal_.Ending())
        HandleSignals();
    struct pollfd fd = {terminal_.InputFd(), POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN))
        return;
    char bytes[4096];
    ssize_t n = read(terminal_.InputFd(), bytes, sizeof bytes);
    if (n <= 0)
        return; // the next wait for input finds out why
    std::vector<InputEvent> events;
    decoder_.Feed(std::string_view(bytes, static_cast<size_t>(n)), events);
    Deliver(events, false);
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
    // A half-read sequence must go too, or it would join the next bytes typed.
    decoder_ = Decoder{};
}

} // namespace platform::terminal
