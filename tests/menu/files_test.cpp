// Reading text files line by line, and the fatal errors of the file calls.
#include <string>
#include <vector>

#include "menu/console/files.h"
#include "menu/console/text.h"
#include "platform/limits.h"
#include "tests/menu/menu_test_support.h"

namespace {

using namespace menu;
using platform::sim::Fault;
using z7test::MenuTest;

// Puts byte strings on the simulated disk and reads them back with OpenInput, then AtEnd before
// each ReadLine, then CloseInput. Failures are planted in the simulated PC before Run: a DosFault
// is an error code that DOS returns, a CriticalFault a device error that comes through the
// critical error handler. A fatal error ends the program inside Run and leaves its report on row
// 2. Lines and helper results share one string store, so tests that depend on its room call
// ResetStringStore first.
Fault DosFault(uint16_t error, int after = 0) {
    Fault f;
    f.error = error;
    f.after = after;
    return f;
}

// The extended error can decide the message: code 12 alone is reported as a device I/O error, but
// with 0x20 as permission denied. The last argument is the number of calls that succeed first, so
// 1 lets one read pass and fails the second.
Fault CriticalFault(uint8_t code, uint16_t extendedError = 0, int after = 0) {
    Fault f;
    f.critical = code;
    f.extendedError = extendedError;
    f.after = after;
    return f;
}

// Copies by length, because a text may contain any byte and its end is not marked by a 0.
std::string AsString(const Text& text) {
    return std::string(reinterpret_cast<const char*>(text.chars), text.length);
}

// Every line of the file, read while AtEnd is false.
std::vector<std::string> ReadAll(platform::sim::SimPc& pc, const std::string& bytes) {
    pc.WriteFile("T.TXT", bytes);
    std::vector<std::string> lines;
    // Reading inside Run turns a fatal error into a result that the check below can report,
    // instead of quietly giving a short list of lines.
    auto result = pc.Run([&] {
        OpenInput(TextOf("T.TXT"));
        while (!AtEnd())
            lines.push_back(AsString(ReadLine()));
        CloseInput();
    });
    EXPECT_FALSE(result.ended);
    return lines;
}

// A CR ends the line and takes an LF after it along. A bare LF is data, and it makes a CR right
// after it data too. In "A\n\r\rB" the LF stays, the first CR follows it and stays, and the second
// CR follows a CR and ends the line, giving "A\n\r" and "B". Bytes 0 are dropped before these
// rules apply.
TEST_F(MenuTest, ReadLineEndsLinesAtCarriageReturns) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // The literals with Ctrl-Z are split in two because a hex escape takes every hex digit after
    // it: written together, the letter behind \x1A would become part of the number.
    const Case cases[] = {
        {"CR LF", "A\r\nB", {"A", "B"}},
        {"CR alone", "A\rB\r", {"A", "B"}},
        {"LF alone is part of the line", std::string("A\nB\r\n"), {"A\nB"}},
        {"lines that end in LF alone are one line", "a\nb\nc\n", {"a\nb\nc\n"}},
        {"CR CR LF: two empty lines", "\r\r\n", {"", ""}},
        {"Ctrl-Z after a pair ends the data",
         "A\r\n\x1A"
         "B",
         {"A"}},
        {"Ctrl-Z ends the last line", "A\r\nB\x1A\r\nC", {"A", "B"}},
        {"Ctrl-Z first: no data",
         "\x1A"
         "A\r\n",
         {}},
        {"empty file", "", {}},
        {"the last line needs no line end", "A\r\nlast", {"A", "last"}},
        {"bytes 0 are dropped", std::string("\0A\0\r\0\nB\0", 9), {"A", "B"}},
        {"a file of bytes 0 has no data", std::string(2000, '\0'), {}},
        {"CR right after a bare LF is part of the line", "A\n\rB", {"A\n\rB"}},
        {"and so is an LF right after it", "A\n\r\nB", {"A\n\r\nB"}},
        {"a CR after a kept CR ends the line", "A\n\r\rB", {"A\n\r", "B"}},
        {"a 0 between LF and CR changes nothing", std::string("A\n\0\rB", 5), {"A\n\rB"}},
        {"blanks at both ends stay", "  x  \r\n", {"  x  "}},
        {"blank line then text", "\r\nB", {"", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        EXPECT_EQ(ReadAll(pc(), c.bytes), c.lines);
    }
}

TEST_F(MenuTest, NothingAfterACtrlZIsEverRead) {
    Boot();
    // A read fault would hit the second read; the Ctrl-Z stops before it.
    std::string bytes = "A\r\n\x1A" + std::string(600, 'B');
    // The data is 604 bytes long, so a reader that went on past the Ctrl-Z would need a second
    // read of 512 bytes and meet this fault.
    pc().readFault = DosFault(5, 1);
    EXPECT_EQ(ReadAll(pc(), bytes), std::vector<std::string>{"A"});
    // The fault is still waiting, which proves that the second read was never made.
    EXPECT_TRUE(pc().readFault.has_value());
}

// With 511 bytes ahead, the CR is the last byte of the first read and the LF the first of the
// second, so the reader must remember across the refill that an LF may follow. With 1500 bytes the
// line is put together from three reads.
TEST_F(MenuTest, LinesRunAcrossReads) {
    struct Case {
        const char* name;
        size_t before; // bytes ahead of the line end
    };
    // The file is read 512 bytes at a time.
    const Case cases[] = {{"CR at the end of a read, LF at the start of the next", 511},
                          {"CR LF at the start of a read", 512},
                          {"a line longer than a read", 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        std::string first(c.before, 'x');
        // The short second line shows that the reader goes on at the right byte: an LF left over
        // from the pair would appear as "\ny".
        EXPECT_EQ(ReadAll(pc(), first + "\r\ny\r\n"), (std::vector<std::string>{first, "y"}));
    }
}

TEST_F(MenuTest, AHugeFileRunsOutOfStringSpace) {
    struct Case {
        const char* name;
        char fill;
    };
    // Bytes 0 are read and dropped but count all the same, so a file of
    // zeros ends as quickly as one of text.
    const Case cases[] = {{"text", 'x'}, {"bytes 0", '\0'}, {"line ends", '\r'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        // One byte more than the store holds is enough, as each byte read counts, even when it
        // yields no text, as with zeros or empty lines.
        pc().WriteFile("BIG.TXT", std::string(platform::kStringSpace + 1, c.fill));
        pc().Key(' ');
        auto result = pc().Run([] {
            // Starts with an empty store, so that the size of the file alone decides whether the
            // space runs out.
            ResetStringStore();
            OpenInput(TextOf("BIG.TXT"));
            while (!AtEnd())
                ReadLine();
        });
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, 2) << "a fatal error";
        EXPECT_EQ(z7test::Trimmed(pc().Row(2)),
                  "Out of string space in module Z7MENU   at address 0A0B:0021");
    }
}

TEST_F(MenuTest, AFileThatFitsTheStringStoreIsReadWhole) {
    Boot();
    std::string line(1000, 'x');
    std::string bytes;
    // Each line takes 1000 characters plus CR and LF, and the division rounds down, so the file is
    // never larger than the store.
    size_t lines = platform::kStringSpace / 1002;
    for (size_t i = 0; i < lines; ++i)
        bytes += line + "\r\n";
    pc().WriteFile("T.TXT", bytes);
    size_t read = 0;
    pc().Run([&] {
        ResetStringStore();
        OpenInput(TextOf("T.TXT"));
        while (!AtEnd()) {
            Text t = ReadLine();
            // Only lines of the full length count, so a line that was cut or split would make the
            // total fall short.
            read += t.length == 1000 ? 1 : 0;
        }
        CloseInput();
    });
    EXPECT_EQ(read, lines);
}

TEST_F(MenuTest, FileFailuresAreFatalWithTheErrorThatFits) {
    enum Call { kOpen, kRead, kClose };
    struct Case {
        const char* name;
        Call call;
        Fault fault;
        const char* report;
    };
    // The offset tells which call failed: 0036 for open, 00B2 for read and 0112 for close. The
    // same cause gives the same message in different calls, as drive not ready does for open and
    // read, and the message depends on the code: access denied is a path/file access error, but a
    // sharing violation is permission denied.
    const Case cases[] = {
        {"open: file not found", kOpen, DosFault(2),
         "File not found in module Z7MENU   at address 0A1F:0036"},
        {"open: path not found", kOpen, DosFault(3),
         "Path not found in module Z7MENU   at address 0A1F:0036"},
        {"open: too many open files", kOpen, DosFault(4),
         "Too many files in module Z7MENU   at address 0A1F:0036"},
        {"open: access denied", kOpen, DosFault(5),
         "Path/File access error in module Z7MENU   at address 0A1F:0036"},
        {"open: invalid drive", kOpen, DosFault(15),
         "Device unavailable in module Z7MENU   at address 0A1F:0036"},
        {"open: sharing violation", kOpen, DosFault(0x20),
         "Permission denied in module Z7MENU   at address 0A1F:0036"},
        {"open: drive not ready", kOpen, CriticalFault(2),
         "Disk not ready in module Z7MENU   at address 0A1F:0036"},
        {"open: write-protected disk", kOpen, CriticalFault(0),
         "Permission denied in module Z7MENU   at address 0A1F:0036"},
        {"open: unit not recognised", kOpen, CriticalFault(1),
         "Device unavailable in module Z7MENU   at address 0A1F:0036"},
        {"open: critical error with a sharing violation", kOpen, CriticalFault(12, 0x20),
         "Permission denied in module Z7MENU   at address 0A1F:0036"},
        {"read: drive not ready", kRead, CriticalFault(2),
         "Disk not ready in module Z7MENU   at address 0A1F:00B2"},
        {"read: media type unknown", kRead, CriticalFault(7),
         "Disk-media error in module Z7MENU   at address 0A1F:00B2"},
        {"read: sector not found", kRead, CriticalFault(8),
         "Device I/O error in module Z7MENU   at address 0A1F:00B2"},
        {"read: general failure", kRead, CriticalFault(12),
         "Device I/O error in module Z7MENU   at address 0A1F:00B2"},
        {"read: access denied", kRead, DosFault(5),
         "Path/File access error in module Z7MENU   at address 0A1F:00B2"},
        {"read: lock violation", kRead, DosFault(0x21),
         "Permission denied in module Z7MENU   at address 0A1F:00B2"},
        {"read: a later read fails", kRead, CriticalFault(2, 0, 1),
         "Disk not ready in module Z7MENU   at address 0A1F:00B2"},
        {"close: invalid handle", kClose, DosFault(6),
         "Device I/O error in module Z7MENU   at address 0A1F:0112"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        // At more than 512 bytes the file takes two reads, which the case of a later read that
        // fails depends on.
        pc().WriteFile("T.TXT", std::string(700, 'x') + "\r\nB\r\n");
        (c.call == kOpen   ? pc().openFault
         : c.call == kRead ? pc().readFault
                           : pc().closeFault) = c.fault;
        // Answers the wait at the end of the error report.
        pc().Key(' ');
        auto result = pc().Run([] {
            OpenInput(TextOf("T.TXT"));
            while (!AtEnd())
                ReadLine();
            CloseInput();
        });
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, 2) << "a fatal error";
        EXPECT_EQ(z7test::Trimmed(pc().Row(2)), c.report);
        EXPECT_TRUE(pc().defaultCriticalCodes.size() <= 1) << "DOS's own handler answers Fail";
    }
}

TEST_F(MenuTest, ANameDosCannotTakeIsABadFileName) {
    struct Case {
        const char* name;
        std::string file;
    };
    // These are reported at offset 0018, apart from the 0036 of an open that DOS refuses. DOS ends
    // a name at the first byte 0, so "A\0B" would otherwise open a file called A.
    const Case cases[] = {{"empty", ""},
                          {"128 characters", std::string(128, 'A')},
                          {"a byte 0 inside", std::string("A\0B", 3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        pc().Key(' ');
        auto result = pc().Run([&] { OpenInput(TextOf(c.file)); });
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(z7test::Trimmed(pc().Row(2)),
                  "Bad file name in module Z7MENU   at address 0A1F:0018");
    }
}

TEST_F(MenuTest, AWildcardNameFailsToOpen) {
    Boot();
    pc().WriteFile("MENU.CFG", "A\r\nB\r\n");
    pc().Key(' ');
    // The file on the disk matches this pattern, so the error shows that the name is taken
    // literally and not expanded to the first match.
    auto result = pc().Run([] { OpenInput(TextOf("MENU.C?G")); });
    EXPECT_TRUE(result.ended);
    EXPECT_EQ(z7test::Trimmed(pc().Row(2)),
              "File not found in module Z7MENU   at address 0A1F:0036");
}

// Positions count from 1, and 0 means not found; an empty text is found at 1. Left gives the whole
// text when asked for more than there is. Both trims remove blanks only, so a tab stops them, and
// Equal compares contents, so a joined text equals a plain one.
TEST(TextHelpers, BehaveAsTheProgramUsesThem) {
    ResetStringStore();
    Text abc = TextOf("abcabc");
    EXPECT_EQ(Position(abc, "c"), 3);
    EXPECT_EQ(Position(abc, "ca"), 3);
    EXPECT_EQ(Position(abc, "x"), 0);
    EXPECT_EQ(Position(abc, ""), 1);
    EXPECT_EQ(Position(TextOf("ab"), "abc"), 0);
    EXPECT_EQ(AsString(Left(abc, 2)), "ab");
    EXPECT_EQ(AsString(Left(abc, 10)), "abcabc");
    EXPECT_EQ(AsString(Blanks(3)), "   ");
    EXPECT_EQ(AsString(Blanks(100)), std::string(100, ' '));
    EXPECT_EQ(AsString(Join(TextOf("ab"), TextOf("cd"))), "abcd");
    EXPECT_EQ(AsString(TrimLeft(TextOf(" \t a "))), "\t a ");
    EXPECT_EQ(AsString(TrimRight(TextOf(" a \t  "))), " a \t");
    EXPECT_EQ(AsString(TrimRight(TextOf("     "))), "");
    EXPECT_TRUE(Equal(TextOf("ab"), Join(TextOf("a"), TextOf("b"))));
    EXPECT_FALSE(Equal(TextOf("ab"), TextOf("abc")));
}

TEST(TextHelpers, PaddingGrowsTheNewestTextInPlace) {
    ResetStringStore();
    // Joining with an empty text makes a new text in the store, the kind that can be padded in
    // place.
    Text first = Join(TextOf("desc"), TextOf(""));
    // The room must be set aside while this text is still the newest. The next text then goes
    // behind it, and the 65 - 4 = 61 blanks added later do not run over "cmd".
    KeepRoomAfter(first, 65);
    Text second = Join(TextOf("cmd"), TextOf(""));
    PadWithBlanks(first, 65);
    EXPECT_EQ(AsString(first), "desc" + std::string(61, ' '));
    EXPECT_EQ(AsString(second), "cmd");
    Text longer = Join(TextOf(std::string(70, 'x')), TextOf(""));
    // A text already longer than the width is left alone by both calls: 65 is a least length, not
    // a limit.
    KeepRoomAfter(longer, 65);
    PadWithBlanks(longer, 65);
    EXPECT_EQ(longer.length, 70);
}

} // namespace
