#include "platform/terminal/input/mouse_input.h"

#include <algorithm>

namespace platform::terminal {

namespace {
constexpr uint16_t kLeft = 1, kRight = 2, kMiddle = 4;
constexpr uint16_t kCellPixels = 8;
constexpr Keystroke kUp{0x00, 0x48};
constexpr Keystroke kDown{0x00, 0x50};
} // namespace

uint16_t ButtonBit(uint8_t sgrButton) {
    switch (sgrButton) {
    case 0:
        return kLeft;
    case 1:
        return kMiddle;
    case 2:
        return kRight;
    default:
        return 0;
    }
}

void MouseInput::Push(emulated::MouseState& mouse, emulated::MouseEvent event, bool motion) {
    // Moves alone only update the position of a move not yet seen, so a
    // long drag fills no queue; every change of the buttons keeps its place.
    if (motion && lastWasMotion_ && !mouse.pending.empty() &&
        mouse.pending.back().buttons == event.buttons) {
        mouse.pending.back() = event;
        return;
    }
    mouse.pending.push_back(event);
    while (mouse.pending.size() > kPendingLimit)
        mouse.pending.pop_front();
    lastWasMotion_ = motion;
}

void MouseInput::Apply(const MouseReport& report, emulated::MouseState& mouse) {
    if (report.foreign)
        return;
    if (report.wheel != 0) {
        notches_.push_back(report.wheel < 0 ? kUp : kDown);
        while (notches_.size() > kPendingLimit)
            notches_.pop_front();
        return;
    }
    emulated::MouseEvent event;
    event.x = static_cast<uint16_t>((std::max<int>(report.column, 1) - 1) * kCellPixels);
    event.y = static_cast<uint16_t>((std::max<int>(report.row, 1) - 1) * kCellPixels);
    uint16_t bit = ButtonBit(report.button);
    bool press = !report.release && !report.motion && bit != 0;
    if (press) {
        bool inside = event.x >= mouse.minX && event.x <= mouse.maxX && event.y >= mouse.minY &&
                      event.y <= mouse.maxY;
        // A press of a button held means its release was lost.
        buttons_ = static_cast<uint16_t>(buttons_ & ~bit);
        if (!inside)
            return;
        event.buttons = buttons_;
        Push(mouse, event, false);
        buttons_ = static_cast<uint16_t>(buttons_ | bit);
        event.buttons = buttons_;
        Push(mouse, event, false);
        return;
    }
    if (report.release && (buttons_ & bit)) {
        buttons_ = static_cast<uint16_t>(buttons_ & ~bit);
        event.buttons = buttons_;
        Push(mouse, event, false);
        return;
    }
    // A move, with or without buttons held, or the release of a press that
    // was dropped.
    event.buttons = buttons_;
    Push(mouse, event, true);
}

std::optional<Keystroke> MouseInput::TakeNotch() {
    if (notches_.empty())
        return std::nullopt;
    Keystroke key = notches_.front();
    notches_.pop_front();
    return key;
}

void MouseInput::Reset() {
    buttons_ = 0;
    lastWasMotion_ = false;
    notches_.clear();
}

} // namespace platform::terminal
