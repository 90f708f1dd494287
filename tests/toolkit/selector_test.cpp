// The list selector driven by the keyboard: set-up, the window and its
// redraws, the navigation keys, the result codes, texts that do not fit
// their row, and arguments outside the documented limits.
#include <functional>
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

// Linear address of segment B800h, where colour text memory starts. A character cell takes two
// bytes, character then attribute, and page 0 begins here.
constexpr uint32_t kColourVideo = 0xB8000;

// Reads the selector's own state after a run. It is needed for values that ListCall does not get
// back, such as LastVisible, and for a call that has not returned, whose arguments are still
// untouched.
const toolkit::SelectorStateBlock& State() {
    return toolkit::ToolkitState.SelectorState;
}

// Checks both ends of each recorded store, so a word that starts on the page but runs past its end
// fails too. The upper bound is inclusive because linear plus width is the address just after the
// last byte written. It passes when there are no stores, so callers check the number of stores
// separately.
void ExpectStoresOnPage(sim::SimPc& pc, uint32_t page = kColourVideo) {
    for (const auto& store : pc.machine().stores) {
        EXPECT_GE(store.linear, page);
        EXPECT_LE(store.linear + store.width, page + z7test::kPageBytes);
    }
}

TEST_F(ListTest, MenuCallShowsFifteenItemsAndHandsEscBack) {
    sim::SimPc& p = BootList();
    ListCall call(20);
    // Keys are queued before Run, because the call handles its whole input in one go and gives
    // control back only when the selector returns or the input runs out.
    p.Key(z7test::kEsc);
    call.Run(p);
    ASSERT_TRUE(call.returned);
    EXPECT_EQ(call.countOrResult, 27);
    EXPECT_EQ(call.current, 1) << "current 0 becomes the first visible item";
    EXPECT_EQ(call.top, 1);
    // The excerpt takes in a border of background dots around the 15 rows of 10 cells, so a
    // character drawn outside the window would show up here.
    EXPECT_EQ(z7test::Excerpt(p, 5, 7, 22, 18), "............\n"
                                                ".Item 01   .\n"
                                                ".Item 02   .\n"
                                                ".Item 03   .\n"
                                                ".Item 04   .\n"
                                                ".Item 05   .\n"
                                                ".Item 06   .\n"
                                                ".Item 07   .\n"
                                                ".Item 08   .\n"
                                                ".Item 09   .\n"
                                                ".Item 10   .\n"
                                                ".Item 11   .\n"
                                                ".Item 12   .\n"
                                                ".Item 13   .\n"
                                                ".Item 14   .\n"
                                                ".Item 15   .\n"
                                                "............\n"
                                                "............\n");
    // Background cells keep attribute 01h, the current item is drawn in 0Ch and the other items in
    // 07h. The first four rows are enough to show the border, the current item and two normal
    // ones.
    EXPECT_EQ(z7test::AttributeExcerpt(p, 5, 7, 8, 18), "010101010101010101010101\n"
                                                        "010C0C0C0C0C0C0C0C0C0C01\n"
                                                        "010707070707070707070701\n"
                                                        "010707070707070707070701\n");
    EXPECT_EQ(Redraws(p), 1);
    // 15 items of 10 characters, each cell stored once. A second redraw or a cleared border would
    // raise the number.
    EXPECT_EQ(p.machine().stores.size(), 15u * 10u);
}

TEST_F(ListTest, NavigationKeysMoveTheCurrentItemAndTheWindow) {
    using z7test::kDownKey, z7test::kEndKey, z7test::kHomeKey, z7test::kPageDownKey,
        z7test::kPageUpKey, z7test::kUpKey;
    struct Row {
        const char* name;
        int16_t count, top, current;
        std::vector<uint8_t> keys;
        int first, last, currentAfter;
        int redraws; // the first one included
    };
    const Row rows[] = {
        {"20 items: items 1 to 15", 20, 1, 3, {}, 1, 15, 3, 1},
        {"PgDn", 20, 1, 3, {kPageDownKey}, 6, 20, 8, 2},
        {"PgDn twice: the second only redraws",
         20,
         1,
         3,
         {kPageDownKey, kPageDownKey},
         6,
         20,
         8,
         3},
        {"PgDn, PgDn, End", 20, 1, 3, {kPageDownKey, kPageDownKey, kEndKey}, 6, 20, 20, 4},
        {"40 items, PgUp from 5-19", 40, 5, 10, {kPageUpKey}, 1, 15, 6, 2},
        {"PgUp twice keeps current 6", 40, 5, 10, {kPageUpKey, kPageUpKey}, 1, 15, 6, 3},
        {"PgDn from 1-15 of 40", 40, 1, 4, {kPageDownKey}, 16, 30, 19, 2},
        {"5 items: pages never move",
         5,
         1,
         2,
         {kPageDownKey, kPageUpKey, kPageDownKey},
         1,
         5,
         2,
         4},
        {"top 10 of 20: 11 lines", 20, 10, 0, {}, 10, 20, 10, 1},
        {"top 10, Home: items 1 to 11", 20, 10, 15, {kHomeKey}, 1, 11, 1, 2},
        {"top 10, Home, End: still 11 lines", 20, 10, 15, {kHomeKey, kEndKey}, 10, 20, 20, 3},
        {"Home on item 1 redraws", 20, 1, 1, {kHomeKey}, 1, 15, 1, 2},
        {"End on the last item redraws", 20, 6, 20, {kEndKey}, 6, 20, 20, 2},
        {"Down within the window", 20, 1, 3, {kDownKey}, 1, 15, 4, 2},
        {"Down off the last line scrolls one", 20, 1, 15, {kDownKey, kDownKey}, 3, 17, 17, 3},
        {"Up off the first line scrolls one", 20, 5, 5, {kUpKey}, 4, 18, 4, 2},
        {"Down on the last item: no redraw", 20, 6, 20, {kDownKey}, 6, 20, 20, 1},
        {"Up on item 1: no redraw", 20, 1, 1, {kUpKey}, 1, 15, 1, 1},
        {"End then Home", 40, 1, 1, {kEndKey, kHomeKey}, 1, 15, 1, 3},
        {"current 0: the first visible", 20, 3, 0, {}, 3, 17, 3, 1},
        {"current beyond the window: the last visible", 20, 1, 18, {}, 1, 15, 15, 1},
        {"negative current, read unsigned: the last visible", 20, 1, -1, {}, 1, 15, 15, 1},
        {"current above the window: the first visible", 20, 10, 3, {}, 10, 20, 10, 1},
        {"30 items, current 20, top 1: current 15", 30, 1, 20, {}, 1, 15, 15, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(row.count);
        call.top = row.top;
        call.current = row.current;
        for (uint8_t key : row.keys)
            p.ExtendedKey(key);
        p.Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, 27);
        EXPECT_EQ(call.top, row.first);
        EXPECT_EQ(State().LastVisible, row.last);
        EXPECT_EQ(call.current, row.currentAfter);
        EXPECT_EQ(WindowPicture(p, call), ExpectedWindow(row.first, row.last, row.currentAfter));
        EXPECT_EQ(Redraws(p), row.redraws);
        EXPECT_EQ(p.cursorsAtIdle.back(), (sim::CursorPlace{6 + row.currentAfter - row.first, 8}))
            << "the cursor on the current item as Esc came";
    }
}

// The cursor, which a screen reader follows, stands at the first cell of
// the current item's highlight whenever the selector waits: after set-up,
// after every key and every press that changes the current item.
TEST_F(ListTest, TheCursorStandsOnTheCurrentItemAtEveryWait) {
    using z7test::kDownKey, z7test::kEndKey, z7test::kHomeKey, z7test::kPageUpKey, z7test::kUpKey;
    using Place = sim::CursorPlace;
    struct Row {
        const char* name;
        std::vector<std::string> items;
        int16_t current = 0, row = 6, column = 8;
        std::function<void(sim::SimPc&)> script = {}; // Esc follows
        std::vector<Place> cursors;                   // one a wait
    };
    const Row rows[] = {
        {.name = "the navigation keys",
         .items = z7test::NumberedItems(40),
         .script =
             [](sim::SimPc& p) {
                 for (uint8_t key :
                      {kDownKey, kDownKey, kUpKey, kEndKey, kPageUpKey, kHomeKey, kUpKey})
                     p.ExtendedKey(key);
             },
         .cursors = {{6, 8}, {7, 8}, {8, 8}, {7, 8}, {20, 8}, {20, 8}, {6, 8}, {6, 8}}},
        {.name = "an initial current item further down",
         .items = z7test::NumberedItems(20),
         .current = 4,
         .cursors = {{9, 8}}},
        {.name = "a press makes the item under it current",
         .items = z7test::NumberedItems(20),
         .script =
             [](sim::SimPc& p) {
                 p.Ticks(1).MouseAtCell(1, 9, 10).MouseAtCell(0, 9, 10);
                 p.MouseAtCell(1, 18, 30); // below the items: returns
             },
         .cursors = {{6, 8}, {6, 8}, {9, 8}, {9, 8}}},
        {.name = "a text that starts left of the page: its first cell on the page",
         .items = z7test::NumberedItems(3),
         .column = 0,
         .cursors = {{6, 1}}},
        {.name = "an empty item: the start of its line", .items = {"", "b"}, .cursors = {{6, 8}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(row.items);
        call.current = row.current;
        call.row = row.row;
        call.column = row.column;
        if (row.script)
            row.script(p);
        p.Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(p.cursorsAtIdle, row.cursors);
    }
}

// Off the page there is no cell for the cursor: it stays where it was.
TEST_F(ListTest, AWindowOffThePageLeavesTheCursorWhereItWas) {
    sim::SimPc& p = BootList();
    ListCall call(3);
    call.row = 26;
    p.Key(z7test::kEsc);
    call.Run(p);
    EXPECT_EQ(p.cursorsAtIdle, (std::vector<sim::CursorPlace>{{1, 1}}));
}

TEST_F(ListTest, KeysOtherThanNavigationReturnTheirCodes) {
    struct Row {
        const char* name;
        uint8_t character, scanCode;
        int16_t result;
    };
    // A nonzero character code is returned as it is, and the scan code is then ignored: '8' with
    // scan code 72 gives 56 although 72 alone would mean Up. With character 0 the result is the
    // negated scan code, so 59 gives -59. Both bytes count as unsigned: E0h gives 224 and scan
    // code 255 gives -255, not 1.
    const Row rows[] = {
        {"Esc", 27, 1, 27},
        {"Enter", 13, 28, 13},
        {"a letter", 'a', 30, 97},
        {"keypad 5 with Num Lock", '5', 76, 53},
        {"keypad 8 with Num Lock is not Up", '8', 72, 56},
        {"grey Up with the E0h prefix", 0xE0, 72, 224},
        {"F1", 0, 59, -59},
        {"Alt-X", 0, 45, -45},
        {"Delete", 0, 83, -83},
        {"Ctrl-PgDn", 0, 118, -118},
        {"scan code 255", 0, 255, -255},
        {"both codes 0", 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(20);
        // Item 5 lies inside the window with neighbours on both sides, so a key wrongly taken for
        // navigation would change current or cause a second redraw.
        call.current = 5;
        p.Key(row.character, row.scanCode);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, row.result);
        EXPECT_EQ(call.current, 5);
        EXPECT_EQ(call.top, 1);
        EXPECT_EQ(call.row, 6) << "row and column are written on mouse results only";
        EXPECT_EQ(call.column, 8);
        EXPECT_EQ(Redraws(p), 1);
    }
}

TEST_F(ListTest, SelectorWaitsWhileNoKeyComes) {
    sim::SimPc& p = BootList(emulated::MouseDriver::Absent);
    ListCall call(20);
    // Two Down keys and nothing to end the call. Current 0 becomes 1 at set-up and then moves to
    // 3, which shows that both keys were handled before the wait began.
    p.ExtendedKey(z7test::kDownKey).ExtendedKey(z7test::kDownKey);
    call.Run(p);
    EXPECT_FALSE(call.returned);
    EXPECT_EQ(State().CurrentItem, 3);
    EXPECT_EQ(call.countOrResult, 20) << "nothing is written back before the return";
}

TEST_F(ListTest, RedrawWritesEachItemsTextAndNothingElse) {
    sim::SimPc& p = BootList();
    // The empty text in the middle must leave its row untouched while the third item still lands
    // two rows below the first.
    ListCall call(std::vector<std::string>{"abc", "", "defgh"});
    call.current = 3;
    // The high bytes 13h and 7Fh must be dropped, leaving 07h and 0Ch. If they leaked into the
    // stored words, the attributes or characters below would differ.
    call.normalAttr = 0x1307; // low bytes only
    call.highlightAttr = 0x7F0C;
    p.Key(z7test::kEsc);
    call.Run(p);
    EXPECT_EQ(z7test::Excerpt(p, 5, 7, 10, 14), "........\n"
                                                ".abc....\n"
                                                "........\n"
                                                ".defgh..\n"
                                                "........\n"
                                                "........\n");
    // Only the cells under the text take the new attribute. The rest of each row keeps 01h,
    // because the selector neither pads a short text nor clears behind it.
    EXPECT_EQ(z7test::AttributeExcerpt(p, 6, 8, 8, 13), "070707010101\n"
                                                        "010101010101\n"
                                                        "0C0C0C0C0C01\n");
    // Three characters, none, and five.
    EXPECT_EQ(p.machine().stores.size(), 8u);
    for (const auto& store : p.machine().stores)
        EXPECT_EQ(store.width, 2) << "each cell one word";
}

TEST_F(ListTest, DrawsOnTheActivePage) {
    emulated::AdapterProfile adapter = sim::adapters::VgaColour();
    adapter.activePage = 1;
    sim::SimPc& p = BootList(emulated::MouseDriver::Present, 1000, adapter);
    z7test::FillPage(p, 1, '.', 0x01);
    ListCall call(3);
    p.Key(z7test::kEsc);
    call.Run(p);
    EXPECT_EQ(z7test::Excerpt(p, 6, 8, 6, 14, 1), "Item 01\n");
    EXPECT_EQ(z7test::Excerpt(p, 6, 8, 6, 14, 0), ".......\n");
    ExpectStoresOnPage(p, kColourVideo + 4096);
    EXPECT_EQ(p.machine().CursorRow(1), 5) << "the cursor of the page drawn on";
    EXPECT_EQ(p.machine().CursorColumn(1), 7);
    EXPECT_EQ(p.machine().CursorRow(0), 0);
}

TEST_F(ListTest, FortyColumnRowsAreEightyBytesApart) {
    emulated::AdapterProfile adapter = sim::adapters::VgaColour();
    adapter.columns = 40;
    adapter.regenLength = 2048;
    sim::SimPc& p = BootList(emulated::MouseDriver::Absent, 1000, adapter);
    ListCall call(std::vector<std::string>{"a", "b"});
    // With two one-letter items, the window covers the last column of rows 24 and 25. The second
    // item therefore lands in the very last cell of a 40 by 25 page.
    call.row = 24;
    call.column = 40;
    p.Key(z7test::kEsc);
    call.Run(p);
    const auto& stores = p.machine().stores;
    ASSERT_EQ(stores.size(), 2u);
    // Rows and columns count from 1, hence 23 and 39. The first store is at offset 23 * 80 + 78 =
    // 1918 and the second 80 bytes later at 1998; a stride of 160 bytes would miss both. The
    // indexes also fix the order, upper item first.
    EXPECT_EQ(stores[0].linear, kColourVideo + 23 * 80 + 39 * 2);
    EXPECT_EQ(stores[1].linear, kColourVideo + 24 * 80 + 39 * 2);
}

TEST_F(ListTest, OnACgaEveryCellIsItsOwnSynchronisedStore) {
    sim::SimPc& p = BootList(emulated::MouseDriver::Absent, 1000, sim::adapters::Cga());
    ListCall call(std::vector<std::string>{"abc", "de", "f"});
    p.Key(z7test::kEsc);
    call.Run(p);
    // The redraw needs a status port to wait on, and set-up must have chosen the colour one for
    // this adapter.
    EXPECT_EQ(toolkit::ToolkitState.RetracePort, kColourStatusPort);
    // 3 + 2 + 1 characters, with a separate store for each, so the check below can look at every
    // cell on its own.
    EXPECT_EQ(p.machine().stores.size(), 6u);
    z7test::ExpectEachStoreSynchronised(p);
}

// A text longer than the room left on its row is cut off at the row's last
// column; one that fits is drawn whole, past the menu's 65 cells if need be.
TEST_F(ListTest, TextsAreCutOffAtTheEndOfTheirRow) {
    sim::SimPc& p = BootList();
    std::string digits;
    for (int i = 0; i < 8; ++i)
        digits += "1234567890";
    // From column 8 there are 80 - 8 + 1 = 73 cells left on the row. The text of 70 fits and
    // leaves three dots; the text of 80 loses its last seven digits.
    ListCall call(std::vector<std::string>{digits.substr(0, 70), digits});
    call.current = 1;
    p.Key(z7test::kEsc);
    call.Run(p);
    EXPECT_EQ(p.Row(6), "......." + digits.substr(0, 70) + "...");
    EXPECT_EQ(p.Row(7), "......." + digits.substr(0, 73));
    EXPECT_EQ(p.Row(8), std::string(80, '.')) << "nothing runs on into the next row";
    EXPECT_EQ(p.machine().stores.size(), 70u + 73u);
    ExpectStoresOnPage(p);
}

// Arguments outside what the menu passes. The top is brought into 1 to the
// count; no items or no window lines give an empty window: nothing drawn,
// the navigation keys ignored, the other keys returned.
TEST_F(ListTest, SetUpBringsArgumentsIntoRange) {
    struct Row {
        const char* name;
        int16_t count, top, current, windowRows;
        int first, last, currentAfter;
        size_t stores;
    };
    // The last item shown is the smaller of top + windowRows - 1 and the count. Top 5 with no
    // window lines therefore gives last 4, one less than top, which is how an empty window looks.
    // Current is then held only to 1 through the count: 7 stays, 0 becomes 1 and 25 becomes 20.
    // With no items top becomes 1 and both last and current become 0. Stores are lines drawn times
    // 10 characters.
    const Row rows[] = {
        {.name = "top 0: from item 1",
         .count = 20,
         .top = 0,
         .current = 0,
         .windowRows = 15,
         .first = 1,
         .last = 15,
         .currentAfter = 1,
         .stores = 150},
        {.name = "top past the count: the last item alone",
         .count = 20,
         .top = 25,
         .current = 0,
         .windowRows = 15,
         .first = 20,
         .last = 20,
         .currentAfter = 20,
         .stores = 10},
        {.name = "negative top, read unsigned: the last item alone",
         .count = 20,
         .top = -1,
         .current = 5,
         .windowRows = 15,
         .first = 20,
         .last = 20,
         .currentAfter = 20,
         .stores = 10},
        {.name = "top equal to the count",
         .count = 3,
         .top = 3,
         .current = 1,
         .windowRows = 15,
         .first = 3,
         .last = 3,
         .currentAfter = 3,
         .stores = 10},
        {.name = "one window line",
         .count = 20,
         .top = 4,
         .current = 9,
         .windowRows = 1,
         .first = 4,
         .last = 4,
         .currentAfter = 4,
         .stores = 10},
        {.name = "no window lines: nothing shown, current kept",
         .count = 20,
         .top = 5,
         .current = 7,
         .windowRows = 0,
         .first = 5,
         .last = 4,
         .currentAfter = 7,
         .stores = 0},
        {.name = "no window lines, current 0: item 1",
         .count = 20,
         .top = 5,
         .current = 0,
         .windowRows = 0,
         .first = 5,
         .last = 4,
         .currentAfter = 1,
         .stores = 0},
        {.name = "no window lines, current past the count",
         .count = 20,
         .top = 5,
         .current = 25,
         .windowRows = 0,
         .first = 5,
         .last = 4,
         .currentAfter = 20,
         .stores = 0},
        {.name = "no items",
         .count = 0,
         .top = 1,
         .current = 3,
         .windowRows = 15,
         .first = 1,
         .last = 0,
         .currentAfter = 0,
         .stores = 0},
        {.name = "no items, top 5",
         .count = 0,
         .top = 5,
         .current = 0,
         .windowRows = 15,
         .first = 1,
         .last = 0,
         .currentAfter = 0,
         .stores = 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(20);
        // Replaces the count that came with the 20 texts. The field carries the count in and the
        // result out, which is why it is compared with 27 after the run.
        call.countOrResult = row.count;
        call.top = row.top;
        call.current = row.current;
        call.windowRows = row.windowRows;
        p.Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, 27);
        EXPECT_EQ(call.top, row.first);
        EXPECT_EQ(State().LastVisible, row.last);
        EXPECT_EQ(call.current, row.currentAfter);
        EXPECT_EQ(p.machine().stores.size(), row.stores);
        // An empty window must not even start a redraw, so the count is 0 and not merely a redraw
        // without stores.
        EXPECT_EQ(Redraws(p), row.stores ? 1 : 0);
    }
}

TEST_F(ListTest, EmptyWindowIgnoresNavigationAndReturnsOtherKeys) {
    struct Row {
        const char* name;
        int16_t count, windowRows;
        int16_t currentAfter;
    };
    // With no items current drops to 0; with items but no lines the 7 is within 1 to 20 and stays.
    const Row rows[] = {{"no items", 0, 15, 0}, {"no window lines", 20, 0, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(20);
        call.countOrResult = row.count;
        call.windowRows = row.windowRows;
        call.current = 7;
        for (uint8_t key : {z7test::kDownKey, z7test::kUpKey, z7test::kHomeKey, z7test::kEndKey,
                            z7test::kPageUpKey, z7test::kPageDownKey})
            p.ExtendedKey(key);
        // Scan code 59 is an extended key like the six before it, but not a navigation key. The
        // result -59 shows that those six were passed over without ending the call.
        p.ExtendedKey(59);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(call.countOrResult, -59);
        EXPECT_EQ(call.current, row.currentAfter);
        EXPECT_TRUE(p.machine().stores.empty());
        EXPECT_EQ(Redraws(p), 0);
    }
}

// Items past the count are never read: here they would show as "BAD".
TEST_F(ListTest, ItemsPastTheCountAreNeverRead) {
    sim::SimPc& p = BootList();
    ListCall call(std::vector<std::string>{"Item 01", "Item 02", "Item 03", "BAD", "BAD"});
    call.countOrResult = 3;
    // Top 10 is brought down to the count, 3, so the window is a single line, row 6, and current 9
    // becomes 3 as well.
    call.top = 10;
    call.current = 9;
    // Tries each navigation key on the one-line window. Home and Up leave it on item 1, and the
    // closing End brings it back to item 3, the values checked at the end.
    for (uint8_t key : {z7test::kDownKey, z7test::kEndKey, z7test::kPageDownKey, z7test::kPageUpKey,
                        z7test::kHomeKey, z7test::kUpKey, z7test::kEndKey})
        p.ExtendedKey(key);
    // A press on the item's line, a release, then a press on row 7, where a fourth item would be.
    // The result must carry row 7, which shows that the first press did not end the call.
    p.MouseAtCell(1, 6, 9).MouseAtCell(0, 6, 9).MouseAtCell(1, 7, 9);
    call.Run(p);
    ASSERT_TRUE(call.returned);
    EXPECT_EQ(call.countOrResult, 1000) << "a press on the line below the last item";
    EXPECT_EQ(call.row, 7);
    EXPECT_EQ(p.ScreenText().find("BAD"), std::string::npos);
    EXPECT_EQ(call.top, 3);
    EXPECT_EQ(call.current, 3);
}

// A window reaching off the page draws the lines and the parts of texts
// that are on it.
TEST_F(ListTest, WindowOffThePageDrawsOnlyWhatIsOnIt) {
    struct Row {
        const char* name;
        int16_t row, column;
        // Stores of one redraw; the test makes two and doubles it.
        size_t stores;
        int checkRow, checkColumn;
        const char* checkText; // 10 cells from (checkRow, checkColumn)
    };
    // Lines and columns off the page are skipped, not shifted: from row 0 the first line is lost
    // and item 2 still lands on row 1. From row 20 only rows 20 to 25 remain, six lines, with item
    // 6 on the last. Column 75 leaves 80 - 75 + 1 = 6 characters of each text. Row -3 is read as
    // 65533, far below the page, so nothing is drawn even though later lines would reach row 1 in
    // signed arithmetic.
    const Row rows[] = {
        {"lines below row 25", 20, 8, 6 * 10, 25, 8, "Item 06   "},
        {"row 0: the first line is off the page", 0, 8, 14 * 10, 1, 8, "Item 02   "},
        {"column 0: the first character is off the page", 6, 0, 15 * 9, 6, 1, "tem 01   ."},
        {"column 75: six characters a line", 6, 75, 15 * 6, 6, 71, "....Item 0"},
        {"column 81: right of the page", 6, 81, 0, 6, 71, ".........."},
        {"row 26: below the page", 26, 8, 0, 25, 8, ".........."},
        {"negative row, read unsigned", -3, 8, 0, 1, 8, ".........."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootList();
        ListCall call(20);
        call.row = row.row;
        call.column = row.column;
        // Home on item 1 changes nothing but draws again, so the limits are tested on a redraw
        // after a key as well as on the first one.
        p.ExtendedKey(z7test::kHomeKey).Key(z7test::kEsc);
        call.Run(p);
        ASSERT_TRUE(call.returned);
        EXPECT_EQ(p.machine().stores.size(), 2 * row.stores) << "two redraws";
        ExpectStoresOnPage(p);
        EXPECT_EQ(
            z7test::Excerpt(p, row.checkRow, row.checkColumn, row.checkRow, row.checkColumn + 9),
            std::string(row.checkText) + "\n");
    }
}

} // namespace
