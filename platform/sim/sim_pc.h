// The simulated PC of the tests: any adapter, DOS version and mouse driver,
// a real temporary directory as the disk, injected faults, scripted keys,
// mouse and ticks, and a record of what the program did.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/emulated/keystroke.h"
#include "platform/emulated/machine.h"

namespace platform::sim {

using emulated::AdapterProfile;
using emulated::DosResult;
using emulated::Machine;
using emulated::MachineConfig;
using emulated::MouseDriver;

// The adapters of the display-type table, in their usual modes.
namespace adapters {
AdapterProfile Monochrome();                        // MDA: no VGA or EGA BIOS
AdapterProfile Hercules();                          // as the MDA; 3BAh bit 7 toggles
AdapterProfile Cga();                               // colour controller, no VGA or EGA BIOS
AdapterProfile Ega(uint8_t mode, uint8_t switches); // mode 0 colour, 1 monochrome
AdapterProfile Mcga(uint8_t combinationCode);       // 0Ah, 0Bh or 0Ch
AdapterProfile VgaColour();                         // colour monitor, colour text mode
AdapterProfile VgaColourInMonoMode();               // colour monitor, monochrome text mode
AdapterProfile VgaMono();                           // analog monochrome monitor, colour mode
AdapterProfile VgaMonoInMonoMode();                 // analog monochrome monitor, mono mode
} // namespace adapters

struct SimConfig {
    MachineConfig machine;
    // Port 3BAh: bit 7 changes from the n-th read on (0: never).
    int herculesToggleAfter = 0;
    // Port 3DAh: bit 0 stays low, then high, this many reads each.
    int retraceHalfPeriod = 2;
    uint32_t startTicks = 0;
    // The clock also runs while the program waits in a loop on it: one tick
    // each this many reads of the tick count with no interrupt call between
    // (0: only the script moves it).
    uint32_t clockReadsPerTick = 64;
    bool inputIsDevice = true; // standard input and output not redirected
    bool outputIsDevice = true;
};

using KeyAction = emulated::Keystroke;
struct MouseAction {
    uint16_t buttons = 0;
    uint16_t x = 0;
    uint16_t y = 0;
};
struct TickAction {
    uint32_t ticks = 0;
};
// Input that arrives at once: the keys all wait in the buffer, and the
// mouse changes in the driver, at the program's next look.
struct TypeAheadAction {
    std::vector<KeyAction> keys;
    std::vector<MouseAction> mouse;
};
// A break (Ctrl-Break), which the PC reports as DOS does, through the
// handler in the INT 23h vector.
struct BreakAction {};
using Action = std::variant<KeyAction, MouseAction, TickAction, TypeAheadAction, BreakAction>;

// A fault to inject into the next host service of a kind.
struct Fault {
    uint16_t error = 0;              // DOS error code, or
    std::optional<uint8_t> critical; // a critical error with this code
    uint16_t extendedError = 0;      // e.g. 20h sharing, 21h lock violation
    int after = 0;                   // let this many calls succeed first
};

struct PortRead {
    uint16_t port = 0;
    uint8_t value = 0;
    bool interruptsEnabled = true;
    // Stores recorded before this read (Machine::recording), which puts the
    // reads and the stores in one order.
    size_t storesBefore = 0;
};

// The BIOS cursor of the active page, 1-based.
struct CursorPlace {
    int row = 0;
    int column = 0;
    bool operator==(const CursorPlace&) const = default;
};

struct ExecRecord {
    std::string program;
    std::string tail; // the text between the count byte and the CR
};

// The program ended (INT 21h AH=4Ch).
struct ProgramEnded {
    uint8_t status = 0;
};
// The program waits for input that the script no longer has.
struct ScriptExhausted {};

struct RunResult {
    bool ended = false; // false: the script ran out while the program waited
    uint8_t status = 0;
};

class SimPc : public emulated::Host {
public:
    explicit SimPc(const SimConfig& config = {});
    ~SimPc() override;

    Machine& machine() { return machine_; }

    // Runs `body` (a routine, or the whole program) on this PC until it
    // returns, the program ends, or the script runs out.
    RunResult Run(const std::function<void()>& body);

    // Script.
    SimPc& Key(uint8_t character, uint8_t scanCode = 0);
    SimPc& ExtendedKey(uint8_t scanCode) { return Key(0, scanCode); }
    SimPc& TypeAhead(std::vector<KeyAction> keys, std::vector<MouseAction> mouse = {});
    SimPc& Mouse(uint16_t buttons, uint16_t x, uint16_t y);
    // The mouse at text cell (row, column), 8 x 8 pixels a cell.
    SimPc& MouseAtCell(uint16_t buttons, uint16_t row, uint16_t column);
    SimPc& Ticks(uint32_t ticks);
    SimPc& Break();
    std::deque<Action>& script() { return script_; }

    // Disk: a fresh temporary directory, removed at the end.
    const std::filesystem::path& disk() const { return disk_; }
    void WriteFile(const std::string& name, const std::string& bytes);
    std::string ReadFile(const std::string& name) const;
    // DOS attributes of a file on the disk (1 read-only, 2 hidden, 4 system,
    // 20h archive); a hidden or system file is found only by a search whose
    // attribute mask has those bits too.
    void SetAttributes(const std::string& name, uint8_t attributes);
    std::optional<Fault> findFault, openFault, readFault, closeFault;
    std::optional<uint16_t> execError;
    // Runs in place of the interpreter (for commands that change the disk).
    std::function<void(const ExecRecord&)> onExec;

    // Record.
    std::vector<PortRead> portReads;
    std::vector<ExecRecord> execs;
    std::vector<uint8_t> defaultCriticalCodes; // DOS's own prompt would have shown
    std::string standardOutput;
    int bells = 0;
    int flushes = 0;
    std::vector<uint32_t> flushTicks; // the tick count at each flush
    int idles = 0;
    std::vector<CursorPlace> cursorsAtIdle; // where the cursor stood at each wait

    // The text page as 25 numbered rows of glyphs, and its attributes as
    // two hexadecimal digits a cell.
    std::string ScreenText(uint8_t page = 0);
    std::string AttributeText(uint8_t page = 0);
    std::string Row(int row, uint8_t page = 0); // 1-based, 80 glyphs
    uint8_t CharAt(int row, int column, uint8_t page = 0);
    uint8_t AttrAt(int row, int column, uint8_t page = 0);

    // Host.
    uint8_t ReadPort(uint16_t port) override;
    void Idle() override;
    void UpdateClock() override;
    void Bell() override { ++bells; }
    void WriteStandardOutput(uint8_t c) override { standardOutput += static_cast<char>(c); }
    void DiscardTypedAhead() override {
        ++flushes;
        flushTicks.push_back(machine_.Ticks());
    }
    bool IsCharacterDevice(uint16_t handle) override;
    DosResult FindFirst(const char* name, uint16_t attributes) override;
    DosResult Open(const char* name, uint8_t mode) override;
    DosResult Read(uint16_t handle, uint8_t* buffer, uint16_t count) override;
    DosResult Close(uint16_t handle) override;
    DosResult Exec(const char* program, const uint8_t* tail) override;
    emulated::CriticalAction DefaultCriticalHandler(uint8_t code) override;
    [[noreturn]] void Terminate(uint8_t status) override;

private:
    std::optional<DosResult> Inject(std::optional<Fault>& fault);
    // The disk path a DOS name stands for; the last part found too unless
    // `keepLast`.
    std::filesystem::path Resolve(const std::string& dosName, bool keepLast,
                                  bool& pathMissing) const;

    SimConfig config_;
    Machine machine_;
    std::deque<Action> script_;
    std::filesystem::path disk_;
    int monoReads_ = 0;
    int colourReads_ = 0;
    std::map<uint16_t, std::string> openFiles_; // handle -> contents
    std::map<std::filesystem::path, uint8_t> attributes_;
    std::map<uint16_t, size_t> positions_;
    uint16_t nextHandle_ = 5;
};

} // namespace platform::sim
