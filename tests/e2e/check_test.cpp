// z7menu --check: the program itself, run with no terminal, its findings on
// standard output and its exit status; and its verdicts against the menu's
// own on every file of the menu-file fuzzer's corpus.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOddBlockEnd = "I hope this helps.";
constexpr const char* kOutOfStringSpace = "Out of string space";
constexpr const char* kHitAnyKey = "Hit any key to return to system";
// The checker's words for a menu that does not show.
constexpr const char* kOddLinesFinding = "so the menu shows the odd-line block instead";
constexpr const char* kOutOfSpaceFinding = "the menu ends with \"Out of string space\"";

bool ShowsMenu(const PtyTerminal& t) {
    return t.Row(4).find("╔") != std::string::npos;
}

class CheckTest : public E2eTest {
protected:
    struct Run {
        int status = -1;
        std::string out;
        std::string err;
    };
    // `z7menu ARGUMENTS` in the test's directory with no terminal: no
    // controlling terminal, standard input from /dev/null, TERM unset.
    Run CheckWithoutTerminal(const std::string& arguments,
                             const std::string& redirect = ">out.txt") {
        LaunchOptions options;
        options.environment = {{"LC_ALL", "C.UTF-8"}};
        options.shellCommand = "setsid -w env -u TERM \"$Z7MENU\" " + arguments + " </dev/null " +
                               redirect + " 2>err.txt; echo \"status $?\"";
        PtyTerminal& t = Start(options);
        Run run;
        EXPECT_TRUE(t.WaitFor([&] { return t.Contains("status "); })) << Screen();
        EXPECT_EQ(t.WaitExit(), 0) << Screen();
        std::string row = t.Row(1);
        EXPECT_EQ(row.find_last_not_of(' ') + 1, row.find("status ") + 8)
            << "more on the screen" << Screen();
        run.status = std::stoi(row.substr(row.find("status ") + 7));
        if (fs::exists(Directory() + "/out.txt"))
            run.out = ReadFile("out.txt");
        run.err = ReadFile("err.txt");
        return run;
    }
};

TEST_F(CheckTest, FindingsOnStandardOutputAndTheWorstFileSetsTheStatus) {
    WriteFile("GOOD.CFG", MenuFile({"Disk space", "df -h", "Make a file", "touch RAN"}));
    WriteFile("WARN.CFG", MenuFile({"# Tools", "touch RAN"}));
    WriteFile("ODD.CFG", MenuFile({"Disk space", "df -h", ""}));
    WriteFile("z7menu.cfg", MenuFile({"A", std::string(125, 'x')}));
    const std::string warn = "WARN.CFG:1: warning: \"# Tools\" looks like a comment, but a menu "
                             "file has none: it is the description of entry 1\n";
    const std::string odd = "ODD.CFG:3: error: empty line at the end; the file has 3 lines, an "
                            "odd number, so the menu shows the odd-line block instead\n";
    struct Row {
        std::string arguments;
        std::string out;
        int status;
    };
    const Row rows[] = {
        {"--check GOOD.CFG", "", 0},
        {"--check GOOD.CFG WARN.CFG", warn, 0},
        {"--check WARN.CFG ODD.CFG GOOD.CFG", warn + odd, 1},
        {"--check ODD.CFG NONE.CFG GOOD.CFG",
         odd + "NONE.CFG: error: cannot be read: No such file or directory\n", 2},
        // No file: the default one, found as the menu finds it.
        {"--check",
         "z7menu.cfg:2: error: command of 125 characters, over 124: picking entry 1 ends the "
         "program with \"Illegal function call\"\n",
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments);
        Run run = CheckWithoutTerminal(row.arguments);
        EXPECT_EQ(run.out, row.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, row.status);
    }
    // Nothing runs.
    EXPECT_FALSE(fs::exists(Directory() + "/RAN"));
    // Findings that cannot be written: a message, and the status of a file
    // that cannot be checked.
    Run full = CheckWithoutTerminal("--check WARN.CFG", ">/dev/full");
    EXPECT_EQ(full.err, "z7menu: write error: No space left on device\n");
    EXPECT_EQ(full.status, 2);
}

TEST_F(CheckTest, HelpListsTheOption) {
    Run run = CheckWithoutTerminal("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("z7menu --check [FILE...]"), std::string::npos) << run.out;
}

// A corpus input as the fuzzer makes its file: a flag byte, then the bytes.
// Flag 1: repeated to more than the longest line; flag 2: repeated to more
// than the string store holds (the fuzzer's room below it is the whole
// store here, as in the program).
std::string CorpusFile(const std::string& input) {
    constexpr size_t kLongestLine = 32767;
    constexpr size_t kStringSpace = 256 * 1024;
    constexpr size_t kPastLimit = 512;
    if (input.empty())
        return "";
    std::string file = input.substr(input[0] == 2 ? 3 : 1);
    size_t repeatTo = input[0] == 1   ? kLongestLine + kPastLimit
                      : input[0] == 2 ? kStringSpace + kPastLimit
                                      : 0;
    std::string copy = file;
    while (!copy.empty() && file.size() < repeatTo)
        file += copy;
    return file;
}

TEST_F(CheckTest, AgreesWithTheMenuOnTheFuzzerCorpus) {
    const fs::path corpus = fs::path(Z7_SOURCE_DIR) / "fuzz/corpus/fuzz_menu_file";
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        WriteFile("CASE.CFG", CorpusFile(bytes.str()));
        ++files;

        Run check = CheckWithoutTerminal("--check CASE.CFG");
        bool odd = check.out.find(kOddLinesFinding) != std::string::npos;
        bool outOfSpace = check.out.find(kOutOfSpaceFinding) != std::string::npos;
        if (odd || outOfSpace) {
            EXPECT_EQ(check.status, 1) << check.out;
        }

        LaunchOptions options;
        options.environment = {{"LC_ALL", "C.UTF-8"}};
        options.arguments = {"CASE.CFG"};
        PtyTerminal& t = Start(options);
        ASSERT_TRUE(t.WaitFor([&] {
            return ShowsMenu(t) || t.Contains(kOddBlockEnd) || t.Contains(kHitAnyKey);
        })) << Screen();
        // A file the checker calls clean loads.
        if (check.status == 0) {
            EXPECT_TRUE(ShowsMenu(t)) << Screen();
        }
        if (ShowsMenu(t)) {
            EXPECT_FALSE(odd || outOfSpace) << check.out;
            t.Type("\x1b");
            EXPECT_EQ(t.WaitExit(), 0) << Screen();
        } else if (t.Contains(kOddBlockEnd)) {
            EXPECT_TRUE(odd) << "the odd-line block, and the checker said:\n" << check.out;
            EXPECT_EQ(t.WaitExit(), 1) << Screen();
        } else {
            EXPECT_TRUE(t.Contains(kOutOfStringSpace)) << Screen();
            EXPECT_TRUE(outOfSpace) << "a fatal error, and the checker said:\n" << check.out;
            t.Type(" ");
            EXPECT_EQ(t.WaitExit(), 2) << Screen();
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace z7e2e
