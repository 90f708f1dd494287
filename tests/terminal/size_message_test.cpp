// The message a terminal too small for the page shows: wrapped at blanks to
// the terminal's width, a size never broken, cut to the terminal's rows with
// the line that says how to leave kept.
#include "platform/terminal/screen/size_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::terminal::SizeMessage;

std::vector<std::string> Lines(const std::string& message) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (;;) {
        size_t end = message.find("\r\n", at);
        lines.push_back(message.substr(at, end == std::string::npos ? end : end - at));
        if (end == std::string::npos)
            return lines;
        at = end + 2;
    }
}

TEST(SizeMessage, WrappedAtBlanksAndCutToTheRowsWithTheWayOutKept) {
    struct Row {
        const char* name;
        int rows, columns, needed;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"one line each where they fit",
         23,
         80,
         24,
         {"Please make the terminal at least 80 x 24 to show the menu.", "It is now 80 x 23.",
          "Ctrl-C leaves the menu."}},
        {"the page needs its row 25",
         24,
         80,
         25,
         {"Please make the terminal at least 80 x 25 to show the menu.", "It is now 80 x 24.",
          "Ctrl-C leaves the menu."}},
        {"a narrow terminal: sizes stay whole",
         20,
         36,
         24,
         {"Please make the terminal at least", "80 x 24 to show the menu.", "It is now 36 x 20.",
          "Ctrl-C leaves the menu."}},
        {"a size goes to the next line whole",
         20,
         40,
         24,
         {"Please make the terminal at least", "80 x 24 to show the menu.", "It is now 40 x 20.",
          "Ctrl-C leaves the menu."}},
        // The way out is what a user in a small pane needs most: the
        // other lines give way to it.
        {"few rows: the first lines are cut, the way out stays",
         3,
         30,
         24,
         {"Please make the terminal at", "least 80 x 24 to show the", "Ctrl-C leaves the menu."}},
        {"a short, narrow pane",
         5,
         20,
         24,
         {"Please make the", "terminal at least", "80 x 24 to show the", "Ctrl-C leaves the",
          "menu."}},
        {"one row: only the way out", 1, 30, 24, {"Ctrl-C leaves the menu."}},
        {"a word wider than the terminal is cut",
         10,
         4,
         24,
         {"Plea", "se", "make", "Ctrl", "-C", "leav", "es", "the", "menu", "."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> lines = Lines(SizeMessage(row.rows, row.columns, row.needed));
        EXPECT_EQ(lines, row.lines);
        EXPECT_LE(static_cast<int>(lines.size()), row.rows);
        for (const std::string& line : lines)
            EXPECT_LE(static_cast<int>(line.size()), row.columns) << line;
    }
}

} // namespace
