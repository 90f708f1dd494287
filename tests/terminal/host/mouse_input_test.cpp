// Terminal mouse reports as the mouse driver's queued events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/input/mouse_input.h"

namespace platform::terminal {
namespace {

using emulated::MouseEvent;
using emulated::MouseState;

// Columns and rows count from 1, as terminals report them. The driver's units are 8 to a cell, so
// column 10, row 8 is expected as x = 9 * 8 = 72 and y = 7 * 8 = 56.
MouseReport Press(uint8_t button, uint16_t column, uint16_t row) {
    MouseReport r;
    r.button = button;
    r.column = column;
    r.row = row;
    return r;
}
MouseReport Release(uint8_t button, uint16_t column, uint16_t row) {
    MouseReport r = Press(button, column, row);
    r.release = true;
    return r;
}
// With button 3 no button is held; with button 0 it is a drag.
MouseReport Move(uint8_t button, uint16_t column, uint16_t row) {
    MouseReport r = Press(button, column, row);
    r.motion = true;
    return r;
}
// -1 is a notch up and +1 a notch down. The place lies inside the menu's limits, so the limits
// can't be why a notch queues no event.
MouseReport Wheel(int direction) {
    MouseReport r;
    r.button = 0;
    r.wheel = direction;
    r.column = 20;
    r.row = 10;
    return r;
}

// The menu's limits: rows 6 to 21, columns 8 to 75.
MouseState MenuLimits() {
    MouseState m;
    // The first position of a cell is (n - 1) * 8: columns 8 and 75 give 56 and 592, rows 6 and 21
    // give 40 and 160.
    m.minX = 56;
    m.maxX = 592;
    m.minY = 40;
    m.maxY = 160;
    return m;
}

// Writes each queued event as "[buttons x,y]" in queue order, so one string compares the count,
// the order and the contents.
std::string Events(const MouseState& m) {
    std::string s;
    for (const MouseEvent& e : m.pending)
        s += "[" + std::to_string(e.buttons) + " " + std::to_string(e.x) + "," +
             std::to_string(e.y) + "]";
    return s;
}

TEST(MouseInput, ReportsBecomeDriverEvents) {
    struct Row {
        const char* name;
        std::vector<MouseReport> reports;
        std::string events;
    };
    // A press queues two events, the place with the buttons held before it and then the new state,
    // so a middle press with the right button down gives 2 and then 6. Moves in a row merge into
    // the last one, but never into a press: the drag keeps [1 72,56] and ends at [1 72,72]. Column
    // 77 is x = 608, past 592, and queues nothing.
    const Row rows[] = {
        {"a click: up, down, up",
         {Press(0, 10, 8), Release(0, 10, 8)},
         "[0 72,56][1 72,56][0 72,56]"},
        {"a double click: up before each press",
         {Press(0, 10, 8), Release(0, 10, 8), Press(0, 10, 8), Release(0, 10, 8)},
         "[0 72,56][1 72,56][0 72,56][0 72,56][1 72,56][0 72,56]"},
        {"right is bit 1, middle bit 2",
         {Press(2, 10, 8), Press(1, 10, 8)},
         "[0 72,56][2 72,56][2 72,56][6 72,56]"},
        {"moves alone only move the last",
         {Move(3, 10, 8), Move(3, 11, 8), Move(3, 12, 9)},
         "[0 88,64]"},
        {"a drag keeps the press and the last place",
         {Press(0, 10, 8), Move(0, 10, 9), Move(0, 10, 10), Release(0, 10, 10)},
         "[0 72,56][1 72,56][1 72,72][0 72,72]"},
        {"a press outside the limits is dropped with its release",
         {Press(0, 10, 1), Release(0, 10, 1)},
         "[0 72,0]"},
        {"right of the limits", {Press(0, 77, 10)}, ""},
        {"a press after a lost release counts anew",
         {Press(0, 10, 8), Press(0, 10, 9)},
         "[0 72,56][1 72,56][0 72,64][1 72,64]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // New for each row, since a button still held at the end of one row would change the
        // events of the next.
        MouseInput input;
        MouseState m = MenuLimits();
        for (const MouseReport& r : row.reports)
            input.Apply(r, m);
        EXPECT_EQ(Events(m), row.events);
        EXPECT_FALSE(input.HoldsNotches());
    }
}

TEST(MouseInput, WheelNotchesAreHeldInOrderAsUpAndDownKeys) {
    MouseInput input;
    MouseState m = MenuLimits();
    input.Apply(Wheel(-1), m);
    input.Apply(Wheel(+1), m);
    input.Apply(Wheel(+1), m);
    EXPECT_TRUE(m.pending.empty()) << "no button or move for the driver";
    EXPECT_TRUE(input.HoldsNotches());
    // Notches come out in the order they went in, as a zero character and a scan code: 48h is Up
    // and 50h is Down.
    EXPECT_EQ(input.TakeNotch(), (Keystroke{0x00, 0x48}));
    EXPECT_EQ(input.TakeNotch(), (Keystroke{0x00, 0x50}));
    EXPECT_EQ(input.TakeNotch(), (Keystroke{0x00, 0x50}));
    EXPECT_EQ(input.TakeNotch(), std::nullopt);
    EXPECT_FALSE(input.HoldsNotches());

    // Reset and DropNotches must each discard a notch that is still waiting, so that no key
    // arrives late.
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reporting off" : "dropped");
        input.Apply(Wheel(+1), m);
        if (reset)
            input.Reset();
        else
            input.DropNotches();
        EXPECT_EQ(input.TakeNotch(), std::nullopt);
    }
}

TEST(MouseInput, QueueIsBoundedWhileNobodyPolls) {
    MouseInput input;
    MouseState m = MenuLimits();
    // Two buttons are pressed in turn and never released, so the events can't merge as moves do
    // and would pile up past the limit.
    for (int i = 0; i < 1000; ++i)
        input.Apply(Press(i % 2 ? 2 : 0, 10, 8), m);
    EXPECT_EQ(m.pending.size(), MouseInput::kPendingLimit);
    for (int i = 0; i < 1000; ++i)
        input.Apply(Wheel(+1), m);
    int notches = 0;
    while (input.TakeNotch())
        ++notches;
    // The event queue is still full here, so the notches must have a limit of their own and not
    // share its room.
    EXPECT_EQ(notches, static_cast<int>(MouseInput::kPendingLimit));
}

} // namespace
} // namespace platform::terminal
