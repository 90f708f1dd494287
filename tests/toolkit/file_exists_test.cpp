// The file existence test over the simulated disk: its answers, the error
// numbers it records, and the critical-error guard it keeps in force only
// for the length of one call.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/services.h"
#include "tests/support/dos_wildcards.h"
#include "tests/support/sim_test.h"
#include "toolkit/dos/dos_error.h"
#include "toolkit/dos/file_exists.h"

namespace {

using namespace platform;
using sim::Fault;
using sim::SimPc;
using z7test::SimTest;

// The braces hold offset 0123h first and segment 4567h second, the order CriticalVector and the
// register checks below rely on.
constexpr FarAddress kPreviousHandler{0x0123, 0x4567};

// Reads the INT 24h entry straight from the interrupt table: vector 24h times 4 bytes is 90h, with
// the offset word at 0:90h and the segment word at 0:92h. Peeking at memory instead of asking DOS
// keeps the query out of the recorded calls.
FarAddress CriticalVector(SimPc& p) {
    return FarAddress{p.machine().PeekWord(0, 0x90), p.machine().PeekWord(0, 0x92)};
}

// Installs the address through DOS itself, so it leaves a 25h call in the record if recording is
// already on. Callers that examine the record must set the vector first.
void SetCriticalVector(FarAddress address) {
    Registers r;
    r.ax = Word(dos::kSetVector, kCriticalErrorVector);
    // Function 25h takes the new handler in DS:DX and the vector number in AL, which is why the
    // low byte of AX carries kCriticalErrorVector.
    r.ds = address.segment;
    r.dx = address.offset;
    Interrupt(kDos, r);
}

// The INT 21h functions called, in order, as two hex digits each.
std::string DosCalls(const emulated::Machine& m) {
    std::string s;
    // The longest piece is a blank, two hex digits and the terminating zero, four bytes in all.
    char text[8];
    for (const auto& c : m.calls) {
        if (c.number != kDos)
            continue;
        // The blank goes before each code but the first, so the result has none at either end and
        // can be compared with a literal such as "35 25 30".
        std::snprintf(text, sizeof text, "%s%02X", s.empty() ? "" : " ", c.in.ah());
        s += text;
    }
    return s;
}

// Returns the first search in the record, or null when DOS was not asked to search. The pointer
// refers to an element of the machine's own record, so use it before more calls are recorded.
const emulated::CallRecord* FindFirstCall(const emulated::Machine& m) {
    for (const auto& c : m.calls)
        if (c.number == kDos && c.in.ah() == dos::kFindFirst)
            return &c;
    return nullptr;
}

// Builds a device failure that goes through INT 24h. The extended error is what function 59h can
// report about it; left at 0, only the critical code tells the cause.
Fault Critical(uint8_t code, uint16_t extendedError = 0) {
    Fault f;
    f.critical = code;
    f.extendedError = extendedError;
    return f;
}

// Builds a search that simply returns with a DOS error number. The critical code stays unset, so
// the handler does not run and no 59h call is expected.
Fault DosFailure(uint16_t error) {
    Fault f;
    f.error = error;
    return f;
}

// Every row boots its own machine, prepares the disk, arms an optional fault and calls FileExists
// once. The checks after the answer are the same for success, refusal and failure, because the
// guard must be undone on each of these paths.
TEST_F(SimTest, FileExistsAnswersAndRecordsTheReason) {
    // The rows use designated initialisers, which must follow the order of these fields. The
    // fields with defaults come last so that ordinary rows can leave them out.
    struct Row {
        const char* name;
        std::string fileName;
        std::function<void(SimPc&)> setUp;
        // Truth is -1 and falsehood 0, as in DosErrorPending.
        int16_t result;
        // The number after translation, not the DOS code: DOS error 18, for example, is expected
        // here as 53. 0 means that nothing was recorded.
        int16_t dosError;
        bool searched = true; // false: refused before DOS is asked
        uint8_t dos = 5;      // the DOS major version
        // Applies to the search call; without it the simulated disk gives the answer.
        std::optional<Fault> findFault = std::nullopt;
    };
    // The name is captured by copy because the returned function runs later, when the parameter no
    // longer exists.
    auto file = [](const std::string& name) {
        return [name](SimPc& p) { p.WriteFile(name, "x\r\n"); };
    };
    // Creates an empty file and then sets its DOS attribute byte. The captures are copies for the
    // same reason as above.
    auto withAttributes = [](const std::string& name, uint8_t attributes) {
        return [=](SimPc& p) {
            p.WriteFile(name, "");
            p.SetAttributes(name, attributes);
            // Bit 0 is the read-only attribute. The host file loses its write permission as well,
            // and only after WriteFile has created it.
            if (attributes & 0x01)
                std::filesystem::permissions(p.disk() / name,
                                             std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read);
        };
    };
    auto nothing = [](SimPc&) {};
    // The directory and its backslash take 8 characters, so 56 more make exactly 64, the longest
    // name accepted, and 57 make 65.
    const std::string longDirectory = "LONGDIR\\";
    const std::string name64 = longDirectory + std::string(56, 'N');
    const std::string name65 = longDirectory + std::string(57, 'N');
    // Both files exist, so the 65-character name can fail only because of its length and not
    // because nothing is there.
    auto longFiles = [&](SimPc& p) {
        p.WriteFile("LONGDIR/" + std::string(56, 'N'), "");
        p.WriteFile("LONGDIR/" + std::string(57, 'N'), "");
    };
    // The first ten characters name a file; the length is 266.
    const std::string name266 = "Z7MENU.CFG" + std::string(256, ' ');

    // The search mask 27h combines read-only, hidden, system and archive but not the directory bit
    // 10h, so SUB yields 0 without an error. Error 2 also leaves the word at 0, although the table
    // would turn it into 53; error 18 does record 53. The length 266 is 10 modulo 256, so a length
    // cut to one byte would wrongly find Z7MENU.CFG. For critical errors DOS 3 and later refine
    // the code: code 12 becomes 86 or 85 by its extended error, while DOS 2 gives 57.
    const Row rows[] = {
        {.name = "an existing file",
         .fileName = "Z7MENU.CFG",
         .setUp = file("Z7MENU.CFG"),
         .result = -1,
         .dosError = 0},
        {.name = "a file in a directory",
         .fileName = "SUB\\MENU.CFG",
         .setUp = file("SUB/MENU.CFG"),
         .result = -1,
         .dosError = 0},
        {.name = "a read-only file",
         .fileName = "RO.CFG",
         .setUp = withAttributes("RO.CFG", 0x01),
         .result = -1,
         .dosError = 0},
        {.name = "a hidden file",
         .fileName = "HIDDEN.CFG",
         .setUp = withAttributes("HIDDEN.CFG", 0x02),
         .result = -1,
         .dosError = 0},
        {.name = "a system file",
         .fileName = "SYSTEM.CFG",
         .setUp = withAttributes("SYSTEM.CFG", 0x04),
         .result = -1,
         .dosError = 0},
        {.name = "every attribute",
         .fileName = "ALL.CFG",
         .setUp = withAttributes("ALL.CFG", 0x27),
         .result = -1,
         .dosError = 0},
        {.name = "a directory",
         .fileName = "SUB",
         .setUp = file("SUB/MENU.CFG"),
         .result = 0,
         .dosError = 0},
        {.name = "wildcards matching a file",
         .fileName = "*.CFG",
         .setUp = file("Z7MENU.CFG"),
         .result = -1,
         .dosError = 0},
        {.name = "a question mark matching a file",
         .fileName = "Z7?ENU.*",
         .setUp = file("Z7MENU.CFG"),
         .result = -1,
         .dosError = 0},
        {.name = "wildcards matching nothing",
         .fileName = "*.XYZ",
         .setUp = file("Z7MENU.CFG"),
         .result = 0,
         .dosError = 0},
        {.name = "blanks reach DOS as they are",
         .fileName = "MY MENU.CFG",
         .setUp = file("MY MENU.CFG"),
         .result = -1,
         .dosError = 0},
        {.name = "no such file: error 2 records nothing",
         .fileName = "NONE.CFG",
         .setUp = file("SUB/MENU.CFG"),
         .result = 0,
         .dosError = 0},
        {.name = "no such file in a directory",
         .fileName = "SUB\\NONE.CFG",
         .setUp = file("SUB/MENU.CFG"),
         .result = 0,
         .dosError = 0},
        {.name = "no more files: error 18",
         .fileName = "NONE.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 53,
         .findFault = DosFailure(18)},
        {.name = "a directory that does not exist",
         .fileName = "NODIR\\Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 76},
        {.name = "invalid drive: error 15",
         .fileName = "Q:\\Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 77,
         .findFault = DosFailure(15)},
        {.name = "access denied: error 5",
         .fileName = "Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 75,
         .findFault = DosFailure(5)},
        {.name = "error 32",
         .fileName = "Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 87,
         .findFault = DosFailure(32)},
        {.name = "error 34 counts as 33",
         .fileName = "Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 127,
         .findFault = DosFailure(34)},
        {.name = "error FFFFh counts as 33",
         .fileName = "Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 127,
         .findFault = DosFailure(0xFFFF)},
        {.name = "an empty name",
         .fileName = "",
         .setUp = file("Z7MENU.CFG"),
         .result = 0,
         .dosError = 64,
         .searched = false},
        {.name = "a name of 64 characters",
         .fileName = name64,
         .setUp = longFiles,
         .result = -1,
         .dosError = 0},
        {.name = "a name of 65 characters",
         .fileName = name65,
         .setUp = longFiles,
         .result = 0,
         .dosError = 64,
         .searched = false},
        {.name = "a name of 266 characters",
         .fileName = name266,
         .setUp = file("Z7MENU.CFG"),
         .result = 0,
         .dosError = 64,
         .searched = false},
        {.name = "drive not ready",
         .fileName = "A:\\Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 71,
         .findFault = Critical(2)},
        {.name = "drive not ready, DOS 2",
         .fileName = "A:\\Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 71,
         .dos = 2,
         .findFault = Critical(2)},
        {.name = "write-protected disk",
         .fileName = "A:\\Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 70,
         .findFault = Critical(0)},
        {.name = "general failure",
         .fileName = "A:\\Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 57,
         .findFault = Critical(12)},
        {.name = "critical code 13 and above",
         .fileName = "A:\\Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 127,
         .findFault = Critical(40)},
        {.name = "sharing violation, DOS 3",
         .fileName = "Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 86,
         .dos = 3,
         .findFault = Critical(12, dos::kSharingViolation)},
        {.name = "sharing violation, DOS 5",
         .fileName = "Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 86,
         .findFault = Critical(12, dos::kSharingViolation)},
        {.name = "lock violation, DOS 3",
         .fileName = "Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 85,
         .dos = 3,
         .findFault = Critical(12, dos::kLockViolation)},
        {.name = "sharing violation, DOS 2: the critical code alone",
         .fileName = "Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 57,
         .dos = 2,
         .findFault = Critical(12, dos::kSharingViolation)},
        {.name = "lock violation, DOS 2: the critical code alone",
         .fileName = "Z7MENU.CFG",
         .setUp = nothing,
         .result = 0,
         .dosError = 71,
         .dos = 2,
         .findFault = Critical(2, dos::kLockViolation)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The version is part of the machine, so it has to be chosen at boot; it decides whether
        // the handler may ask for the extended error.
        SimPc& p = Boot(
            z7test::Machine(sim::adapters::VgaColour(), emulated::MouseDriver::Present, r.dos));
        r.setUp(p);
        // A vector other than the one the machine boots with shows that FileExists puts back what
        // it found, not a fixed default.
        SetCriticalVector(kPreviousHandler);
        p.findFault = r.findFault;
        int16_t stale = 99;
        // 99 is not the expected number of any row, so a call that failed to clear the word would
        // show up in the rows that expect 0.
        toolkit::SetDosErrorCode(stale); // cleared by every call
        // Recording starts after the preparation, so the record holds the calls of FileExists
        // alone.
        p.machine().recording = true;

        toolkit::Text name = toolkit::TextOf(r.fileName);
        EXPECT_EQ(toolkit::FileExists(name), r.result);
        EXPECT_EQ(toolkit::DosErrorCode(), r.dosError);
        EXPECT_EQ(toolkit::DosErrorPending(), r.dosError ? -1 : 0);

        // A name that is empty or too long must be turned down before function 4Eh, hence the null
        // pointer in those rows.
        const emulated::CallRecord* search = FindFirstCall(p.machine());
        EXPECT_EQ(search != nullptr, r.searched);
        if (search) {
            EXPECT_EQ(search->in.cx, 0x27);
            EXPECT_EQ(search->in.buffer, toolkit::NameBuffer);
            // DOS must get the name unchanged, wildcards and blanks included, and ended by a zero
            // byte; the conversion to a string stops at that zero.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(toolkit::NameBuffer)), r.fileName);
        }
        bool critical = r.findFault && r.findFault->critical;
        // The codes are separated by blanks, so "59" can match only a whole code and not the end
        // of one and the start of the next. Function 59h exists from DOS 3 on, so under DOS 2 it
        // must not be called.
        EXPECT_EQ(DosCalls(p.machine()).find("59") != std::string::npos, critical && r.dos >= 3)
            << "extended error asked for: " << DosCalls(p.machine());
        EXPECT_EQ(CriticalVector(p), kPreviousHandler) << "previous INT 24h handler back";
        // An entry here would mean that DOS's default handler took the failure while ours should
        // have been in force.
        EXPECT_TRUE(p.defaultCriticalCodes.empty());
        // The transfer area is not put back after the call; it stays at the toolkit's own buffer.
        EXPECT_EQ(p.machine().TransferArea(), toolkit::FindBuffer);
        // The flag raised by the handler is already consumed when FileExists returns, so it cannot
        // be mistaken for a failure of the next call.
        EXPECT_EQ(toolkit::CriticalErrorSeen, 0);
    }
}

// Wildcards as DOS matches them (the table is checked in DOSBox too).
TEST_F(SimTest, FileExistsMatchesWildcardsAsDosDoes) {
    // One boot serves all the cases: they only search, so the same set of files stays on the disk
    // throughout.
    SimPc& p = Boot();
    for (const char* file : z7test::kWildcardFiles)
        p.WriteFile(file, "x");
    for (const z7test::WildcardCase& c : z7test::kWildcardCases) {
        SCOPED_TRACE(c.name);
        toolkit::Text name = toolkit::TextOf(c.name);
        EXPECT_EQ(toolkit::FileExists(name), c.found ? -1 : 0);
        // Patterns without a match must leave the word at 0 too; a miss is an answer, not an
        // error.
        EXPECT_EQ(toolkit::DosErrorCode(), 0);
    }
}

TEST_F(SimTest, FileExistsCallsDosInItsOrder) {
    struct Row {
        const char* name;
        std::string fileName;
        std::optional<Fault> findFault;
        std::string calls;
    };
    // 35h reads the old INT 24h vector, 25h installs ours, 30h asks the version, 1Ah sets the
    // transfer area, 4Eh searches and the last 25h restores the vector. The name is checked only
    // after the first four, so even an empty name needs the closing 25h.
    const Row rows[] = {
        {"a search", "Z7MENU.CFG", std::nullopt, "35 25 30 1A 4E 25"},
        {"a rejected name: no search", "", std::nullopt, "35 25 30 1A 25"},
        // The handler's own call completes inside the search.
        {"a critical error", "A:\\X", Critical(2), "35 25 30 1A 59 4E 25"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SimPc& p = Boot();
        p.findFault = r.findFault;
        p.machine().recording = true;
        toolkit::Text name = toolkit::TextOf(r.fileName);
        toolkit::FileExists(name);
        EXPECT_EQ(DosCalls(p.machine()), r.calls);
    }
}

// The vector is looked at from three sides: the set-vector calls made, the table afterwards, and
// who receives a failure once the call is over.
TEST_F(SimTest, TheHandlerIsOursOnlyDuringTheCall) {
    SimPc& p = pc();
    FarAddress before = CriticalVector(p);
    // The rest compares against this address, so the test stops here if the machine does not start
    // with DOS's own handler.
    ASSERT_EQ(before, emulated::Machine::kDosCriticalHandler);
    FarAddress ours = CriticalHandlerAddress(&toolkit::CriticalErrorHandler);
    p.machine().recording = true;
    toolkit::Text name = toolkit::TextOf("Z7MENU.CFG");
    toolkit::FileExists(name);

    std::vector<FarAddress> installed;
    for (const auto& c : p.machine().calls)
        if (c.number == kDos && c.in.ah() == dos::kSetVector) {
            EXPECT_EQ(c.in.al(), kCriticalErrorVector);
            installed.push_back(FarAddress{c.in.dx, c.in.ds});
        }
    // Exactly two changes are allowed, ours first and the old address second. A missing restore, a
    // double install or a swapped order would all make the lists differ.
    EXPECT_EQ(installed, (std::vector<FarAddress>{ours, before}));
    EXPECT_EQ(CriticalVector(p), before);
    EXPECT_EQ(toolkit::SavedCriticalHandler, before);

    // A device failure after the call reaches DOS's own handler again.
    p.findFault = Critical(2);
    // Calling INT 21h directly bypasses the guard. The name buffer still holds the name left by
    // FileExists, so the search has a valid argument.
    Registers r;
    r.ax = Word(dos::kFindFirst, 0);
    r.cx = 0x27;
    r.buffer = toolkit::NameBuffer;
    Interrupt(kDos, r);
    EXPECT_EQ(p.defaultCriticalCodes, std::vector<uint8_t>{2});
    // Had our handler run, critical code 2 would have recorded 71.
    EXPECT_EQ(toolkit::DosErrorCode(), 0) << "our handler no longer runs";
}

TEST_F(SimTest, TheErrorWordKeepsItsValueUntilTheNextTestOrSet) {
    SimPc& p = pc();
    p.findFault = DosFailure(18);
    toolkit::Text missing = toolkit::TextOf("NONE.CFG");
    EXPECT_EQ(toolkit::FileExists(missing), 0);
    EXPECT_EQ(toolkit::DosErrorCode(), 53);
    // The second read shows that reading does not clear the word.
    EXPECT_EQ(toolkit::DosErrorCode(), 53);
    int16_t code = 0;
    toolkit::SetDosErrorCode(code);
    EXPECT_EQ(toolkit::DosErrorPending(), 0);
    // A negative number counts as pending as well, since the test is for anything other than 0.
    // The last check makes sure that setting the word leaves the caller's variable alone.
    code = -5;
    toolkit::SetDosErrorCode(code);
    EXPECT_EQ(toolkit::DosErrorCode(), -5);
    EXPECT_EQ(toolkit::DosErrorPending(), -1);
    EXPECT_EQ(code, -5);
}

// The same device failure is run with and without a recovery. Registers, flag and error number
// come out alike; only the outcome tells the caller whether to leave through its failure exit.
TEST_F(SimTest, GuardedDosCallRecoversOnlyWhereARecoveryIsRegistered) {
    struct Row {
        const char* name;
        toolkit::Recovery recovery;
        toolkit::DosCallOutcome outcome;
    };
    const Row rows[] = {
        {"no recovery registered", toolkit::Recovery::None, toolkit::DosCallOutcome::Completed},
        {"failure exit registered", toolkit::Recovery::FailureExit,
         toolkit::DosCallOutcome::Recover},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SimPc& p = Boot();
        // The recovery is registered together with the handler, so this must come before the
        // guarded call and be paired with the restore at the end of the loop.
        toolkit::InstallCriticalHandler(r.recovery);
        p.findFault = Critical(2);
        Registers regs;
        regs.ax = Word(dos::kFindFirst, 0);
        regs.cx = 0x27;
        uint8_t name[] = "A:\\X";
        regs.buffer = name;
        EXPECT_EQ(toolkit::GuardedDosCall(regs), r.outcome);
        EXPECT_TRUE(regs.carry);
        EXPECT_EQ(regs.ax, dos::kFailOnCritical) << "AX as DOS left it";
        // The guarded call clears the flag in both rows, even when it reports Completed and no
        // recovery follows.
        EXPECT_EQ(toolkit::CriticalErrorSeen, 0);
        EXPECT_EQ(toolkit::DosErrorCode(), 71);

        // With nothing failing the call's own answer comes back.
        regs = Registers{};
        // The fault served the first search only, so this one reaches the disk, where the file is
        // missing. Fresh registers keep the carry flag and AX of the failed call from passing for
        // new results.
        regs.ax = Word(dos::kFindFirst, 0);
        regs.cx = 0x27;
        regs.buffer = name;
        // An ordinary DOS error is not a critical one: even with a recovery registered the outcome
        // is Completed, and the caller has to look at the carry flag and AX.
        EXPECT_EQ(toolkit::GuardedDosCall(regs), toolkit::DosCallOutcome::Completed);
        EXPECT_TRUE(regs.carry);
        EXPECT_EQ(regs.ax, dos::kFileNotFound);
        toolkit::RestoreCriticalHandler();
        EXPECT_EQ(CriticalVector(p), emulated::Machine::kDosCriticalHandler);
    }
}

TEST_F(SimTest, CriticalErrorHandlerEnablesInterruptsAndAsksToIgnore) {
    // Under DOS 2 the handler has no extended error to ask for, so the number must come from the
    // critical code alone.
    SimPc& p = Boot(z7test::Machine(sim::adapters::VgaColour(), emulated::MouseDriver::Present, 2));
    toolkit::InstallCriticalHandler(toolkit::Recovery::FailureExit);
    // With interrupts off beforehand, finding them on afterwards proves that the handler itself
    // enabled them.
    DisableInterrupts();
    // Called as a plain function, without a failing device; 0 is the INT 24h answer for "ignore".
    EXPECT_EQ(toolkit::CriticalErrorHandler(9), 0);
    EXPECT_TRUE(p.machine().InterruptsEnabled());
    // The flag is still up because no guarded call has picked it up, unlike in the tests above.
    // Code 9 translates to 27.
    EXPECT_EQ(toolkit::CriticalErrorSeen, 1);
    EXPECT_EQ(toolkit::DosErrorCode(), 27);
    toolkit::RestoreCriticalHandler();
}

// Calls the two translations directly, with no DOS call or machine involved. Codes from 19, 30 and
// 31 are the toolkit's own uses of the DOS table.
TEST(DosErrorTables, IndexesAboveTheLastCountAsTheLast) {
    struct Row {
        const char* name;
        bool critical;
        uint16_t code;
        int16_t number;
    };
    // The two entries treat large codes differently. A DOS code is compared as a whole word, so
    // 256 gives the last entry, 127, and not entry 0. A critical code loses its high byte first,
    // so 0107h is code 7 and gives 72.
    const Row rows[] = {
        {"DOS 0: no error", false, 0, 0},
        {"DOS 2", false, 2, 53},
        {"toolkit 19: bad file name", false, 19, 64},
        {"toolkit 30: lock violation", false, 30, 85},
        {"toolkit 31: sharing violation", false, 31, 86},
        {"DOS 33", false, 33, 127},
        {"DOS 34", false, 34, 127},
        {"DOS 256", false, 256, 127},
        {"critical 2: drive not ready", true, 2, 71},
        {"critical 9: out of paper", true, 9, 27},
        {"critical 10: write fault", true, 10, 25},
        {"critical 13", true, 13, 127},
        {"critical 14", true, 14, 127},
        {"critical: only the low byte", true, 0x0107, 72},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.critical)
            toolkit::SetErrorFromCritical(r.code);
        else
            toolkit::SetErrorFromDos(r.code);
        EXPECT_EQ(toolkit::DosErrorCode(), r.number);
    }
    // No fixture stands behind this test, so it clears the error state itself.
    toolkit::ResetDosErrorState();
}

TEST(DosErrorTables, NameToAsciizTakesOneToSixtyFourBytes) {
    const std::string name64(64, 'x');
    toolkit::AsciizName done = toolkit::NameToAsciiz(toolkit::TextOf(name64));
    // Stops the test if the name was refused, because the next line reads through the pointer.
    ASSERT_EQ(done.name, toolkit::NameBuffer);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(done.name)), name64);
    // The lengths lie just outside both limits, and 300 is 44 modulo 256, which a length cut to
    // one byte would let through.
    for (size_t length : {size_t{0}, size_t{65}, size_t{300}}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'y');
        toolkit::AsciizName failed = toolkit::NameToAsciiz(toolkit::TextOf(name));
        EXPECT_EQ(failed.name, nullptr);
        // 19 is an index into the DOS error table, where it becomes 64, the number FileExists
        // records for a bad name.
        EXPECT_EQ(failed.errorCode, 19);
    }
}

} // namespace
