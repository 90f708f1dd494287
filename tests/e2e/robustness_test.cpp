// Bad inputs and faults, end to end: menu files that are garbage, huge,
// endless, unreadable or gone; commands that are too long, cannot start or
// leave the terminal in odd modes; signals, resizes, a terminal that goes
// away, and terminals the program cannot run on. Every case has one clear
// outcome, ends within a bounded time without busy-waiting meanwhile, leaves
// the menu file as it was and the terminal's modes as they were found.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness/e2e_test.h"

namespace z7e2e {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr const char* kPrompt = "Please press a key to return to the menu.";
constexpr const char* kHitAnyKey = "Hit any key to return to system";
constexpr const char* kMissing = " could not be located for use as a configuration file.";
constexpr const char* kOddBlockEnd = "I hope this helps.";

// The process named `command` that the test started: a child of this
// process, or a descendant up to `depth` generations down (the child of a
// shell that this process started, by default).
std::optional<pid_t> ChildPid(const std::string& command, int depth = 2) {
    pid_t self = getpid();
    std::vector<pid_t> parents{self};
    for (int generation = 0; generation < depth; ++generation) {
        std::vector<pid_t> children;
        DIR* proc = opendir("/proc");
        if (proc == nullptr)
            return std::nullopt;
        while (dirent* entry = readdir(proc)) {
            pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0)
                continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            size_t close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::string name = line.substr(line.find('(') + 1, close - line.find('(') - 1);
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            for (pid_t p : parents) {
                if (parent != p)
                    continue;
                if (name == command) {
                    closedir(proc);
                    return pid;
                }
                children.push_back(pid);
            }
        }
        closedir(proc);
        parents = children;
    }
    return std::nullopt;
}

std::optional<pid_t> ProgramPid() {
    return ChildPid("z7menu");
}

// Run time of all the process's threads, in nanoseconds.
uint64_t CpuNanoseconds(pid_t pid) {
    uint64_t total = 0;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(tasks, ec)) {
        std::ifstream in(task.path() / "schedstat");
        uint64_t run = 0;
        if (in >> run)
            total += run;
    }
    return total;
}

long PeakResidentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// While the program waits for the user, it sleeps: over a third of a second
// it uses a small part of one CPU (a busy loop would use all of it).
void ExpectWaitsWithoutSpinning(PtyTerminal& t) {
    std::optional<pid_t> pid = ProgramPid();
    ASSERT_TRUE(pid) << "the program is not running";
    uint64_t before = CpuNanoseconds(*pid);
    auto from = std::chrono::steady_clock::now();
    t.Settle(milliseconds(350), milliseconds(350));
    double wall =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - from).count();
    double used = static_cast<double>(CpuNanoseconds(*pid) - before);
    EXPECT_LT(used, wall * 0.25) << "the program uses the CPU while it waits";
}

void ExpectRestored(PtyTerminal& t) {
    EXPECT_TRUE(SameModes(t.CurrentModes(), t.InitialModes()))
        << DescribeModes(t.CurrentModes()) << " / " << DescribeModes(t.InitialModes());
    EXPECT_TRUE(t.CursorVisible());
    EXPECT_EQ(t.MouseMode(), VTERM_PROP_MOUSE_NONE);
}

// Ends the program from wherever it waits: Esc on the menu, any key at a
// fatal error's "Hit any key" or after a message.
void ExpectEndsWithStatus(PtyTerminal& t, int status, std::string_view keys = "") {
    if (!keys.empty())
        t.Type(keys);
    std::optional<int> ended = t.WaitExit();
    ASSERT_TRUE(ended) << "the program did not end\n" << t.Picture();
    EXPECT_EQ(*ended, status);
    ExpectRestored(t);
}

// The number of lines a menu file holds under the line rules (as the terminal
// PC presents it: a file without any CR has each LF taken as CR LF).
int LineCount(std::string bytes) {
    if (bytes.find('\r') == std::string::npos) {
        std::string crlf;
        for (char c : bytes)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        bytes = crlf;
    }
    std::string data;
    for (char c : bytes) {
        if (c == 26)
            break;
        if (c != 0)
            data += c;
    }
    int lines = 0;
    size_t i = 0;
    while (i < data.size()) {
        bool afterLineFeed = false;
        while (i < data.size()) {
            char c = data[i++];
            if (c == '\r' && !afterLineFeed) {
                if (i < data.size() && data[i] == '\n')
                    ++i;
                break;
            }
            afterLineFeed = c == '\n';
        }
        ++lines;
    }
    return lines;
}

std::string Garbage(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 23);
    }
    return bytes;
}

// Lines of random bytes (no CR, LF, Ctrl-Z), 2 x `entries` of them.
std::string GarbageLines(int entries, uint32_t seed) {
    std::string bytes;
    for (int i = 0; i < 2 * entries; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string line = Garbage(1 + (seed >> 16) % 60, seed);
        for (char& c : line) {
            if (c == '\r' || c == '\n' || c == 26)
                c = '#';
        }
        bytes += line + "\r\n";
    }
    return bytes;
}

void Put(const std::string& directory, const std::string& name, const std::string& bytes) {
    std::ofstream(directory + "/" + name, std::ios::binary) << bytes;
}

std::string PeekString(pid_t pid, uint64_t address) {
    std::string text;
    for (;;) {
        errno = 0;
        long word = ptrace(PTRACE_PEEKDATA, pid, address + text.size(), nullptr);
        if (errno != 0)
            return text;
        for (size_t i = 0; i < sizeof word; ++i) {
            char c = static_cast<char>((static_cast<unsigned long>(word) >> (8 * i)) & 0xFF);
            if (c == 0)
                return text;
            text += c;
        }
    }
}

// Follows the system calls of `pid` (a child of ours, stopped by the caller
// of this function's loop): runs `attached` once the process is followed,
// and `before` once, when it is about to open a path whose last component
// is `name`; then lets it go. False when the process could not be followed
// or ended first.
bool BeforeOpen(pid_t pid, const std::string& name, const std::function<void()>& attached,
                const std::function<void()>& before) {
    if (ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD) != 0 ||
        ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
        return false;
    attached();
    bool done = false;
    int signal = 0;
    for (int calls = 0; calls < 200000 && !done; ++calls) {
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0)
            return false;
        signal = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
            return false;
        int stop = WSTOPSIG(status);
        if (stop != (SIGTRAP | 0x80)) {
            // A signal for the process goes on to it; ptrace's own stops do not.
            if (stop != SIGTRAP && (status >> 16) == 0)
                signal = stop;
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0 ||
            info.op != PTRACE_SYSCALL_INFO_ENTRY)
            continue;
        uint64_t path = 0;
        if (info.entry.nr == SYS_openat)
            path = info.entry.args[1];
#ifdef SYS_open
        if (info.entry.nr == SYS_open)
            path = info.entry.args[0];
#endif
        if (path == 0)
            continue;
        std::string opened = PeekString(pid, path);
        std::string last = opened.substr(opened.rfind('/') + 1);
        if (last == name) {
            before();
            done = true;
        }
    }
    ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return done;
}

bool ShowsMenu(const PtyTerminal& t) {
    return t.Row(4).find("╔") != std::string::npos || t.Row(4).find("┌") != std::string::npos;
}

class RobustnessTest : public E2eTest {
protected:
    // The path of a file or folder of the test's directory.
    std::string PathOf(const std::string& name) const { return Directory() + "/" + name; }

    // The program's path, as the harness starts it.
    std::string ProgramPath() {
        LaunchOptions options;
        options.shellCommand = "printf '%s' \"$Z7MENU\"";
        PtyTerminal& t = Start(options);
        EXPECT_TRUE(t.WaitExit());
        return t.Row(1).substr(0, t.Row(1).find_last_not_of(' ') + 1);
    }
};

// ---------------------------------------------------------------------------
// Menu files

enum class Outcome {
    Menu,        // the menu screen; Esc ends with status 0
    MissingFile, // the missing-file message; the program has ended with status 1
    OddLines,    // the odd-line block; the program has ended with status 1
    Fatal,       // a fatal error report; a key ends the program with status 2
};

struct MenuFileCase {
    const char* name;
    // Makes the file in the test's directory; gives the program's argument.
    std::function<std::string(const std::string& directory)> make;
    Outcome outcome;
    std::string text; // shown on the screen
    std::function<void(PtyTerminal&)> more = nullptr;
};

TEST_F(RobustnessTest, BadMenuFilesHaveOneClearOutcome) {
    const std::string garbage = Garbage(6000, 7);
    const MenuFileCase rows[] = {
        {"binary garbage in lines",
         [](const std::string& dir) {
             Put(dir, "GARBAGE.CFG", GarbageLines(40, 11));
             return std::string("GARBAGE.CFG");
         },
         Outcome::Menu, ""},
        {"binary garbage without line structure",
         [&](const std::string& dir) {
             Put(dir, "RANDOM.CFG", garbage);
             return std::string("RANDOM.CFG");
         },
         LineCount(garbage) % 2 == 0 ? Outcome::Menu : Outcome::OddLines, ""},
        {"bytes 0 are dropped",
         [](const std::string& dir) {
             Put(dir, "NUL.CFG", std::string("Ent\0ry\0 A\r\n\0echo a\r\nEntry B\0\r\necho b", 36));
             return std::string("NUL.CFG");
         },
         Outcome::Menu, "Entry A",
         [](PtyTerminal& t) { EXPECT_TRUE(t.Contains("Entry B")) << t.Picture(); }},
        {"a 100 MB single line",
         [](const std::string& dir) {
             std::ofstream out(dir + "/HUGE.CFG", std::ios::binary);
             std::string block(1 << 20, 'x');
             for (int i = 0; i < 100; ++i)
                 out << block;
             return std::string("HUGE.CFG");
         },
         Outcome::Fatal, "Out of string space",
         [](PtyTerminal&) {
             // The file is read in small pieces up to the string store's size.
             std::optional<pid_t> pid = ProgramPid();
             ASSERT_TRUE(pid);
             EXPECT_LT(PeakResidentKb(*pid), 64 * 1024);
         }},
        // Find-first matches regular files only, so a device or a FIFO never
        // reaches a read that would not end.
        {"a name that leads to /dev/zero",
         [](const std::string& dir) {
             fs::create_symlink("/dev/zero", dir + "/ZERO.CFG");
             return std::string("ZERO.CFG");
         },
         Outcome::MissingFile, "ZERO.CFG"},
        // An argument with a second "/" is a host path, whatever it names;
        // one that starts with "/" and names no regular file is a switch,
        // so the default file is looked for.
        {"/dev/zero by its path", [](const std::string&) { return std::string("/dev/zero"); },
         Outcome::MissingFile, "\\DEV\\ZERO could not be located"},
        {"/zero, a switch", [](const std::string&) { return std::string("/zero"); },
         Outcome::MissingFile, "Z7MENU.CFG"},
        {"a FIFO that no one writes",
         [](const std::string& dir) {
             EXPECT_EQ(mkfifo((dir + "/FIFO.CFG").c_str(), 0644), 0);
             return std::string("FIFO.CFG");
         },
         Outcome::MissingFile, "FIFO.CFG"},
        {"a directory",
         [](const std::string& dir) {
             fs::create_directory(dir + "/MENUS");
             return std::string("MENUS");
         },
         Outcome::MissingFile, "MENUS"},
        {"501 entries: the first 500 are shown",
         [](const std::string& dir) {
             Put(dir, "MANY.CFG", NumberedMenu(501));
             return std::string("MANY.CFG");
         },
         Outcome::Menu, "Entry 01",
         [](PtyTerminal& t) {
             t.Type("\x1b[F"); // End
             ASSERT_TRUE(t.WaitForText("Entry 500")) << t.Picture();
             EXPECT_FALSE(t.Contains("Entry 501")) << t.Picture();
         }},
        {"5000 entries: the first 500 are shown",
         [](const std::string& dir) {
             Put(dir, "LOTS.CFG", NumberedMenu(5000));
             return std::string("LOTS.CFG");
         },
         Outcome::Menu, "Entry 01",
         [](PtyTerminal& t) {
             t.Type("\x1b[F");
             ASSERT_TRUE(t.WaitForText("Entry 500")) << t.Picture();
             EXPECT_FALSE(t.Contains("Entry 501")) << t.Picture();
         }},
        // FileExists tests names of up to 64 characters; the terminal PC
        // gives a file of a longer name to the PC under a short name.
        {"a 64-character name",
         [](const std::string& dir) {
             std::string name = std::string(60, 'n') + ".CFG";
             Put(dir, name, NumberedMenu(2));
             return name;
         },
         Outcome::Menu, "Entry 01"},
        {"a 65-character name",
         [](const std::string& dir) {
             std::string name = std::string(61, 'n') + ".CFG";
             Put(dir, name, NumberedMenu(2));
             return name;
         },
         Outcome::Menu, "Entry 01"},
        {"a 65-character name of no file",
         [](const std::string&) { return std::string(61, 'm') + ".CFG"; }, Outcome::MissingFile,
         std::string(61, 'M') + ".CFG"},
    };
    for (const MenuFileCase& row : rows) {
        SCOPED_TRACE(row.name);
        std::string argument = row.make(Directory());
        std::string before;
        if (fs::is_regular_file(PathOf(argument)))
            before = ReadFile(argument);
        LaunchOptions options;
        options.arguments = {argument};
        PtyTerminal& t = Start(options);
        switch (row.outcome) {
        case Outcome::Menu:
            ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t) && t.Contains(row.text); }))
                << t.Picture();
            ExpectWaitsWithoutSpinning(t);
            if (row.more)
                row.more(t);
            ExpectEndsWithStatus(t, 0, "\x1b");
            break;
        case Outcome::MissingFile:
            ExpectEndsWithStatus(t, 1);
            // A long name puts the rest of the message on the next row.
            EXPECT_TRUE(t.Contains(row.text)) << t.Picture();
            EXPECT_TRUE(t.Contains(kMissing + 1)) << t.Picture();
            break;
        case Outcome::OddLines:
            ExpectEndsWithStatus(t, 1);
            EXPECT_TRUE(t.Contains(kOddBlockEnd)) << t.Picture();
            break;
        case Outcome::Fatal:
            ASSERT_TRUE(t.WaitForText(kHitAnyKey)) << t.Picture();
            EXPECT_TRUE(t.Contains(row.text)) << t.Picture();
            ExpectWaitsWithoutSpinning(t);
            if (row.more)
                row.more(t);
            ExpectEndsWithStatus(t, 2, " ");
            break;
        }
        if (!before.empty()) {
            EXPECT_EQ(ReadFile(argument), before) << "the menu file changed";
        }
    }
}

TEST_F(RobustnessTest, UnreadableMenuFileIsPermissionDenied) {
    WriteFile("LOCKED.CFG", NumberedMenu(2));
    ASSERT_EQ(chmod(PathOf("LOCKED.CFG").c_str(), 0), 0);
    LaunchOptions options;
    options.arguments = {"LOCKED.CFG"};
    if (geteuid() == 0) {
        // Root reads every file: run the program as nobody.
        if (std::system("command -v setpriv >/dev/null") != 0)
            GTEST_SKIP() << "running as root and setpriv is missing: cannot drop privileges";
        ASSERT_EQ(chmod(Directory().c_str(), 0755), 0);
        options.shellCommand = AsNobody() + "\"$Z7MENU\" LOCKED.CFG";
        options.arguments.clear();
    }
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText(kHitAnyKey)) << t.Picture();
    EXPECT_TRUE(t.Contains("Permission denied")) << t.Picture();
    ExpectWaitsWithoutSpinning(t);
    ExpectEndsWithStatus(t, 2, " ");
}

TEST_F(RobustnessTest, MenuFileRemovedBetweenTheTestAndTheOpenIsFileNotFound) {
    WriteFile("GONE.CFG", NumberedMenu(2));
    LaunchOptions options;
    // The shell waits for a line, so that the test follows it before the
    // program starts in its place.
    options.shellCommand = "read line; exec \"$Z7MENU\" GONE.CFG";
    PtyTerminal& t = Start(options);
    std::optional<pid_t> shell;
    for (int i = 0; i < 200 && !shell; ++i) {
        shell = ChildPid("sh");
        if (!shell)
            std::this_thread::sleep_for(milliseconds(5));
    }
    ASSERT_TRUE(shell);
    std::string path = PathOf("GONE.CFG");
    // The line goes only once the shell is followed: otherwise the program
    // may open the file before the test looks, and then never again.
    bool followed = BeforeOpen(
        *shell, "GONE.CFG", [&] { t.Type("\r"); }, [&] { unlink(path.c_str()); });
    if (!followed && fs::exists(path))
        GTEST_SKIP() << "cannot follow the program's system calls (ptrace not allowed here)";
    ASSERT_TRUE(followed);
    ASSERT_TRUE(t.WaitForText(kHitAnyKey)) << t.Picture();
    EXPECT_TRUE(t.Contains("File not found")) << t.Picture();
    ExpectEndsWithStatus(t, 2, " ");
}

// 10,000 path arguments over a folder of 5,000 files: only what reaches the
// argument text (its first 126 characters) is looked up, so the message
// comes as with one argument.
TEST_F(RobustnessTest, ManyPathArgumentsLookUpOnlyWhatReachesTheArgumentText) {
    fs::create_directory(PathOf("sub"));
    for (int i = 1; i <= 5000; ++i)
        std::ofstream(PathOf("sub/f" + std::to_string(i)));
    LaunchOptions options;
    options.shellCommand = "exec \"$Z7MENU\" $(seq -f 'sub/q%g' 10000)";
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText("SUB\\Q1 could not be located", milliseconds(60000))) << t.Picture();
    ExpectEndsWithStatus(t, 1);
}

// Bytes of a description reach the terminal as code page 437 glyphs, never
// as control codes.
TEST_F(RobustnessTest, DescriptionBytesShowAsTheirGlyphs) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string glyphs;
    };
    const Row rows[] = {
        {"control bytes", "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0b\x0c\x0e\x0f\x10\x1b\x7f",
         "☺☻♥♦♣♠•◘○♂♀♫☼►←⌂"},
        {"accented letters", "\x80\x81\x82\x83\x84\x85\x8e\x90\x99\x9a\xa4\xa5", "ÇüéâäàÄÉÖÜñÑ"},
        {"box drawing and blocks", "\xb0\xb1\xb2\xb3\xc4\xc9\xcd\xbb\xdb\xdc\xdf", "░▒▓│─╔═╗█▄▀"},
        {"Greek and mathematics", "\xe0\xe1\xe3\xe6\xf1\xf6\xf8\xfb\xfd\xfe", "αßπµ±÷°√²■"},
        {"escape sequences",
         "\x1b[2J\x1b]0;title\x07\x1b[?1049h\x1b[31mred\x1b"
         "c",
         "←[2J←]0;title•←[?1049h←[31mred←c"},
    };
    std::vector<std::string> lines;
    for (const Row& row : rows) {
        lines.push_back(row.bytes);
        lines.push_back("echo");
    }
    std::string menu = MenuFile(lines);
    WriteFile("GLYPHS.CFG", menu);
    LaunchOptions options;
    options.arguments = {"GLYPHS.CFG"};
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t); })) << t.Picture();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(t.Contains(row.glyphs)) << t.Picture();
    }
    // The frame is whole: no byte cleared the screen or moved the cursor.
    EXPECT_TRUE(ShowsMenu(t)) << t.Picture();
    EXPECT_EQ(t.Output().find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(t.Output().find("\x1b[?1049h"), std::string::npos);
    ExpectEndsWithStatus(t, 0, "\x1b");
    EXPECT_EQ(ReadFile("GLYPHS.CFG"), menu);
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(RobustnessTest, CommandsThatFailOrChangeTheTerminal) {
    struct Row {
        const char* name;
        std::string command;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string fatal;  // the fatal error's message; empty: the command runs
        std::string output; // shown by the command
    };
    const std::string echo124 = "echo ran #" + std::string(114, 'x');
    const std::string echo125 = "echo ran #" + std::string(115, 'x');
    const Row rows[] = {
        {"124 characters run", echo124, {}, "", "ran"},
        {"125 characters are too long", echo125, {}, "Illegal function call", ""},
        {"an interpreter that does not exist",
         "echo hi",
         {{"COMSPEC", "/nonexistent"}},
         "Illegal function call",
         ""},
        {"stty raw -echo left behind", "stty raw -echo; echo raw", {}, "", "raw"},
        // The terminal leaves the alternate screen after the command, so
        // what the command wrote there is gone by the key prompt.
        {"the alternate screen left on", "printf '\\033[?1049halternate'", {}, "", ""},
        {"mouse reporting left on", "printf '\\033[?1000h\\033[?1006hmouse'", {}, "", "mouse"},
        {"application cursor keys left on", "printf '\\033[?1h\\033=keypad'", {}, "", "keypad"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string menu = MenuFile({"First", row.command, "Second", "echo second"});
        WriteFile("Z7MENU.CFG", menu);
        LaunchOptions options;
        options.environment = row.environment;
        PtyTerminal& t = Start(options);
        ASSERT_TRUE(t.WaitForText("First")) << t.Picture();
        t.Type("\r");
        if (!row.fatal.empty()) {
            ASSERT_TRUE(t.WaitForText(kHitAnyKey)) << t.Picture();
            EXPECT_TRUE(t.Contains(row.fatal)) << t.Picture();
            ExpectEndsWithStatus(t, 2, " ");
            continue;
        }
        ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
        EXPECT_TRUE(t.Contains(row.output)) << t.Picture();
        ExpectWaitsWithoutSpinning(t);
        t.Type(" ");
        // The menu comes back whole and works: Down moves the highlight.
        ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t) && t.Contains("Second"); })) << t.Picture();
        int first = HighlightedRow(t);
        t.Type("\x1b[B");
        ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) != first; })) << t.Picture();
        EXPECT_EQ(HighlightedRow(t), first + 1) << t.Picture();
        ExpectEndsWithStatus(t, 0, "\x1b");
        EXPECT_EQ(ReadFile("Z7MENU.CFG"), menu);
        // Whatever the command left on, the shell gets its terminal back.
        EXPECT_FALSE(t.AltScreen()) << t.Picture();
        EXPECT_EQ(t.MouseMode(), 0);
    }
}

// A full-screen program gets every row and column of the terminal, and the
// key prompt comes when it ends.
TEST_F(RobustnessTest, PagerOnATallerWiderTerminalHasTheWholeTerminal) {
    WriteFile("Z7MENU.CFG", MenuFile({"Page", "seq 1 100 | less"}));
    LaunchOptions options;
    options.rows = 30;
    options.columns = 100;
    options.environment = {{"LESS", ""}, {"LESSHISTFILE", "-"}};
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText("Page")) << t.Picture();
    t.Type("\r");
    ASSERT_TRUE(t.WaitFor([&] { return t.Row(30).substr(0, 1) == ":"; })) << t.Picture();
    for (int r = 1; r <= 29; ++r) {
        std::string line = std::to_string(r);
        EXPECT_EQ(t.Row(r), line + std::string(100 - line.size(), ' ')) << r << t.Picture();
    }
    t.Type("q");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
    EXPECT_EQ(t.Find(kPrompt), std::make_pair(23, 5)) << t.Picture();
    EXPECT_FALSE(t.AltScreen());
    t.Type(" ");
    ASSERT_TRUE(t.WaitForText("Page")) << t.Picture();
}

// A terminal that never says where its cursor is: the output's end counts as
// on its bottom row, and the key prompt comes after a short wait.
TEST_F(RobustnessTest, TerminalThatDoesNotAnswerStillGetsTheKeyPrompt) {
    WriteFile("Z7MENU.CFG", MenuFile({"Count", "seq 1 60", "Again", "echo again"}));
    LaunchOptions options;
    options.rows = 40;
    options.answersQueries = false;
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText("Count")) << t.Picture();
    for (const char* keys : {"\r", "\x1b[B\r"}) {
        SCOPED_TRACE(keys);
        t.Type(keys);
        ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
        EXPECT_EQ(t.Find(kPrompt), std::make_pair(23, 5)) << t.Picture();
        t.Type(" ");
        ASSERT_TRUE(t.WaitForText("Again")) << t.Picture();
    }
    // The short output of the second command went up with the rows below it.
    const std::vector<std::string>& scrollback = t.Scrollback();
    EXPECT_NE(std::find(scrollback.begin(), scrollback.end(), "again"), scrollback.end());
}

// The panel's rows 4 to 22 as they show with `descriptions` from `top` in
// the list window.
std::vector<std::string> PanelRows(const std::vector<std::string>& descriptions, size_t top) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    std::vector<std::string> rows;
    rows.push_back("  ╔" + repeat("═", 74) + "╗  ");
    std::string empty = "  ║" + std::string(74, ' ') + "║  ";
    rows.push_back(empty);
    for (size_t line = 0; line < 15; ++line) {
        size_t entry = top - 1 + line;
        if (entry >= descriptions.size()) {
            rows.push_back(empty);
            continue;
        }
        const std::string& d = descriptions[entry];
        rows.push_back("  ║    " + d + std::string(65 - d.size(), ' ') + "     ║  ");
    }
    rows.push_back(empty);
    rows.push_back("  ╚" + repeat("═", 74) + "╝  ");
    return rows;
}

std::vector<std::string> ScreenRows(const PtyTerminal& t, int from, int to) {
    std::vector<std::string> rows;
    for (int row = from; row <= to; ++row)
        rows.push_back(t.Row(row));
    return rows;
}

// A command that leaves a mode on that changes where or how the page's bytes
// land: after it the key prompt and the menu show as always, also where the
// list scrolls; on each kind of terminal, whose resets differ.
TEST_F(RobustnessTest, CommandsThatLeaveModesThatChangeHowThePageLands) {
    struct Row {
        const char* name;
        std::string command;
    };
    const Row rows[] = {
        {"insert mode", "printf '\\033[4h'; echo ins"},
        {"reverse video", "printf '\\033[?5h'; echo reverse"},
        {"origin mode with side margins", "printf '\\033[?69h\\033[10;70s\\033[?6h'; echo origin"},
        {"origin mode with a scrolling region", "printf '\\033[5;20r\\033[?6h'; echo origin"},
        {"line drawing characters in G0", "printf '\\033(0'; echo g0"},
        {"G1 shifted in as line drawing", "printf '\\033)0\\016'; echo g1"},
        {"autowrap off", "printf '\\033[?7l'; echo nowrap"},
        {"line feed as a new line", "printf '\\033[20h'; echo newline"},
    };
    std::vector<std::string> descriptions = {"Run it"};
    std::vector<std::string> lines = {"Run it", ""};
    for (int entry = 2; entry <= 20; ++entry) {
        char name[16];
        std::snprintf(name, sizeof name, "Entry %02d", entry);
        descriptions.push_back(name);
        lines.push_back(name);
        lines.push_back("echo " + std::to_string(entry));
    }
    for (const char* term : {"xterm-256color", "rxvt-unicode-256color", "linux"})
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(term) + ": " + row.name);
            lines[1] = row.command;
            WriteFile("Z7MENU.CFG", MenuFile(lines));
            LaunchOptions options;
            options.term = term;
            PtyTerminal& t = Start(options);
            ASSERT_TRUE(t.WaitForText("Entry 02")) << t.Picture();
            t.Type("\r");
            ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
            EXPECT_EQ(t.Find(kPrompt), std::make_pair(23, 5)) << t.Picture();
            t.Type(" ");
            ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t) && HighlightedRow(t) == 6; }))
                << t.Picture();
            t.Type("\x1b[B\x1b[B");
            ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == 8; })) << t.Picture();
            EXPECT_EQ(ScreenRows(t, 4, 22), PanelRows(descriptions, 1)) << t.Picture();
            // Down to entry 17: the list scrolls by two.
            for (int i = 0; i < 14; ++i)
                t.Type("\x1b[B");
            ASSERT_TRUE(t.WaitFor([&] { return t.Row(20).find("Entry 17") != std::string::npos; }))
                << t.Picture();
            EXPECT_EQ(ScreenRows(t, 4, 22), PanelRows(descriptions, 3)) << t.Picture();
            EXPECT_EQ(HighlightedRow(t), 20) << t.Picture();
            EXPECT_FALSE(t.ReverseVideo());
            ExpectEndsWithStatus(t, 0, "\x1b");
        }
}

// The keys that signal go to the command alone, as under a shell: Ctrl-C
// and Ctrl-\ end the command, and the menu goes on to the key prompt.
TEST_F(RobustnessTest, SignalKeysDuringACommandReachTheCommandAlone) {
    struct Row {
        const char* name;
        const char* key;
    };
    const Row rows[] = {{"Ctrl-C", "\x03"}, {"Ctrl-\\", "\x1c"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG",
                  MenuFile({"Sleep", "echo sleeping; sleep 20; echo woke", "Other", "echo"}));
        PtyTerminal& t = Start();
        ASSERT_TRUE(t.WaitForText("Sleep")) << t.Picture();
        t.Type("\r");
        ASSERT_TRUE(t.WaitForText("sleeping")) << t.Picture();
        t.Type(row.key);
        ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
        EXPECT_FALSE(t.Contains("woke")) << t.Picture();
        t.Type(" ");
        ASSERT_TRUE(t.WaitForText("Other")) << t.Picture();
        ExpectEndsWithStatus(t, 0, "\x1b");
    }
}

// A command leaves a job in the background that reads the terminal later:
// the job is not in the terminal's foreground then, so the system keeps the
// terminal from it, and the keys reach the menu.
TEST_F(RobustnessTest, BackgroundJobLeftByACommandCannotTakeTheMenusKeys) {
    WriteFile("Z7MENU.CFG", MenuFile({"Leave a job",
                                      "(sleep 0.5; head -c 6 </dev/tty >stolen.txt) 2>/dev/null & "
                                      "echo started",
                                      "Second", "echo 2", "Third", "echo 3"}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Third")) << t.Picture();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t) && HighlightedRow(t) == 6; })) << t.Picture();
    // Past the job's half second: it reads now, if it can.
    std::this_thread::sleep_for(milliseconds(1000));
    t.Type("\x1b[B\x1b[B");
    EXPECT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == 8; })) << t.Picture();
    ExpectEndsWithStatus(t, 0, "\x1b");
    EXPECT_EQ(ReadFile("stolen.txt"), "");
}

// The state letter of a process in /proc (R, S, T for stopped, ...).
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// Ctrl-Z during a command under a shell with job control: the command and
// the menu stop as one job, the shell shows its prompt, and fg continues
// both with the command's screen back.
TEST_F(RobustnessTest, CtrlZDuringACommandStopsItWithTheMenuAndFgGoesOnWithBoth) {
    if (std::system("command -v bash >/dev/null && command -v less >/dev/null") != 0)
        GTEST_SKIP() << "bash or less is missing";
    WriteFile("Z7MENU.CFG", MenuFile({"Page", "seq 1 100 | less", "Other", "echo"}));
    LaunchOptions options;
    options.environment = {{"LESS", ""}, {"LESSHISTFILE", "-"}};
    ASSERT_TRUE(StartUnderShell("Other", options)) << Screen();
    PtyTerminal& t = terminal();
    t.Type("\r");
    auto pager = [&] { return t.Row(1).substr(0, 2) == "1 " && t.Row(25).substr(0, 1) == ":"; };
    ASSERT_TRUE(t.WaitFor(pager)) << t.Picture();
    std::optional<pid_t> menu = ChildPid("z7menu", 3);
    std::optional<pid_t> less = ChildPid("less", 5);
    ASSERT_TRUE(menu && less);

    t.Type("\x1a");
    ASSERT_TRUE(t.WaitForText("Stopped")) << t.Picture();
    ASSERT_TRUE(t.WaitFor([&] { return ProcessState(*menu) == 'T' && ProcessState(*less) == 'T'; }))
        << "the menu " << ProcessState(*menu) << ", the pager " << ProcessState(*less);

    t.Type("fg\r");
    ASSERT_TRUE(t.WaitFor(pager)) << t.Picture();
    t.Type("q");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
    t.Type(" ");
    ASSERT_TRUE(t.WaitForText("Other")) << t.Picture();
    t.Type("\x1b");
    ASSERT_TRUE(t.WaitFor([&] { return ProcessState(*menu) == '?' || !ChildPid("z7menu", 3); }))
        << t.Picture();
    t.Type("exit\r");
    EXPECT_TRUE(t.WaitExit()) << t.Picture();
}

// A signal sent to the menu while the shell has it stopped (Ctrl-Z): it
// ends the program as soon as it runs again, whether the shell continues it
// in the background (bash's kill sends the signal, then SIGCONT) or `fg`
// does; the shell gets its terminal back as it left it.
TEST_F(RobustnessTest, SignalsToASuspendedMenuEndItWhenItRunsAgain) {
    if (std::system("command -v bash >/dev/null") != 0)
        GTEST_SKIP() << "bash is missing";
    struct Row {
        const char* name;
        const char* command; // %1 is the stopped menu, $pid its process
    };
    const Row rows[] = {
        {"kill %1", "kill %1"},
        {"kill -HUP %1", "kill -HUP %1"},
        // bash continues a stopped job itself for SIGTERM and SIGHUP only.
        {"kill -INT %1; fg", "kill -INT %1; fg"},
        {"kill -QUIT %1; fg", "kill -QUIT %1; fg"},
        {"kill -TERM PID; fg", "kill -TERM $pid; fg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG", NumberedMenu(5));
        ASSERT_TRUE(StartUnderShell("Entry 05")) << Screen();
        PtyTerminal& t = terminal();
        std::optional<pid_t> menu = ChildPid("z7menu", 3);
        ASSERT_TRUE(menu);
        t.Type("\x1a");
        ASSERT_TRUE(t.WaitFor([&] { return ProcessState(*menu) == 'T'; })) << t.Picture();
        ASSERT_TRUE(t.WaitForText("$ ")) << t.Picture();
        t.Type("pid=" + std::to_string(*menu) + "; " + row.command + "\r");
        // Ended: gone, or a zombie until the shell takes note.
        auto ended = [&] { return ProcessState(*menu) == 'Z' || ProcessState(*menu) == '?'; };
        ASSERT_TRUE(t.WaitFor(ended)) << "the menu is " << ProcessState(*menu) << t.Picture();
        t.Type("echo \"the shell reads\"; jobs\r");
        EXPECT_TRUE(t.WaitForText("the shell reads")) << t.Picture();
        // A shell that has not taken note of the end yet says it has a
        // stopped job; a second exit leaves all the same.
        t.Type("exit\r");
        if (!t.WaitExit(milliseconds(2000)))
            t.Type("exit\r");
        EXPECT_TRUE(t.WaitExit()) << t.Picture();
    }
}

// The release of a double click's second press comes 300 ms after it; keys
// typed while the program waits for it reach nobody, those typed once the
// command has started (it waits 500 ms before it reads) reach the command.
// No mouse report shows or reaches the command, and at the key prompt a
// mouse report is not the key, even cut in two.
TEST_F(RobustnessTest, MouseReportsAroundACommandNeitherShowNorReachIt) {
    WriteFile("Z7MENU.CFG",
              MenuFile({"Entry 01", "echo 1", "Read the terminal",
                        "echo started; sleep 0.5; stty -icanon -echo min 0 time 2; "
                        "printf '[%s]\\n' \"$(head -c 60 | od -An -c | tr -s ' ')\"; stty sane"}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Read the terminal")) << t.Picture();
    WaitPastDoubleClick();
    bool ran = false;
    for (int attempt = 0; attempt < 3 && !ran; ++attempt) {
        t.Click(12, 7);
        std::this_thread::sleep_for(milliseconds(150));
        t.Mouse(0, 12, 7, false);
        std::this_thread::sleep_for(milliseconds(100));
        t.Type("k");
        std::this_thread::sleep_for(milliseconds(200));
        t.Mouse(0, 12, 7, true);
        t.Mouse(0, 14, 9, false, true);
        ran = t.WaitForText("started", milliseconds(3000));
        if (!ran)
            WaitPastDoubleClick();
    }
    ASSERT_TRUE(ran) << t.Picture();
    t.Type("j");
    ASSERT_TRUE(t.WaitForText("]")) << t.Picture();
    ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
    EXPECT_TRUE(t.Contains("[ j]")) << t.Picture();
    EXPECT_FALSE(t.Contains("[<")) << t.Picture();
    // Mouse reports at the key prompt, one of them split by a pause longer
    // than an escape sequence may take: the prompt stays.
    t.Click(12, 7);
    t.Mouse(0, 20, 9, false, true);
    t.Type("\x1b[<0;12;");
    std::this_thread::sleep_for(milliseconds(150));
    t.Type("7M\x1b[<0;12;7m");
    t.Settle(milliseconds(300));
    EXPECT_TRUE(t.Contains(kPrompt)) << t.Picture();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t); })) << t.Picture();
    ExpectEndsWithStatus(t, 0, "\x1b");
}

// The fatal error's pause of 9 ticks before "Hit any key" waits on the
// clock without spinning.
TEST_F(RobustnessTest, FatalErrorPausesWithoutSpinning) {
    WriteFile("Z7MENU.CFG", MenuFile({"Too long", "echo " + std::string(120, 'x')}));
    PtyTerminal& t = Start();
    ASSERT_TRUE(t.WaitForText("Too long")) << t.Picture();
    std::optional<pid_t> pid = ProgramPid();
    ASSERT_TRUE(pid);
    uint64_t before = CpuNanoseconds(*pid);
    auto from = std::chrono::steady_clock::now();
    t.Type("\r");
    ASSERT_TRUE(t.WaitForText(kHitAnyKey)) << t.Picture();
    double wall =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - from).count();
    double used = static_cast<double>(CpuNanoseconds(*pid) - before);
    EXPECT_LT(used, wall * 0.25) << "the program spins while it pauses";
    EXPECT_TRUE(t.Contains("Illegal function call")) << t.Picture();
    ExpectEndsWithStatus(t, 2, " ");
}

// ---------------------------------------------------------------------------
// The clock

using SystemClock = std::chrono::system_clock;

// An offset from UTC as a POSIX TZ text writes it: west of Greenwich positive.
std::string TzOffset(long secondsEast) {
    long west = -secondsEast;
    char text[32];
    std::snprintf(text, sizeof text, "%s%02ld:%02ld:%02ld", west < 0 ? "-" : "",
                  std::labs(west) / 3600, std::labs(west) / 60 % 60, std::labs(west) % 60);
    return text;
}

// The offset east of UTC, within half a day, that puts `time` of the UTC
// day `at` at `localTime` of the local day.
long OffsetPutting(long at, long localTime) {
    long offset = ((localTime - at) % 86400 + 86400) % 86400;
    return offset > 43200 ? offset - 86400 : offset;
}

// A whole second a few seconds from now: time for the menu to show first.
SystemClock::time_point SecondsAhead(int seconds) {
    auto now = std::chrono::time_point_cast<std::chrono::seconds>(SystemClock::now());
    return now + std::chrono::seconds(seconds + 1);
}

// Clicks entry 01 `before` the instant `at` and again `after` it.
void ClickAround(PtyTerminal& t, SystemClock::time_point at, milliseconds before,
                 milliseconds after) {
    std::this_thread::sleep_until(at - before);
    t.Click(12, 6);
    std::this_thread::sleep_until(at + after);
    t.Click(12, 6);
}

// Daylight saving time ends between two single clicks 0.6 s apart (the
// local time of day steps back an hour): they stay two single clicks.
TEST_F(RobustnessTest, ClicksAcrossTheEndOfDaylightSavingTimeStayClicks) {
    SystemClock::time_point end = SecondsAhead(3);
    long at = static_cast<long>(SystemClock::to_time_t(end));
    // Standard time at an offset that has the summer time end at noon.
    long offset = OffsetPutting(at, 12 * 3600 - 3600);
    time_t summer = static_cast<time_t>(at + offset + 3600);
    struct tm day {};
    gmtime_r(&summer, &day);
    LaunchOptions options;
    options.environment = {
        {"TZ", "XST" + TzOffset(offset) + "XDT,0/0," + std::to_string(day.tm_yday) + "/12:00:00"}};
    WriteFile("Z7MENU.CFG", NumberedMenu(5));
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText("Entry 05")) << t.Picture();
    ASSERT_LT(SystemClock::now(), end - milliseconds(300)) << "the menu came too late";
    ClickAround(t, end, milliseconds(300), milliseconds(300));
    t.Settle(milliseconds(600));
    EXPECT_FALSE(t.Contains("ran 01")) << t.Picture();
    EXPECT_TRUE(ShowsMenu(t)) << t.Picture();
    ExpectEndsWithStatus(t, 0, "\x1b");
}

// Two clicks 0.3 s apart, across local midnight: a double click.
TEST_F(RobustnessTest, DoubleClickAcrossMidnightRunsTheEntry) {
    SystemClock::time_point midnight = SecondsAhead(3);
    long at = static_cast<long>(SystemClock::to_time_t(midnight));
    LaunchOptions options;
    options.environment = {{"TZ", "XST" + TzOffset(OffsetPutting(at, 0))}};
    WriteFile("Z7MENU.CFG", NumberedMenu(5));
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitForText("Entry 05")) << t.Picture();
    ASSERT_LT(SystemClock::now(), midnight - milliseconds(150)) << "the menu came too late";
    ClickAround(t, midnight, milliseconds(150), milliseconds(150));
    EXPECT_TRUE(t.WaitForText("ran 01", milliseconds(3000))) << t.Picture();
}

// ---------------------------------------------------------------------------
// The terminal

TEST_F(RobustnessTest, SignalsEndTheProgramOrWaitForTheCommand) {
    enum class Place { Menu, HelpPage, Command };
    struct Row {
        const char* name;
        Place place;
        int signal;
        int status; // -1: the program goes on
    };
    const Row rows[] = {
        {"SIGINT on the menu", Place::Menu, SIGINT, 0},
        {"SIGTERM on the menu", Place::Menu, SIGTERM, 128 + SIGTERM},
        {"SIGHUP on the menu", Place::Menu, SIGHUP, 128 + SIGHUP},
        {"SIGQUIT on the menu", Place::Menu, SIGQUIT, 128 + SIGQUIT},
        {"SIGINT on a help page", Place::HelpPage, SIGINT, 0},
        {"SIGTERM on a help page", Place::HelpPage, SIGTERM, 128 + SIGTERM},
        {"SIGHUP on a help page", Place::HelpPage, SIGHUP, 128 + SIGHUP},
        {"SIGQUIT on a help page", Place::HelpPage, SIGQUIT, 128 + SIGQUIT},
        // While a command runs the terminal is the command's: the menu
        // ignores SIGINT, as a shell does, and ends after the command on
        // SIGTERM, SIGHUP and SIGQUIT sent to it.
        {"SIGINT during a command", Place::Command, SIGINT, -1},
        {"SIGTERM during a command", Place::Command, SIGTERM, 128 + SIGTERM},
        {"SIGHUP during a command", Place::Command, SIGHUP, 128 + SIGHUP},
        {"SIGQUIT during a command", Place::Command, SIGQUIT, 128 + SIGQUIT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG",
                  MenuFile({"Slow", "echo started; sleep 1; echo finished", "Other", "echo"}));
        LaunchOptions options;
        if (row.place == Place::HelpPage)
            options.arguments = {"?"};
        PtyTerminal& t = Start(options);
        switch (row.place) {
        case Place::Menu:
            ASSERT_TRUE(t.WaitForText("Slow")) << t.Picture();
            break;
        case Place::HelpPage:
            ASSERT_TRUE(t.WaitForText("Z7Menu")) << t.Picture();
            ExpectWaitsWithoutSpinning(t);
            break;
        case Place::Command:
            ASSERT_TRUE(t.WaitForText("Slow")) << t.Picture();
            t.Type("\r");
            ASSERT_TRUE(t.WaitForText("started")) << t.Picture();
            break;
        }
        t.Signal(row.signal);
        if (row.place == Place::Command) {
            ASSERT_TRUE(t.WaitForText("finished")) << t.Picture();
            if (row.status < 0) {
                ASSERT_TRUE(t.WaitForText(kPrompt)) << t.Picture();
                t.Type(" ");
                ASSERT_TRUE(t.WaitForText("Other")) << t.Picture();
                ExpectEndsWithStatus(t, 0, "\x1b");
                continue;
            }
        }
        ExpectEndsWithStatus(t, row.status);
    }
}

// Whether the process waits for its output to go through: in a write(), or
// in the ppoll() in which the program waits for the terminal to take output
// (its input waits are poll()s).
bool WaitsToWrite(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return (in >> number) && (number == SYS_write || number == SYS_ppoll);
}

// The terminal stops reading (a stalled link, a paused pane) while the
// program draws: once the program is held in a write, a signal that ends it
// ends it at once; what the terminal did not take is dropped.
TEST_F(RobustnessTest, SignalsEndTheProgramWhileTheTerminalTakesNoOutput) {
    struct Row {
        const char* name;
        int signal;
        int status;
    };
    const Row rows[] = {
        {"SIGTERM", SIGTERM, 128 + SIGTERM},
        {"SIGHUP", SIGHUP, 128 + SIGHUP},
        {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
        {"SIGINT", SIGINT, 0},
    };
    // Rows of box-drawing glyphs, three bytes each on the terminal: every
    // repaint of the page is several KB.
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back(std::string(65, static_cast<char>(0xB0 + i % 3)));
        lines.push_back("echo");
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG", MenuFile(lines));
        PtyTerminal& t = Start();
        ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t); })) << t.Picture();
        std::optional<pid_t> pid = ProgramPid();
        ASSERT_TRUE(pid);
        // From here on nothing is read from the terminal: each resize makes
        // the program repaint the page until its writes no longer go through.
        bool held = false;
        for (int i = 0; i < 2000 && !held; ++i) {
            t.Resize(25, 80 + i % 2);
            std::this_thread::sleep_for(milliseconds(5));
            held = WaitsToWrite(*pid);
            for (int look = 0; look < 10 && held; ++look) {
                std::this_thread::sleep_for(milliseconds(10));
                held = WaitsToWrite(*pid);
            }
        }
        ASSERT_TRUE(held) << "the program's output never filled the terminal";
        t.Signal(row.signal);
        auto until = std::chrono::steady_clock::now() + PtyTerminal::kLimit;
        while (t.Running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(milliseconds(10));
        bool ended = !t.Running();
        EXPECT_TRUE(ended) << "the program waited for the terminal to read";
        std::optional<int> status = t.WaitExit();
        ASSERT_TRUE(status);
        if (ended) {
            EXPECT_EQ(*status, row.status);
        }
        // The modes go back even though the restoring bytes may not.
        EXPECT_TRUE(SameModes(t.CurrentModes(), t.InitialModes()))
            << DescribeModes(t.CurrentModes()) << " / " << DescribeModes(t.InitialModes());
    }
}

// Whether the process has a file called `name` open.
bool HasOpen(pid_t pid, const std::string& name) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::string target = fs::read_symlink(fd.path(), ec).string();
        if (!ec && target.size() > name.size() &&
            target.compare(target.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
            return true;
    }
    return false;
}

// A menu file on a slow disk: an end asked for while the file is read comes
// at once, not after the last read.
TEST_F(RobustnessTest, SignalsAndCtrlCEndTheProgramWhileTheMenuFileIsRead) {
    struct Row {
        const char* name;
        int signal; // 0: Ctrl-C typed
        int status;
    };
    const Row rows[] = {
        {"SIGTERM", SIGTERM, 128 + SIGTERM},
        {"SIGHUP", SIGHUP, 128 + SIGHUP},
        {"Ctrl-C", 0, 0},
    };
    // 500 entries of 300 characters: about 300 reads of 512 bytes, each
    // 100 ms slower than the disk's.
    std::vector<std::string> lines;
    for (int i = 0; i < 500; ++i) {
        lines.push_back("Entry " + std::to_string(i) + std::string(294, '.'));
        lines.push_back("echo");
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG", MenuFile(lines));
        LaunchOptions options;
        options.shellCommand = "exec '" Z7_SLOW_READS "' 100 Z7MENU.CFG \"$Z7MENU\"";
        // The leak check of the sanitizer build cannot work under ptrace.
        options.environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
        PtyTerminal& t = Start(options);
        // The program reads the file (its terminal in raw mode by then).
        bool reading = false;
        for (int i = 0; i < 2000 && !reading; ++i) {
            if (std::optional<pid_t> pid = ProgramPid())
                reading = HasOpen(*pid, "Z7MENU.CFG");
            if (!reading)
                std::this_thread::sleep_for(milliseconds(10));
        }
        ASSERT_TRUE(reading) << "the program did not open its menu file";
        std::optional<pid_t> pid = ProgramPid();
        ASSERT_TRUE(pid);
        t.Settle(milliseconds(300), milliseconds(300));
        if (row.signal != 0)
            kill(*pid, row.signal);
        else
            t.Type("\x03");
        // Well before the 30 s that reading on to the end would take.
        std::optional<int> status = t.WaitExit(milliseconds(15000));
        ASSERT_TRUE(status) << "the program read on\n" << t.Picture();
        EXPECT_EQ(*status, row.status) << t.Picture();
        EXPECT_FALSE(ShowsMenu(t)) << t.Picture();
        ExpectRestored(t);
    }
}

TEST_F(RobustnessTest, FiftyResizesWithinASecondLeaveAWorkingMenu) {
    PtyTerminal& t = StartMenu(30);
    const std::pair<int, int> sizes[] = {{25, 80}, {20, 60}, {40, 132}, {24, 80}, {30, 100}};
    for (int i = 0; i < 50; ++i) {
        t.Resize(sizes[i % 5].first, sizes[i % 5].second);
        t.Settle(milliseconds(15), milliseconds(15));
    }
    t.Resize(25, 80);
    ASSERT_TRUE(t.WaitFor([&] { return ShowsMenu(t) && t.Contains("Entry 15"); })) << t.Picture();
    ExpectWaitsWithoutSpinning(t);
    int first = HighlightedRow(t);
    ASSERT_NE(first, 0) << t.Picture();
    t.Type("\x1b[B");
    ASSERT_TRUE(t.WaitFor([&] { return HighlightedRow(t) == first + 1; })) << t.Picture();
    ExpectEndsWithStatus(t, 0, "\x1b");
}

// The terminal goes away (its window closed): the program notices the
// hang-up or the failing reads and ends rather than spinning.
TEST_F(RobustnessTest, TerminalClosedUnderTheProgramEndsIt) {
    WriteFile("Z7MENU.CFG", NumberedMenu(5));
    std::string program = ProgramPath();
    int master = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(Directory().c_str()) != 0)
            _exit(126);
        setenv("TERM", "xterm-256color", 1);
        execl(program.c_str(), "z7menu", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string output;
    auto until = std::chrono::steady_clock::now() + PtyTerminal::kLimit;
    while (output.find("Entry 05") == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
        pollfd in{master, POLLIN, 0};
        if (poll(&in, 1, 50) > 0) {
            char buffer[4096];
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            output.append(buffer, static_cast<size_t>(n));
        }
    }
    EXPECT_NE(output.find("Entry 05"), std::string::npos) << output;
    close(master);
    int status = 0;
    pid_t ended = 0;
    until = std::chrono::steady_clock::now() + PtyTerminal::kLimit;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(10));
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not end when its terminal went away";
    }
    EXPECT_EQ(ReadFile("Z7MENU.CFG"), NumberedMenu(5));
}

// Standard output is the terminal opened for reading only, and there is no
// controlling terminal to open instead: the program cannot draw, so it says
// so in one line on standard error and ends with status 1; Enter runs nothing.
TEST_F(RobustnessTest, TerminalTheProgramCannotWriteToEndsItWithOneLine) {
    if (std::system("command -v setsid >/dev/null") != 0)
        GTEST_SKIP() << "setsid is missing";
    WriteFile("Z7MENU.CFG", MenuFile({"Touch", "echo ran >ran.txt"}));
    // Without a controlling terminal the program may still open the terminal
    // by its name, unless its permissions forbid: root's are dropped.
    std::string asUser = "chmod a-w \"$t\"; ";
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null") != 0)
            GTEST_SKIP() << "running as root and setpriv is missing: cannot drop privileges";
        ASSERT_EQ(chmod(Directory().c_str(), 0777), 0);
        asUser = AsNobody();
    }
    LaunchOptions options;
    options.shellCommand =
        "t=$(tty); " + asUser + "setsid -w \"$Z7MENU\" 1<\"$t\"; echo \"ended $?\" >status.txt";
    PtyTerminal& t = Start(options);
    t.Settle(milliseconds(300));
    t.Type("\r");
    EXPECT_TRUE(t.WaitExit(milliseconds(5000))) << t.Picture();
    EXPECT_EQ(ReadFile("ran.txt"), "");
    EXPECT_EQ(ReadFile("status.txt"), "ended 1\n");
    // The line, then at most the echo of the Enter typed after the end.
    std::string shown = t.Output();
    EXPECT_EQ(shown.substr(0, shown.find('\n') + 1),
              "z7menu: cannot write to the terminal: Bad file descriptor\r\n")
        << testing::PrintToString(shown);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << testing::PrintToString(shown);
}

// Output is one line on standard error; nothing on standard output, which
// may be a file the user keeps.
TEST_F(RobustnessTest, StandardInputThatIsNotATerminalGetsOneLine) {
    WriteFile("Z7MENU.CFG", NumberedMenu(2));
    LaunchOptions options;
    options.shellCommand = "\"$Z7MENU\" </dev/null >out.txt 2>err.txt; echo \"ended $?\"";
    PtyTerminal& t = Start(options);
    ASSERT_TRUE(t.WaitExit()) << t.Picture();
    EXPECT_TRUE(t.Contains("ended 1")) << t.Picture();
    std::string errors = ReadFile("err.txt");
    EXPECT_EQ(ReadFile("out.txt"), "");
    EXPECT_NE(errors.find("not a terminal"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.find('\x1b'), std::string::npos) << errors;
}

TEST_F(RobustnessTest, TerminalsThatCannotShowThePageGetOneClearLine) {
    struct Row {
        const char* name;
        std::string term;
        std::string says;
    };
    const Row rows[] = {
        {"an unknown TERM", "z7-no-such-terminal", "not known"},
        {"TERM=dumb", "dumb", "cannot place the cursor"},
        {"TERM not set", "", "TERM is not set"},
        // Cursor addressing of its own: the page is drawn with ANSI sequences.
        {"TERM=vt52", "vt52", "places the cursor with sequences of its own"},
        // The terminal type is shown with its control characters escaped.
        {"TERM with control characters", "\x1b]0;PWNED\a\nx", "'\\e]0;PWNED\\a\\nx' is not known"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("Z7MENU.CFG", NumberedMenu(2));
        LaunchOptions options;
        options.term = row.term;
        PtyTerminal& t = Start(options);
        std::optional<int> status = t.WaitExit();
        ASSERT_TRUE(status) << t.Picture();
        EXPECT_NE(*status, 0);
        EXPECT_TRUE(t.Contains(row.says)) << t.Picture();
        // One line of text and nothing else: no escape sequence at all.
        EXPECT_EQ(t.Output().find('\x1b'), std::string::npos);
        EXPECT_EQ(std::count(t.Output().begin(), t.Output().end(), '\n'), 1) << t.Output();
        EXPECT_TRUE(SameModes(t.CurrentModes(), t.InitialModes()));
    }
}

} // namespace
} // namespace z7e2e
