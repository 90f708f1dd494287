// DOS file services over the host's files: name resolution, find first,
// line ends and the errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/emulated/cp437.h"
#include "platform/services.h"
#include "platform/terminal/host/files.h"
#include "platform/terminal/host/host_text.h"
#include "platform/terminal/host/presentation.h"
#include "tests/support/dos_name_cases.h"
#include "tests/support/dos_wildcards.h"

namespace platform::terminal {
namespace {

namespace fs = std::filesystem;

// Both lists default to empty, so Naming(true) fixes just the codeset, while a test of short names
// or of command-line paths passes the list it needs.
HostNaming Naming(bool utf8, std::vector<ShortName> shortNames = {},
                  std::vector<ShortName> hostPaths = {}) {
    return HostNaming{HostCodeset::Known(utf8), std::move(shortNames), std::move(hostPaths)};
}

// Each test runs with a new temporary directory as its current directory, so the relative names in
// the tests land there. The fixture, and files_ with it, is built before SetUp changes the
// directory, so a lookup has to go by the current directory at the time of the call.
class HostFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X's in place, so the pattern has to be a
        // writable string, and afterwards it holds the name of the directory made.
        std::string pattern = (fs::temp_directory_path() / "z7files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Saved before the change, since TearDown needs a directory to go back to.
        previous_ = fs::current_path();
        fs::current_path(root_);
    }
    void TearDown() override {
        // The process leaves the directory before it is removed; otherwise its current directory
        // would be gone and the next test's call to current_path() would fail.
        fs::current_path(previous_);
        fs::remove_all(root_);
    }
    // A name without a folder has an empty parent path, which create_directories can't take, so
    // "." stands in for it. Missing folders are made on the way, so "menus/Work.cfg" needs no
    // other setup.
    void Write(const std::string& name, const std::string& bytes) {
        fs::create_directories(fs::path(name).parent_path().empty() ? "."
                                                                    : fs::path(name).parent_path());
        // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end
        // of the statement, so the data is in the file before the test goes on to read it.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    // Reads that split CR LF pairs and UTF-8 characters, and one that does not.
    static constexpr uint16_t kChunkSizes[] = {1, 2, 3, 512};
    // The whole file as the program reads it, `chunk` bytes a read.
    std::string ReadAll(const char* name, uint16_t chunk = 512) {
        return ReadAll(files_, name, chunk);
    }
    // Reads until a call returns 0 bytes, the end of the file, or an error, so a failed open is
    // reported and still ends the loop. It is static and takes the HostFiles, so a test can pass
    // one with its own naming. `chunk` must not exceed the 4096 bytes of the buffer.
    static std::string ReadAll(HostFiles& files, const char* name, uint16_t chunk) {
        DosResult opened = files.Open(name);
        EXPECT_EQ(opened.error, 0) << name;
        std::string all;
        uint8_t buffer[4096];
        for (;;) {
            DosResult r = files.Read(opened.value, buffer, chunk);
            EXPECT_EQ(r.error, 0);
            if (r.error || r.value == 0)
                break;
            all.append(reinterpret_cast<char*>(buffer), r.value);
        }
        // Closing matters to the tests that read in loops: a HostFiles has 15 handles to give, and
        // files_ serves many reads in one test.
        EXPECT_EQ(files.Close(opened.value).error, 0);
        return all;
    }

    // Built with the default naming, which the tests below expect to behave as a host whose text
    // is not UTF-8: bytes and names pass without conversion.
    HostFiles files_;
    fs::path root_, previous_;
};

TEST_F(HostFilesTest, FindFirstMatchesRegularFilesOnly) {
    Write("menus/Work.cfg", "x");
    Write("menus/.hidden", "x");
    Write("readonly.cfg", "x");
    chmod("readonly.cfg", 0444);
    fs::create_directory("adir");
    // A FIFO with a name that would match shows that the kind of file is looked at, not just its
    // name.
    mkfifo("pipe.cfg", 0644);
    symlink("readonly.cfg", "link.cfg");
    // The target does not exist, so the link's own name is found in the directory but leads to no
    // regular file.
    symlink("nowhere", "dangling.cfg");
    struct Row {
        const char* name;
        uint16_t error;
    };
    // The error tells which part of the name failed. A folder part that is missing, or is a file
    // as in "READONLY.CFG\X", gives path not found; a last part that no regular file matches gives
    // file not found. A name that ends in a backslash has no last part and gives no more files.
    const Row rows[] = {
        {"MENUS\\WORK.CFG", 0},       // every part case-insensitively
        {"menus/Work.cfg", 0},        // "/" too
        {"C:MENUS\\WORK.CFG", 0},     // a drive is ignored
        {".\\MENUS\\.\\WORK.CFG", 0}, // "." parts
        {"README.CFG", dos::kFileNotFound},
        {"READONLY.CFG", 0}, // any mode
        {"MENUS\\.HIDDEN", 0},
        {"LINK.CFG", 0}, // a link counts as what it points at
        {"DANGLING.CFG", dos::kFileNotFound},
        {"ADIR", dos::kFileNotFound},     // directories never match
        {"PIPE.CFG", dos::kFileNotFound}, // nor FIFOs
        {"NOSUCH\\WORK.CFG", dos::kPathNotFound},
        {"READONLY.CFG\\X", dos::kPathNotFound},
        {"MENUS\\*.CFG", 0},
        {"MENUS\\W?RK.*", 0},
        {"MENUS\\*.*", 0},
        {"*.TXT", dos::kFileNotFound},
        {"A*", dos::kFileNotFound}, // only the directory matches the pattern
        {"MENUS\\", dos::kNoMoreFiles},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DosResult r = files_.FindFirst(row.name);
        EXPECT_EQ(r.error, row.error);
        EXPECT_FALSE(r.critical);
    }
    // The folders above keep their own spelling and just the last two parts are in capitals, so
    // the name must be resolved from the root down, not from the current directory.
    std::string absolute = (root_ / "MENUS" / "WORK.CFG").string();
    for (char& c : absolute)
        if (c == '/')
            c = '\\';
    EXPECT_EQ(files_.FindFirst(absolute.c_str()).error, 0) << absolute;
}

// The three spellings are three files, so this test needs a case-sensitive file system; on another
// one the later writes would replace the first file's data.
TEST_F(HostFilesTest, ExactMatchWinsThenTheFirstInByteOrder) {
    Write("Menu.cfg", "mixed");
    Write("MENU.CFG", "upper");
    Write("menu.cfg", "lower");
    EXPECT_EQ(ReadAll("menu.cfg"), "lower");
    EXPECT_EQ(ReadAll("Menu.cfg"), "mixed");
    // No file has this spelling, so byte order decides: 'M' (4Dh) comes before 'm' (6Dh), which
    // puts "menu.cfg" last, and 'E' (45h) before 'e' (65h), which puts "MENU.CFG" first.
    EXPECT_EQ(ReadAll("MeNu.CfG"), "upper"); // "MENU.CFG" < "Menu.cfg" < "menu.cfg"
}

// Runs the shared table of name cases. Each file holds its own name as its data, so the bytes read
// back tell which of several candidates was opened.
TEST_F(HostFilesTest, OpensTheFileTheNameRuleChooses) {
    for (const z7test::DosNameCase& c : z7test::DosNameCases()) {
        SCOPED_TRACE(c.what);
        // Each case gets a folder of its own, since a file left from an earlier case could be a
        // better match for the next name.
        fs::path folder = root_ / "case";
        fs::create_directory(folder);
        fs::current_path(folder);
        for (const std::string& file : c.files)
            Write(file, file);
        if (c.opens == nullptr)
            EXPECT_EQ(files_.Open(c.dosName).error, dos::kFileNotFound);
        else
            EXPECT_EQ(ReadAll(c.dosName), c.opens);
        // The find-first and the open must agree: a name that opens is found, and one that does
        // not open is not.
        EXPECT_EQ(files_.FindFirst(c.dosName).error == 0, c.opens != nullptr);
        // Back to the root first, so that the folder removed is not the current directory.
        fs::current_path(root_);
        fs::remove_all(folder);
    }
}

// The program tests for its menu file, then opens it: the open after a
// find-first of the same name opens the file the lookup finds then, even
// when the file went or changed its name in between.
TEST_F(HostFilesTest, AnOpenRightAfterAFindFirstOpensWhatTheLookupFinds) {
    // `between` changes the directory after the find-first has succeeded, so an open that just
    // reused the earlier result would fail or give the wrong data.
    struct Row {
        const char* name;
        std::function<void()> between; // after the find-first, before the open
        const char* opened;            // the file's data; nullptr: not found
    };
    const Row rows[] = {
        {.name = "nothing changes", .between = [] {}, .opened = "lower"},
        {.name = "the file removed", .between = [] { fs::remove("menu.cfg"); }, .opened = nullptr},
        {.name = "the file renamed to another case",
         .between = [] { fs::rename("menu.cfg", "Menu.cfg"); },
         .opened = "lower"},
        {.name = "the file replaced by another",
         .between =
             [] {
                 // Removing the file first makes the second one a new file, not the old one with
                 // new contents.
                 fs::remove("menu.cfg");
                 std::ofstream("menu.cfg", std::ios::binary) << "other";
             },
         .opened = "other"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts the starting file back for each row, as the rows before may have removed, renamed
        // or replaced it.
        Write("menu.cfg", "lower");
        ASSERT_EQ(files_.FindFirst("MENU.CFG").error, 0);
        row.between();
        if (row.opened == nullptr)
            EXPECT_EQ(files_.Open("MENU.CFG").error, dos::kFileNotFound);
        else
            EXPECT_EQ(ReadAll("MENU.CFG"), row.opened);
        // Both spellings go, because the rename row leaves "Menu.cfg" behind. In the next row it
        // would come before "menu.cfg" in byte order and be opened in its place. Removing a file
        // that is not there is no error.
        for (const char* file : {"menu.cfg", "Menu.cfg"})
            fs::remove(file);
    }
    // A find-first of another name leads no open astray.
    Write("menu.cfg", "lower");
    Write("other.cfg", "other");
    ASSERT_EQ(files_.FindFirst("MENU.CFG").error, 0);
    EXPECT_EQ(ReadAll("OTHER.CFG"), "other");
}

std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST_F(HostFilesTest, LineFeedsNotAfterACarriageReturnBecomeCrLfWhenEveryCrIsBeforeAnLf) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string read;
    };
    // Fills the survey limit exactly, so that what a row appends to it lies just past the part the
    // survey looks at.
    const std::string past(kSurveyLimit, 'x');
    // One CR without an LF after it turns the rule off for the whole file: in "A\nB\rC\n" the CR
    // stands before a C, so both LFs stay single. Otherwise an LF gains a CR unless it has one:
    // "A\n\r\nB" becomes "A\r\n\r\nB", where the second LF keeps the CR it had. In the last row
    // the 3000 bytes of the file are read as 6000, so one read of the host's data can fill several
    // of the program's reads.
    const Row rows[] = {
        {"lf only", "A\na.bat\nB\nb.bat\n", "A\r\na.bat\r\nB\r\nb.bat\r\n"},
        {"crlf kept", "A\r\na.bat\r\n", "A\r\na.bat\r\n"},
        {"a line appended on Linux to a CR LF file", "A\r\na.bat\r\nB\nb.bat\n",
         "A\r\na.bat\r\nB\r\nb.bat\r\n"},
        {"LF CR LF: the CR is before an LF", "A\n\r\nB", "A\r\n\r\nB"},
        {"a CR alone: as it stands", "A\nB\rC\n", "A\nB\rC\n"},
        {"LF CR line ends: as they stand", "A\n\rB\n\r", "A\n\rB\n\r"},
        {"a CR at the end of the data: as it stands", "A\nB\r", "A\nB\r"},
        {"a CR right before a Ctrl-Z: as it stands", "A\nB\r\x1a\n", "A\nB\r\x1a\n"},
        // Only the data counts: it ends at a Ctrl-Z, and past the survey
        // limit no presentation fits the string store, so the survey stops.
        {"a lone CR after a Ctrl-Z does not count", "A\n\x1a\r", "A\r\n\x1a\r"},
        {"a lone CR past the survey limit does not count", past + "\n\r", past + "\r\n\r"},
        {"no line end at all", "ABC", "ABC"},
        {"empty", "", ""},
        {"lf only, long", std::string(3000, '\n'), Repeat("\r\n", 3000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Write("FILE.CFG", row.bytes);
        // The result may not depend on the size of a read. With 1 byte a read each added CR is
        // returned alone, and its LF has to wait for the next call.
        for (uint16_t chunk : kChunkSizes) {
            SCOPED_TRACE(chunk);
            std::string read = ReadAll("FILE.CFG", chunk);
            EXPECT_EQ(read.size(), row.read.size());
            // Compared as a bool and shown up to 200 characters, since the longest rows would fill
            // the log with thousands of bytes if the strings themselves were printed.
            EXPECT_TRUE(read == row.read) << read.substr(0, 200);
        }
    }
}

// Feeds the survey directly, in pieces, with no file behind it. Here lineFeedsAsCrLf is false when
// the survey has seen the data to its end and found a CR before each LF.
TEST(TextSurvey, AFileWhoseLineFeedsAllFollowCarriageReturnsIsPresentedAsItStands) {
    // CRs put before its LFs would change nothing, so its reads go straight
    // to the PC; a file with an LF alone, or seen only in part, keeps the rule.
    struct Row {
        const char* name;
        std::vector<std::string> pieces;
        bool lineFeedsAsCrLf;
    };
    // The survey has to carry state from piece to piece: with "A\r" and then "\na.bat\r" the LF
    // opens the second piece and counts as paired because the first ended in a CR. An LF that
    // breaks off a started UTF-8 character, C3h and then 0Ah, is still an LF alone. A Ctrl-Z ends
    // the survey, so the data behind it stays unknown and the rule is kept.
    const Row rows[] = {
        {"CR LF lines", {"A\r\na.bat\r\n"}, false},
        {"CR LF pairs cut by the pieces' ends", {"A\r", "\na.bat\r", "\n"}, false},
        {"an LF alone", {"A\r\na.bat\n"}, true},
        {"an LF alone in a later piece", {"A\r\n", "a.bat\n"}, true},
        {"an LF alone after an accent", {"Caf\xC3\xA9\r\ne\xC3\xA9\n"}, true},
        {"an LF alone inside a cut character", {"A\r\n\xC3", "\n"}, true},
        {"data past a Ctrl-Z, unseen", {"A\r\n\x1a\n"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TextSurvey survey;
        for (const std::string& piece : row.pieces)
            survey.Take(piece);
        // The answer about line ends must be the same for both arguments of For.
        EXPECT_EQ(survey.For(true).lineFeedsAsCrLf, row.lineFeedsAsCrLf);
        EXPECT_EQ(survey.For(false).lineFeedsAsCrLf, row.lineFeedsAsCrLf);
    }
}

TEST_F(HostFilesTest, Utf8FilesAreReadInCodePage437WithAStandInForEachCharacterItLacks) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string read;
    };
    // One sequence that is not valid UTF-8 leaves the whole file unconverted: "é\xC3" is read as
    // its three bytes C3 A9 C3, with no 82h for the é. In valid text each character becomes one
    // byte: "é\nà\n" is read as 82 0D 0A 85 0D 0A. Some literals are cut after a hex escape
    // because the escape takes in the hex digits that follow: "\xA2dz" would start with \xA2d.
    const Row rows[] = {
        {"accents", "Café\r\necho naïve\r\n",
         "Caf\x82\r\necho na\x8B"
         "ve\r\n"},
        {"box drawing, blocks, Greek, no-break space", "╔═╗│░█αßΣ\u00A0",
         "\xC9\xCD\xBB\xB3\xB0\xDB\xE0\xE1\xE4\xFF"},
        {"with LF line ends", "é\nà\n", "\x82\r\n\x85\r\n"},
        {"ASCII: as it stands", "Menu\r\necho\r\n", "Menu\r\necho\r\n"},
        // A character code page 437 lacks is one cell: a close form, or the
        // missing mark; the accents around it keep theirs.
        {"the euro sign: the mark", "Café €\r\n", "Caf\x82 \xFE\r\n"},
        {"dashes", "Café — naïve – ‐ −", "Caf\x82 - na\x8Bve - - -"},
        {"curly quotes, an ellipsis", "“Oui” ‘non’ „ja“…", "\"Oui\" 'non' \"ja\"."},
        {"spaces, a bullet, arrows", "a\u2009b\u202Fc • ←↑→↓↔↕",
         "a b c \xF9 \x1B\x18\x10\x19\x1D\x12"},
        {"letters lose the accents code page 437 lacks", "Łódź Ærø Ãçõ Œuvre",
         "L\xA2"
         "dz \x92ro A\x87o Ouvre"},
        {"signs", "§ ¶ ¦ × ©", "\x15 \x14 | x \xFE"},
        {"an emoji is one cell", "ok 😀!", "ok \xFE!"},
        {"a wide character is one cell", "日本", "\xFE\xFE"},
        {"a combining mark is a cell of its own", "Cafe\u0301", "Cafe\xFE"},
        {"not UTF-8 (code page 437 bytes): as they stand", "Caf\x82\r\n", "Caf\x82\r\n"},
        {"a character cut short at the end: as it stands", "é\xC3", "é\xC3"},
        {"an overlong form: as it stands", "é\xC0\xA9", "é\xC0\xA9"},
        {"control bytes and tabs keep their glyphs", "\té\x01\x1b", "\t\x82\x01\x1b"},
        {"what follows a Ctrl-Z does not count", "é\x1a\xFF", "\x82\x1a\xFF"},
        // A byte-order mark at the start is no character of the text: the
        // rest decides, and the mark is left out unless the rest stands.
        {"a byte-order mark before accents: left out",
         "\xEF\xBB\xBF"
         "Café\r\n",
         "Caf\x82\r\n"},
        {"a byte-order mark before ASCII only: left out", "\xEF\xBB\xBFMenu\r\necho\r\n",
         "Menu\r\necho\r\n"},
        {"a byte-order mark alone: left out", "\xEF\xBB\xBF", ""},
        {"a byte-order mark and LF line ends", "\xEF\xBB\xBF\xC3\xA9\n", "\x82\r\n"},
        {"a byte-order mark before ASCII and a Ctrl-Z", "\xEF\xBB\xBFMenu\x1aé", "Menu\x1aé"},
        {"a byte-order mark before a character code page 437 lacks: left out",
         "\xEF\xBB\xBF"
         "Café €",
         "Caf\x82 \xFE"},
        {"a byte-order mark before bytes that are not UTF-8: as they stand",
         "\xEF\xBB\xBF"
         "Caf\x82",
         "\xEF\xBB\xBF"
         "Caf\x82"},
        {"a second byte-order mark is a character code page 437 lacks",
         "\xEF\xBB\xBF\xEF\xBB\xBF\xC3\xA9", "\xFE\x82"},
        {"a byte-order mark after the start is one too", "\xC3\xA9\xEF\xBB\xBF", "\x82\xFE"},
    };
    // One object serves all the rows while FILE.CFG is rewritten under the same name, so how a
    // file is presented has to be decided anew at each open.
    HostFiles utf8(Naming(true));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Write("FILE.CFG", row.bytes);
        for (uint16_t chunk : kChunkSizes) {
            SCOPED_TRACE(chunk);
            EXPECT_EQ(ReadAll(utf8, "FILE.CFG", chunk), row.read);
        }
        // A host whose text is not UTF-8: every file as it stands (but for
        // its line ends).
        if (row.bytes.find('\n') == std::string::npos) {
            // Rows with an LF are left out, as their line ends may change on this host too. A
            // byte-order mark is no exception here: its three bytes are read like the others.
            EXPECT_EQ(ReadAll("FILE.CFG"), row.bytes);
        }
    }
}

TEST_F(HostFilesTest, CommandLinesLeaveInUtf8OrWithTheBytesOfTheirLineWhenItHasStandIns) {
    struct Row {
        const char* name;
        std::string file;
        bool hostUtf8;
        std::string pcLine;
        std::string hostLine;
    };
    // Lines by the PC's rules: an LF alone ends one here (every CR is before
    // an LF), a 0 is dropped, a Ctrl-Z ends the text.
    const std::string byTheLines = "a—\nb" + std::string(1, '\0') +
                                   "—\r\nc\x1a"
                                   "d—";
    // A dash is three bytes in UTF-8 and one on the PC. The longest line kept is "echo " and 121
    // dashes, 126 bytes on the PC but 368 in the file, so the limit counts the PC's bytes. With
    // 122 dashes it is 127, and the dashes leave as plain hyphens.
    auto dashes = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "—";
        return s;
    };
    // In the row of the euro sign, FEh stands for both € and 😀, so the bytes alone could not lead
    // back to them; the match with the file's second line does. In "echo Caf\x82 \xC9" no line
    // matches, and 82h and C9h become é and ╔. Where two lines show alike the first one wins, so
    // "echo -" gives "echo –" when that line comes before "echo —".
    const Row rows[] = {
        {"from a file read in code page 437", "Café", true, "echo Caf\x82 \xC9", "echo Café ╔"},
        {"from a code page 437 file", "Caf\x82", true, "echo Caf\x82", "echo Café"},
        {"from an ASCII file", "Menu", true, "echo \x82", "echo é"},
        {"a line with stand-ins: its bytes", "Menu\r\necho Café € — 😀\r\n", true,
         "echo Caf\x82 \xFE - \xFE", "echo Café € — 😀"},
        {"the same after a byte-order mark",
         "\xEF\xBB\xBF"
         "Café €\r\necho “hi” €",
         true, "echo \"hi\" \xFE", "echo “hi” €"},
        {"a line that shows as an earlier one: the earlier one's bytes", "echo –\r\necho —\r\n",
         true, "echo -", "echo –"},
        {"an earlier line as it stands wins too", "echo -\r\necho —\r\n", true, "echo -", "echo -"},
        {"a text no line shows: in UTF-8", "Menu €\r\n", true, "echo \x82 -", "echo é -"},
        {"a line ended by an LF alone", byTheLines, true, "a-", "a—"},
        {"a 0 in a line", byTheLines, true, "b-", "b—"},
        {"after a Ctrl-Z no line counts", byTheLines, true, "d-", "d-"},
        {"the switch is no part of the line", "echo —", true, "/C echo -", "/C echo -"},
        {"a line as long as a command tail holds", "echo " + dashes(121), true,
         "echo " + std::string(121, '-'), "echo " + dashes(121)},
        {"a longer line is no command: not kept", "echo " + dashes(122), true,
         "echo " + std::string(122, '-'), "echo " + std::string(122, '-')},
        {"a host that is not UTF-8", "Café €", false, "echo Café €", "echo Café €"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Write("FILE.CFG", row.file);
        // A new object for each row, so that no line kept from an earlier row's file can match.
        HostFiles files(Naming(row.hostUtf8));
        for (uint16_t chunk : kChunkSizes) {
            SCOPED_TRACE(chunk);
            // The text is not used: reading the file is what gives the object its lines, and it
            // must do so whatever the size of the reads.
            ReadAll(files, "FILE.CFG", chunk);
            EXPECT_EQ(files.HostCommandLine(row.pcLine), row.hostLine);
        }
    }
    // The text file read last decides.
    HostFiles files(Naming(true));
    Write("DASH.CFG", "echo —");
    Write("PLAIN.CFG", "Menu");
    // The order matters. Read last, PLAIN.CFG replaces the lines of DASH.CFG; the other way round,
    // "echo -" would still lead to the dash.
    ReadAll(files, "DASH.CFG", 512);
    ReadAll(files, "PLAIN.CFG", 512);
    EXPECT_EQ(files.HostCommandLine("echo -"), "echo -");
}

// Every character has one byte on the PC: its own, a close form that is no
// line end or end of text, or the mark.
TEST(PcCharacterOf, EveryCharacterIsOneByteThatEndsNoLine) {
    int own = 0, close = 0;
    // Goes through the code points above ASCII and leaves out the surrogates D800h to DFFFh, which
    // are no characters. The checks inside are ASSERTs, so a wrong rule stops at its first
    // character and does not report up to a million of them.
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        PcCharacter pc = PcCharacterOf(c);
        if (pc.form == PcForm::Missing) {
            ASSERT_EQ(pc.byte, kMissingMark) << std::hex << static_cast<uint32_t>(c);
            continue;
        }
        (pc.form == PcForm::Own ? own : close) += 1;
        // These bytes would change the text itself: a 0 is dropped from a line, 10 and 13 are line
        // ends, and 26 is the Ctrl-Z that ends the data.
        ASSERT_TRUE(pc.byte != 0 && pc.byte != 10 && pc.byte != 13 && pc.byte != 26)
            << std::hex << static_cast<uint32_t>(c);
        if (pc.form == PcForm::Own) {
            // A character's own byte must lead back to that character. So no two characters can
            // share an own byte, and the count of 128 below is a count of different bytes.
            ASSERT_EQ(static_cast<uint32_t>(platform::emulated::Cp437Character(pc.byte)),
                      static_cast<uint32_t>(c))
                << std::hex << static_cast<uint32_t>(c);
        }
    }
    EXPECT_EQ(own, 128) << "each byte 80h to FFh stands for one character";
    EXPECT_GT(close, 0);
    EXPECT_EQ(PcCharacterOf(U'A'), (PcCharacter{'A', PcForm::Own}));
    EXPECT_EQ(PcCharacterOf(U'\u2014'), (PcCharacter{'-', PcForm::Close}));
    EXPECT_EQ(PcCharacterOf(U'\u20AC'), (PcCharacter{kMissingMark, PcForm::Missing}));
}

TEST_F(HostFilesTest, NamesLeaveThePcInUtf8AndShortNamesLeadToTheirFiles) {
    Write("café.cfg", "accent");
    Write("My Menus/a rather long name for a menu.cfg", "short name");
    Write("WORK.CFG", "here");
    // The short name differs from the WORK.CFG in the current directory by its drive alone. The
    // drive must therefore be compared before it is dropped, or "Z:WORK.CFG" would open the file
    // that holds "here".
    HostFiles files(Naming(true, {{"Z:WORK.CFG", "My Menus/a rather long name for a menu.cfg"}}));
    // The 82h in the name is é on the PC and has to become the two bytes C3 A9 before the
    // directory is searched.
    EXPECT_EQ(files.FindFirst("CAF\x82.CFG").error, 0);
    EXPECT_EQ(ReadAll(files, "CAF\x82.CFG", 512), "accent");
    EXPECT_EQ(files.FindFirst("Z:WORK.CFG").error, 0);
    EXPECT_EQ(ReadAll(files, "Z:WORK.CFG", 512), "short name");
    EXPECT_EQ(ReadAll(files, "z:work.cfg", 512), "short name");
    EXPECT_EQ(ReadAll(files, "WORK.CFG", 512), "here");
    EXPECT_EQ(ReadAll(files, "Y:WORK.CFG", 512), "here"); // a drive of no short name
    // A host whose text is not UTF-8 gets the PC's bytes.
    EXPECT_EQ(files_.FindFirst("CAF\x82.CFG").error, dos::kFileNotFound);
}

TEST_F(HostFilesTest, ShortNamesLeadToTheirHostFilesAsTheyStand) {
    // A host name may hold what the PC takes for a wildcard, or end with a
    // dot: under its short name it is that one file all the same.
    Write("My Menus/all*.cfg", "star");
    // A decoy: were the star in "all*.cfg" taken as a pattern, this file would match it as well.
    Write("My Menus/allx.cfg", "what the wildcard would find");
    Write("My Menus/what?.cfg", "question mark");
    Write("My Menus/dot.", "last dot");
    struct Row {
        ShortName shortName;
        std::string data;
    };
    const Row rows[] = {
        {{"Z:ALL~1.CFG", "My Menus/all*.cfg"}, "star"},
        {{"Y:WHAT~1.CFG", "My Menus/what?.cfg"}, "question mark"},
        {{"X:DOT~1", "My Menus/dot."}, "last dot"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shortName.hostPath);
        // The object knows one short name at a time, so a row can't pass by way of another row's
        // entry.
        HostFiles files(Naming(true, {row.shortName}));
        EXPECT_EQ(files.FindFirst(row.shortName.pcName.c_str()).error, 0);
        EXPECT_EQ(ReadAll(files, row.shortName.pcName.c_str(), 512), row.data);
    }
    // A file gone since the start is not found.
    HostFiles files(Naming(true, {{"Z:GONE~1.CFG", "My Menus/gone?.cfg"}}));
    // No file was written under this host path, so a short name alone does not make a file exist:
    // the lookup and the open both have to check the host.
    EXPECT_EQ(files.FindFirst("Z:GONE~1.CFG").error, dos::kFileNotFound);
    EXPECT_EQ(files.Open("Z:GONE~1.CFG").error, dos::kFileNotFound);
}

TEST_F(HostFilesTest, AHostPathOfTheCommandLineIsTheFileTheUserNamed) {
    // The program asks for the name upper-cased; on its own the lookup would
    // choose the first spelling in byte order, MENUS/A.CFG.
    Write("MENUS/A.CFG", "capitals");
    Write("menus/a.cfg", "as named");
    // The name is listed as the user typed it, in small letters, and must still be recognized when
    // the program asks for it in capitals.
    HostFiles files(Naming(false, {}, {{"menus\\a.cfg", "menus/a.cfg"}}));
    EXPECT_EQ(files.FindFirst("MENUS\\A.CFG").error, 0);
    EXPECT_EQ(ReadAll(files, "MENUS\\A.CFG", 512), "as named");
    EXPECT_EQ(ReadAll(files, "menus\\a.cfg", 512), "as named");
    // Any other name, and the named path once it is no regular file, go
    // through the lookup as before.
    EXPECT_EQ(ReadAll(files, "MENUS\\..\\MENUS\\A.CFG", 512), "capitals");
    // A directory takes the file's place, so the path still exists but is no regular file.
    // Checking just that it exists would lead to the directory and not to the file in capitals.
    fs::remove("menus/a.cfg");
    fs::create_directory("menus/a.cfg");
    EXPECT_EQ(files.FindFirst("MENUS\\A.CFG").error, 0);
    EXPECT_EQ(ReadAll(files, "MENUS\\A.CFG", 512), "capitals");
}

TEST_F(HostFilesTest, OpenFailuresAsDosReportsThem) {
    Write("menus/work.cfg", "x");
    fs::create_directory("adir");
    // A plain open of a FIFO for reading blocks until someone opens it for writing, and nobody
    // does here, so a blocking open would hang the test.
    mkfifo("pipe.cfg", 0644);
    struct Row {
        const char* name;
        uint16_t error;
    };
    // A directory or a FIFO is refused with access denied here, although FindFirst reports both as
    // file not found. An open does not expand wildcards: "MENUS\*.CFG" fails even though work.cfg
    // is there.
    const Row rows[] = {
        {"NOSUCH.CFG", dos::kFileNotFound},
        {"NOSUCH\\WORK.CFG", dos::kPathNotFound},
        {"ADIR", dos::kAccessDenied},
        {"PIPE.CFG", dos::kAccessDenied}, // opened without waiting for a writer
        {"MENUS\\*.CFG", dos::kFileNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(files_.Open(row.name).error, row.error);
    }
    // 99 lies outside the handles given out, and the handle must be refused before the null buffer
    // is looked at.
    EXPECT_EQ(files_.Read(99, nullptr, 0).error, dos::kInvalidHandle);
    EXPECT_EQ(files_.Close(99).error, dos::kInvalidHandle);
}

TEST_F(HostFilesTest, HandlesRunOutAtTwenty) {
    Write("A.CFG", "x");
    int opened = 0;
    DosResult r;
    // The handles are left open on purpose so that they run out. The result is kept in `r` because
    // the error of the open that failed is checked after the loop.
    while ((r = files_.Open("A.CFG")).error == 0)
        ++opened;
    EXPECT_EQ(opened, 15); // 5 to 19, after the five standard handles
    EXPECT_EQ(r.error, dos::kTooManyOpenFiles);
}

TEST(HostErrors, HostErrorsMapToDosCodesAndCriticalErrors) {
    struct Row {
        const char* name;
        int error;
        FileOperation operation;
        uint16_t dosError;
        // Empty for an error that goes straight to the program; otherwise the code of the critical
        // error, reported together with kFailOnCritical.
        std::optional<uint8_t> critical;
    };
    // The operation counts as well as the errno: EACCES is a sharing violation on an open and
    // access denied in a search. EOVERFLOW stands for the errors without a rule of their own,
    // which end as the general failure 0Ch.
    const Row rows[] = {
        {"ENOENT", ENOENT, FileOperation::Open, dos::kFileNotFound, std::nullopt},
        {"ENOTDIR", ENOTDIR, FileOperation::Search, dos::kPathNotFound, std::nullopt},
        {"ENAMETOOLONG", ENAMETOOLONG, FileOperation::Open, dos::kPathNotFound, std::nullopt},
        {"EMFILE", EMFILE, FileOperation::Open, dos::kTooManyOpenFiles, std::nullopt},
        {"EACCES on open: permission denied", EACCES, FileOperation::Open, dos::kSharingViolation,
         std::nullopt},
        {"EACCES in a search", EACCES, FileOperation::Search, dos::kAccessDenied, std::nullopt},
        {"EISDIR", EISDIR, FileOperation::Read, dos::kAccessDenied, std::nullopt},
        {"ENOMEM", ENOMEM, FileOperation::Open, dos::kOutOfMemory, std::nullopt},
        {"EIO: device fault", EIO, FileOperation::Read, dos::kFailOnCritical, 0x0A},
        {"ENXIO: drive not ready", ENXIO, FileOperation::Open, dos::kFailOnCritical, 0x02},
        {"ENOMEDIUM: drive not ready", ENOMEDIUM, FileOperation::Search, dos::kFailOnCritical,
         0x02},
        {"anything else: general failure", EOVERFLOW, FileOperation::Read, dos::kFailOnCritical,
         0x0C},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DosResult r = FromErrno(row.error, row.operation);
        EXPECT_EQ(r.error, row.dosError);
        EXPECT_EQ(r.critical, row.critical);
    }
}

TEST(HostWildcards, DosWildcardsMatchCaseInsensitively) {
    struct Row {
        const char* pattern;
        const char* name;
        bool match;
    };
    // Name and extension are matched apart, split at the last dot: "menu.cfg.bak" has the
    // extension "bak", so "*.BAK" fits and "*.CFG" does not. What follows a star within its part
    // is ignored, so "A*B*C" fits "AxxBxx". A pattern without a dot asks for an empty extension,
    // so "*MENU*" fails on "mymenu.cfg". A "?" also matches past the end of a part, as in
    // "MENU?.CFG", but within a name it takes a character: "M?NU" against "Mnu" uses up the n and
    // then compares N with u.
    const Row rows[] = {
        {"*.CFG", "menu.cfg", true},      {"*.CFG", "menu.cfg.bak", false},
        {"M?NU.CFG", "Menu.cfg", true},   {"M?NU.CFG", "Mnu.cfg", false},
        {"*.*", "README", true},          {"*", "", true},
        {"A*B*C", "AxxBxxC", true},       {"A*B*C", "AxxBxx", true},
        {"MENU", "MENU.CFG", false},      {"*MENU*", "mymenu.cfg", false},
        {"*MENU*.*", "mymenu.cfg", true}, {"*.BAK", "menu.cfg.bak", true},
        {"MENU?.CFG", "menu.cfg", true},  {"LONGNAME*.*", "longname-of-a-host-file.txt", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.pattern) + " " + row.name);
        EXPECT_EQ(WildcardMatch(row.pattern, row.name), row.match);
    }
}

// The table that DOS itself (DOSBox) follows, on the host's files.
TEST_F(HostFilesTest, FindFirstMatchesWildcardsAsDosDoes) {
    // The files are all there at once, so a row asks whether its pattern finds something in the
    // whole set, and a row expected to fail must match none of them.
    for (const char* file : z7test::kWildcardFiles)
        Write(file, "x");
    for (const z7test::WildcardCase& c : z7test::kWildcardCases) {
        SCOPED_TRACE(c.name);
        DosResult r = files_.FindFirst(c.name);
        EXPECT_EQ(r.error == 0, c.found) << r.error;
    }
}

} // namespace
} // namespace platform::terminal
