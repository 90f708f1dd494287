// The terminal's mouse reports as the PC's mouse driver sees them: button
// masks and pixel positions (a cell is 8 x 8 pixels) queued for the program's
// status calls, and wheel notches held as Up and Down keys for them.
#pragma once

#include <deque>
#include <optional>

#include "platform/emulated/machine.h"
#include "platform/terminal/input/decoder.h"

namespace platform::terminal {

class MouseInput {
public:
    // Queues what `report` changes in `mouse.pending`. A press while the
    // real mouse is outside the driver's limits is dropped, with its release:
    // a terminal cannot hold the real mouse inside them. Before each new
    // press the buttons are reported up once, so that the program's poll sees
    // the release between two quick presses. A wheel notch is held, in
    // order, until TakeNotch hands it over.
    void Apply(const MouseReport& report, emulated::MouseState& mouse);
    // The oldest notch held, as the Up or Down keystroke it stands for.
    std::optional<Keystroke> TakeNotch();
    bool HoldsNotches() const { return !notches_.empty(); }
    void DropNotches() { notches_.clear(); }
    // Mouse reporting went off: the buttons count as up, no notch is held.
    void Reset();
    // The driver's bits of the buttons reported down and not yet up.
    uint16_t HeldButtons() const { return buttons_; }

    // Each queue is cut to this length, oldest first, while nobody polls.
    static constexpr size_t kPendingLimit = 256;

private:
    void Push(emulated::MouseState& mouse, emulated::MouseEvent event, bool motion);

    uint16_t buttons_ = 0;
    bool lastWasMotion_ = false;
    std::deque<Keystroke> notches_;
};

// The driver's button bit of an SGR button number (0 left, 1 middle, 2
// right); 0 for none.
uint16_t ButtonBit(uint8_t sgrButton);

} // namespace platform::terminal
