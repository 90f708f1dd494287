// Whose the bytes of the terminal's input are, end to end: the terminal's
// answers to the program's questions (late, twice, never, cut in two), mouse
// reports and replies that are no keys, and keys typed before a command
// starts. Nothing of the program's own questions shows or reaches a command,
// no report or reply is taken as a key unless it is the terminal's form of
// one, and keys typed before a command reach the command or nobody, never
// the key prompt or the menu.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

using std::chrono::milliseconds;

constexpr const char* kPrompt = "Please press a key to return to the menu.";

// A command that prints what it reads from the terminal within 0.2 s of
// starting to read, byte by byte as od shows them: "[]" for nothing.
constexpr const char* kReadTerminal =
    "stty -icanon -echo min 0 time 2; "
    "printf '[%s]\\n' \"$(head -c 80 | od -An -c | tr -s ' ')\"; stty sane";

bool ShowsMenu(const PtyTerminal& t) {
    return t.Row(4).find("╔") != std::string::npos;
}

// Reads the terminal's output for `time` (the terminal's late answers go
// out meanwhile).
void Pump(PtyTerminal& t, milliseconds time) {
    t.Settle(time, time);
}

// The key prompt shows, and stays while the terminal's late answers come.
void ExpectPromptStays(PtyTerminal& t, milliseconds time = milliseconds(400)) {
    ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
    Pump(t, time);
    EXPECT_TRUE(t.Contains(kPrompt)) << "the key prompt was skipped" << t.Picture();
}

void ExpectEndsByEsc(PtyTerminal& t) {
    t.Type("\x1b");
    std::optional<int> status = t.WaitExit();
    ASSERT_TRUE(status) << t.Picture();
    EXPECT_EQ(*status, 0);
}

// The line of the screen or of the scrollback that holds `text`, without
// the blanks at its end.
std::string LineWith(const PtyTerminal& t, const std::string& text) {
    std::vector<std::string> lines = t.Scrollback();
    for (int row = 1; row <= t.Rows(); ++row)
        lines.push_back(t.Row(row));
    for (std::string& line : lines) {
        if (line.find(text) == std::string::npos)
            continue;
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }
    return "";
}

struct AnswerCase {
    const char* name;
    bool answers = true;
    milliseconds delay{0};
    int copies = 1;
    milliseconds cutPause{0};
    bool garbled = false; // each answer's final byte R sent as r
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class LateAnswerTest : public E2eTest, public ::testing::WithParamInterface<AnswerCase> {};

// Before and after every command the program asks the terminal where the
// cursor is; however the terminal answers, the answers are the program's:
// none shows in a command's output or is read by the command, and none is
// taken as the key at the key prompt.
TEST_P(LateAnswerTest, AnswersNeverShowOrReachACommand) {
    const AnswerCase& c = GetParam();
    WriteFile("Z7MENU.CFG",
              MenuFile({"Sleep", "sleep 1.5; echo slept", "Read",
                        "echo reading; IFS= read -r x; "
                        "printf '[%s]\\n' \"$(printf %s \"$x\" | od -An -c | tr -s ' ')\""}));
    LaunchOptions options;
    options.answersQueries = c.answers;
    options.answerDelay = c.delay;
    options.answerCopies = c.copies;
    options.answerCutPause = c.cutPause;
    if (c.garbled)
        options.garble = [](const std::string& answer) {
            std::string bytes = answer;
            if (!bytes.empty() && bytes.back() == 'R')
                bytes.back() = 'r';
            return bytes;
        };
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText("Read")) << t.Picture();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
    EXPECT_EQ(LineWith(t, "slept"), "slept") << t.Picture();
    EXPECT_FALSE(t.Contains("^[")) << t.Picture();
    ExpectPromptStays(t, c.delay + milliseconds(400));
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t) && t.Contains("Read"); })) << t.Picture();
    t.Type("\x1b[B\r");
    ASSERT_TRUE(t.WaitForText("reading")) << t.Picture();
    // Past the time the terminal takes to answer: a late answer would be in
    // the command's input by now.
    Pump(t, c.delay + c.cutPause + milliseconds(300));
    t.Type("typed\r");
    ASSERT_TRUE(t.WaitForText("]")) << t.Picture();
    EXPECT_TRUE(t.Contains("[ t y p e d]")) << t.Picture();
    EXPECT_FALSE(t.Contains("^[")) << t.Picture();
    ExpectPromptStays(t, c.delay + milliseconds(400));
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t); })) << t.Picture();
    ExpectEndsByEsc(t);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, LateAnswerTest,
    ::testing::Values(AnswerCase{"at_once"}, AnswerCase{"600_ms_late", true, milliseconds(600)},
                      AnswerCase{"2_s_late", true, milliseconds(2000)},
                      AnswerCase{"twice", true, milliseconds(0), 2},
                      AnswerCase{"600_ms_late_twice", true, milliseconds(600), 2},
                      AnswerCase{"never", false},
                      AnswerCase{"cut_in_two_by_a_pause", true, milliseconds(0), 1,
                                 milliseconds(200)},
                      AnswerCase{"garbled", true, milliseconds(0), 1, milliseconds(0), true}),
    [](const ::testing::TestParamInfo<AnswerCase>& p) { return p.param.name; });

// Mouse reports of no button the program uses, and replies the program
// never asked for: at the key prompt they are not the key, on the menu they
// do nothing, and between Enter and the command they reach nobody. A reply
// that is exactly what this terminal sends for a key (Shift-F3 on xterm) is
// that key.
TEST_F(E2eTest, ReportsAndRepliesThatAreNoKeysAreNobodysKeys) {
    struct Row {
        const char* name;
        const char* bytes;
    };
    const Row rows[] = {
        {"the wheel to the left", "\x1b[<66;12;6M"},
        {"the wheel to the right", "\x1b[<67;12;6M"},
        {"button 8 pressed and released", "\x1b[<128;12;6M\x1b[<128;12;6m"},
        {"a private cursor position report", "\x1b[?24;1R"},
        {"a reply ending in r", "\x1b[24;1r"},
        {"a reply of one number ending in R", "\x1b[24R"},
        {"a cursor position report nobody asked for", "\x1b[5;1R"},
    };
    WriteFile("Z7MENU.CFG", MenuFile({"Echo", "echo done", "Read", kReadTerminal, "Fake",
                                      "printf 'fake\\033[6n'", "Other", "echo other"}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Other")) << t.Picture();
    int bells = t.Bells();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        t.Type(row.bytes);
        ASSERT_TRUE(t.WaitInputRead()) << t.Picture();
    }
    EXPECT_EQ(t.Bells(), bells) << "a reply rang the bell on the menu";
    EXPECT_EQ(HighlightedRow(t), 6) << t.Picture();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        t.Type(row.bytes);
        ExpectPromptStays(t, milliseconds(150));
    }
    // Shift-F3 is the key.
    t.Type("\x1b[1;2R");
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t) && t.Contains("Other"); })) << t.Picture();

    // While the program waits for the terminal before the command, the same
    // bytes come: none of them reaches the command.
    t.Type("\x1b[B");
    ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == 7; })) << t.Picture();
    std::string all;
    for (const Row& row : rows)
        all += row.bytes;
    t.Type("\r" + all);
    ASSERT_TRUE(t.WaitForText("]")) << t.Picture();
    EXPECT_TRUE(t.Contains("[]")) << t.Picture();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t) && HighlightedRow(t) == 7; })) << t.Picture();

    // A command asks the terminal itself and does not read the answer: the
    // program's own answer then comes second, and is no key.
    t.Type("\x1b[B\r");
    ASSERT_TRUE(t.WaitForText("fake")) << t.Picture();
    ExpectPromptStays(t);
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t); })) << t.Picture();
    ExpectEndsByEsc(t);
}

// On a terminal whose F3 with Shift takes another form (screen: none), the
// bytes of xterm's Shift-F3 are a reply, no key.
TEST_F(E2eTest, ModifiedF3FormIsAKeyOnlyWhereTheTerminalSendsIt) {
    WriteFile("Z7MENU.CFG", MenuFile({"Echo", "echo done"}));
    LaunchOptions options;
    options.term = "screen";
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText("Echo")) << t.Picture();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
    t.Type("\x1b[1;2R");
    ExpectPromptStays(t, milliseconds(150));
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t); })) << t.Picture();
    ExpectEndsByEsc(t);
}

// Whether the program can be run where the system refuses to put keys into
// the terminal's input (TIOCSTI) for it: without a controlling terminal, and
// as a user other than root.
struct Refusal {
    bool possible = true;
    std::string prefix; // of the shell command that starts the program
};

Refusal WhereKeysCannotBePutBack(const std::string& directory) {
    Refusal r;
    if (std::system("command -v setsid >/dev/null") != 0) {
        r.possible = false;
        return r;
    }
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null") != 0 ||
            chmod(directory.c_str(), 0777) != 0) {
            r.possible = false;
            return r;
        }
        r.prefix = AsNobody();
    }
    r.prefix += "setsid -w ";
    return r;
}

struct PlaceCase {
    const char* name;
    bool refused; // the system refuses to put keys into the terminal's input
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class TypedAheadTest : public E2eTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    // Starts the program on `menu`, where the case has it; call Skip() first.
    PtyTerminal& StartWhere(const std::string& menu) {
        WriteFile("Z7MENU.CFG", menu);
        LaunchOptions options;
        if (GetParam().refused)
            options.shellCommand = WhereKeysCannotBePutBack(Directory()).prefix + "\"$Z7MENU\"";
        return Start(options);
    }
    bool Skip() { return GetParam().refused && !WhereKeysCannotBePutBack(Directory()).possible; }
};

// `y` and Enter typed while a double click's second press is still held:
// they reach nobody (the command still waits for its answer), and neither
// the key prompt nor the menu, which would run the entry again.
TEST_P(TypedAheadTest, KeysTypedWhileADoubleClickEndsReachNeitherPromptNorMenu) {
    if (Skip())
        GTEST_SKIP() << "cannot run the program where the system refuses TIOCSTI";
    PtyTerminal& t = StartWhere(MenuFile(
        {"Entry 01", "echo 1", "Confirm", "printf 'Sure? '; read -r a; echo \"got [$a]\""}));
    ASSERT_TRUE(t.WaitForText("Confirm")) << t.Picture();
    WaitPastDoubleClick();
    t.Click(12, 7);
    std::this_thread::sleep_for(milliseconds(100));
    t.Mouse(0, 12, 7, false);
    std::this_thread::sleep_for(milliseconds(100));
    t.Type("y\r");
    std::this_thread::sleep_for(milliseconds(150));
    t.Mouse(0, 12, 7, true);
    ASSERT_TRUE(t.WaitForText("Sure?")) << t.Picture();
    Pump(t, milliseconds(300));
    t.Type("n\r");
    ASSERT_TRUE(t.WaitForText("got [")) << t.Picture();
    EXPECT_TRUE(t.Contains("got [n]")) << t.Picture();
    ExpectPromptStays(t);
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t); })) << t.Picture();
    EXPECT_EQ(HighlightedRow(t), 7) << t.Picture();
    ExpectEndsByEsc(t);
}

// A paste of 10 KB while the release of a double click is awaited: nothing
// of it reaches the key prompt or the menu, and no bell rings.
TEST_P(TypedAheadTest, PasteWhileTheReleaseIsAwaitedReachesNeitherPromptNorMenu) {
    if (Skip())
        GTEST_SKIP() << "cannot run the program where the system refuses TIOCSTI";
    PtyTerminal& t = StartWhere(MenuFile({"Entry 01", "echo 1", "Sleep", "sleep 0.3; echo done"}));
    ASSERT_TRUE(t.WaitForText("Sleep")) << t.Picture();
    WaitPastDoubleClick();
    int bells = t.Bells();
    t.Click(12, 7);
    std::this_thread::sleep_for(milliseconds(100));
    t.Mouse(0, 12, 7, false);
    std::this_thread::sleep_for(milliseconds(100));
    std::string paste;
    for (int i = 0; i < 10000; ++i)
        paste += static_cast<char>('a' + i % 26);
    t.Type(paste);
    std::this_thread::sleep_for(milliseconds(100));
    t.Mouse(0, 12, 7, true);
    ASSERT_TRUE(t.WaitForText("done")) << t.Picture();
    ExpectPromptStays(t, milliseconds(600));
    EXPECT_FALSE(t.Contains("abcdefgh")) << t.Picture();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t); })) << t.Picture();
    Pump(t, milliseconds(300));
    EXPECT_EQ(HighlightedRow(t), 7) << t.Picture();
    EXPECT_EQ(t.Bells(), bells);
    ExpectEndsByEsc(t);
}

INSTANTIATE_TEST_SUITE_P(Places, TypedAheadTest,
                         ::testing::Values(PlaceCase{"controlling_terminal", false},
                                           PlaceCase{"keys_cannot_be_put_back", true}),
                         [](const ::testing::TestParamInfo<PlaceCase>& p) { return p.param.name; });

} // namespace
} // namespace z7e2e
