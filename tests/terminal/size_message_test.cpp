// The message a terminal too small for the page shows: wrapped at blanks to
// the terminal's width, a size never broken, cut at the terminal's last row.
#include "platform/terminal/size_message.h"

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

TEST(SizeMessage, WrappedAtBlanksAndCutAtTheLastRow) {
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
         {"Please make the terminal at least", "80 x 24 to show the menu."}},
        {"few rows: cut at the last",
         2,
         30,
         24,
         {"Please make the terminal at", "least 80 x 24 to show the"}},
        {"a word wider than the terminal is cut", 10, 4, 24, {"Plea", "se", "make", "the"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> lines = Lines(SizeMessage(row.rows, row.columns, row.needed));
        ASSERT_GE(lines.size(), row.lines.size());
        EXPECT_LE(static_cast<int>(lines.size()), row.rows);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(static_cast<int>(lines[i].size()), row.columns) << lines[i];
            if (i < row.lines.size()) {
                EXPECT_EQ(lines[i], row.lines[i]);
            }
        }
    }
}

} // namespace
