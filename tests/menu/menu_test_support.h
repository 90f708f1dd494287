// Helpers of the menu program's tests on the simulated PC: expected screens
// as 80 x 25 pictures, menu files, and running the whole program.
#pragma once

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "menu/program.h"
#include "platform/emulated/cp437.h"
#include "platform/services.h"
#include "tests/support/sim_test.h"

namespace z7test {

using MenuTest = SimTest;

// A row of the screen without the blanks (and empty cells) at its end.
inline std::string Trimmed(const std::string& row) {
    size_t end = row.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? "" : row.substr(0, end + 1);
}

// `count` characters of a row from a column, as bytes.
inline std::string Chars(platform::sim::SimPc& pc, int row, int column, int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += static_cast<char>(pc.CharAt(row, column + i));
    return s;
}

inline platform::sim::RunResult RunMenu(platform::sim::SimPc& pc) {
    return pc.Run([] { menu::RunProgram(); });
}

// Lines joined with CR LF after each.
inline std::string MenuFile(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The lines of a menu of n entries "Entry k" with the commands "runk.bat".
inline std::vector<std::string> Entries(int n) {
    std::vector<std::string> lines;
    for (int k = 1; k <= n; ++k) {
        lines.push_back("Entry " + std::to_string(k));
        lines.push_back("run" + std::to_string(k) + ".bat");
    }
    return lines;
}

// The descriptions of entries first to last of such a menu.
inline std::vector<std::string> Descriptions(int first, int last) {
    std::vector<std::string> d;
    for (int k = first; k <= last; ++k)
        d.push_back("Entry " + std::to_string(k));
    return d;
}

// The example menu of the help pages: five entries, the third a separator.
inline const std::vector<std::string>& ExampleMenu() {
    static const std::vector<std::string> lines = {
        "LOTUS 1-2-3  v2.3", "lotus.bat",    "FoxPro v2.0",   "Fox.bat",       " ", " ",
        "Format A: Drive",   "Format A: /u", "Scan A: Drive", "Scan A: /nomem"};
    return lines;
}

// The example menu as the help page and the odd line count block show it:
// the file's lines, then the end-of-file line and the remark below it.
inline std::vector<std::string> ExampleMenuShown() {
    std::vector<std::string> lines = ExampleMenu();
    lines.insert(lines.end(),
                 {"---------------------------  End of file (do not include this line!)", "",
                  "See, even the blank space must have the second line blank as well. "});
    return lines;
}

// The lines of `parts`, one after the other.
inline std::vector<std::string> JoinedLines(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// An 80 x 25 text page as the tests expect it, in the format of
// SimPc::ScreenText and SimPc::AttributeText.
class Picture {
public:
    Picture() {
        for (auto& row : cells_)
            row.fill(Cell{});
    }
    void Put(int row, int column, const std::string& text, uint8_t attribute) {
        for (size_t i = 0; i < text.size(); ++i)
            cells_[row - 1][column - 1 + i] = Cell{static_cast<uint8_t>(text[i]), attribute};
    }
    void Fill(int top, int left, int bottom, int right, uint8_t character, uint8_t attribute) {
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                cells_[row - 1][column - 1] = Cell{character, attribute};
    }
    void SetAttribute(int row, int column, uint8_t attribute) {
        cells_[row - 1][column - 1].attribute = attribute;
    }
    std::string Text() const {
        std::string s;
        char number[8];
        for (int row = 0; row < 25; ++row) {
            std::snprintf(number, sizeof number, "%02d|", row + 1);
            s += number;
            for (const Cell& cell : cells_[row])
                s += platform::emulated::Utf8(platform::emulated::kCp437[cell.character]);
            s += "|\n";
        }
        return s;
    }
    std::string Attributes() const {
        std::string s;
        char hex[8];
        for (int row = 0; row < 25; ++row) {
            std::snprintf(hex, sizeof hex, "%02d|", row + 1);
            s += hex;
            for (const Cell& cell : cells_[row]) {
                std::snprintf(hex, sizeof hex, "%02X", cell.attribute);
                s += hex;
            }
            s += "|\n";
        }
        return s;
    }

private:
    struct Cell {
        uint8_t character = 0;
        uint8_t attribute = 0;
    };
    std::array<std::array<Cell, 80>, 25> cells_;
};

struct Scheme {
    uint8_t background; // also the panel's attribute byte
    uint8_t highlight;  // foreground of the current entry
    uint8_t screen;     // TextColor on Background
    uint8_t bright;     // 15 on Background
};
constexpr Scheme kColourScheme{0x09, 0x0C, 0x17, 0x1F};
constexpr Scheme kMonochromeScheme{0x00, 0x0F, 0x07, 0x0F};

inline std::string Padded(const std::string& description) {
    return description.size() >= 65 ? description
                                    : description + std::string(65 - description.size(), ' ');
}

// The menu screen of the layout table: `visible` are the descriptions in
// the window from its first line, `currentLine` the window line (from 1) of
// the current entry. Row 25 stays as the simulated PC starts it.
inline Picture MenuScreen(const Scheme& scheme, bool mouse, const std::vector<std::string>& visible,
                          int currentLine) {
    Picture p;
    p.Fill(1, 1, 24, 80, ' ', scheme.screen);
    p.Put(1, 1, "Z7 Menu System" + std::string(66, ' '), scheme.bright);
    p.Put(3, 4, "Please make your selection:  ", scheme.bright);
    p.Put(3, 33,
          mouse ? std::string(26, ' ') + "Mouse enabled"
                : "Use the arrow keys and ENTER to select.",
          scheme.bright);
    p.Fill(4, 3, 22, 78, ' ', scheme.background);
    p.Fill(4, 4, 4, 77, 205, scheme.background);
    p.Fill(22, 4, 22, 77, 205, scheme.background);
    p.Fill(5, 3, 21, 3, 186, scheme.background);
    p.Fill(5, 78, 21, 78, 186, scheme.background);
    p.Fill(4, 3, 4, 3, 201, scheme.background);
    p.Fill(4, 78, 4, 78, 187, scheme.background);
    p.Fill(22, 3, 22, 3, 200, scheme.background);
    p.Fill(22, 78, 22, 78, 188, scheme.background);
    for (size_t i = 0; i < visible.size(); ++i) {
        int line = static_cast<int>(i) + 1;
        p.Put(5 + line, 8, Padded(visible[i]), line == currentLine ? scheme.highlight : 0x07);
    }
    return p;
}

// Expects the PC's screen to be the picture, characters and attributes.
inline void ExpectScreen(platform::sim::SimPc& pc, const Picture& expected) {
    EXPECT_EQ(pc.ScreenText(), expected.Text());
    EXPECT_EQ(pc.AttributeText(), expected.Attributes());
}

// Expects the program to have quit as Esc quits it: ended with status 0,
// the text area cleared light grey on black, the pointer hidden.
inline void ExpectQuit(platform::sim::SimPc& pc, const platform::sim::RunResult& result) {
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(result.status, 0);
    Picture cleared;
    cleared.Fill(1, 1, 24, 80, ' ', 0x07);
    ExpectScreen(pc, cleared);
    EXPECT_EQ(pc.machine().Mouse().hideCounter, -1);
}

// How often the program has cleared the text area (INT 10h AH=06h AL=0)
// since recording began.
inline int ClearScreens(platform::sim::SimPc& pc) {
    int n = 0;
    for (const auto& call : pc.machine().calls)
        if (call.number == platform::kVideoBios && call.in.ah() == platform::video::kScrollUp &&
            call.in.al() == 0)
            ++n;
    return n;
}

} // namespace z7test
