// Where a command's output ends on the terminal after the command.
#include "platform/terminal/command/output_end.h"

#include <gtest/gtest.h>

namespace {

using platform::terminal::OutputEnd;
using platform::terminal::PlaceOutputEnd;
using platform::terminal::Position;

TEST(PlaceOutputEnd, LastLineOfTheOutputOnRow22AtMost) {
    struct Row {
        const char* name;
        std::optional<Position> reported;
        int rows;
        OutputEnd expected;
    };
    // Without a report the expected result is that of a cursor at column 1 of the bottom row. A
    // report below the bottom counts as the bottom row: row 50 on 30 rows gives 30 - 23 = 7.
    const Row rows[] = {
        {"a short output stays", Position{3, 1}, 40, {0, {3, 1}}},
        {"60 lines on 40 rows: 17 up", Position{40, 1}, 40, {17, {23, 1}}},
        {"an unfinished last line counts", Position{40, 5}, 40, {18, {22, 5}}},
        {"the last line on row 22 stays", Position{23, 1}, 40, {0, {23, 1}}},
        {"an unfinished row 22 stays", Position{22, 9}, 40, {0, {22, 9}}},
        {"the last line on row 23: up one", Position{24, 1}, 40, {1, {23, 1}}},
        {"an unfinished row 23 goes up one", Position{23, 4}, 40, {1, {22, 4}}},
        {"the cursor on row 25 of 25 rows", Position{25, 1}, 25, {2, {23, 1}}},
        {"an unfinished row 25 goes up three", Position{25, 9}, 25, {3, {22, 9}}},
        {"the bottom of 24 rows reached: up one", Position{24, 1}, 24, {1, {23, 1}}},
        {"an unfinished row 24 of 24 rows: up two", Position{24, 7}, 24, {2, {22, 7}}},
        {"a short output on 24 rows stays", Position{3, 1}, 24, {0, {3, 1}}},
        {"at the top (a full-screen program's exit)", Position{1, 1}, 30, {0, {1, 1}}},
        {"no answer: the start of the bottom row", std::nullopt, 40, {17, {23, 1}}},
        {"no answer on 25 rows", std::nullopt, 25, {2, {23, 1}}},
        {"no answer on 24 rows", std::nullopt, 24, {1, {23, 1}}},
        {"a report below the bottom (resized)", Position{50, 1}, 30, {7, {23, 1}}},
        {"a terminal of 10 rows never scrolls", Position{10, 1}, 10, {0, {10, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OutputEnd end = PlaceOutputEnd(row.reported, row.rows);
        // The three parts are separate expectations, so a wrong scroll does not hide a wrong
        // cursor.
        EXPECT_EQ(end.scroll, row.expected.scroll);
        EXPECT_EQ(end.cursor.row, row.expected.cursor.row);
        EXPECT_EQ(end.cursor.column, row.expected.cursor.column);
    }
}

} // namespace
