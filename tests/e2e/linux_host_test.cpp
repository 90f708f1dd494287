// The terminal PC at home on Linux: UTF-8 menu files, arguments and
// commands; line ends of files written on Linux; names ending in a dot, host
// paths, short names for names the PC cannot take, and the --help and
// --version options.
#include <filesystem>
#include <string>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

constexpr const char* kPrompt = "Please press a key to return to the menu.";
constexpr const char* kMissing = " could not be located for use as a configuration file.";
constexpr int kListColumn = 8;
constexpr int kFirstListRow = 6;

LaunchOptions InLocale(const std::string& locale, std::vector<std::string> arguments = {}) {
    LaunchOptions options;
    options.environment = {{"LC_ALL", locale}};
    options.arguments = std::move(arguments);
    return options;
}

class LinuxHostTest : public E2eTest {
protected:
    // Enter on the current entry; the screen at the key prompt.
    void RunCurrent(PtyTerminal& t) {
        t.Type("\r");
        ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    }
    // From the key prompt: a key, the menu, Esc.
    void Leave(PtyTerminal& t) {
        t.Type(" ");
        ASSERT_TRUE(t.WaitFor([&] { return !t.Contains(kPrompt); })) << Screen();
        t.Type("\x1b");
        EXPECT_EQ(t.WaitExit(), 0) << Screen();
    }
};

TEST_F(LinuxHostTest, Utf8MenusShowInCodePage437WithStandInsAndCommandsGetTheirBytes) {
    // In a UTF-8 locale a UTF-8 file shows one cell a character, the frame in
    // place: a character code page 437 lacks as a close form (the em dash as
    // "-") or the mark, the accents around it kept. Either way the command
    // receives exactly the bytes of its line, the missing characters too.
    // A byte-order mark at the start of a UTF-8 file is no character of its
    // text in a UTF-8 locale and is not shown; elsewhere it stands.
    struct Row {
        const char* name;
        std::string locale;
        std::string description;
        std::string shown;
        std::string hex; // of what the command prints
        bool mark = false;
        std::string command = "printf '%s' 'é ╔' | od -An -tx1";
    };
    const std::string hex = "c3 a9 20 e2 95 94";
    const std::string standIns = "printf '%s' 'é—€😀' | od -An -tx1";
    const std::string standInsHex = "c3 a9 e2 80 94 e2 82 ac f0 9f 98 80";
    const Row rows[] = {
        {"accents and box drawing", "C.UTF-8", "Café au lait, naïve ╔═╗ ½",
         "Café au lait, naïve ╔═╗ ½", hex},
        {"a euro sign, an em dash and an emoji: stand-ins", "C.UTF-8", "Café — 5 € 😀 naïve",
         "Café - 5 ■ ■ naïve", standInsHex, false, standIns},
        {"a locale that is not UTF-8: as it stands", "C", "Café", "Caf├⌐", hex},
        {"a byte-order mark before accents", "C.UTF-8", "Café au lait, naïve ╔═╗ ½",
         "Café au lait, naïve ╔═╗ ½", hex, true},
        {"a byte-order mark before ASCII only", "C.UTF-8", "Plain text", "Plain text",
         "50 6c 61 69 6e", true, "printf Plain | od -An -tx1"},
        {"a byte-order mark before stand-ins", "C.UTF-8", "Café 5 € “q”", "Café 5 ■ \"q\"",
         standInsHex, true, standIns},
        {"a byte-order mark in a locale that is not UTF-8: as it stands", "C", "Café", "∩╗┐Caf├⌐",
         hex, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG",
                  (row.mark ? "\xEF\xBB\xBF" : "") + MenuFile({row.description, row.command}));
        PtyTerminal& t = Start(InLocale(row.locale));
        ASSERT_TRUE(t.WaitForText("Z7 Menu System")) << Screen();
        EXPECT_EQ(t.Find(row.shown), std::make_pair(kFirstListRow, kListColumn)) << Screen();
        EXPECT_EQ(t.Cell(kFirstListRow, 78).glyph, "║") << Screen();
        RunCurrent(t);
        EXPECT_TRUE(t.Contains(row.hex)) << Screen();
        Leave(t);
    }
}

TEST_F(LinuxHostTest, Utf8ArgumentsNameTheirFiles) {
    WriteFile("café.cfg", MenuFile({"The café menu", "echo"}));
    {
        PtyTerminal& t = Start(InLocale("C.UTF-8", {"café.cfg"}));
        ASSERT_TRUE(t.WaitForText("The café menu")) << Screen();
        t.Type("\x1b");
        EXPECT_EQ(t.WaitExit(), 0) << Screen();
    }
    // A name of no file: the message shows it in code page 437, as the PC
    // holds it (its letters a to z made capitals).
    PtyTerminal& t = Start(InLocale("C.UTF-8", {"menü.cfg"}));
    ASSERT_TRUE(t.WaitForText(std::string("MENü.CFG") + kMissing)) << Screen();
    EXPECT_EQ(t.WaitExit(), 1) << Screen();
}

TEST_F(LinuxHostTest, LinesAppendedOnLinuxToACrLfMenuReadAsEntries) {
    // The command appends an entry with LF line ends, as echo does: the
    // next pass shows it instead of the odd-line block.
    WriteFile("Z7MENU.CFG",
              MenuFile({"Add an entry", "printf 'Added on Linux\\necho added\\n' >> Z7MENU.CFG"}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Add an entry")) << Screen();
    RunCurrent(t);
    t.Type(" ");
    ASSERT_TRUE(t.WaitForText("Added on Linux")) << Screen();
    EXPECT_FALSE(t.Contains("The Z7Menu config file requires")) << Screen();
    t.Type("\x1b[B\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << Screen();
    EXPECT_EQ(t.Row(1).substr(0, 6), "added ") << Screen();
    Leave(t);
}

TEST_F(LinuxHostTest, CrOnlyAndLfCrFilesAreReadAsTheyStand) {
    // A CR alone ends a line and an LF alone ends none: the file of LF CR
    // line ends is one line, the odd-line block.
    WriteFile("Z7MENU.CFG", "Entry\n\recho\n\r");
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("The Z7Menu config file requires")) << Screen();
    EXPECT_EQ(t.WaitExit(), 1) << Screen();
}

TEST_F(LinuxHostTest, ANameEndingInADotOpensTheFileWithoutAnExtension) {
    // As on DOS, "README." names README: the open takes the name as the
    // existence test does, whatever the case of the host name.
    WriteFile("README", MenuFile({"The README menu", "echo"}));
    WriteFile("notes", MenuFile({"The notes menu", "echo"}));
    WriteFile("TODO.TXT", MenuFile({"The to-do menu", "echo"}));
    struct Row {
        const char* argument;
        std::string shown; // nothing: the missing-file message
    };
    const Row rows[] = {
        {"README.", "The README menu"},
        {"notes.", "The notes menu"},
        {"NOTES.", "The notes menu"},
        {"TODO.", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        LaunchOptions options;
        options.arguments = {row.argument};
        PtyTerminal& t = Start(options);
        if (row.shown.empty()) {
            ASSERT_TRUE(t.WaitForText(std::string("TODO.") + kMissing)) << Screen();
            EXPECT_EQ(t.WaitExit(), 1) << Screen();
            continue;
        }
        ASSERT_TRUE(t.WaitForText(row.shown)) << Screen();
        t.Type("\x1b");
        EXPECT_EQ(t.WaitExit(), 0) << Screen();
    }
}

TEST_F(LinuxHostTest, HostPathsOfNoFileSaySo) {
    struct Row {
        const char* name;
        std::string argument;
        std::string message;
    };
    const Row rows[] = {
        {"a relative path", "../menus/typo.cfg", "..\\MENUS\\TYPO.CFG"},
        {"an absolute path", "/no/such/menu.cfg", "\\NO\\SUCH\\MENU.CFG"},
        {"a switch", "/x", "Z7MENU.CFG"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LaunchOptions options;
        options.arguments = {row.argument};
        PtyTerminal& t = Start(options);
        ASSERT_TRUE(t.WaitForText(row.message + kMissing)) << Screen();
        EXPECT_EQ(t.WaitExit(), 1) << Screen();
    }
}

TEST_F(LinuxHostTest, FilesWhoseNamesThePcCannotTakeOpenAndCommandsRunHere) {
    const std::string longPath = "projects/ops/runbooks/2026/menus/production-database.cfg";
    struct Row {
        const char* name;
        std::string path;
        bool absolute = false;
    };
    const Row rows[] = {
        {"a path of more than 64 characters", longPath, true},
        {"a blank in the folder", "My Menus/work.cfg"},
        {"a blank in the name", "my menu.cfg"},
        {"a character code page 437 lacks", "menus/€.cfg"},
        {"a question mark in the name", "My Menus/what?.cfg"},
        {"a star in the name", "My Menus/all*.cfg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::create_directories(
            (std::filesystem::path(Directory()) / row.path).parent_path());
        WriteFile(row.path, MenuFile({"Where am I", "pwd; ls"}));
        WriteFile("HERE.TXT", "");
        std::string argument = row.absolute ? Directory() + "/" + row.path : row.path;
        ASSERT_GT(argument.size(), row.absolute ? 64u : 0u);
        PtyTerminal& t = Start(InLocale("C.UTF-8", {argument}));
        ASSERT_TRUE(t.WaitForText("Where am I")) << Screen();
        RunCurrent(t);
        EXPECT_TRUE(t.Contains(Directory())) << Screen();
        EXPECT_TRUE(t.Contains("HERE.TXT")) << Screen();
        Leave(t);
    }
}

TEST_F(LinuxHostTest, HelpAndVersionGoToStandardOutput) {
    struct Row {
        std::string option;
        std::string text;
    };
    const Row rows[] = {
        {"--help", "Usage: z7menu [MENUFILE]"},
        {"-h", "Usage: z7menu [MENUFILE]"},
        {"--version", "z7menu 1."},
        {"-V", "z7menu 1."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.option);
        // Standard output redirected, standard error on the terminal: the
        // text is in the file, nothing on the screen, status 0.
        LaunchOptions options;
        options.shellCommand = "\"$Z7MENU\" " + row.option + " >out.txt; echo \"status $?\"";
        PtyTerminal& t = Start(options);
        ASSERT_TRUE(t.WaitForText("status 0")) << Screen();
        EXPECT_FALSE(t.Contains("z7menu")) << Screen();
        EXPECT_NE(ReadFile("out.txt").find(row.text), std::string::npos) << ReadFile("out.txt");
        EXPECT_EQ(t.WaitExit(), 0) << Screen();
        // Text that could not be written is an error, as a script needs it.
        options.shellCommand = "\"$Z7MENU\" " + row.option + " >/dev/full; echo \"status $?\"";
        PtyTerminal& full = Start(options);
        ASSERT_TRUE(full.WaitForText("status 1")) << Screen();
        EXPECT_TRUE(full.Contains("z7menu: write error: No space left on device")) << Screen();
        EXPECT_EQ(full.WaitExit(), 0) << Screen();
    }
    // Any other option is a name to the PC.
    LaunchOptions options;
    options.arguments = {"--helpme"};
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText(std::string("--HELPME") + kMissing)) << Screen();
    EXPECT_EQ(t.WaitExit(), 1) << Screen();
}

} // namespace
} // namespace z7e2e
