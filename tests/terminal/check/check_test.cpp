// The menu-file checker over a table of files: each with the lines it
// prints and the status it gives.
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/terminal/check/check.h"

namespace platform::terminal::check {
namespace {

namespace fs = std::filesystem;

// The last line gets its CR LF as well, so the number of strings is the number of lines, and an
// empty string at the end makes a real empty line.
std::string CrLf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// n entries "E", "c" each.
std::string Entries(int n, const std::string& description = "E") {
    std::string bytes;
    for (int i = 0; i < n; ++i)
        bytes += description + "\r\nc\r\n";
    return bytes;
}

// One menu file and the whole of what the checker says about it. A case that leaves out lines
// expects no findings at all.
struct Case {
    const char* name;
    std::string bytes;              // of M.CFG
    std::vector<std::string> lines; // printed, each after "M.CFG:"
    // Warnings alone keep the status clean, so the cases that give kCheckBroken are those with at
    // least one error among their lines.
    int status = kCheckClean;
    bool utf8 = true; // the host's text
};

// Gives each test an empty directory of its own as the current one. The files can then go by short
// relative names, which are also what the expected lines start with.
class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a literal's pointer, since mkdtemp writes the chosen name over the X's.
        char pattern[] = "/tmp/z7check-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        // Taken before the change of directory, because TearDown has to return there.
        previous_ = fs::current_path();
        fs::current_path(directory_);
    }
    void TearDown() override {
        // Leaves the directory before deleting it, so that the process does not stay in one that
        // is gone.
        fs::current_path(previous_);
        fs::remove_all(directory_);
    }
    static void Write(const std::string& name, const std::string& bytes) {
        // Binary keeps the CR, LF and 0 bytes as given. The stream is a temporary, closed at the
        // end of the statement, so the file is complete before the checker opens it; an older file
        // of that name is replaced.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    // The lines printed for the files, and the status.
    static std::pair<std::vector<std::string>, int> Check(const std::vector<std::string>& files,
                                                          bool utf8) {
        // open_memstream sets both of these, and they can be relied on only after a flush or
        // close. Hence the order below: close, copy, free.
        char* text = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&text, &size);
        // The flag says whether the host's text counts as UTF-8, so a case can try either setting
        // whatever the machine running the tests uses.
        int status = RunCheck(files, HostCodeset::Known(utf8), out);
        std::fclose(out);
        std::vector<std::string> lines;
        // Copied by size, so a 0 byte in the output would not cut the text short.
        std::string all(text, size);
        // The buffer is the caller's to free once the stream is closed.
        std::free(text);
        // Cuts the output at its LFs and leaves them out; empty output gives no lines, which is
        // what a file without findings has to match.
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            lines.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        return {lines, status};
    }

private:
    std::string directory_;
    fs::path previous_;
};

// The expected texts are whole lines, so a change to a message's wording, a line number or a
// column has to be made here too. Line and column numbers count from 1, and columns count
// characters rather than bytes: the "é" of "Café" is at column 4.
TEST_F(CheckTest, EachFindingOnItsLine) {
    const std::string sections =
        CrLf({"Disk space", "df -h", "Memory", "free -h", "", " ", " ", "Date", "date"});
    const Case cases[] = {
        {"pairs, separators and headings",
         CrLf({"Files", " ", "  List", "ls", " ", " ", "Up", "uptime"}),
         {}},
        {"a file written on Linux, for this PC only",
         "A\na.bat\nB\nb.bat\n",
         {"1: warning: line ends with an LF alone (and 3 more lines): this PC reads it as a line "
          "end, the DOS program does not (it reads such lines as one); a file for DOS too needs "
          "CR LF ends (unix2dos)"}},
        // Lines that do not pair up.
        {"an empty last line",
         CrLf({"A", "a.bat", "B", "b.bat", ""}),
         {"5: error: empty line at the end; the file has 5 lines, an odd number, so the menu "
          "shows the odd-line block instead"},
         kCheckBroken},
        {"a description with no command",
         CrLf({"A", "a.bat", "B"}),
         {"3: error: description with no command after it; the file has 3 lines, an odd number, "
          "so the menu shows the odd-line block instead"},
         kCheckBroken},
        {"a Ctrl-Z right after a description",
         CrLf({"A", "a.bat"}) + "B\r\n\x1a",
         {"3: error: description with no command: the data ends at the Ctrl-Z after it; the file "
          "has 3 lines, an odd number, so the menu shows the odd-line block instead"},
         kCheckBroken},
        {"an empty line before a separator: the pairs out of step",
         sections,
         {"5: error: empty line puts the pairs out of step: entry 4 shows as an empty row and "
          "runs line 8, \"Date\", as its command; the file has 9 lines, an odd number, so the "
          "menu shows the odd-line block instead"},
         kCheckBroken},
        {"two empty lines: an even count, the wrong commands run",
         CrLf({"A", "a.bat", "", "B", "b.bat", ""}),
         {"3: error: empty line where a description should be: entry 2 shows as an empty row "
          "and runs line 4, \"B\", as its command"},
         kCheckBroken},
        {"a blank description with a command",
         CrLf({" ", "echo hi"}),
         {"1: error: blank description with a command: entry 1 shows as an empty row and runs "
          "line 2, \"echo hi\", as its command"},
         kCheckBroken},
        // Limits.
        {"commands of 125, 124 and 200 blanks",
         CrLf({"A", std::string(125, 'e'), "B", std::string(124, 'e'), "C", std::string(200, ' ')}),
         {"2: error: command of 125 characters, over 124: picking entry 1 ends the program with "
          "\"Illegal function call\"",
          "4: warning: command of 124 characters: the DOS program takes at most 123 and ends "
          "with \"Illegal function call\" when entry 2 is picked there"},
         kCheckBroken},
        {"501 entries",
         Entries(501),
         {"819: warning: the DOS program's string store (28,672 bytes) runs out here, and "
          "Z7MENU.COM ends with \"Out of string space\"; this menu takes 35,006 of this PC's "
          "262,144",
          "1001: error: entry 501 of 501: the menu shows only its first 500 entries; this one "
          "and the 0 after it are not shown"},
         kCheckBroken},
        {"a line over 32767 characters",
         CrLf({"A", std::string(40000, 'x')}),
         {"2: error: the menu ends with \"Out of string space\" while reading this line: a line "
          "holds at most 32,767 characters, and this one has 40,000"},
         kCheckBroken},
        {"a file larger than the string store",
         Entries(4000, std::string(60, 'd')),
         {"7989: error: the menu ends with \"Out of string space\" while reading this line: the "
          "file is too large for the string store (262,144 bytes, every byte read counted)"},
         kCheckBroken},
        {"padding that does not fit",
         Entries(399, "D") + CrLf({std::string(30000, 'W'), "c"}),
         {"799: warning: description of 30,000 characters, over 73: it is cut at the screen's "
          "edge, which shows its first 73, to \"WWWWWWWWWW\"",
          "799: error: the menu ends with \"Out of string space\": every description is padded "
          "to this one's 30,000 characters, which the string store has no room for"},
         kCheckBroken},
        {"a menu too large for the DOS program only",
         Entries(410, std::string(65, 'd')),
         {"819: warning: the DOS program's string store (28,672 bytes) runs out here, and "
          "Z7MENU.COM ends with \"Out of string space\"; this menu takes 28,700 of this PC's "
          "262,144"}},
        {"descriptions of 68, 72 and 90 characters",
         CrLf({std::string(68, 'x'), "a", std::string(72, 'y'), "b", std::string(90, 'z'), "c"}),
         {"1: warning: description of 68 characters, over 65: every row of the list and the "
          "highlight bar widen to 68 columns, past the list's right edge (column 72)",
          "3: warning: description of 72 characters, over 65: it reaches column 79 and covers "
          "the frame's right side",
          "5: warning: description of 90 characters, over 73: it is cut at the screen's edge, "
          "which shows its first 73, to \"zzzzzzzzzz\""}},
        // Characters.
        {"UTF-8 that code page 437 has", CrLf({"Café au lait, naïve ╔═╗ ½", "echo é"}), {}},
        // The stand-ins are the presentation's; the command gets the bytes
        // of its line in the file.
        {"UTF-8 with characters code page 437 lacks",
         CrLf({"Café au lait", "echo café", "Euro € and €", "echo €"}),
         {"3: warning: \"€\" at column 6 shows as \"■\" (and 1 more character): code page 437 "
          "has no such character, and a stand-in shows for it"}},
        {"a file that is not UTF-8",
         CrLf({"Caf\xe9", "echo caf\xe9"}),
         {"1: warning: byte E9h at column 4 shows as \"Θ\": the file is not valid UTF-8 (line 1), "
          "so it is read byte for byte, each byte from 80h as its code page 437 glyph",
          "2: warning: the command gets \"Θ\" where the file has byte E9h at column 9: a command "
          "leaves in UTF-8, and this file is not UTF-8"}},
        {"UTF-8 in a locale that is not",
         CrLf({"Café", "echo"}),
         {"1: warning: \"é\" at column 4 shows as \"├⌐\": the locale is not UTF-8, so nothing is "
          "translated and each byte from 80h shows as its code page 437 glyph (a UTF-8 locale, "
          "such as LANG=C.UTF-8, reads a UTF-8 file in code page 437)"},
         kCheckClean,
         false},
        {"a byte-order mark before UTF-8", "\xEF\xBB\xBF" + CrLf({"Café", "echo"}), {}},
        {"a byte-order mark before a file that is not UTF-8",
         "\xEF\xBB\xBF" + CrLf({"Caf\xe9", "echo"}),
         {"1: warning: the byte-order mark at column 1 shows as \"∩╗┐\": the file is not valid "
          "UTF-8 (line 1), so it is read byte for byte, each byte from 80h as its code page 437 "
          "glyph"}},
        {"tabs, escapes and bytes 0",
         CrLf({"A\tB \x1b[31mred", "echo", std::string("Ent\0ry", 6), "echo"}),
         {"1: warning: byte 09h (tab) at column 2 shows as \"○\" (and 1 more control byte): the "
          "menu shows control bytes as glyphs and drops bytes 0",
          "3: warning: byte 00h at column 4 is dropped: the menu shows control bytes as glyphs "
          "and drops bytes 0"}},
        // The file's make-up.
        {"lines that look like comments",
         CrLf({"# Disks", "df -h", "Disk", "# df"}),
         {"1: warning: \"# Disks\" looks like a comment, but a menu file has none: it is the "
          "description of entry 1",
          "4: warning: \"# df\" looks like a comment, but a menu file has none: it is the command "
          "of entry 2"}},
        {"an LF alone in a file with a CR alone",
         "A\na.bat\nB\rb.bat\nC\nc.bat\n",
         {"1: error: lines 1 to 3 are one line to the menu: an LF alone ends no line in this "
          "file, which has a CR alone (line 3), so only CR and CR LF end its lines",
          "4: error: lines 4 to 6 are one line to the menu: an LF alone ends no line in this "
          "file, which has a CR alone (line 3), so only CR and CR LF end its lines"},
         kCheckBroken},
        {"text after a Ctrl-Z",
         CrLf({"A", "a.bat"}) + "\x1aMore\r\ntext\r\n",
         {"3: warning: the Ctrl-Z (column 1) ends the menu's data: the rest of this line and the "
          "1 line after it are not read"}},
        {"a Ctrl-Z at the end", CrLf({"A", "a.bat"}) + "\x1a", {}},
        {"no entries", "", {"1: warning: no entries: the menu shows an empty list"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same name, replacing the file of the case before.
        Write("M.CFG", c.bytes);
        std::vector<std::string> expected;
        // The cases leave out the file's name, which is the same for all; it is put back here to
        // compare complete lines.
        for (const std::string& line : c.lines)
            expected.push_back("M.CFG:" + line);
        auto [lines, status] = Check({"M.CFG"}, c.utf8);
        // Compares the whole list, so a finding too many or in another order fails as well as a
        // missing one.
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(status, c.status);
    }
}

// A file that cannot be used gives one line with no line number, as the finding is about the name
// and not the contents.
TEST_F(CheckTest, FilesTheMenuCannotUse) {
    // A directory exists under its name but has no lines to read, so it has to be told apart from
    // a missing file.
    fs::create_directory("MENUS");
    // On the host "?" and "*" are ordinary characters in a name, so both files really exist and
    // hold a sound menu; what is reported comes from the name alone.
    Write("A?.CFG", CrLf({"A", "a"}));
    Write("W*.CFG", CrLf({"A", "a"}));
    struct Row {
        std::string file;
        std::string line;
        // The "?" file counts as broken and not as unreadable: it could be read, but the menu
        // would never show it.
        int status;
    };
    const Row rows[] = {
        {"NONE.CFG", "NONE.CFG: error: cannot be read: No such file or directory",
         kCheckUnreadable},
        {"MENUS", "MENUS: error: cannot be read: not a regular file", kCheckUnreadable},
        // A wildcard passes the existence test, and the open fails.
        {"W*.CFG", "W*.CFG: error: cannot be read: the menu ends with \"File not found\"",
         kCheckUnreadable},
        {"A?.CFG",
         "A?.CFG: error: its name holds a \"?\", so the menu shows its help pages rather than "
         "this file",
         kCheckBroken},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // One file a call, so that the status belongs to this row and is not mixed with another's.
        auto [lines, status] = Check({row.file}, true);
        EXPECT_EQ(lines, std::vector<std::string>{row.line});
        EXPECT_EQ(status, row.status);
    }
}

TEST_F(CheckTest, TheDefaultFileIsFoundAsTheMenuFindsIt) {
    // Three lines, an odd number, so that there is a finding whose prefix tells which file was
    // read.
    Write("z7menu.cfg", CrLf({"A", "a", "B"}));
    // With no names given the checker falls back on the default file, here present only in small
    // letters; the finding has to carry the name as it is on the disk.
    auto [lines, status] = Check({}, true);
    ASSERT_EQ(lines.size(), 1u);
    // Cuts at the first colon followed by a space, which leaves the file and line number; the
    // wording is checked in the table above.
    EXPECT_EQ(lines[0].substr(0, lines[0].find(": ")), "z7menu.cfg:3");
    EXPECT_EQ(status, kCheckBroken);
}

// The menu upper-cases a name that is no host path, and the lookup's exact
// match wins: the findings are on the file the menu reads.
TEST_F(CheckTest, TheFileInCapitalsIsTheOneTheMenuReads) {
    // The file as typed is sound and the one in capitals is broken, so the status alone tells
    // which of the two was checked.
    Write("menu.cfg", CrLf({"A", "a"}));
    Write("MENU.CFG", CrLf({"A", "a", "B"}));
    auto [lines, status] = Check({"menu.cfg"}, true);
    // The extra parentheses keep the commas of the list from splitting the macro's arguments. The
    // warning about the name comes first and uses the name as given; the finding after it uses the
    // name of the file that was read.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "menu.cfg: warning: the menu reads MENU.CFG for this name, which names "
                         "that file exactly in capitals",
                         "MENU.CFG:3: error: description with no command after it; the file has "
                         "3 lines, an odd number, so the menu shows the odd-line block instead"}));
    EXPECT_EQ(status, kCheckBroken);
    // A host path names its file as it is spelt.
    std::tie(lines, status) = Check({"./menu.cfg"}, true);
    EXPECT_EQ(lines, std::vector<std::string>{});
    EXPECT_EQ(status, kCheckClean);
}

} // namespace
} // namespace platform::terminal::check
