// The list selector's mouse step: presses on and off the items, held and
// new presses, double-click timing, the other buttons, no mouse, and tick
// stamps across the 16-bit wrap and the fall to 0 at midnight.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "tests/toolkit/list_call.h"
#include "toolkit/screen/toolkit_state.h"

namespace {

using namespace platform;
using z7test::ExpectedWindow;
using z7test::ListCall;
using z7test::ListTest;
using z7test::Redraws;
using z7test::WindowPicture;

constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

// With the menu's window (row 6, column 8, top 1) item k is on row 5 + k,
// its text in columns 8 to 17.
sim::SimPc& Press(sim::SimPc& p, int item, uint16_t column = 10) {
    return p.MouseAtCell(kLeft, static_cast<uint16_t>(5 + item), column);
}
sim::SimPc& Release(sim::SimPc& p, int item) {
    return p.MouseAtCell(0, static_cast<uint16_t>(5 + item), 10);
}
// Ticks that bring the 32-bit count from `from` to `to`, back if need be.
uint32_t TicksFromTo(uint32_t from, uint32_t to) {
    return to - from;
}

// Scripts of presses, releases and ticks, each with the call's result and
// current item (and, where it counts, the redraws).
TEST_F(ListTest, ScriptedPressesGiveTheResultAndTheCurrentItem) {
    struct Row {
        const char* name;
        uint32_t startTicks = 1000;
        int16_t currentAtEntry = 0;
        std::function<void(sim::SimPc&)> script;
        int16_t result;
        int16_t current;
        std::optional<int> redraws = {}; // checked when set
    };
    const Row rows[] = {
        {.name = "a button down at entry is no new press, but the highlight follows it",
         .script =
             [](sim::SimPc& p) {
                 Press(p, 3).Ticks(2);
                 Press(p, 3, 12).Key(z7test::kEsc);
             },
         .result = 27,
         .current = 3,
         .redraws = 2},
        {.name = "a double click on the current item does not redraw",
         .currentAtEntry = 4,
         .script =
             [](sim::SimPc& p) {
                 p.Ticks(20);
                 Press(p, 4).Ticks(1);
                 Release(p, 4).Ticks(1);
                 Press(p, 4, 17);
             },
         .result = 1003,
         .current = 4,
         .redraws = 1},
        {.name = "a release within the tick of the press does not make the next press new",
         .script =
             [](sim::SimPc& p) {
                 p.Ticks(20);
                 Press(p, 2);
                 Release(p, 2);
                 Press(p, 3).Ticks(1);
                 Press(p, 3).Key(z7test::kEsc);
             },
         .result = 27,
         .current = 3},
        {.name = "both buttons count as the left button up for the timing",
         .script =
             [](sim::SimPc& p) {
                 p.Ticks(20);
                 Press(p, 2).Ticks(1);
                 p.MouseAtCell(kLeft | kRight, 7, 10);
                 Press(p, 2);
             },
         .result = 1003,
         .current = 2},
        // At midnight the count falls from 1800B0h to 0.
        {.name = "a double click works again at once after the fall to 0 at midnight",
         .startTicks = 0x1800A0,
         .script =
             [](sim::SimPc& p) {
                 p.Ticks(12);
                 Press(p, 2);
                 Release(p, 2);
                 p.Ticks(TicksFromTo(0x1800AC, 0)).Ticks(1);
                 Press(p, 4).Ticks(1);
                 Release(p, 4).Ticks(1);
                 Press(p, 4).Key(z7test::kEsc);
             },
         .result = 1003,
         .current = 4},
        // 1800AEh, 1800AFh, 0, 1: three ticks apart across midnight.
        {.name = "presses 3 ticks apart on either side of the fall at midnight are a double click",
         .startTicks = 0x1800A0,
         .script =
             [](sim::SimPc& p) {
                 p.Ticks(14);
                 Press(p, 2).Ticks(1);
                 Release(p, 2);
                 p.Ticks(TicksFromTo(0x1800AF, 1));
                 Press(p, 2).Key(z7test::kEsc);
             },
         .result = 1003,
         .current = 2},
        {.name = "presses 8 ticks apart on either side of the fall at midnight are no double click",
         .startTicks = 0x1800A0,
         .script =
             [](sim::SimPc& p) {
                 p.Ticks(12);
                 Press(p, 2).Ticks(1);
                 Release(p, 2);
                 p.Ticks(TicksFromTo(0x1800AD, 4));
                 Press(p, 2).Key(z7test::kEsc);
             },
         .result = 27,
         .current = 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList(emulated::MouseDriver::Present, row.startTicks);
        ListCall call(20);
        call.current = row.currentAtEntry;
        row.script(p);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, row.result);
        EXPECT_EQ(call.current, row.current);
        if (row.redraws) {
            EXPECT_EQ(Redraws(p), *row.redraws);
        }
    }
}

TEST_F(ListTest, HeldButtonMustBeSeenUpAtALaterTickBeforeItCounts) {
    struct Row {
        const char* name;
        uint32_t ticksBeforeRelease;
        int16_t result;
    };
    // Held on item 3 at entry, released, then item 4 pressed twice a tick
    // apart: only new presses count.
    const Row rows[] = {
        {"released within the entry tick: the first press on 4 is not new, the second "
         "is the first new one",
         0, 27},
        {"released a tick later: both presses on 4 are new", 1, 1003},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(20);
        Press(p, 3);
        if (row.ticksBeforeRelease)
            p.Ticks(row.ticksBeforeRelease);
        Release(p, 3);
        Press(p, 4).Ticks(1);
        Release(p, 4);
        Press(p, 4).Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, row.result);
        EXPECT_EQ(call.current, 4);
    }
}

TEST_F(ListTest, DraggingMovesTheHighlightAndRedrawsOnlyOnAChange) {
    sim::SimPc& p = BootList();
    ListCall call(20);
    Press(p, 3);
    Press(p, 3, 16);
    Press(p, 4);
    Press(p, 4, 8);
    Press(p, 5);
    p.MouseAtCell(kLeft, 10, 30); // off the text of item 5, still held
    call.Run(p);
    ASSERT_TRUE(call.returned);
    EXPECT_EQ(call.countOrResult, 1000);
    EXPECT_EQ(call.row, 10);
    EXPECT_EQ(call.column, 30);
    EXPECT_EQ(call.current, 5);
    EXPECT_EQ(call.top, 1);
    EXPECT_EQ(Redraws(p), 1 + 3);
    EXPECT_EQ(WindowPicture(p, call), ExpectedWindow(1, 15, 5));
}

TEST_F(ListTest, IdlePassesAndPointerMovesDoNotRedraw) {
    sim::SimPc& p = BootList();
    ListCall call(20);
    p.Ticks(1).Ticks(1).Ticks(50);
    p.MouseAtCell(0, 8, 10).MouseAtCell(0, 9, 10).MouseAtCell(0, 30, 70);
    p.Ticks(1).Key(z7test::kEsc);
    call.Run(p);
    ASSERT_TRUE(call.returned);
    EXPECT_EQ(call.countOrResult, 27);
    EXPECT_EQ(Redraws(p), 1);
    EXPECT_EQ(call.current, 1);
}

// Two new presses on one item: the second less than 8 ticks after the
// first is a double click, answered at the next pass.
TEST_F(ListTest, DoubleClickIsTwoNewPressesOnOneItemLessThanEightTicksApart) {
    struct Row {
        const char* name;
        uint32_t gap; // ticks from the first press to the second
        int16_t result;
    };
    const Row rows[] = {
        {"1 tick", 1, 1003}, {"2 ticks", 2, 1003},   {"7 ticks", 7, 1003},     {"8 ticks", 8, 27},
        {"9 ticks", 9, 27},  {"100 ticks", 100, 27}, {"1000 ticks", 1000, 27},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(20);
        p.Ticks(20);
        Press(p, 5).Ticks(1);
        Release(p, 5);
        if (row.gap > 1)
            p.Ticks(row.gap - 1);
        Press(p, 5, 14).Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, row.result);
        EXPECT_EQ(call.current, 5);
        EXPECT_EQ(call.top, 1);
        EXPECT_EQ(call.row, 6) << "not written on a double click";
        EXPECT_EQ(call.column, 8);
        EXPECT_EQ(Redraws(p), 2);
    }
}

// A press on another item only makes it current and starts the timing
// anew: the next quick press on that item completes the double click.
TEST_F(ListTest, QuickPressesOnTwoItemsOnlySelect) {
    struct Row {
        const char* name;
        bool thirdPress; // on the second item, a tick after the second press
        int16_t result;
    };
    const Row rows[] = {
        {"item 2, then item 5 a tick later", false, 27},
        {"item 2, item 5, then item 5 again", true, 1003},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(20);
        p.Ticks(20);
        Press(p, 2).Ticks(1);
        Release(p, 2);
        Press(p, 5).Ticks(1);
        Release(p, 5);
        if (row.thirdPress)
            Press(p, 5);
        p.Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, row.result);
        EXPECT_EQ(call.current, 5);
    }
}

// The entry tick is no press: right after the selector was called (as the
// menu comes back after a command or a bell), a first click only selects.
TEST_F(ListTest, AFirstPressSoonAfterEntryOnlySelects) {
    struct Row {
        const char* name;
        uint32_t ticks; // from entry to the first press
    };
    const Row rows[] = {
        {"in the entry tick", 0},
        {"1 tick after entry", 1},
        {"7 ticks after entry", 7},
        {"8 ticks after entry", 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(20);
        // A release stamp from an earlier call, so that a press in the
        // entry tick is new too.
        toolkit::ToolkitState.SelectorState.LastReleaseTick = 999;
        if (row.ticks)
            p.Ticks(row.ticks);
        Press(p, 4).Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, 27);
        EXPECT_EQ(call.current, 4);
    }
}

// Both presses belong to one call: a press just before the selector
// returned and one just after it was called again make no double click.
TEST_F(ListTest, APressInAnEarlierCallIsNoFirstClick) {
    sim::SimPc& p = BootList();
    ListCall first(20);
    p.Ticks(20);
    Press(p, 4).Ticks(1);
    Release(p, 4).Key('x');
    first.Run(p);
    ASSERT_TRUE(first.returned);
    ASSERT_EQ(first.countOrResult, 'x');

    ListCall second(20);
    second.current = 4;
    p.Ticks(1);
    Press(p, 4).Key(z7test::kEsc);
    second.Run(p);
    ASSERT_TRUE(second.returned);
    EXPECT_EQ(second.countOrResult, 27);
    EXPECT_EQ(second.current, 4);
}

TEST_F(ListTest, RightAndMiddlePressesReturnWithTheMouseCell) {
    struct Row {
        const char* name;
        uint16_t buttons;
        uint16_t row, column;
        int16_t result;
    };
    const Row rows[] = {
        {"right on item 4", kRight, 9, 10, 1001},
        {"right in the corner", kRight, 1, 1, 1001},
        {"middle on item 4", kMiddle, 9, 10, 1002},
        {"middle below the window", kMiddle, 24, 70, 1002},
        {"middle at the bottom right", kMiddle, 25, 80, 1002},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(20);
        call.current = 2;
        p.MouseAtCell(row.buttons, row.row, row.column);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, row.result);
        EXPECT_EQ(call.row, row.row);
        EXPECT_EQ(call.column, row.column);
        EXPECT_EQ(call.current, 2);
        EXPECT_EQ(call.top, 1);
        EXPECT_EQ(Redraws(p), 1);
    }
}

TEST_F(ListTest, PixelsWithinACellGiveThatCell) {
    sim::SimPc& p = BootList();
    ListCall call(20);
    p.Mouse(kRight, 79 * 8 + 7, 24 * 8 + 7);
    call.Run(p);
    EXPECT_EQ(call.countOrResult, 1001);
    EXPECT_EQ(call.row, 25);
    EXPECT_EQ(call.column, 80);
}

TEST_F(ListTest, ButtonCombinationsAreNoEvent) {
    const uint16_t combinations[] = {0, 3, 5, 6, 7};
    for (uint16_t buttons : combinations) {
        SCOPED_TRACE("buttons " + std::to_string(buttons));
        sim::SimPc& p = BootList();
        ListCall call(20);
        call.current = 2;
        p.MouseAtCell(buttons, 9, 10).Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, 27);
        EXPECT_EQ(call.current, 2);
        EXPECT_EQ(Redraws(p), 1);
    }
}

TEST_F(ListTest, LeftPressesOffTheItemsReturnWithTheMouseCell) {
    struct Row {
        const char* name;
        std::vector<std::string> items;
        uint16_t row, column;
    };
    const std::vector<std::string> twenty = z7test::NumberedItems(20);
    const Row rows[] = {
        {"just past the text", twenty, 6, 18},
        {"left of the window", twenty, 6, 7},
        {"above the window", twenty, 5, 8},
        {"below the window", twenty, 21, 8},
        {"past a short text", {"abc", "abcdefgh"}, 6, 11},
        {"on the line of an empty text", {"abc", "", "abc"}, 7, 8},
        {"on a line below the last of 5 items", z7test::NumberedItems(5), 11, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(row.items);
        call.current = 1;
        p.MouseAtCell(kLeft, row.row, row.column);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, 1000);
        EXPECT_EQ(call.row, row.row);
        EXPECT_EQ(call.column, row.column);
        EXPECT_EQ(call.current, 1);
    }
}

TEST_F(ListTest, PressesCountOnTheDrawnPartOfALongText) {
    struct Row {
        const char* name;
        size_t length; // of item 1, from column 8
        uint16_t column;
        int16_t result;
        int16_t current;
    };
    const Row rows[] = {
        {"last column of a 70-character text", 70, 77, 27, 1},
        {"just past a 70-character text", 70, 78, 1000, 2},
        {"column 80 on a text cut off there", 80, 80, 27, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(std::vector<std::string>{std::string(row.length, 'x'), "y"});
        call.current = 2;
        p.MouseAtCell(kLeft, 6, row.column).Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, row.result);
        EXPECT_EQ(call.current, row.current);
    }
}

TEST_F(ListTest, WithoutAMouseTheMouseIsNeverAsked) {
    for (auto driver : {emulated::MouseDriver::Absent, emulated::MouseDriver::NoMouse}) {
        SCOPED_TRACE(driver == emulated::MouseDriver::Absent ? "no driver" : "no mouse");
        sim::SimPc& p = BootList(driver);
        ListCall call(20);
        p.Ticks(20);
        Press(p, 2).Ticks(1);
        Release(p, 2);
        Press(p, 2);
        p.MouseAtCell(kRight, 6, 10).MouseAtCell(kLeft, 24, 1).Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, 27);
        EXPECT_EQ(call.current, 1);
        for (const auto& c : p.machine().calls)
            EXPECT_NE(c.number, kMouseDriver);
    }
}

// Keys already waiting are served before the mouse: after a navigation
// key the next pass looks at the keyboard again, and the mouse is polled
// only in a pass that found no key.
TEST_F(ListTest, KeysTypedAheadComeBeforeAHeldButton) {
    struct Row {
        const char* name;
        uint16_t buttons; // held on item 5
        uint8_t lastKey;
        int16_t result;
        int16_t current;
    };
    const Row rows[] = {
        {"left held, Down and Enter", kLeft, 13, 13, 6},
        {"right held, Down and Esc", kRight, z7test::kEsc, 27, 6},
        {"middle held, Down and Esc", kMiddle, z7test::kEsc, 27, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(20);
        call.current = 5;
        // The button is down before the selector first looks; the keys come
        // while it is still down.
        p.machine().Mouse().pending.push_back({row.buttons, 9 * 8, 9 * 8});
        p.TypeAhead({{0, z7test::kDownKey}, {row.lastKey, 0}});
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, row.result);
        EXPECT_EQ(call.current, row.current);
    }
}

// A key and a click that come at once: the key is served first, and the
// click is still seen before the PC waits for more input.
TEST_F(ListTest, AClickThatCameWithAKeyIsSeenBeforeTheNextWait) {
    sim::SimPc& p = BootList();
    ListCall call(20);
    p.Ticks(1); // the selector has polled the mouse once
    p.TypeAhead({{0, z7test::kDownKey}}, {{kRight, 9 * 8, 9 * 8}});
    p.Key(z7test::kEsc);
    call.Run(p);
    ASSERT_TRUE(call.returned);
    EXPECT_EQ(call.countOrResult, 1001);
    EXPECT_EQ(call.current, 2);
}

// Stamps are the low word of the tick count, compared by their difference
// modulo 65536.
TEST_F(ListTest, DoubleClicksAcrossTheWrapOfTheTickStamps) {
    struct Row {
        const char* name;
        uint32_t startTicks;
        uint32_t firstPress;  // ticks after entry
        uint32_t release;     // ticks after the first press
        uint32_t secondPress; // ticks after the release
        int16_t result;
    };
    const Row rows[] = {
        {.name = "both presses before the wrap",
         .startTicks = 65500,
         .firstPress = 10,
         .release = 1,
         .secondPress = 6,
         .result = 1003},
        {.name = "second press after the wrap, 7 ticks",
         .startTicks = 65520,
         .firstPress = 10,
         .release = 1,
         .secondPress = 6,
         .result = 1003},
        {.name = "second press after the wrap, 8 ticks",
         .startTicks = 65520,
         .firstPress = 10,
         .release = 1,
         .secondPress = 7,
         .result = 27},
        {.name = "release and second press after the wrap",
         .startTicks = 65520,
         .firstPress = 14,
         .release = 3,
         .secondPress = 2,
         .result = 1003},
        {.name = "first press on 65535, second on 0",
         .startTicks = 65520,
         .firstPress = 15,
         .release = 0,
         .secondPress = 1,
         .result = 1003},
        {.name = "a 32-bit count past 65536",
         .startTicks = 0x12FFF0,
         .firstPress = 12,
         .release = 3,
         .secondPress = 2,
         .result = 1003},
        {.name = "a 32-bit count past 65536, 8 ticks",
         .startTicks = 0x12FFF0,
         .firstPress = 12,
         .release = 3,
         .secondPress = 5,
         .result = 27},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList(emulated::MouseDriver::Present, row.startTicks);
        ListCall call(20);
        p.Ticks(row.firstPress);
        Press(p, 2);
        if (row.release)
            p.Ticks(row.release);
        Release(p, 2);
        p.Ticks(row.secondPress);
        Press(p, 2, 15).Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, row.result);
        EXPECT_EQ(call.current, 2);
    }
}

// A long wait with the button up keeps the last press stamp from looking
// later than the releases that follow it.
TEST_F(ListTest, DoubleClickWorksAfterAnHourLongWaitInOneCall) {
    for (uint32_t wait : {20000u, 40000u, 65536u, 100000u}) {
        SCOPED_TRACE("wait " + std::to_string(wait));
        sim::SimPc& p = BootList();
        ListCall call(20);
        p.Ticks(20);
        Press(p, 2).Ticks(1);
        Release(p, 2).Ticks(wait);
        Press(p, 3).Ticks(1);
        Release(p, 3).Ticks(1);
        Press(p, 3).Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, 1003);
        EXPECT_EQ(call.current, 3);
    }
}

TEST_F(ListTest, ReleaseStampCarriesOverButAnOldOneDoesNotMakeAHeldButtonNew) {
    struct Row {
        const char* name;
        uint32_t between; // ticks from the first call's release to the second call
    };
    const Row rows[] = {
        {"soon after", 5},
        {"half an hour later", 40000},
        {"an hour later", 65536 + 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall first(20);
        p.Ticks(5).Key(z7test::kEsc);
        first.Run(p);
        ASSERT_TRUE(first.returned);
        EXPECT_EQ(toolkit::ToolkitState.SelectorState.LastReleaseTick, 1005);

        p.machine().SetTicks(1005 + row.between);
        ListCall second(20);
        Press(p, 3).Ticks(1);
        Press(p, 3).Key(z7test::kEsc);
        second.Run(p);
        ASSERT_TRUE(second.returned);
        EXPECT_EQ(second.countOrResult, 27) << "the held button made no double click";
        EXPECT_EQ(second.current, 3);
    }
}

} // namespace
