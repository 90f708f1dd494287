// PCTEST.COM: the DOS PC's platform layer checked on a real DOS (DOSBox).
// The test run starts it as "PCTEST Hello  World" after "KEYS 1F73 011B",
// in a folder that holds PCTEST.COM. Every check writes one line to
// RESULT.TXT: "ok <name>" or "FAIL <name>: <detail>", then "done". Last,
// it sets a break handler of its own, fills the screen, shows the mouse
// pointer and raises INT 23h (Ctrl-Break): the handler writes the report
// and returns, and the program ends with status 0, the pointer hidden and
// the screen as the program left it.
#include <cstring>
#include <string_view>

#include "platform/dos/dos_pc.h"
#include "platform/pc.h"
#include "platform/services.h"
#include "result_file.h"
#include "toolkit/dos/dos_error.h"

// Drives the platform layer through real interrupts and collects one text line per check in a
// shared buffer. Each check group loads a Registers block, raises an interrupt and compares what
// comes back, or reads memory and ports directly. The critical-error checks instead go through
// RaiseBlock, which holds a full register set before and after the call. The order of the groups
// matters: the start-up's INT 24h vector is read before it is replaced, and the report is only
// written from the break handler at the very end.
struct RaiseBlock {
    uint16_t ax, bx, cx, dx, si, di, bp, ds, es, ss, sp, flags;
};

extern "C" {
void z7test_raise_critical(const RaiseBlock* in, RaiseBlock* out);
extern char _start[];
extern char z7_fail_entry[];
extern char z7_handler_stack_top[];
}

namespace {

using namespace platform;
using dospc::Offset;
using dospc::ProgramSegment;

// Bit 9 of the processor's flags, which CLI clears and STI sets.
constexpr uint16_t kInterruptFlag = 0x0200;

// Append drops whatever no longer fits, so an overlong report loses its last line instead of
// overrunning the buffer.
char report[4096];
uint16_t reportLength = 0;
int failures = 0;
// RaiseCritical sets this around its own checks and empties it again, so the same check names can
// be told apart for each handler.
std::string_view scope; // what the checks are about, put before their names

void Append(std::string_view s) {
    for (char c : s)
        if (reportLength < sizeof report)
            report[reportLength++] = c;
}

// Fills four digits from the right, taking the low four bits each time: 1F73 yields 3, 7, F, 1.
// Leading zeros stay, so 2 is written as 0002.
void AppendHex(uint16_t value) {
    char digits[5] = {};
    for (int i = 3; i >= 0; --i, value = static_cast<uint16_t>(value >> 4))
        digits[i] = "0123456789ABCDEF"[value & 15];
    Append(std::string_view(digits, 4));
}

void AppendName(std::string_view name) {
    if (!scope.empty()) {
        Append(scope);
        Append(" handler: ");
    }
    Append(name);
}

// Counts failures as well as writing the line, because WriteReport picks the closing word from
// that count.
void Check(std::string_view name, bool ok, std::string_view detail = {}) {
    Append(ok ? "ok " : "FAIL ");
    AppendName(name);
    if (!ok) {
        ++failures;
        Append(": ");
        Append(detail);
    }
    Append("\r\n");
}

// Like Check, with the value seen and the one expected in the detail.
void CheckValue(std::string_view name, uint16_t seen, uint16_t expected) {
    // A match goes through Check for its ok line. A mismatch is written and counted here, as in
    // "FAIL read key: 011B instead of 1F73".
    if (seen == expected) {
        Check(name, true);
        return;
    }
    Append("FAIL ");
    AppendName(name);
    Append(": ");
    AppendHex(seen);
    Append(" instead of ");
    AppendHex(expected);
    Append("\r\n");
    ++failures;
}

// Only prepares the registers, with the function in AH. The caller fills in the rest and raises
// the interrupt itself.
Registers Dos(uint8_t function, uint8_t al = 0) {
    Registers r;
    r.ax = Word(function, al);
    return r;
}

uint16_t Flags() {
    uint16_t flags;
    asm volatile("pushf\n\tpop %0" : "=r"(flags)::"memory");
    return flags;
}

void CheckDosCalls() {
    Registers r = Dos(dos::kGetVersion);
    Interrupt(kDos, r);
    Check("version", r.al() >= 3 && !r.carry);

    // DOS takes the name as a zero-terminated string, which the array's closing NUL supplies.
    static char missing[] = "NOSUCH.XYZ";
    r = Dos(dos::kOpen, 0);
    r.buffer = missing;
    Interrupt(kDos, r);
    Check("a failed open sets the carry", r.carry);
    CheckValue("its error code comes back in AX", r.ax, dos::kFileNotFound);

    static char self[] = "PCTEST.COM";
    static uint8_t head[16];
    r = Dos(dos::kOpen, 0);
    r.buffer = self;
    Interrupt(kDos, r);
    Check("open clears the carry", !r.carry);
    // The handle must be saved now, since r is rebuilt for the next call.
    uint16_t handle = r.ax;
    r = Dos(dos::kRead);
    r.bx = handle;
    r.cx = sizeof head;
    r.buffer = head;
    Interrupt(kDos, r);
    CheckValue("read through the buffer in DS:DX", r.ax, sizeof head);
    // A .COM file has no header and is loaded byte for byte, so its first 16 bytes on disk equal
    // the memory at _start.
    Check("the bytes read are the program's own", std::memcmp(head, _start, sizeof head) == 0);
    r = Dos(dos::kClose);
    r.bx = handle;
    Interrupt(kDos, r);
    Check("close", !r.carry);

    // DOS returns the vector in ES:BX. This has to run before CheckCriticalEntry installs other
    // handlers.
    r = Dos(dos::kGetVector, kCriticalErrorVector);
    Interrupt(kDos, r);
    CheckValue("ES out: the start-up's critical-error handler", r.es, ProgramSegment());
    CheckValue("BX out: the start-up's critical-error handler", r.bx, Offset(z7_fail_entry));
}

// Needs exactly the two typed-ahead keys, in order. Key status leaves a key in the buffer and read
// key removes it, so the same key is seen twice before the second one. Read key waits when the
// buffer is empty, so a missing key would stall the program here.
void CheckKeyboard() {
    Registers r;
    r.ax = Word(keyboard::kKeyStatus, 0);
    Interrupt(kKeyboardBios, r);
    Check("key status with a key waiting clears ZF", !r.zero);
    CheckValue("key status shows the key", r.ax, 0x1F73);
    r.ax = Word(keyboard::kReadKey, 0);
    Interrupt(kKeyboardBios, r);
    CheckValue("read key", r.ax, 0x1F73);
    r.ax = Word(keyboard::kReadKey, 0);
    Interrupt(kKeyboardBios, r);
    CheckValue("read the second key", r.ax, 0x011B);
    r.ax = Word(keyboard::kKeyStatus, 0);
    Interrupt(kKeyboardBios, r);
    Check("key status with the buffer empty sets ZF", r.zero);
}

void CheckMemory() {
    CheckValue("BIOS data area: 80 columns", PeekByte(kBiosDataSegment, kScreenColumns), 80);
    uint16_t controller = PeekWord(kBiosDataSegment, kCrtController);
    Check("BIOS data area: a CRT controller port", controller == 0x3B4 || controller == 0x3D4);
    uint16_t video = controller == 0x3B4 ? kMonochromeSegment : kColourSegment;
    // Offset 3998 is the last cell of an 80 by 25 screen: (24 * 80 + 79) * 2. The low byte is the
    // character, the high byte the attribute.
    PokeWord(video, 3998, 0x1F41);
    CheckValue("poke and peek a word of video memory", PeekWord(video, 3998), 0x1F41);
    // The odd address holds the word's high byte, so 1F41 becomes 2E41 and the character 41 stays.
    PokeByte(video, 3999, 0x2E);
    CheckValue("poke a byte, peek the word", PeekWord(video, 3998), 0x2E41);
    CheckValue("peek a byte", PeekByte(video, 3999), 0x2E);
    // Leaves a blank in light grey on black in the cell used for the test.
    PokeWord(video, 3998, 0x0720);

    Registers r = Dos(dos::kGetPsp);
    Interrupt(kDos, r);
    uint16_t psp = r.bx;
    CheckValue("the program segment prefix is the program's segment", psp, ProgramSegment());
    constexpr std::string_view kTail = " Hello  World\r";
    // The length byte leaves out the closing carriage return: 13 for the 14 characters of kTail.
    // The two inner spaces show that the tail was not split or squeezed.
    bool same = PeekByte(psp, dos::kPspTail) == kTail.size() - 1;
    for (uint16_t i = 0; i < kTail.size(); ++i)
        same = same && PeekByte(psp, static_cast<uint16_t>(dos::kPspTail + 1 + i)) ==
                           static_cast<uint8_t>(kTail[i]);
    Check("the command tail stays where DOS put it", same);

    uint16_t environment = PeekWord(psp, dos::kPspEnvironment);
    constexpr std::string_view kComspec = "COMSPEC=";
    bool found = false;
    // The environment is a run of zero-terminated strings closed by an empty one, so a zero at the
    // start of a string ends the search. The 4096 limit is tested only between strings.
    for (uint16_t at = 0; at < 4096 && PeekByte(environment, at) != 0 && !found;) {
        uint16_t i = 0;
        while (i < kComspec.size() && PeekByte(environment, static_cast<uint16_t>(at + i)) ==
                                          static_cast<uint8_t>(kComspec[i]))
            ++i;
        // Only a full match from the start of a string counts; the name inside another variable's
        // value does not.
        found = i == kComspec.size();
        while (PeekByte(environment, at) != 0)
            ++at;
        // Steps over the terminating zero to the next string.
        ++at;
    }
    Check("the environment holds COMSPEC", found);
}

void CheckProcessor() {
    // Each state is captured in a variable first, so interrupts are on again before Check does any
    // work.
    DisableInterrupts();
    bool off = (Flags() & kInterruptFlag) == 0;
    EnableInterrupts();
    bool on = (Flags() & kInterruptFlag) != 0;
    Check("CLI and STI", off && on);

    uint16_t port = PeekWord(kBiosDataSegment, kCrtController) == 0x3B4 ? kMonochromeStatusPort
                                                                        : kColourStatusPort;
    uint8_t bit = port == kMonochromeStatusPort ? 0x80 : 0x01;
    bool set = false, clear = false;
    // Each reading marks one of the two flags, and the loop ends once both levels were seen. The
    // count bounds the wait if the bit never changes.
    for (long i = 0; i < 200000 && !(set && clear); ++i)
        (ReadPort(port) & bit ? set : clear) = true;
    Check("the status port's retrace bit changes", set && clear);

    static char buffer[16];
    std::memcpy(buffer, "ABCDEFGHIJ", 10);
    // Copying upward from the first byte would reread bytes already overwritten and give
    // ABABABABIJ.
    std::memmove(buffer + 2, buffer, 6);
    Check("memmove to a higher overlapping address", std::memcmp(buffer, "ABABCDEFIJ", 10) == 0);
    // Here the source lies above the target, so a copy from the last byte down would spoil it.
    // BCDEF moves to the front and DEFIJ stays.
    std::memmove(buffer, buffer + 3, 5);
    Check("memmove to a lower overlapping address", std::memcmp(buffer, "BCDEFDEFIJ", 10) == 0);
    std::memset(buffer + 1, '*', 3);
    Check("memset", std::memcmp(buffer, "B***FDEFIJ", 10) == 0);
    // As signed characters 80 would be negative and sort below 01.
    Check("memcmp orders by unsigned bytes", std::memcmp("\x80", "\x01", 1) > 0);
}

// A critical-error handler that records what it saw.
struct Seen {
    uint8_t code;
    uint16_t ds, ss;
    // All 32 bits are kept, so a stray upper half of ESP fails the range check against the 16-bit
    // stack top.
    uint32_t esp;
} seen;

uint8_t RecordingHandler(uint8_t code) {
    seen.code = code;
    asm volatile("mov %%ds, %0\n\tmov %%ss, %1\n\tmovl %%esp, %2"
                 : "=r"(seen.ds), "=r"(seen.ss), "=r"(seen.esp));
    // The answer differs from the code passed in, so an AL that merely kept the input cannot pass:
    // 07 gives 5D.
    return static_cast<uint8_t>(code ^ 0x5A);
}

uint8_t dosStack[512];

void SetCriticalVector(FarAddress address) {
    Registers r = Dos(dos::kSetVector, kCriticalErrorVector);
    r.ds = address.segment;
    r.dx = address.offset;
    Interrupt(kDos, r);
}

// INT 24h as DOS raises it: its own segments and stack, the code in DI.
RaiseBlock RaiseCritical(std::string_view handler, uint16_t di) {
    uint16_t ours = ProgramSegment();
    // Rounds the array's address up to a paragraph: offset 1234 gives 124 paragraphs, or 1240.
    // That skips at most 15 bytes, and with SP at 01C0 (448) the stack top still lies within the
    // 512 bytes.
    uint16_t stack = static_cast<uint16_t>(ours + (Offset(dosStack) + 15) / 16);
    // The general registers hold distinct values, so a swapped or lost one shows up. AL starts at
    // 0 and carries the handler's answer back.
    RaiseBlock in{0x1A00, 0x1111, 0x2222, 0x3333, 0x4444, di,
                  0x5555, 0x0040, 0xB800, stack,  0x01C0, 0};
    RaiseBlock out{};
    z7test_raise_critical(&in, &out);
    scope = handler;
    Check("INT 24h keeps BX CX DX SI DI BP", out.bx == in.bx && out.cx == in.cx &&
                                                 out.dx == in.dx && out.si == in.si &&
                                                 out.di == in.di && out.bp == in.bp);
    Check("INT 24h keeps DS ES SS SP",
          out.ds == in.ds && out.es == in.es && out.ss == in.ss && out.sp == in.sp);
    CheckValue("INT 24h keeps AH", High(out.ax), 0x1A);
    scope = {};
    return out;
}

void CheckCriticalEntry() {
    FarAddress start{Offset(z7_fail_entry), ProgramSegment()};

    FarAddress recording = CriticalHandlerAddress(&RecordingHandler);
    CheckValue("the entry is in the program's segment", recording.segment, ProgramSegment());
    Check("the same handler gets the same entry",
          CriticalHandlerAddress(&RecordingHandler) == recording);
    SetCriticalVector(recording);
    // The high byte 0C must not reach the handler; only 07 is the error code.
    RaiseBlock out = RaiseCritical("recording", 0x0C07);
    CheckValue("the handler gets DI's low byte", seen.code, 0x07);
    CheckValue("AL comes back from the handler", Low(out.ax), 0x07 ^ 0x5A);
    Check("the handler runs with our DS and SS",
          seen.ds == ProgramSegment() && seen.ss == ProgramSegment());
    uint32_t top = Offset(z7_handler_stack_top);
    Check("the handler runs on a stack of ours", seen.esp < top && seen.esp > top - 1024);

    // The toolkit's handler, as FileExists installs it: a drive that is
    // not ready records 71 and answers ignore.
    toolkit::InstallCriticalHandler(toolkit::Recovery::None);
    out = RaiseCritical("toolkit", 0x0002);
    CheckValue("the toolkit's handler answers ignore", Low(out.ax), 0);
    CheckValue("the toolkit's handler records Disk not ready", toolkit::DosError, 71);
    CheckValue("the toolkit's handler marks the error seen", toolkit::CriticalErrorSeen, 1);
    // The recording handler was in the vector at the time of the install, so that is the one
    // expected back.
    toolkit::RestoreCriticalHandler();
    Registers r = Dos(dos::kGetVector, kCriticalErrorVector);
    Interrupt(kDos, r);
    Check("the handler before it is back", FarAddress{r.bx, r.es} == recording);

    // Tests the start-up's handler and also leaves it in place for the checks that follow.
    SetCriticalVector(start);
    out = RaiseCritical("start-up", 0x0002);
    CheckValue("the start-up's handler answers fail", Low(out.ax), 3);
}

void CheckExec() {
    static char program[] = "Z:\\COMMAND.COM";
    static uint8_t tail[] = "\x1B/C ECHO exec ran>EXEC.TXT\r";
    Registers r = Dos(dos::kExec, 0);
    r.buffer = program;
    r.extra = tail;
    Interrupt(kDos, r);
    Check("EXEC runs the interpreter", !r.carry);
    static char name[] = "EXEC.TXT";
    static char text[16];
    r = Dos(dos::kOpen, 0);
    r.buffer = name;
    Interrupt(kDos, r);
    uint16_t handle = r.ax;
    // Kept because r is reused. If the open failed, this makes the check fail whatever the read
    // did.
    bool opened = !r.carry;
    r = Dos(dos::kRead);
    r.bx = handle;
    r.cx = sizeof text;
    r.buffer = text;
    Interrupt(kDos, r);
    // Compares only the eight characters of the text, not the line end ECHO adds.
    Check("the command ran with its tail", opened && std::memcmp(text, "exec ran", 8) == 0);
    r = Dos(dos::kClose);
    r.bx = handle;
    Interrupt(kDos, r);

    // One count byte, 127 characters and the carriage return make 129 bytes.
    static uint8_t longTail[129];
    longTail[0] = 127;
    std::memset(longTail + 1, 'A', 127);
    longTail[128] = '\r';
    r = Dos(dos::kExec, 0);
    r.buffer = program;
    r.extra = longTail;
    Interrupt(kDos, r);
    Check("EXEC refuses a tail of 127 characters", r.carry);
    CheckValue("with an error that is not Out of memory", r.ax, dospc::kTailTooLong);
}

void WriteReport() {
    Append(failures ? "failed\r\n" : "done\r\n");
    static char name[] = "RESULT.TXT";
    z7dos::WriteResultFile(name, report, reportLength);
}

void BreakHandler() {
    // Must come before WriteReport, or this line would miss the file. If the handler is never
    // called, no RESULT.TXT is written at all.
    Check("break: the handler in the INT 23h vector called", true);
    WriteReport();
}

void SetBreakHandler() {
    FarAddress ours = BreakHandlerAddress(&BreakHandler);
    Check("break: a handler keeps its address", BreakHandlerAddress(&BreakHandler) == ours);
    Registers r;
    r.ax = Word(dos::kSetVector, kBreakVector);
    r.ds = ours.segment;
    r.dx = ours.offset;
    Interrupt(kDos, r);
}

} // namespace

void platform::dospc::Program() {
    CheckDosCalls();
    CheckKeyboard();
    CheckMemory();
    CheckProcessor();
    CheckCriticalEntry();
    CheckExec();
    SetBreakHandler();

    uint16_t video =
        PeekWord(kBiosDataSegment, kCrtController) == 0x3B4 ? kMonochromeSegment : kColourSegment;
    // Fills all 80 * 25 cells with X (58) in attribute 1F, a background on which any leftover of
    // the pointer would stand out.
    for (uint16_t cell = 0; cell < 2000; ++cell)
        PokeWord(video, static_cast<uint16_t>(cell * 2), 0x1F58);
    // With the pointer shown, the end leaves no trace of it on the screen.
    Registers m;
    // Reset leaves the pointer hidden, so a single show is enough to bring it up.
    m.ax = mouse::kReset;
    Interrupt(kMouseDriver, m);
    m.ax = mouse::kShow;
    Interrupt(kMouseDriver, m);
    // Raises the break directly instead of waiting for a key. Were control to come back, the
    // differing exit status 55 hex would reveal it.
    asm volatile("int $0x23");
    // Not reached: the program ends after the break handler.
    Terminate(0x55);
}
