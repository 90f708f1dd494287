// The frame drawer: the four line styles and any other character, kept or
// stored attributes, the page argument, the store protocol, and frames that
// do not fit the screen.
#include <string>

#include "platform/services.h"
#include "tests/support/sim_test.h"
#include "tests/toolkit/page_picture.h"
#include "toolkit/screen/frame.h"
#include "toolkit/screen/toolkit_state.h"

namespace {

using namespace platform;
using z7test::AttributeExcerpt;
using z7test::Excerpt;
using z7test::FillPage;
using z7test::SimTest;

// Linear address of the colour text window at segment B800h. Pages follow one another every 4096
// bytes, so page 1 starts at B9000h.
constexpr uint32_t kColourVideo = 0xB8000;

// Rows and columns count from 1 and both edges belong to the frame: 2, 2, 5, 6 is four rows by
// five columns, with 2 * 5 + 2 * 2 = 14 border cells. The store counts below are worked out this
// way.
void Draw(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t style,
          int16_t attribute, int16_t page) {
    toolkit::DrawFrame(top, left, bottom, right, style, attribute, page);
}

// The dots make every cell that a frame touches or spares visible, and the attribute 17h differs
// from the 1Fh used for drawing.
class FrameTest : public SimTest {
protected:
    // A VGA in colour text mode with every page full of dots in 17h.
    sim::SimPc& BootDotted(uint8_t activePage = 0) {
        emulated::AdapterProfile adapter = sim::adapters::VgaColour();
        // The active page belongs to the adapter's state at boot, so it is set before the machine
        // is made.
        adapter.activePage = activePage;
        sim::SimPc& p = Boot(z7test::Machine(adapter));
        // All eight pages are filled, not just the active one, so that drawing on a wrong page
        // shows as well.
        for (uint8_t page = 0; page < 8; ++page)
            FillPage(p, page, '.', 0x17);
        // Recording begins after the filling, so the stores seen by a test are those of the frame.
        p.machine().recording = true;
        return p;
    }
};

// Compared as a whole with ScreenText, so the row numbers, the bars and the final newline are part
// of the expected value. The raw string opens directly on row 01, since a line break there would
// count too.
const char* const kMenuFrame =
    R"(01|................................................................................|
02|................................................................................|
03|................................................................................|
04|..╔══════════════════════════════════════════════════════════════════════════╗..|
05|..║..........................................................................║..|
06|..║..........................................................................║..|
07|..║..........................................................................║..|
08|..║..........................................................................║..|
09|..║..........................................................................║..|
10|..║..........................................................................║..|
11|..║..........................................................................║..|
12|..║..........................................................................║..|
13|..║..........................................................................║..|
14|..║..........................................................................║..|
15|..║..........................................................................║..|
16|..║..........................................................................║..|
17|..║..........................................................................║..|
18|..║..........................................................................║..|
19|..║..........................................................................║..|
20|..║..........................................................................║..|
21|..║..........................................................................║..|
22|..╚══════════════════════════════════════════════════════════════════════════╝..|
23|................................................................................|
24|................................................................................|
25|................................................................................|
)";

TEST_F(FrameTest, MenuFrameStoresOnlyTheCharactersOfItsDoubleLines) {
    sim::SimPc& p = BootDotted();
    // A different attribute in every cell, so that a stored one would show.
    uint8_t* cells = p.machine().VideoPage(0);
    // A cell is a character byte followed by its attribute byte, hence the step of 2 and the write
    // at i + 1. The values run 0, 7, 14 and so on modulo 256: cell 37 gets 259, stored as 3.
    for (uint32_t i = 0; i < z7test::kPageBytes; i += 2)
        cells[i + 1] = static_cast<uint8_t>(i / 2 * 7);
    // Taken after the pattern is in place and before the frame is drawn, as the state that must
    // survive.
    std::string attributes = p.AttributeText();

    Draw(4, 3, 22, 78, 2, -1, -1);

    EXPECT_EQ(p.ScreenText(), kMenuFrame);
    EXPECT_EQ(p.AttributeText(), attributes);
    const auto& stores = p.machine().stores;
    // Rows 4 to 22 and columns 3 to 78 give two edges of 76 cells and 17 side rows of 2: 152 + 34
    // = 186. More stores would mean a cell written twice or the interior touched. The attribute
    // pattern above is written directly to memory and does not count.
    ASSERT_EQ(stores.size(), 186u);
    for (const auto& store : stores) {
        EXPECT_EQ(store.width, 1);
        // Characters lie at even offsets and attributes at odd ones, so one-byte stores at even
        // addresses leave every attribute alone.
        EXPECT_EQ((store.linear - kColourVideo) % 2, 0u) << "an attribute byte was stored";
    }
}

TEST_F(FrameTest, StyleLowByteChoosesTheLinesOrIsTheCharacter) {
    struct Row {
        const char* name;
        int16_t style;
        const char* picture;
    };
    // Only the low byte of the style matters: 257 is 0101h and draws style 1, -254 is FF02h and
    // draws style 2. From 5 up the byte itself is the character for edges, sides and corners
    // alike, so 5 gives the club and 177 the shaded block of the PC character set.
    const Row rows[] = {
        {"1: single lines", 1, ".......\n.┌───┐.\n.│...│.\n.│...│.\n.└───┘.\n.......\n"},
        {"2: double lines", 2, ".......\n.╔═══╗.\n.║...║.\n.║...║.\n.╚═══╝.\n.......\n"},
        {"3: double horizontal", 3, ".......\n.╒═══╕.\n.│...│.\n.│...│.\n.╘═══╛.\n.......\n"},
        {"4: double vertical", 4, ".......\n.╓───╖.\n.║...║.\n.║...║.\n.╙───╜.\n.......\n"},
        {"177: the byte itself", 177, ".......\n.▒▒▒▒▒.\n.▒...▒.\n.▒...▒.\n.▒▒▒▒▒.\n.......\n"},
        {"257: low byte 1", 257, ".......\n.┌───┐.\n.│...│.\n.│...│.\n.└───┘.\n.......\n"},
        {"-254: low byte 2", -254, ".......\n.╔═══╗.\n.║...║.\n.║...║.\n.╚═══╝.\n.......\n"},
        {"5: just past the styles", 5, ".......\n.♣♣♣♣♣.\n.♣...♣.\n.♣...♣.\n.♣♣♣♣♣.\n.......\n"},
        {"'*'", '*', ".......\n.*****.\n.*...*.\n.*...*.\n.*****.\n.......\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootDotted();
        Draw(2, 2, 5, 6, row.style, -1, -1);
        // The excerpt is one cell larger than the frame on each side, so a store just outside it
        // would spoil the picture.
        EXPECT_EQ(Excerpt(p, 1, 1, 6, 7), row.picture);
        // Two edges of 5 cells and two side rows of 2 cells, each stored once.
        EXPECT_EQ(p.machine().stores.size(), 14u);
    }
}

// Style 0 is not a line style and does not mean "no frame": it is taken as character 0.
TEST_F(FrameTest, StyleZeroStoresCharacterZeroInEveryFrameCell) {
    sim::SimPc& p = BootDotted();
    Draw(2, 2, 5, 6, 0, -1, -1);
    int zeros = 0;
    // Counts over the whole screen, so a zero stored outside the frame would change the total as
    // well.
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            zeros += p.CharAt(row, column) == 0;
    EXPECT_EQ(zeros, 14);
    EXPECT_EQ(p.CharAt(2, 2), 0);
    EXPECT_EQ(p.CharAt(5, 6), 0);
    EXPECT_EQ(p.CharAt(3, 3), '.');
}

TEST_F(FrameTest, AttributeLowByteFFKeepsTheScreenAnyOtherIsStored) {
    struct Row {
        const char* name;
        int16_t attribute;
        const char* attributes; // rows 1 to 5, columns 1 to 5
        uint8_t storeWidth;     // 2: cells, 1: characters alone
    };
    // The decision is taken on the low byte: -1 is FFFFh and 255 is 00FFh, and both keep the
    // screen, while -225 is FF1Fh and stores 1Fh. Attribute 0 is a value like the others and must
    // be stored, not read as "none given".
    const Row rows[] = {
        {"1Fh stored", 0x1F, "1717171717\n171F1F1F17\n171F171F17\n171F1F1F17\n1717171717\n", 2},
        {"-1 keeps", -1, "1717171717\n1717171717\n1717171717\n1717171717\n1717171717\n", 1},
        {"255 keeps", 255, "1717171717\n1717171717\n1717171717\n1717171717\n1717171717\n", 1},
        {"-225 is 1Fh", -225, "1717171717\n171F1F1F17\n171F171F17\n171F1F1F17\n1717171717\n", 2},
        {"0 is stored", 0, "1717171717\n1700000017\n1700170017\n1700000017\n1717171717\n", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootDotted();
        Draw(2, 2, 4, 4, 1, row.attribute, -1);
        EXPECT_EQ(AttributeExcerpt(p, 1, 1, 5, 5), row.attributes);
        EXPECT_EQ(Excerpt(p, 1, 1, 5, 5), ".....\n.┌─┐.\n.│.│.\n.└─┘.\n.....\n");
        // A frame of three by three has 8 border cells. The assertion comes before the loop so
        // that an empty record cannot pass for a correct one.
        ASSERT_EQ(p.machine().stores.size(), 8u);
        for (const auto& store : p.machine().stores)
            EXPECT_EQ(store.width, row.storeWidth);
    }
}

// Unlike the attribute, the page is tested for -1 as a whole word: -1 draws on the active page,
// but 255, whose low byte is the same, draws nothing, as a later test shows. 257 is 0101h and
// means page 1.
TEST_F(FrameTest, PageMinusOneIsTheActivePageOtherwiseTheLowByte) {
    struct Row {
        const char* name;
        int16_t page;
        uint8_t drawnOn;
    };
    // Page 2 is active throughout.
    const Row rows[] = {
        {"-1: the active page", -1, 2},
        {"0 while 2 is active", 0, 0},
        {"257: page 1", 257, 1},
        {"3", 3, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootDotted(2);
        Draw(2, 2, 4, 4, 1, -1, row.page);
        // Looks at all four pages, so a frame drawn on the right page and also on another one is
        // caught.
        for (uint8_t page = 0; page < 4; ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            EXPECT_EQ(Excerpt(p, 1, 1, 5, 5, page), page == row.drawnOn
                                                        ? ".....\n.┌─┐.\n.│.│.\n.└─┘.\n.....\n"
                                                        : ".....\n.....\n.....\n.....\n.....\n");
        }
    }
}

TEST_F(FrameTest, SmallestFrameStoresItsEightCellsInOrder) {
    sim::SimPc& p = BootDotted();
    Draw(10, 20, 12, 22, 2, 0x1F, -1);
    EXPECT_EQ(Excerpt(p, 9, 19, 13, 23), ".....\n.╔═╗.\n.║.║.\n.╚═╝.\n.....\n");
    // The attribute is stored this time, so an interior that was filled would have changed to 1Fh.
    EXPECT_EQ(p.AttrAt(11, 21), 0x17) << "the interior cell";
    // Top edge left to right, then the side row left and right, then the
    // bottom edge.
    const int cells[][2] = {{10, 20}, {10, 21}, {10, 22}, {11, 20},
                            {11, 22}, {12, 20}, {12, 21}, {12, 22}};
    const auto& stores = p.machine().stores;
    // The loop below indexes the stores, so the count must be right before it starts.
    ASSERT_EQ(stores.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // A row takes 160 bytes and a cell 2. Row 10, column 20 is 9 * 160 + 19 * 2 = 1478, or
        // 5C6h, which puts the first store at B85C6h.
        EXPECT_EQ(stores[i].linear,
                  kColourVideo + (cells[i][0] - 1) * 160u + (cells[i][1] - 1) * 2u);
        EXPECT_EQ(stores[i].width, 2);
    }
}

// The CGA needs its stores timed to the display, so the drawer may not write several cells in one
// go. Both store widths are tried, since they are separate cases.
TEST_F(FrameTest, OnACgaEveryCellIsItsOwnSynchronisedStore) {
    struct Row {
        const char* name;
        int16_t attribute;
        uint8_t width;
    };
    const Row rows[] = {{"cells", 0x1F, 2}, {"characters only", -1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = Boot(z7test::Machine(sim::adapters::Cga()));
        p.machine().recording = true;
        Draw(2, 2, 4, 5, 1, row.attribute, -1); // detects the display first
        // Drawing is the first toolkit call after the boot, so the port has to be found on the
        // way; a wrong port would make the waiting pointless.
        EXPECT_EQ(toolkit::ToolkitState.RetracePort, kColourStatusPort);
        // Three rows by four columns: two edges of 4 and one side row of 2.
        ASSERT_EQ(p.machine().stores.size(), 10u);
        for (const auto& store : p.machine().stores)
            EXPECT_EQ(store.width, row.width);
        z7test::ExpectEachStoreSynchronised(p);
        // Interrupts must be on again at the end, whatever the drawer did with them around its
        // stores.
        EXPECT_TRUE(p.machine().InterruptsEnabled());
    }
}

// Frames outside the limits that the menu keeps: a reversed or flat frame
// draws nothing, a frame reaching off the screen shows the part on it, and
// a page beyond the text window gets nothing. No store ever leaves the page.
TEST_F(FrameTest, FramesOffTheLimitsNeverStoreOutsideThePage) {
    struct Row {
        // Designated initialisers again, in the order of these fields; the last field is the
        // number of cells that must still be drawn.
        const char* name;
        int16_t top, left, bottom, right, page;
        size_t stores;
    };
    // Sums give the parts left on the screen. Rows 20 to 30 keep the top edge of 11 and rows 21 to
    // 25 with two sides each. Columns 70 to 90 keep 11 cells of each edge and two left sides.
    // Frames starting before row 1 keep their right sides in rows 1 and 2 and the visible bottom
    // edge. In the 16-bit row all four edges are off the screen, and its width of 65535 does not
    // fit a signed word. Page 7 begins at 7000h within the 8000h bytes of the window, page 8 at
    // its end.
    const Row rows[] = {
        {.name = "reversed rows",
         .top = 10,
         .left = 5,
         .bottom = 8,
         .right = 20,
         .page = 0,
         .stores = 0},
        {.name = "reversed columns",
         .top = 5,
         .left = 20,
         .bottom = 10,
         .right = 5,
         .page = 0,
         .stores = 0},
        {.name = "one row", .top = 5, .left = 5, .bottom = 5, .right = 20, .page = 0, .stores = 0},
        {.name = "one column",
         .top = 5,
         .left = 5,
         .bottom = 10,
         .right = 5,
         .page = 0,
         .stores = 0},
        {.name = "two rows, no interior",
         .top = 5,
         .left = 5,
         .bottom = 6,
         .right = 8,
         .page = 0,
         .stores = 8},
        {.name = "two columns, no interior",
         .top = 5,
         .left = 5,
         .bottom = 8,
         .right = 6,
         .page = 0,
         .stores = 8},
        {.name = "bottom past the screen",
         .top = 20,
         .left = 10,
         .bottom = 30,
         .right = 20,
         .page = 0,
         .stores = 11 + 5 * 2},
        {.name = "right past the screen",
         .top = 2,
         .left = 70,
         .bottom = 5,
         .right = 90,
         .page = 0,
         .stores = 11 + 2 + 11},
        {.name = "top and left before the screen",
         .top = -2,
         .left = -3,
         .bottom = 3,
         .right = 4,
         .page = 0,
         .stores = 2 + 4},
        {.name = "row 0 and column 0",
         .top = 0,
         .left = 0,
         .bottom = 3,
         .right = 3,
         .page = 0,
         .stores = 2 + 3},
        {.name = "far below",
         .top = 100,
         .left = 100,
         .bottom = 120,
         .right = 120,
         .page = 0,
         .stores = 0},
        {.name = "all of the 16-bit range",
         .top = -32768,
         .left = -32768,
         .bottom = 32767,
         .right = 32767,
         .page = 0,
         .stores = 0},
        {.name = "page 7, the last in the text window",
         .top = 2,
         .left = 2,
         .bottom = 4,
         .right = 4,
         .page = 7,
         .stores = 8},
        {.name = "page 8, past the text window",
         .top = 2,
         .left = 2,
         .bottom = 4,
         .right = 4,
         .page = 8,
         .stores = 0},
        {.name = "page 255",
         .top = 2,
         .left = 2,
         .bottom = 4,
         .right = 4,
         .page = 255,
         .stores = 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SimPc& p = BootDotted();
        Draw(row.top, row.left, row.bottom, row.right, 1, 0x1F, row.page);
        EXPECT_EQ(p.machine().stores.size(), row.stores);
        // Each store is held against the page that was asked for, so one landing on a neighbouring
        // page fails even if it is inside the window.
        uint32_t page = kColourVideo + row.page * 4096u;
        for (const auto& store : p.machine().stores) {
            EXPECT_GE(store.linear, page);
            // The address plus the width is one past the last byte written, which may equal the
            // end of the page.
            EXPECT_LE(store.linear + store.width, page + z7test::kPageBytes);
        }
    }
}

TEST_F(FrameTest, FrameReachingOffTheScreenShowsThePartOnIt) {
    sim::SimPc& p = BootDotted();
    // Only the top left corner at row 22, column 76 and the lines leaving it are visible. The
    // right side must be cut off and not wrap round to the next row.
    Draw(22, 76, 27, 84, 1, -1, -1);
    EXPECT_EQ(Excerpt(p, 21, 74, 25, 80), ".......\n"
                                          "..┌────\n"
                                          "..│....\n"
                                          "..│....\n"
                                          "..│....\n");
    // Drawn on the same screen, which works because the first frame lies far below. Here the lower
    // right corner at row 2, column 2 remains, with one cell of each line next to it.
    Draw(-1, -1, 2, 2, 2, -1, -1);
    EXPECT_EQ(Excerpt(p, 1, 1, 3, 3), ".║.\n═╝.\n...\n");
}

TEST_F(FrameTest, TwoRowFrameIsItsTopAndBottomEdges) {
    sim::SimPc& p = BootDotted();
    // With no row between the edges there are no side rows to draw; the corners alone join the two
    // lines.
    Draw(5, 5, 6, 8, 2, -1, -1);
    EXPECT_EQ(Excerpt(p, 4, 4, 7, 9), "......\n.╔══╗.\n.╚══╝.\n......\n");
}

} // namespace
