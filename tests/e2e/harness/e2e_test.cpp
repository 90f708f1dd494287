/*
 * Builds the menu files, screen readings and shared steps that the end-to-end tests stand on.
 * SetUp makes a fresh directory, WriteFile fills it, and Start runs the program there in a
 * PtyTerminal that the fixture owns; TearDown ends the program and then removes the directory. The
 * free functions only make text or read a terminal's cells.
 */
#include "tests/e2e/harness/e2e_test.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace z7e2e {

namespace fs = std::filesystem;

std::string MenuFile(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

std::string NumberedMenu(int entries) {
    std::vector<std::string> lines;
    char number[32];
    for (int i = 1; i <= entries; ++i) {
        std::snprintf(number, sizeof number, "%02d", i);
        lines.push_back(std::string("Entry ") + number);
        lines.push_back(std::string("echo ran ") + number);
    }
    return MenuFile(lines);
}

namespace {
// A PC colour from a 16-colour terminal's palette index (ANSI order red,
// green, blue; the PC's blue, green, red).
int PcColour(const Colour& c, int fallback) {
    // Swapping bits 0 and 2 turns the ANSI order into the PC's, and bit 3, the bright one, stays:
    // 9 (light red) becomes 8 + 4 = 12, and 4 (blue) becomes 1. Default colours, RGB and indexes
    // above 15 take the fallback.
    if (c.kind != Colour::Kind::Indexed || c.index > 15)
        return fallback;
    int i = c.index;
    return (i & 8) | ((i & 1) << 2) | (i & 2) | ((i & 4) >> 2);
}
} // namespace

std::string AttributePicture(const PtyTerminal& t, int fromRow, int toRow) {
    std::string s;
    char text[16];
    for (int row = fromRow; row <= toRow; ++row) {
        std::snprintf(text, sizeof text, "%02d|", row);
        s += text;
        for (int column = 1; column <= t.Columns(); ++column) {
            ScreenCell c = t.Cell(row, column);
            int background = PcColour(c.background, 0);
            int foreground = PcColour(c.foreground, 7);
            if (c.reverse)
                std::swap(background, foreground);
            // The mask comes after the swap, so a bright foreground shown reversed loses its
            // bright bit here.
            std::snprintf(text, sizeof text, "%X", background & 7);
            s += text;
            if (c.glyph == " ") {
                s += '.';
            } else {
                std::snprintf(text, sizeof text, "%X", foreground);
                s += text;
            }
        }
        s += "|\n";
    }
    return s;
}

int HighlightedRow(const PtyTerminal& t) {
    // Only column 8 is probed, so an entry that begins with a blank is not found.
    for (int row = 6; row <= 20; ++row) {
        ScreenCell c = t.Cell(row, 8);
        bool lightRed = c.foreground.kind == Colour::Kind::Indexed &&
                        (c.foreground.index == 9 || (c.foreground.index == 1 && c.bold));
        if (c.glyph != " " && lightRed)
            return row;
    }
    return 0;
}

const char* ProgramPath() {
    return Z7MENU_BINARY;
}

std::string AsNobody() {
    // Z7MENU came in the environment, and a shell keeps such a variable exported when it is
    // assigned, so what setpriv starts sees the copy's path. The trailing space lets the caller
    // append the command.
    return "cp \"$Z7MENU\" z7menu && Z7MENU=\"$PWD/z7menu\" && "
           "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

void E2eTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "z7e2e-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so pattern is the real path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
}

void E2eTest::TearDown() {
    // The dump reads the terminal, so it has to come before the reset.
    if (terminal_ && HasFailure())
        terminal_->DumpIfAsked(::testing::UnitTest::GetInstance()->current_test_info()->name());
    terminal_.reset();
    std::error_code ec;
    fs::remove_all(directory_, ec);
}

void E2eTest::WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(fs::path(directory_) / name, std::ios::binary) << bytes;
}

std::string E2eTest::ReadFile(const std::string& name) const {
    std::ifstream in(fs::path(directory_) / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

PtyTerminal& E2eTest::Start(LaunchOptions options) {
    options.directory = directory_;
    // A second Start in one test ends the former program, and the reference returned earlier
    // dangles.
    terminal_ = std::make_unique<PtyTerminal>(ProgramPath(), options);
    return *terminal_;
}

PtyTerminal& E2eTest::StartMenu(int entries, LaunchOptions options) {
    WriteFile("Z7MENU.CFG", NumberedMenu(entries));
    PtyTerminal& t = Start(options);
    // This text needs at least one entry; with 0 the wait runs to its limit.
    EXPECT_TRUE(t.WaitForText("Entry 01")) << Screen();
    return t;
}

bool E2eTest::StartUnderShell(const std::string& shown, LaunchOptions options) {
    options.shellCommand = "exec bash --norc --noprofile -i";
    // Added last, so it wins over a PS1 among the caller's own variables.
    options.environment.emplace_back("PS1", "$ ");
    PtyTerminal& t = Start(options);
    if (!t.WaitForText("$ "))
        return false;
    t.Type("\"$Z7MENU\"\r");
    return t.WaitForText(shown);
}

void E2eTest::WaitPastDoubleClick() {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
}

} // namespace z7e2e
