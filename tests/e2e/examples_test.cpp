// The example menus of examples/, loaded by the real program: each one is a
// well-formed CR LF menu that shows whole, the separators and headings of
// SECTIONS.CFG run nothing, and EDITME.CFG changes itself and the menu that
// follows shows the change. With Z7_E2E_DUMP_DIR set, the screens of the
// README's pictures are dumped on the way (tools/screenshots.sh).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDown = "\x1b[B";
constexpr const char* kPrompt = "Please press a key to return to the menu.";
constexpr const char* kOddLineBlock = "The Z7Menu config file requires";
constexpr int kFirstListRow = 6;
constexpr int kListColumn = 8;
constexpr int kWindowRows = 15;

fs::path ExamplesDirectory() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "examples";
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> ExampleMenus() {
    std::vector<fs::path> menus;
    for (const fs::directory_entry& entry : fs::directory_iterator(ExamplesDirectory()))
        if (entry.path().extension() == ".CFG")
            menus.push_back(entry.path());
    std::sort(menus.begin(), menus.end());
    return menus;
}

// The lines of a CR LF file whose last line ends too.
std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The glyphs of list row `line` (0-based) as the menu shows it: 65 cells.
std::string ListRow(const PtyTerminal& t, int line) {
    std::string text;
    for (int column = kListColumn; column < kListColumn + 65; ++column)
        text += t.Cell(kFirstListRow + line, column).glyph;
    return text;
}

// The list row (screen row) whose text shows in the highlight colour, light
// red, or 0; unlike HighlightedRow it finds indented entries too. A current
// entry with a blank description shows no highlight.
int CurrentRow(const PtyTerminal& t) {
    for (int row = kFirstListRow; row < kFirstListRow + kWindowRows; ++row)
        for (int column = kListColumn; column < kListColumn + 65; ++column) {
            ScreenCell c = t.Cell(row, column);
            if (c.glyph != " ")
                if (c.foreground.kind == Colour::Kind::Indexed && c.foreground.index == 9)
                    return row;
        }
    return 0;
}

std::string Padded(const std::string& s) {
    return s + std::string(s.size() < 65 ? 65 - s.size() : 0, ' ');
}

class ExamplesTest : public E2eTest {
protected:
    // Copies an example menu into the test's directory under its own name.
    void CopyExample(const std::string& name) {
        WriteFile(name, ReadBytes(ExamplesDirectory() / name));
    }

    PtyTerminal& StartOn(const std::string& name, LaunchOptions options = {}) {
        CopyExample(name);
        if (name != "Z7MENU.CFG")
            options.arguments = {name};
        PtyTerminal& t = Start(options);
        EXPECT_TRUE(t.WaitForText("Z7 Menu System")) << Screen();
        return t;
    }

    // Enter on the current entry, whose command is blank, then Down: the
    // menu came back at once and takes the key, with no key prompt between.
    void PickBlankEntryThenDown(PtyTerminal& t, int row) {
        t.MarkOutput();
        t.Type("\r");
        t.Type(kDown);
        EXPECT_TRUE(t.WaitFor([&] { return CurrentRow(t) == row + 1; })) << Screen();
        EXPECT_EQ(t.OutputSinceMark().find("Please press"), std::string_view::npos) << Screen();
    }

    // Enter, the key prompt (showing `output` above it), a key, the menu again.
    void RunEntry(PtyTerminal& t, const std::string& dumpAtPrompt = "",
                  const std::string& output = "") {
        t.Type("\r");
        ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
        EXPECT_TRUE(t.Contains(output)) << Screen();
        // Every command the examples use is on every Debian system.
        EXPECT_FALSE(t.Contains("not found")) << Screen();
        if (!dumpAtPrompt.empty())
            t.DumpIfAsked(dumpAtPrompt);
        t.MarkOutput();
        t.Type(" ");
        ASSERT_TRUE(t.WaitFor([&] {
            return t.OutputSinceMark().find("Z7 Menu System") != std::string_view::npos &&
                   !t.Contains(kPrompt);
        })) << Screen();
    }
};

TEST_F(ExamplesTest, EveryExampleIsACrLfMenuThatShowsWhole) {
    std::vector<fs::path> menus = ExampleMenus();
    ASSERT_FALSE(menus.empty());
    for (const fs::path& menu : menus) {
        std::string name = menu.filename().string();
        SCOPED_TRACE(name);
        std::string bytes = ReadBytes(menu);

        // The file itself: CR LF throughout, pairs, lines within the limits.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        std::vector<std::string> lines = CrLfLines(bytes);
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find_first_of("\r\n\x1a"), std::string::npos) << line;
            EXPECT_TRUE(
                std::all_of(line.begin(), line.end(), [](char c) { return c >= 32 && c < 127; }))
                << "not plain ASCII: " << line;
        }
        ASSERT_EQ(lines.size() % 2, 0u);
        int entries = static_cast<int>(lines.size() / 2);
        ASSERT_LE(entries, 500);
        for (int k = 0; k < entries; ++k) {
            EXPECT_LE(lines[2 * k].size(), 65u) << lines[2 * k];
            EXPECT_LE(lines[2 * k + 1].size(), 124u) << lines[2 * k + 1];
        }

        // The program: the menu, not the odd-line block, with the first
        // window of descriptions in order; End shows the last ones.
        PtyTerminal& t = StartOn(name);
        EXPECT_FALSE(t.Contains(kOddLineBlock)) << Screen();
        int shown = std::min(entries, kWindowRows);
        for (int line = 0; line < shown; ++line)
            EXPECT_EQ(ListRow(t, line), Padded(lines[2 * line])) << Screen();
        if (entries > kWindowRows) {
            t.Type("\x1b[F"); // End
            ASSERT_TRUE(t.WaitFor([&] {
                return ListRow(t, kWindowRows - 1) == Padded(lines[2 * entries - 2]);
            })) << Screen();
        }
        t.Type("\x1b");
        EXPECT_EQ(t.WaitExit(), 0) << Screen();
    }
}

TEST_F(ExamplesTest, SectionsHeadingsAndSeparatorsRunNothing) {
    std::vector<std::string> lines = CrLfLines(ReadBytes(ExamplesDirectory() / "SECTIONS.CFG"));
    PtyTerminal& t = StartOn("SECTIONS.CFG");
    // Each separator, a blank description with a blank command, is an empty
    // row of the list; each heading has a blank command.
    int separators = 0;
    for (size_t k = 0; 2 * k < lines.size() && k < kWindowRows; ++k) {
        bool blankCommand = lines[2 * k + 1].find_first_not_of(' ') == std::string::npos;
        bool blankDescription = lines[2 * k].find_first_not_of(' ') == std::string::npos;
        if (blankDescription) {
            EXPECT_TRUE(blankCommand) << "separator " << k + 1;
            EXPECT_EQ(ListRow(t, static_cast<int>(k)), std::string(65, ' ')) << Screen();
            ++separators;
        }
    }
    EXPECT_GE(separators, 2);
    ASSERT_EQ(lines[0], "Files");
    ASSERT_EQ(lines[8], " "); // entry 5, the first separator

    // The heading (entry 1) and the separator (entry 5): straight back.
    PickBlankEntryThenDown(t, kFirstListRow);
    t.Type(Repeat(kDown, 3)); // to the separator, which shows no highlight
    PickBlankEntryThenDown(t, kFirstListRow + 4);

    // Entry 2 lists the directory, which holds the menu file.
    t.Type(Repeat("\x1b[A", 4));
    ASSERT_TRUE(t.WaitFor([&] { return CurrentRow(t) == kFirstListRow + 1; })) << Screen();
    ASSERT_EQ(lines[3], "ls -l");
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    EXPECT_TRUE(t.Contains("SECTIONS.CFG")) << Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitForText("Z7 Menu System")) << Screen();
    EXPECT_EQ(CurrentRow(t), kFirstListRow + 1) << Screen();
}

// EDITME.CFG's entries: 1 a note, 2 a separator, 3 edit, 4 add, 5 show.
TEST_F(ExamplesTest, EditmeAddsAnEntryToItselfAndTheNextMenuShowsIt) {
    PtyTerminal& t = StartOn("EDITME.CFG");
    ASSERT_EQ(ListRow(t, 5), std::string(65, ' ')) << Screen();
    t.Type(Repeat(kDown, 3));
    ASSERT_TRUE(t.WaitFor([&] { return CurrentRow(t) == kFirstListRow + 3; })) << Screen();
    RunEntry(t);
    EXPECT_EQ(ListRow(t, 5), Padded("Show the date")) << Screen();
    EXPECT_EQ(CurrentRow(t), kFirstListRow + 3) << Screen();
    std::string bytes = ReadFile("EDITME.CFG");
    EXPECT_TRUE(bytes.ends_with("\r\nShow the date\r\ndate\r\n")) << bytes;

    // Entry 5 shows the file with its line ends: CR LF as ^M$ on every line.
    t.Type(kDown);
    ASSERT_TRUE(t.WaitFor([&] { return CurrentRow(t) == kFirstListRow + 4; })) << Screen();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    EXPECT_TRUE(t.Contains("Show the date^M$")) << Screen();
    EXPECT_TRUE(t.Contains("date^M$")) << Screen();
}

TEST_F(ExamplesTest, EditmeOpensItselfInTheEditorAndTheNextMenuShowsTheChange) {
    // A non-interactive "editor": the entry's command is ${VISUAL:-${EDITOR:-vi}} EDITME.CFG.
    LaunchOptions options;
    options.environment = {{"EDITOR", "sed -i s/changes/CHANGED/"}};
    options.unset = {"VISUAL"};
    PtyTerminal& t = StartOn("EDITME.CFG", options);
    ASSERT_TRUE(t.Contains("This menu changes itself")) << Screen();
    t.Type(Repeat(kDown, 2));
    ASSERT_TRUE(t.WaitFor([&] { return CurrentRow(t) == kFirstListRow + 2; })) << Screen();
    RunEntry(t);
    EXPECT_TRUE(t.Contains("This menu CHANGED itself")) << Screen();
    EXPECT_TRUE(ReadFile("EDITME.CFG")
                    .starts_with("This menu CHANGED itself: run it in the folder "
                                 "that holds it\r\n"));
}

TEST_F(ExamplesTest, BrowsingTheDirectoryNeedsNoLess) {
    // A minimal Debian 12 (a container, a debootstrap root) has no less, but
    // every Debian has pager: less where it is installed, more otherwise.
    fs::path bin = fs::path(Directory()) / "bin";
    fs::create_directory(bin);
    fs::create_symlink("/bin/ls", bin / "ls");
    fs::create_symlink("/bin/more", bin / "pager");
    std::vector<std::string> lines = CrLfLines(ReadBytes(ExamplesDirectory() / "Z7MENU.CFG"));
    auto browse = std::find(lines.begin(), lines.end(), "Browse this directory (q leaves)");
    ASSERT_NE(browse, lines.end());
    int line = static_cast<int>(browse - lines.begin()) / 2;
    LaunchOptions options;
    options.environment = {{"PATH", bin.string()}};
    PtyTerminal& t = StartOn("Z7MENU.CFG", options);
    t.Type(Repeat(kDown, line));
    ASSERT_TRUE(t.WaitFor([&] { return CurrentRow(t) == kFirstListRow + line; })) << Screen();
    // The listing in the pager, which q leaves.
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText("Z7MENU.CFG")) << Screen();
    EXPECT_FALSE(t.Contains("not found")) << Screen();
    t.Type("q");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    EXPECT_TRUE(t.Contains("Z7MENU.CFG")) << Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitForText("Z7 Menu System")) << Screen();
    t.Type("\x1b");
    EXPECT_EQ(t.WaitExit(), 0) << Screen();
}

// The README's pictures: the default menu in colour and in monochrome, and
// the key prompt after its date and time entry.
TEST_F(ExamplesTest, DefaultMenuInColourAndMonochromeAndTheKeyPrompt) {
    if (!fs::exists(ExamplesDirectory() / "Z7MENU.CFG"))
        GTEST_SKIP() << "no examples/Z7MENU.CFG";
    std::vector<std::string> lines = CrLfLines(ReadBytes(ExamplesDirectory() / "Z7MENU.CFG"));
    auto dateEntry =
        std::find(lines.begin(), lines.end(), "Date and time, here and in other time zones");
    ASSERT_NE(dateEntry, lines.end());
    int dateLine = static_cast<int>(dateEntry - lines.begin()) / 2;
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "NO_COLOR");
        LaunchOptions options;
        if (!colour)
            options.environment = {{"NO_COLOR", "1"}};
        PtyTerminal& t = StartOn("Z7MENU.CFG", options);
        // The pointer moved (no button down) onto the current entry.
        t.Mouse(3, 30, kFirstListRow, false, true);
        t.Settle();
        if (colour) {
            EXPECT_TRUE(t.Contains("╔")) << Screen();
            EXPECT_EQ(CurrentRow(t), kFirstListRow) << Screen();
        } else {
            // Monochrome: the frame does not show, the current entry is bold.
            EXPECT_FALSE(t.Contains("╔")) << Screen();
            EXPECT_TRUE(t.Cell(kFirstListRow, kListColumn).bold) << Screen();
            EXPECT_FALSE(t.Cell(kFirstListRow + 1, kListColumn).bold) << Screen();
        }
        t.DumpIfAsked(colour ? "menu-colour" : "menu-monochrome");
        if (colour) {
            t.Type(Repeat(kDown, dateLine));
            ASSERT_TRUE(t.WaitFor([&] { return CurrentRow(t) == kFirstListRow + dateLine; }))
                << Screen();
            RunEntry(t, "key-prompt", "Asia/Tokyo");
            EXPECT_EQ(CurrentRow(t), kFirstListRow + dateLine) << Screen();
        }
        t.Type("\x1b");
        EXPECT_EQ(t.WaitExit(), 0) << Screen();
    }
}

} // namespace
} // namespace z7e2e
