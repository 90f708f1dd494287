// The bytes that put the terminal back after a command, by the kind of
// terminal: every sequence one that the terminals of that kind parse, so that
// none of its bytes shows on the page.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {
namespace {

// The bytes cut into their control sequences and control characters: Esc,
// then intermediates (0x20 to 0x2f), then a final byte; Esc [, parameters
// and intermediates, then a final byte (0x40 to 0x7e); a C0 character alone.
std::vector<std::string> Sequences(std::string_view bytes) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t start = i++;
        if (bytes[start] == '\x1b' && i < bytes.size() && bytes[i] == '[') {
            ++i;
            while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e))
                ++i;
            ++i;
        } else if (bytes[start] == '\x1b') {
            while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2f)
                ++i;
            ++i;
        }
        out.emplace_back(bytes.substr(start, i - start));
    }
    return out;
}

bool IsDigits(std::string_view s) {
    return s.find_first_not_of("0123456789;") == s.npos;
}

// Whether the Linux console's documented grammar takes the sequence whole:
// Esc and one of its final bytes, Esc ( or Esc ) and a character set, Esc %
// and a code set, or Esc [ with parameters (a single ? before them at most)
// and a final letter; or SI. Anything else would leave bytes it prints.
bool ConsoleParses(std::string_view s) {
    if (s == "\x0f")
        return true;
    if (s.size() == 2 && s[0] == '\x1b')
        return std::string_view("cDEHMZ78>=").find(s[1]) != std::string_view::npos;
    if (s.size() == 3 && s[0] == '\x1b' && (s[1] == '(' || s[1] == ')'))
        return std::string_view("B0UK").find(s[2]) != std::string_view::npos;
    if (s.size() == 3 && s.substr(0, 2) == "\x1b%")
        return s[2] == '@' || s[2] == 'G' || s[2] == '8';
    if (s.size() >= 3 && s.substr(0, 2) == "\x1b[") {
        std::string_view parameters = s.substr(2, s.size() - 3);
        if (!parameters.empty() && parameters[0] == '?')
            parameters.remove_prefix(1);
        char final = s.back();
        return IsDigits(parameters) &&
               ((final >= 'A' && final <= 'Z') || (final >= 'a' && final <= 'z') || final == '@' ||
                final == '`');
    }
    return false;
}

bool Has(const std::vector<std::string>& sequences, std::string_view s) {
    for (const std::string& each : sequences)
        if (each == s)
            return true;
    return false;
}

TEST(AfterCommandReset, EveryKindOfTerminalParsesEverySequenceItGets) {
    struct Row {
        const char* name;
        TerminalFamily family;
        bool leavesVt52, modifiedKeysOff, selectsUtf8;
    };
    const Row rows[] = {
        // rxvt-unicode does not parse Esc %: it would show the G.
        {"other terminals (rxvt-unicode, mlterm, VTE, tmux, screen)", TerminalFamily::Other, true,
         true, false},
        // Esc % @ takes these out of UTF-8.
        {"xterm and the terminals that take its name", TerminalFamily::Xterm, true, true, true},
        {"st", TerminalFamily::St, true, true, true},
        {"the Linux console", TerminalFamily::LinuxConsole, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AfterCommandBytes bytes = AfterCommand(row.family);
        EXPECT_EQ(bytes.beforeReport, row.leavesVt52 ? "\x1b<" : "");
        std::vector<std::string> reset = Sequences(bytes.reset);
        EXPECT_EQ(Has(reset, "\x1b[>4m"), row.modifiedKeysOff);
        EXPECT_EQ(Has(reset, "\x1b%G"), row.selectsUtf8);
        // The modes that change where the page lands, in every kind.
        for (std::string_view mode : {"\x1b[?1049l", "\x1b[r", "\x1b[?6l", "\x1b[4l", "\x1b[20l",
                                      "\x1b[?5l", "\x1b[?7h", "\x1b(B", "\x0f", "\x1b[?1000l"})
            EXPECT_TRUE(Has(reset, mode)) << mode.substr(1);
        // No soft reset: a terminal without one shows its p.
        EXPECT_FALSE(Has(reset, "\x1b[!p"));
        EXPECT_EQ(reset.back(), "\x1b[0m");
        if (row.family == TerminalFamily::LinuxConsole) {
            for (const std::string& s : reset)
                EXPECT_TRUE(ConsoleParses(s)) << s.substr(1);
        }
    }
}

// The cursor put back by a mark may bring back a character set other than
// the one designated before it: a terminal that saves the set of the last
// character printed (mlterm) saves a command's line drawing even after the
// reset's Esc ( B. The sets come again after it.
TEST(Mark, DesignatesTheCharacterSetsAgainAfterTheCursorIsPutBack) {
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        std::vector<std::string> mark = Sequences(Mark(row));
        ASSERT_EQ(mark.size(), 6u);
        EXPECT_EQ(mark[0], "\x1b"
                           "7");
        EXPECT_EQ(mark[1], "\x1b[" + std::to_string(row) + ";1H");
        EXPECT_EQ(mark[2], "\x1b[6n");
        EXPECT_EQ(mark[3], "\x1b"
                           "8");
        EXPECT_EQ(mark[4], "\x1b(B");
        EXPECT_EQ(mark[5], "\x0f");
    }
}

} // namespace
} // namespace platform::terminal
