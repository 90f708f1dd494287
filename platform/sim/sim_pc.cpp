/*
 * Plays a PC for tests: the Machine, which holds the emulated memory, calls back into this object
 * for ports, waits, the clock, and file and program services. A test queues actions and faults,
 * then passes the code under test to Run; each wait takes one action from the front of the script
 * and feeds it to the machine. Files live in a private temporary directory, with open ones held in
 * memory. Two exceptions, thrown by Terminate and by a wait with an empty script, unwind back to
 * Run, which turns them into a result.
 */
#include "platform/sim/sim_pc.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/emulated/adapter_profiles.h"
#include "platform/emulated/dos_name_resolver.h"
#include "platform/emulated/dos_names.h"
#include "platform/emulated/page_picture.h"
#include "platform/emulated/regular_file.h"
#include "platform/services.h"

namespace platform::sim {

namespace fs = std::filesystem;

namespace adapters {
using emulated::PlainAdapter;
using emulated::TextMode;
using emulated::Vga;
using emulated::VgaMonitor;

AdapterProfile Monochrome() {
    return PlainAdapter(TextMode::Monochrome);
}
AdapterProfile Hercules() {
    return PlainAdapter(TextMode::Monochrome);
}
AdapterProfile Cga() {
    return PlainAdapter(TextMode::Colour);
}
AdapterProfile Ega(uint8_t mode, uint8_t switches) {
    AdapterProfile a = PlainAdapter(mode ? TextMode::Monochrome : TextMode::Colour);
    a.ega = emulated::EgaInformation{mode, switches};
    return a;
}
AdapterProfile Mcga(uint8_t combinationCode) {
    AdapterProfile a = PlainAdapter(TextMode::Colour);
    a.combinationCode = combinationCode;
    return a;
}
AdapterProfile VgaColour() {
    return Vga(VgaMonitor::Colour, TextMode::Colour);
}
AdapterProfile VgaColourInMonoMode() {
    return Vga(VgaMonitor::Colour, TextMode::Monochrome);
}
AdapterProfile VgaMono() {
    return Vga(VgaMonitor::Monochrome, TextMode::Colour);
}
AdapterProfile VgaMonoInMonoMode() {
    return Vga(VgaMonitor::Monochrome, TextMode::Monochrome);
}
} // namespace adapters

namespace {
fs::path MakeTempDirectory() {
    std::string pattern = (fs::temp_directory_path() / "z7sim-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the returned pattern is the name of the directory just
    // made.
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}
} // namespace

// Members are built in the order the class declares them, so machine_ receives this host before
// script_ and disk_ exist; its constructor must not call services that use them.
SimPc::SimPc(const SimConfig& config)
    : config_(config), machine_(*this, config.machine), disk_(MakeTempDirectory()) {
    machine_.SetTicks(config.startTicks);
}

SimPc::~SimPc() {
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(disk_, ec);
}

// A body that returns and one that runs out of script give the same result; only ProgramEnded sets
// `ended` and carries a status. Other exceptions pass through to the caller.
RunResult SimPc::Run(const std::function<void()>& body) {
    try {
        body();
        return RunResult{false, 0};
    } catch (const ProgramEnded& end) {
        return RunResult{true, end.status};
    } catch (const ScriptExhausted&) {
        return RunResult{false, 0};
    }
}

SimPc& SimPc::Key(uint8_t character, uint8_t scanCode) {
    script_.push_back(KeyAction{character, scanCode});
    return *this;
}

SimPc& SimPc::TypeAhead(std::vector<KeyAction> keys, std::vector<MouseAction> mouse) {
    script_.push_back(TypeAheadAction{std::move(keys), std::move(mouse)});
    return *this;
}

SimPc& SimPc::Mouse(uint16_t buttons, uint16_t x, uint16_t y) {
    script_.push_back(MouseAction{buttons, x, y});
    return *this;
}

SimPc& SimPc::MouseAtCell(uint16_t buttons, uint16_t row, uint16_t column) {
    // Cells count from 1 and pixels from 0: row 25, column 80 becomes x 632, y 192. A row or
    // column of 0 would wrap to 65528.
    return Mouse(buttons, static_cast<uint16_t>((column - 1) * 8),
                 static_cast<uint16_t>((row - 1) * 8));
}

SimPc& SimPc::Ticks(uint32_t ticks) {
    script_.push_back(TickAction{ticks});
    return *this;
}

SimPc& SimPc::Break() {
    script_.push_back(BreakAction{});
    return *this;
}

void SimPc::WriteFile(const std::string& name, const std::string& bytes) {
    fs::path path = disk_ / name;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the program can open the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

void SimPc::SetAttributes(const std::string& name, uint8_t attributes) {
    // FindFirst looks entries up by the same normalized path, so both sides must normalize alike.
    attributes_[(disk_ / name).lexically_normal()] = attributes;
}

std::string SimPc::ReadFile(const std::string& name) const {
    std::ifstream in(disk_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

uint8_t SimPc::ReadPort(uint16_t port) {
    uint8_t value = 0xFF;
    if (port == kMonochromeStatusPort) {
        ++monoReads_;
        // With herculesToggleAfter at 3, reads one to three give 00h and the fourth and later give
        // 80h.
        bool toggled = config_.herculesToggleAfter > 0 && monoReads_ > config_.herculesToggleAfter;
        value = toggled ? 0x80 : 0x00;
    } else if (port == kColourStatusPort) {
        int half = std::max(1, config_.retraceHalfPeriod);
        // A half period of 2 gives 0, 0, 1, 1, 0, 0 and so on; the minimum of 1 above prevents a
        // division by zero.
        value = static_cast<uint8_t>((colourReads_ / half) % 2);
        ++colourReads_;
    }
    portReads.push_back(
        PortRead{port, value, machine_.InterruptsEnabled(), machine_.stores.size()});
    return value;
}

void SimPc::Idle() {
    ++idles;
    uint8_t page = machine_.ActivePage();
    // Recorded before the script is checked, so the wait that ends the run is in the list too.
    // BIOS positions count from 0, hence the added 1.
    cursorsAtIdle.push_back({machine_.CursorRow(page) + 1, machine_.CursorColumn(page) + 1});
    if (script_.empty())
        throw ScriptExhausted{};
    // The action is copied and removed before it is played, so the pointers below stay valid and
    // an exception on the way cannot leave it to be played twice.
    Action action = script_.front();
    script_.pop_front();
    if (auto* key = std::get_if<KeyAction>(&action)) {
        machine_.PushKey(key->character, key->scanCode);
    } else if (auto* mouse = std::get_if<MouseAction>(&action)) {
        machine_.Mouse().pending.push_back(
            emulated::MouseEvent{mouse->buttons, mouse->x, mouse->y});
    } else if (auto* ticks = std::get_if<TickAction>(&action)) {
        machine_.SetTicks(machine_.Ticks() + ticks->ticks);
    } else if (auto* typed = std::get_if<TypeAheadAction>(&action)) {
        for (const KeyAction& k : typed->keys)
            machine_.PushKey(k.character, k.scanCode);
        for (const MouseAction& m : typed->mouse)
            machine_.Mouse().pending.push_back(emulated::MouseEvent{m.buttons, m.x, m.y});
    } else if (std::holds_alternative<BreakAction>(action)) {
        machine_.Break();
    }
}

void SimPc::UpdateClock() {
    uint32_t reads = machine_.ClockReadsSinceCall();
    // At 64, the clock moves on when the count is 64, 128 and so on. Zero is tested first because
    // it cannot be a divisor.
    if (config_.clockReadsPerTick != 0 && reads % config_.clockReadsPerTick == 0)
        machine_.SetTicks(machine_.Ticks() + 1);
}

bool SimPc::IsCharacterDevice(uint16_t handle) {
    if (handle == 0)
        return config_.inputIsDevice;
    if (handle == 1 || handle == 2)
        return config_.outputIsDevice;
    return false;
}

// Works on the caller's own fault, so the countdown lasts between calls: with `after` at 2, two
// calls go through and the third fails. The fault is then cleared and strikes once. Services ask
// here first, so a call that fails for its own reasons also counts down.
std::optional<DosResult> SimPc::Inject(std::optional<Fault>& fault) {
    if (!fault)
        return std::nullopt;
    if (fault->after > 0) {
        --fault->after;
        return std::nullopt;
    }
    DosResult result;
    result.error = fault->error;
    result.critical = fault->critical;
    result.extendedError = fault->extendedError;
    fault.reset();
    return result;
}

fs::path SimPc::Resolve(const std::string& dosName, bool keepLast, bool& pathMissing) const {
    // The disk is the whole drive: a rooted name and a relative one both
    // start at its top.
    std::optional<emulated::ResolvedName> r =
        emulated::ResolveDosName(dosName, disk_.string(), disk_.string(), keepLast);
    // Set on both outcomes; callers must test it before using the path, which is empty when the
    // directory was not found.
    pathMissing = !r;
    if (!r)
        return {};
    return fs::path(r->directory) / r->last;
}

DosResult SimPc::FindFirst(const char* name, uint16_t attributes) {
    if (auto injected = Inject(findFault))
        return *injected;
    bool pathMissing = false;
    fs::path path = Resolve(name, true, pathMissing);
    if (pathMissing)
        return DosResult::Failed(dos::kPathNotFound);
    std::string pattern = path.filename().string();
    if (pattern.empty())
        return DosResult::Failed(dos::kNoMoreFiles);
    std::error_code ec;
    constexpr uint8_t kHiddenOrSystem = 0x06;
    // With the error code, a directory that cannot be opened yields no entries, and the search
    // ends as file not found.
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ec)) {
        if (!emulated::IsRegularFile(entry.path().string()) ||
            !emulated::WildcardMatch(pattern, entry.path().filename().string()))
            continue;
        auto found = attributes_.find(entry.path().lexically_normal());
        uint8_t own = found == attributes_.end() ? 0 : found->second;
        // A file is skipped if it has a hidden or system bit that the search did not ask for: own
        // 02h with mask 00h leaves 02h, with mask 02h leaves 0. Read-only and archive bits never
        // hide a file.
        if ((own & kHiddenOrSystem & ~attributes) == 0)
            return DosResult{};
    }
    return DosResult::Failed(dos::kFileNotFound);
}

DosResult SimPc::Open(const char* name, uint8_t /*mode*/) {
    if (auto injected = Inject(openFault))
        return *injected;
    bool pathMissing = false;
    fs::path path = Resolve(name, false, pathMissing);
    if (pathMissing)
        return DosResult::Failed(dos::kPathNotFound);
    if (emulated::HasWildcard(path.filename().string()))
        return DosResult::Failed(dos::kFileNotFound);
    std::error_code ec;
    if (!fs::exists(path, ec))
        return DosResult::Failed(dos::kFileNotFound);
    // Tested before the stream is opened, since some hosts let a directory open for reading.
    if (fs::is_directory(path, ec))
        return DosResult::Failed(dos::kAccessDenied);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return DosResult::Failed(dos::kAccessDenied);
    std::ostringstream s;
    s << in.rdbuf();
    uint16_t handle = nextHandle_++;
    // The whole file is copied here, so later changes on the disk do not show through this handle.
    openFiles_[handle] = s.str();
    positions_[handle] = 0;
    return DosResult::Ok(handle);
}

DosResult SimPc::Read(uint16_t handle, uint8_t* buffer, uint16_t count) {
    if (auto injected = Inject(readFault))
        return *injected;
    auto file = openFiles_.find(handle);
    if (file == openFiles_.end())
        return DosResult::Failed(dos::kInvalidHandle);
    size_t& at = positions_[handle];
    // The position never passes the size, so the subtraction cannot wrap. A 10-byte file read 4
    // bytes at a time gives 4, 4, 2, then 0, which is success at end of file.
    size_t n = std::min<size_t>(count, file->second.size() - at);
    std::copy_n(file->second.data() + at, n, buffer);
    at += n;
    return DosResult::Ok(static_cast<uint16_t>(n));
}

DosResult SimPc::Close(uint16_t handle) {
    if (auto injected = Inject(closeFault))
        return *injected;
    if (!openFiles_.erase(handle))
        return DosResult::Failed(dos::kInvalidHandle);
    positions_.erase(handle);
    return DosResult{};
}

DosResult SimPc::Exec(const char* program, const uint8_t* tail) {
    // The first tail byte is the length, so 02h, 'a', 'b', CR records "ab". The record is kept
    // even when execError makes the call fail, but onExec then does not run.
    ExecRecord record{program, std::string(reinterpret_cast<const char*>(tail + 1), tail[0])};
    execs.push_back(record);
    if (execError)
        return DosResult::Failed(*execError);
    if (onExec)
        onExec(record);
    return DosResult{};
}

emulated::CriticalAction SimPc::DefaultCriticalHandler(uint8_t code) {
    defaultCriticalCodes.push_back(code);
    return emulated::CriticalAction::Fail;
}

void SimPc::Terminate(uint8_t status) {
    // Throwing keeps the promise never to return and unwinds the program's objects; it must happen
    // inside Run, which catches it.
    throw ProgramEnded{status};
}

std::string SimPc::Row(int row, uint8_t page) {
    return emulated::PageRow(machine_.VideoPage(page), row);
}

std::string SimPc::ScreenText(uint8_t page) {
    return emulated::PageText(machine_.VideoPage(page));
}

std::string SimPc::AttributeText(uint8_t page) {
    return emulated::PageAttributes(machine_.VideoPage(page));
}

uint8_t SimPc::CharAt(int row, int column, uint8_t page) {
    // Row and column must lie within the page, as nothing checks them: row 25, column 80 is byte
    // 3998, and its attribute is byte 3999.
    return machine_.VideoPage(page)[2 * ((row - 1) * 80 + (column - 1))];
}

uint8_t SimPc::AttrAt(int row, int column, uint8_t page) {
    return machine_.VideoPage(page)[2 * ((row - 1) * 80 + (column - 1)) + 1];
}

} // namespace platform::sim
