// The program's own reader of compiled terminfo entries against terminfo's
// setupterm on this machine's entries and directories: what is found, and
// where, and the capabilities read. setupterm runs in a child process each
// time, for it keeps state between calls and does not survive every
// malformed entry.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/terminfo/compiled_entry.h"
#include "platform/terminal/terminfo/terminfo_search.h"
#include "platform/terminal/tty/terminal.h"

#include <term.h>

namespace platform::terminal {
namespace {

namespace fs = std::filesystem;

// What a terminal type's entry gives, as the program reads it or as
// setupterm does.
struct Reading {
    // While this is false the other members keep their defaults, so two readings of types that
    // were not found compare equal.
    bool found = false;
    std::optional<std::string> cup, kmous;
    int colours = -1;
    // Equality covers every member. A new one has to be filled both in ProgramReading and on the
    // setupterm side, in SetuptermOutcome and ParsedOutcome, or the comparisons will fail.
    bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& r) {
    // GoogleTest prints a Reading through this operator when a comparison fails. The capabilities
    // are left out for a type that was not found, as they are only defaults then.
    out << (r.found ? "found" : "not found");
    if (r.found) {
        out << ", cup " << (r.cup ? "\"" + *r.cup + "\"" : "none") << ", colours " << r.colours
            << ", kmous " << (r.kmous ? "\"" + *r.kmous + "\"" : "none");
    }
    return out;
}

// The terminfo variables of one case; null for unset.
struct Variables {
    // The pointers are borrowed, so the strings behind them must outlive the struct. Many rows
    // fill the members by position, in the order TERMINFO, HOME, TERMINFO_DIRS.
    const char* terminfo = nullptr;
    const char* home = nullptr;
    const char* dirs = nullptr;
};

void Apply(const Variables& v) {
    // Null removes the variable instead of setting it empty; the two are separate cases in the
    // tests, for example an empty TERMINFO and an unset one.
    auto set = [](const char* name, const char* value) {
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    set("TERMINFO", v.terminfo);
    set("HOME", v.home);
    set("TERMINFO_DIRS", v.dirs);
}

// Sets the variables for the scope, and puts the process's own back.
class ScopedVariables {
public:
    explicit ScopedVariables(const Variables& v) {
        for (int i = 0; i < 3; ++i) {
            // The old value is copied before Apply changes anything, because setenv may make the
            // pointer from getenv invalid.
            const char* value = std::getenv(kNames[i]);
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        Apply(v);
    }
    ~ScopedVariables() {
        for (int i = 0; i < 3; ++i) {
            // A variable that was unset before is unset again, not left empty.
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    // These must be the same three names that Apply sets; a variable changed there and missing
    // here would leak into later tests. Each place in saved_ belongs to the name at the same
    // place.
    static constexpr const char* kNames[3] = {"TERMINFO", "HOME", "TERMINFO_DIRS"};
    std::optional<std::string> saved_[3];
};

Reading ProgramReading(const std::string& term, const Variables& v) {
    // This lives until the function returns, so both lookups below, the one by AskTerminfo and the
    // one by FindCompiledEntry, see the same variables.
    ScopedVariables scope(v);
    Reading r;
    r.found = AskTerminfo(term.c_str()).found;
    if (!r.found)
        return r;
    // The variables are read back from the environment after they have been set. These pointers
    // are good only until `scope` restores the old values, and the strings taken from the entry
    // are copied into `r` before that.
    TerminfoVariables variables{std::getenv("TERMINFO"), std::getenv("HOME"),
                                std::getenv("TERMINFO_DIRS")};
    std::optional<CompiledEntry> entry = FindCompiledEntry(term, variables);
    // If the two lookups disagree, `found` stays true with no capabilities, which shows as a
    // difference from setupterm's reading of any entry that has some.
    if (!entry)
        return r;
    // A null pointer means that the entry lacks the string. It is tested first because a
    // std::string cannot be made from null.
    if (const char* s = entry->String(kCursorAddress))
        r.cup = s;
    if (const char* s = entry->String(kKeyMouse))
        r.kmous = s;
    r.colours = entry->Number(kMaxColours);
    return r;
}

std::optional<std::string> TerminfoString(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    // tigetstr answers null for a string that is absent or cancelled and the pointer value -1 for
    // a name that is no string capability; both count as none here.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1))
        return std::nullopt;
    // The return value is a copy, which it has to be: SetuptermOutcome frees the terminal's data
    // afterwards.
    return s;
}

void WriteString(std::string& out, const std::optional<std::string>& s) {
    // The form is a flag, the size, a colon and the bytes: "ab" becomes "12:ab", an empty string
    // "10:" and an absent one "00:". The size comes first because the bytes may themselves hold
    // colons or digits.
    out += s ? '1' : '0';
    out += std::to_string(s ? s->size() : 0) + ':';
    if (s)
        out += *s;
}

std::optional<std::string> ReadString(const std::string& in, size_t& at) {
    bool present = in.at(at) == '1';
    // For "12:ab" with `at` at 0 the colon is found at 2, the size is read from the one digit
    // before it, and `at` moves to 2 + 1 + 2 = 5, just past the string.
    size_t colon = in.find(':', at);
    size_t size = std::stoul(in.substr(at + 1, colon - at - 1));
    // Moved before the test for presence, so that an absent string is stepped over as well and the
    // next field is read from the right place.
    at = colon + 1 + size;
    if (!present)
        return std::nullopt;
    return in.substr(colon + 1, size);
}

std::string SetuptermOutcome(const std::string& term) {
    int status = 0;
    // With a pointer for the status, setupterm returns an error for an unknown type; given null it
    // would print a message and end the process, and the outcome would be lost.
    if (setupterm(term.c_str(), 1, &status) != 0)
        return "0";
    std::string out = "1";
    // The order is a contract with ParsedOutcome: cup, kmous, then the colours. The number can go
    // last without an end mark because the sender puts the length of the whole outcome in front.
    WriteString(out, TerminfoString("cup"));
    WriteString(out, TerminfoString("kmous"));
    out += std::to_string(tigetnum(const_cast<char*>("colors")));
    // Frees the terminal so that a child which reads a batch does not gather one for every type.
    // Everything needed has been copied into `out` by now.
    del_curterm(cur_term);
    return out;
}

Reading ParsedOutcome(const std::string& in) {
    Reading r;
    r.found = in[0] == '1';
    if (r.found) {
        // Position 0 holds the flag for found, so the strings begin at 1. Each ReadString moves
        // `at` on, which makes the order of these calls part of the format.
        size_t at = 1;
        r.cup = ReadString(in, at);
        r.kmous = ReadString(in, at);
        r.colours = std::stoi(in.substr(at));
    }
    return r;
}

// setupterm's readings of the types, each written to the file `entryFile`
// first when it is given: in child processes, `batch` types each, with the
// variables set. A type setupterm did not survive reads as none, and so do
// the rest of its batch.
std::vector<std::optional<Reading>>
SetuptermReadings(const std::vector<std::string>& terms, const Variables& v,
                  const std::string& entryFile = "",
                  const std::vector<std::vector<unsigned char>>& entries = {}, size_t batch = 1) {
    std::vector<std::optional<Reading>> readings;
    // The last batch may be short: ten types with a batch of four make 0 to 3, 4 to 7, and 8 and
    // 9.
    for (size_t first = 0; first < terms.size(); first += batch) {
        size_t end = std::min(first + batch, terms.size());
        int fds[2];
        if (pipe(fds) != 0)
            ADD_FAILURE() << "pipe";
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            // The child changes only its own copy of the environment, so nothing needs to be
            // restored here.
            Apply(v);
            for (size_t i = first; i < end; ++i) {
                // When a file is given, `entries` must have one item for each type. The child
                // writes it just before the reading, so types of the same name in one batch each
                // see their own bytes.
                if (!entryFile.empty()) {
                    std::ofstream(entryFile, std::ios::binary | std::ios::trunc)
                        .write(reinterpret_cast<const char*>(entries[i].data()),
                               static_cast<std::streamsize>(entries[i].size()));
                }
                std::string out = SetuptermOutcome(terms[i]);
                // The length in front lets the parent cut the stream into outcomes: a type that
                // was not found arrives as "1:0".
                out = std::to_string(out.size()) + ':' + out;
                // Each outcome is sent as soon as it is known, so those before a crash still reach
                // the parent.
                if (write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size()))
                    _exit(1);
            }
            // _exit ends the child without running the exit handlers or flushing output buffers
            // copied from the parent, and keeps it from carrying on with the tests.
            _exit(0);
        }
        // The parent has to close its own writing end: while any is open, read does not report the
        // end and the loop below would wait for ever.
        close(fds[1]);
        std::string in;
        char buffer[4096];
        ssize_t n;
        // Everything is read before waitpid. In the other order a child that had filled the pipe
        // would wait for a reader while the parent waited for the child.
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            in.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        size_t at = 0;
        for (size_t i = first; i < end; ++i) {
            size_t colon = in.find(':', at);
            // No more outcomes means that the child ended early. An empty reading is added for
            // this type and for the rest of the batch, so the result keeps one place for each
            // type.
            if (colon == std::string::npos) {
                readings.emplace_back();
                continue;
            }
            size_t size = std::stoul(in.substr(at, colon - at));
            readings.emplace_back(ParsedOutcome(in.substr(colon + 1, size)));
            at = colon + 1 + size;
        }
    }
    return readings;
}

Reading SetuptermReading(const std::string& term, const Variables& v) {
    std::optional<Reading> r = SetuptermReadings({term}, v)[0];
    // A crash of setupterm fails the test here, and the caller goes on with a reading that says
    // not found.
    EXPECT_TRUE(r.has_value()) << "setupterm did not survive " << term;
    return r.value_or(Reading{});
}

std::vector<unsigned char> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator takes the raw bytes, white space included. A file that cannot be opened
    // gives an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
    fs::create_directories(path.parent_path());
    // Opening for output empties a file that is already there, which the tests that write entry
    // after entry to one path depend on. The temporary stream closes at the end of the statement,
    // so a reader that comes next finds all the bytes.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The system's entry of a type, as the machine's terminfo has it.
fs::path SystemEntry(const std::string& term) {
    // With no variables given this walks the system's directories only, in search order, and takes
    // the first match, under a subdirectory named by the type's first letter.
    for (const std::string& d : TerminfoDirectories({})) {
        fs::path p = fs::path(d) / term.substr(0, 1) / term;
        if (fs::is_regular_file(p))
            return p;
    }
    ADD_FAILURE() << "no entry of " << term << " on this machine";
    return {};
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "z7terminfo-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp";
        path_ = pattern;
    }
    // Runs on every way out of a test, also when an ASSERT returns early.
    ~TemporaryFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    // Returns a string and not a path, so that lists for TERMINFO_DIRS can be put together with +
    // and colons. The result is a temporary: a c_str() meant to last needs it stored in a named
    // string first.
    std::string operator/(const std::string& rest) const { return (path_ / rest).string(); }

private:
    fs::path path_;
};

// Every entry of the machine's directories, by the name of its file.
TEST(TerminfoReader, EveryEntryOfThisMachineReadsAsSetuptermReadsIt) {
    // An empty home keeps entries in the user's own ~/.terminfo out of both readings.
    TemporaryFolder home;
    Variables v{.home = home.path().c_str()};
    std::vector<std::string> terms;
    for (const std::string& d : TerminfoDirectories({})) {
        if (!fs::is_directory(d))
            continue;
        for (const fs::directory_entry& sub : fs::directory_iterator(d)) {
            if (!sub.is_directory())
                continue;
            // A name present in two directories is listed twice; both readers then take the one
            // that comes first in their search, so the comparison holds.
            for (const fs::directory_entry& file : fs::directory_iterator(sub.path()))
                terms.push_back(file.path().filename().string());
        }
    }
    ASSERT_GE(terms.size(), 10u) << "the machine's terminfo entries (ncurses-base) are missing";
    std::vector<std::optional<Reading>> expected = SetuptermReadings(terms, v);
    bool someWide = false, someLegacy = false, someFound = false;
    for (size_t i = 0; i < terms.size(); ++i) {
        SCOPED_TRACE(terms[i]);
        ASSERT_TRUE(expected[i].has_value());
        // setupterm declines the entries of hardcopy and generic terminals
        // (ncurses-term has many); the program's reading agrees either way.
        someFound |= expected[i]->found;
        EXPECT_EQ(ProgramReading(terms[i], v), *expected[i]);
        // The first byte is the low half of the magic number: 1Eh belongs to 01036, the format
        // with 32-bit numbers, and other entries are counted as legacy ones. The conditional picks
        // which of the two flags is set.
        std::vector<unsigned char> bytes = FileBytes(SystemEntry(terms[i]));
        (bytes.at(0) == 0x1E ? someWide : someLegacy) = true;
    }
    EXPECT_TRUE(someWide && someLegacy) << "both formats are to be read";
    // Without this a run in which both sides find nothing would pass.
    EXPECT_TRUE(someFound);
}

// The system's directories written into the program are the ones this
// machine's terminfo was built with.
TEST(TerminfoReader, SystemDirectoriesAreTheBuildsOwn) {
    FILE* pipe = popen("infocmp -D 2>/dev/null", "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> listed;
    char line[PATH_MAX];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string d = line;
        // fgets keeps the line end, which would spoil the comparison of the paths.
        while (!d.empty() && d.back() == '\n')
            d.pop_back();
        listed.push_back(d);
    }
    // pclose stands first so that the process is waited for in any case. A missing infocmp makes
    // the shell fail, and the test is skipped, not failed.
    if (pclose(pipe) != 0 || listed.empty())
        GTEST_SKIP() << "infocmp is not on this machine";
    EXPECT_EQ(TerminfoDirectories({}), listed);
}

TEST(TerminfoReader, DirectoriesInTerminfosOrder) {
    struct Row {
        const char* name;
        TerminfoVariables variables;
        std::vector<std::string> directories;
    };
    // The system's directories are taken from the function itself, so the rows hold on any
    // machine; the test before this one checks the list.
    const std::vector<std::string> system = TerminfoDirectories({});
    // Builds the expected list: the row's own directories, then the system's, leaving out those
    // already named. After "/a::/b" the system's first directory stands between the two and is not
    // repeated at the end.
    auto then = [&system](std::vector<std::string> first) {
        for (const std::string& d : system) {
            if (std::find(first.begin(), first.end(), d) == first.end())
                first.push_back(d);
        }
        return first;
    };
    const Row rows[] = {
        {"none set", {}, system},
        {"all three",
         {.terminfo = "/t", .home = "/h", .dirs = "/a:/b"},
         then({"/t", "/h/.terminfo", "/a", "/b"})},
        {"empty TERMINFO and TERMINFO_DIRS are unset", {.terminfo = "", .dirs = ""}, system},
        {"empty HOME", {.home = ""}, then({"/.terminfo"})},
        {"an empty item is the system's first directory",
         {.dirs = "/a::/b"},
         then({"/a", system[0], "/b"})},
        {"a leading empty item", {.dirs = ":/a"}, then({system[0], "/a"})},
        {"a trailing empty item", {.dirs = "/a:"}, then({"/a"})},
        {"a list in TERMINFO", {.terminfo = "/t:/u"}, then({"/t", "/u"})},
        {"each directory once", {.terminfo = "/t", .dirs = "/t:/a:/t"}, then({"/t", "/a"})},
        {"relative", {.terminfo = "here"}, then({"here"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TerminfoDirectories(row.variables), row.directories);
    }
}

// Entries of one name in several directories, each a copy of a different
// real entry, so that the answer tells which was taken.
TEST(TerminfoReader, SearchOrderAsSetuptermsWithRealEntries) {
    TemporaryFolder t;
    const std::string name = "z7-probe";
    // Puts a copy of a real entry under the probe's name where a search of `directory` will look,
    // so here in its subdirectory z.
    auto place = [&](const std::string& directory, const std::string& source) {
        WriteFile(fs::path(directory) / name.substr(0, 1) / name, FileBytes(SystemEntry(source)));
    };
    place(t / "terminfo", "vt100");
    place(t / "home/.terminfo", "linux");
    place(t / "a", "xterm-256color");
    place(t / "b", "vt52");
    // Half an entry keeps its header, which then announces more than the file holds.
    std::vector<unsigned char> truncated = FileBytes(SystemEntry("screen"));
    truncated.resize(truncated.size() / 2);
    WriteFile(fs::path(t / "truncated") / "z" / name, truncated);
    std::vector<unsigned char> corrupt = FileBytes(SystemEntry("screen"));
    // Only the first byte of the magic number is spoilt, so the rest of the entry is sound and the
    // refusal can come from nothing else.
    corrupt[0] = 'x';
    WriteFile(fs::path(t / "corrupt") / "z" / name, corrupt);
    fs::create_directories(fs::path(t / "folder") / "z" / name);
    // The two-hex-digit subdirectory ("7a" for "z") is not where this
    // system's terminfo looks.
    WriteFile(fs::path(t / "hex") / "7a" / name, FileBytes(SystemEntry("vt100")));

    // The rows below keep bare pointers, so each path gets a named string that lives as long as
    // they do.
    const std::string terminfo = t / "terminfo", home = t / "home", a = t / "a", b = t / "b";
    const std::string dirs = a + ":" + b;
    struct Row {
        const char* name;
        Variables variables;
        const char* taken; // the real entry copied where the program reads it, or null
    };
    const std::string ab = a + ":" + b, ba = b + ":" + a;
    const std::string emptyFirst = ":" + b, emptyBetween = t / "none" + "::" + b;
    const std::string truncatedThenA = t / "truncated" + ":" + a;
    const std::string corruptThenA = t / "corrupt" + ":" + a;
    const std::string folderThenA = t / "folder" + ":" + a;
    const std::string terminfoList = t / "nothing" + ":" + b;
    const std::string hex = t / "hex";
    const std::string missing = t / "nothing";
    // The sources differ in colours or cursor addressing, so the reading betrays which copy was
    // taken. From the second group on HOME or TERMINFO points at a folder that does not exist,
    // which takes that step out of the search and lets the next one answer.
    const Row rows[] = {
        {"TERMINFO first", {terminfo.c_str(), home.c_str(), dirs.c_str()}, "vt100"},
        {"then HOME/.terminfo", {missing.c_str(), home.c_str(), dirs.c_str()}, "linux"},
        {"then TERMINFO_DIRS in order", {nullptr, missing.c_str(), ab.c_str()}, "xterm-256color"},
        {"TERMINFO_DIRS the other way", {nullptr, missing.c_str(), ba.c_str()}, "vt52"},
        {"an empty item of TERMINFO_DIRS", {nullptr, missing.c_str(), emptyFirst.c_str()}, "vt52"},
        {"an empty item between", {nullptr, missing.c_str(), emptyBetween.c_str()}, "vt52"},
        {"empty TERMINFO", {"", missing.c_str(), a.c_str()}, "xterm-256color"},
        {"a list in TERMINFO", {terminfoList.c_str(), missing.c_str(), a.c_str()}, "vt52"},
        {"a truncated entry is passed over",
         {nullptr, missing.c_str(), truncatedThenA.c_str()},
         "xterm-256color"},
        {"a corrupt entry is passed over",
         {nullptr, missing.c_str(), corruptThenA.c_str()},
         "xterm-256color"},
        {"a folder of the name is passed over",
         {nullptr, missing.c_str(), folderThenA.c_str()},
         "xterm-256color"},
        {"the hexadecimal subdirectory", {hex.c_str(), missing.c_str(), nullptr}, nullptr},
        {"nowhere", {missing.c_str(), missing.c_str(), missing.c_str()}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reading program = ProgramReading(name, row.variables);
        // There are two checks: against setupterm, and below against the entry the row names. The
        // second catches a row in which both readers agree on the wrong copy.
        EXPECT_EQ(program, SetuptermReading(name, row.variables));
        Reading expected;
        if (row.taken != nullptr) {
            // The real entry is read under its own name from the system's directories, with an
            // empty home so that none of the user's gets in the way. A row with null keeps the
            // default, not found.
            TemporaryFolder none;
            expected = ProgramReading(row.taken, {.home = none.path().c_str()});
        }
        EXPECT_EQ(program, expected);
    }

    // A relative TERMINFO, from the working directory.
    fs::path before = fs::current_path();
    // The child that runs setupterm inherits the working directory through fork, so both readers
    // resolve "terminfo" against the same folder.
    fs::current_path(t.path());
    Variables relative{"terminfo", missing.c_str(), nullptr};
    EXPECT_EQ(ProgramReading(name, relative), SetuptermReading(name, relative));
    // The equality above would also hold if neither reader found the entry, so finding it is asked
    // for separately.
    EXPECT_TRUE(ProgramReading(name, relative).found);
    fs::current_path(before);
}

// A FIFO in the place of an entry does not stop the program (setupterm
// would wait on it for a writer): it is passed over.
TEST(TerminfoReader, AFifoIsPassedOver) {
    TemporaryFolder t;
    fs::create_directories(fs::path(t / "fifo") / "z");
    ASSERT_EQ(mkfifo((fs::path(t / "fifo") / "z" / "z7-probe").c_str(), 0600), 0);
    WriteFile(fs::path(t / "a") / "z" / "z7-probe", FileBytes(SystemEntry("vt100")));
    // The FIFO's directory comes first, so the search must go past it to reach the vt100 copy in
    // the second one.
    const std::string dirs = t / "fifo" + ":" + t / "a";
    TemporaryFolder none;
    // Opening a FIFO to read waits until something opens it to write. If the program came to do
    // that, this test would hang here instead of failing.
    Reading r = ProgramReading("z7-probe", {nullptr, none.path().c_str(), dirs.c_str()});
    EXPECT_EQ(r, ProgramReading("vt100", {.home = none.path().c_str()}));
}

// Names that are not a file's name in one directory are not looked up,
// even where a file of the path they would make is there.
TEST(TerminfoReader, NamesTerminfoRefusesAreNotLookedUp) {
    TemporaryFolder t;
    std::vector<unsigned char> vt100 = FileBytes(SystemEntry("vt100"));
    // TERMINFO_DIRS is the folder itself, so joining it with the subdirectory "a" and the name
    // "a/b" would give exactly this file. Only a refusal of the name keeps it from being found.
    WriteFile(fs::path(t / "a") / "a" / "b", vt100);       // "a/b"
    WriteFile(fs::path(t / "x") / "x:y", vt100);           // "x:y"
    WriteFile(t.path() / "b", vt100);                      // "../b" from t/a
    WriteFile(fs::path(t / "d") / "." / "d" / "x", vt100); // "./d/x"
    const std::string terminfo = t / "a";
    TemporaryFolder none;
    // The last name has 513 characters, one more than the longest that is looked up; the 512 at
    // the end of the test are the other side of that limit.
    const std::vector<std::string> names = {
        "", ".", "..", "a/b", "../b", "/etc/passwd", "x:y", "./d/x", std::string(513, 'v'),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 20));
        Variables v{terminfo.c_str(), none.path().c_str(), t.path().c_str()};
        EXPECT_FALSE(LookedUpName(name));
        EXPECT_FALSE(ProgramReading(name, v).found);
        // setupterm has to find nothing either, so the refusals are terminfo's own rule and not
        // stricter than it.
        EXPECT_EQ(ProgramReading(name, v), SetuptermReading(name, v));
    }
    EXPECT_TRUE(LookedUpName(std::string(512, 'v')));
    EXPECT_TRUE(LookedUpName("xterm-256color"));
}

// A path of a directory, a subdirectory and a name is looked in up to the
// longest path there may be.
TEST(TerminfoReader, PathsUpToTheLongestAPathMayBe) {
    TemporaryFolder t;
    const std::string name = "z7-probe";
    WriteFile(fs::path(t / "a") / "z" / name, FileBytes(SystemEntry("vt100")));
    TemporaryFolder none;
    // "/." steps lengthen the path and leave the directory the same.
    for (size_t length = PATH_MAX - 3; length <= PATH_MAX + 1; ++length) {
        SCOPED_TRACE(length);
        std::string directory = t / "a";
        // The full path is the directory, "/z/" with 3 characters and the name with 8. With a
        // PATH_MAX of 4096 the first length is 4093, which leaves 4082 for the directory.
        size_t want = length - 3 - name.size();
        while (directory.size() + 2 <= want)
            directory += "/.";
        // The steps add two characters each, so one may still be missing. A slash at the end fills
        // it, and the double slash that results changes nothing.
        if (directory.size() < want)
            directory += "/";
        Variables v{directory.c_str(), none.path().c_str(), nullptr};
        Reading program = ProgramReading(name, v);
        EXPECT_EQ(program, SetuptermReading(name, v));
        // PATH_MAX counts the null at the end, so a path of PATH_MAX - 1 characters is the longest
        // that can be opened, and one of exactly PATH_MAX is not found.
        EXPECT_EQ(program.found, length < PATH_MAX);
    }
}

// Every cut of a legacy entry and of one of 32-bit numbers reads as
// setupterm reads it (which survives cuts: one child reads them all).
TEST(TerminfoReader, TruncatedEntriesReadAsSetuptermReadsThem) {
    TemporaryFolder t;
    const std::string name = "z7-probe";
    const fs::path file = fs::path(t / "a") / "z" / name;
    fs::create_directories(file.parent_path());
    TemporaryFolder none;
    const std::string terminfo = t / "a";
    Variables v{terminfo.c_str(), none.path().c_str(), nullptr};
    for (const char* source : {"vt100", "xterm-256color"}) {
        SCOPED_TRACE(source);
        std::vector<unsigned char> whole = FileBytes(SystemEntry(source));
        std::vector<std::vector<unsigned char>> cuts;
        // Runs from the empty file up to and including the whole entry.
        for (size_t n = 0; n <= whole.size(); ++n)
            cuts.emplace_back(whole.begin(), whole.begin() + static_cast<long>(n));
        std::vector<std::string> names(cuts.size(), name);
        // The batch is the number of cuts, so a single child reads them all; a fork for each would
        // mean one for every byte of the entry.
        std::vector<std::optional<Reading>> expected =
            SetuptermReadings(names, v, file.string(), cuts, cuts.size());
        size_t found = 0;
        for (size_t n = 0; n < cuts.size(); ++n) {
            SCOPED_TRACE(n);
            // The child has left the last cut in the file, so each one is written again for the
            // program's own reading.
            WriteFile(file, cuts[n]);
            ASSERT_TRUE(expected[n].has_value());
            Reading program = ProgramReading(name, v);
            EXPECT_EQ(program, *expected[n]);
            found += program.found;
        }
        EXPECT_GE(found, 1u); // the whole entry at least
    }
}

// A compiled entry built field by field, for the malformed ones.
struct EntryBytes {
    // The octal values are the magic numbers of compiled terminfo: 0432 for entries with 16-bit
    // numbers and 01036 for those with 32-bit ones. The latter also changes the width that Bytes()
    // writes.
    unsigned magic = 0432;
    std::string names = "z7-probe|test\0";
    std::vector<unsigned char> booleans;
    std::vector<long> numbers;
    // Places in `table` where the strings begin; -1 stands for an absent string and -2 for a
    // cancelled one.
    std::vector<long> offsets;
    std::string table;
    std::vector<unsigned char> after;
    // When set, these replace the true sizes in the header while the data stay as they are, which
    // makes an entry that announces something other than it holds.
    std::optional<unsigned> namesSize, tableSize;

    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> b;
        // Writes the low byte first: 0432 is 011Ah and goes out as 1A 01. A value of -1 becomes FF
        // in each byte, whatever the width.
        auto put = [&b](unsigned long value, int width) {
            for (int i = 0; i < width; ++i)
                b.push_back(static_cast<unsigned char>(value >> (8 * i)));
        };
        put(magic, 2);
        put(namesSize.value_or(static_cast<unsigned>(names.size())), 2);
        put(booleans.size(), 2);
        put(numbers.size(), 2);
        put(offsets.size(), 2);
        put(tableSize.value_or(static_cast<unsigned>(table.size())), 2);
        b.insert(b.end(), names.begin(), names.end());
        b.insert(b.end(), booleans.begin(), booleans.end());
        // Numbers must start at an even place. The header is 12 bytes, so only the names and flags
        // can make it odd.
        if ((names.size() + booleans.size()) % 2 != 0)
            b.push_back(0);
        for (long n : numbers)
            put(static_cast<unsigned long>(n), magic == 01036 ? 4 : 2);
        for (long o : offsets)
            put(static_cast<unsigned long>(o), 2);
        b.insert(b.end(), table.begin(), table.end());
        // An extension starts at an even place as well. All before the table has an even length by
        // now, so the table's size alone decides, and with no extension no byte is added.
        if (!after.empty() && table.size() % 2 != 0)
            b.push_back(0);
        b.insert(b.end(), after.begin(), after.end());
        return b;
    }
};

// An extension header: counts of booleans, numbers, strings, the table's
// items and its size.
std::vector<unsigned char> Extension(std::vector<unsigned> fields,
                                     std::vector<unsigned char> rest = {}) {
    std::vector<unsigned char> b;
    for (unsigned f : fields) {
        // Each field takes two bytes, low one first, so 0x8000 is written as 00 80.
        b.push_back(static_cast<unsigned char>(f));
        b.push_back(static_cast<unsigned char>(f >> 8));
    }
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

TEST(TerminfoReader, MalformedEntriesReadAsSetuptermReadsThem) {
    // The final null is added by hand, because the literal's own is not copied into the string.
    const std::string cup = std::string("\x1b[%i%p1%d;%p2%dH") + '\0';
    // Thirteen absent numbers put the 8 at index 13, the place of the colours; in the same way ten
    // absent strings put the offset of cup at index 10.
    const std::vector<long> colours8 = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 8};
    const std::vector<long> cupFirst = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0};
    EntryBytes plain;
    plain.numbers = colours8;
    plain.offsets = cupFirst;
    plain.table = cup;
    // Every change starts from a fresh copy of the sound entry, so a row differs from it only in
    // what its name says.
    auto with = [&plain](auto change) {
        EntryBytes e = plain;
        change(e);
        return e.Bytes();
    };
    struct Row {
        const char* name;
        std::vector<unsigned char> bytes;
        bool found;
    };
    const Row rows[] = {
        {"whole", plain.Bytes(), true},
        {"numbers of 32 bits", with([](EntryBytes& e) { e.magic = 01036; }), true},
        {"a number of 32 bits beyond 16", with([](EntryBytes& e) {
             e.magic = 01036;
             // The value needs 25 bits, and its low 16 are all zero: a reader that kept only those
             // would report 0 colours.
             e.numbers.back() = 0x1000000;
         }),
         true},
        {"a negative number", with([](EntryBytes& e) { e.numbers.back() = -5; }), true},
        {"a cancelled number", with([](EntryBytes& e) { e.numbers.back() = -2; }), true},
        {"a cancelled string", with([](EntryBytes& e) { e.offsets.back() = -2; }), true},
        {"a string beyond the table", with([](EntryBytes& e) { e.offsets.back() = 60; }), true},
        {"a string at the table's end",
         with([&cup](EntryBytes& e) { e.offsets.back() = static_cast<long>(cup.size()); }), true},
        {"a string not terminated", with([](EntryBytes& e) { e.table.pop_back(); }), true},
        {"the pad byte after names and flags", with([](EntryBytes& e) {
             // Three flags change whether names and flags add up to an odd number, so this row and
             // the whole entry take the two different ways through the padding.
             e.booleans = {0, 1, 0};
         }),
         true},
        {"a generic type", with([](EntryBytes& e) { e.booleans = {0, 0, 0, 0, 0, 0, 1}; }), false},
        {"a hard-copy type", with([](EntryBytes& e) { e.booleans = {0, 0, 0, 0, 0, 0, 0, 1}; }),
         false},
        {"a flag byte of 2 is unset",
         with([](EntryBytes& e) { e.booleans = {0, 0, 0, 0, 0, 0, 2}; }), true},
        {"another magic number", with([](EntryBytes& e) { e.magic = 0433; }), false},
        {"the magic number the other way round", with([](EntryBytes& e) { e.magic = 0x1A01; }),
         false},
        {"a header cut short", with([](EntryBytes& e) {
             // With everything cleared just the 12 bytes of the header are left. That still reads
             // as an entry, one without capabilities, while the 11 bytes of the next row do not.
             e.names.clear();
             e.numbers.clear();
             e.offsets.clear();
             e.table.clear();
         }),
         true},
        {"a header cut shorter", {0x1A, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"more string offsets than a legacy entry holds",
         with([](EntryBytes& e) { e.offsets.resize(2048, -1); }), false},
        {"the most string offsets a legacy entry holds",
         with([](EntryBytes& e) { e.offsets.resize(2047, -1); }), true},
        {"more flags than terminfo names", with([](EntryBytes& e) { e.booleans.resize(50); }),
         true},
        {"a names size of 0x8000 and more", with([](EntryBytes& e) { e.namesSize = 0x8000; }),
         false},
        {"a table size of 0x8000 and more", with([](EntryBytes& e) { e.tableSize = 0x8000; }),
         false},
        {"names longer than terminfo reads",
         with([](EntryBytes& e) { e.names = "z7-probe|" + std::string(600, 'n') + '\0'; }), false},
        {"an extension", with([](EntryBytes& e) {
             // The fields promise one string, two items and a table of 6 bytes. The rest supplies
             // two offsets of two bytes each and then exactly 6 bytes, "ab" and "Cx" with their
             // nulls; the next row leaves out the last one.
             e.after = Extension({0, 0, 1, 2, 6}, {0, 0, 0, 0, 'a', 'b', 0, 'C', 'x', 0});
         }),
         true},
        {"an extension's table cut short", with([](EntryBytes& e) {
             e.after = Extension({0, 0, 1, 2, 6}, {0, 0, 0, 0, 'a', 'b', 0, 'C', 'x'});
         }),
         false},
        {"an extension's flags missing", with([](EntryBytes& e) {
             // One flag is promised and nothing follows the header.
             e.after = Extension({1, 0, 0, 1, 0});
         }),
         false},
        {"an extension with more names than a legacy entry holds", with([](EntryBytes& e) {
             e.after = Extension({0, 0, 1024, 0, 0});
         }),
         false},
        {"an extension's table larger than a legacy entry holds", with([](EntryBytes& e) {
             e.after = Extension({0, 0, 0, 0, 4096}, std::vector<unsigned char>(4096));
         }),
         false},
        {"a header of an extension cut short", with([](EntryBytes& e) {
             e.after = Extension({0, 0, 0, 0, 0});
             // An extension's header has ten bytes. With nine there is no extension to read, and
             // the entry in front of it still counts.
             e.after.resize(9);
         }),
         true},
    };
    TemporaryFolder t;
    const fs::path file = fs::path(t / "a") / "z" / "z7-probe";
    fs::create_directories(file.parent_path());
    TemporaryFolder none;
    const std::string terminfo = t / "a";
    Variables v{terminfo.c_str(), none.path().c_str(), nullptr};
    std::vector<std::vector<unsigned char>> entries;
    for (const Row& row : rows)
        entries.push_back(row.bytes);
    // The default batch of one gives each row a child of its own, so an entry that setupterm does
    // not survive cannot take the rows after it along.
    std::vector<std::optional<Reading>> expected = SetuptermReadings(
        std::vector<std::string>(entries.size(), "z7-probe"), v, file.string(), entries);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        WriteFile(file, rows[i].bytes);
        Reading program = ProgramReading("z7-probe", v);
        // The row's own expectation is checked apart from setupterm's, so a change in the
        // installed terminfo can be told from one in the program.
        EXPECT_EQ(program.found, rows[i].found);
        ASSERT_TRUE(expected[i].has_value());
        EXPECT_EQ(program, *expected[i]);
    }
}

// Sizes of 0x8000 and more in an extension's header are no entry's: the
// program refuses them, where terminfo takes some of them.
TEST(TerminfoReader, AnExtensionOfImpossibleSizesIsNoEntry) {
    const std::string cup = std::string("\x1b[%i%p1%d;%p2%dH") + '\0';
    // Each of the five header fields in turn gets the size while the other four stay zero, so each
    // limit is tested alone.
    for (size_t field = 0; field < 5; ++field) {
        SCOPED_TRACE(field);
        std::vector<unsigned> fields(5, 0);
        fields[field] = 0x8000;
        EntryBytes e;
        e.numbers = {8};
        e.offsets = {0};
        e.table = cup;
        e.after = Extension(fields);
        // The bytes go straight to the parser with no file and no setupterm, as the two readers
        // are not expected to agree here.
        EXPECT_FALSE(CompiledEntry::Read(e.Bytes()).has_value());
        // The same entry with the field back at zero has to be accepted, which shows that the size
        // alone caused the refusal.
        fields[field] = 0;
        e.after = Extension(fields);
        EXPECT_TRUE(CompiledEntry::Read(e.Bytes()).has_value());
    }
}

} // namespace
} // namespace platform::terminal
