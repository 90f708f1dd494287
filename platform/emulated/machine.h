// An emulated PC: one megabyte of memory with the BIOS data area and text
// video memory, the video and keyboard BIOS, a mouse driver and the DOS
// services the program uses. What differs between the simulated PC of the
// tests and the terminal PC of the product (where input comes from, what an
// idle wait does, files, programs, the end) is its Host.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/registers.h"

namespace platform::emulated {

// What a display adapter and its BIOS answer.
struct EgaInformation {
    uint8_t mode = 0;     // BH: 0 colour, 1 monochrome
    uint8_t switches = 0; // CL
};

struct AdapterProfile {
    uint8_t controllerByte = 0xD4; // 40:63, B4h for the monochrome controller
    uint8_t videoMode = 3;
    uint8_t columns = 80;
    uint8_t rows = 25;
    uint16_t regenLength = 4096;
    uint8_t activePage = 0;
    std::optional<uint8_t> combinationCode; // INT 10h AX=1A00h supported, BL
    std::optional<EgaInformation> ega;      // INT 10h AH=12h BL=10h
};

enum class MouseDriver { Absent, NoMouse, Present };

struct MouseEvent {
    uint16_t buttons = 0; // bit 0 left, bit 1 right, bit 2 middle
    uint16_t x = 0;
    uint16_t y = 0;
};

struct MouseState {
    int hideCounter = -1; // the pointer shows while this is 0
    uint16_t buttons = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t minX = 0, maxX = 639, minY = 0, maxY = 199;
    uint16_t mickeysX = 8, mickeysY = 16;
    std::deque<MouseEvent> pending; // not yet seen by a status call
};

// The outcome of a host file or program service, as DOS reports it.
struct DosResult {
    uint16_t error = 0;              // DOS error code; 0 for success
    uint16_t value = 0;              // AX on success (a handle, a byte count)
    std::optional<uint8_t> critical; // a device failure raising INT 24h with this code
    uint16_t extendedError = 0;      // INT 21h AH=59h after a failure; 0 means `error`

    static DosResult Ok(uint16_t value = 0) {
        DosResult r;
        r.value = value;
        return r;
    }
    static DosResult Failed(uint16_t error) {
        DosResult r;
        r.error = error;
        return r;
    }
};

enum class CriticalAction : uint8_t { Ignore = 0, Retry = 1, Abort = 2, Fail = 3 };

class Machine;

class Host {
public:
    virtual ~Host() = default;

    virtual uint8_t ReadPort(uint16_t port) = 0;
    // The program looks for input and finds none: the simulated PC applies the
    // next scripted event, the terminal PC renders and waits for the terminal.
    virtual void Idle() = 0;
    // 40:6C, the low byte of the tick count, is about to be read.
    virtual void UpdateClock() {}
    // The program asks for the mouse status (INT 33h AX=3), as only a program
    // that polls the mouse does; the host may hand over input meant for it.
    virtual void MouseStatusAsked() {}
    // Input held for the program's next mouse status call: while the
    // program polls the mouse it does not count as idle.
    virtual bool HoldsMouseInput() { return false; }
    // An INT 10h call has just been carried out.
    virtual void VideoServiceDone(const Registers& /*in*/) {}
    virtual void Bell() = 0;
    virtual void WriteStandardOutput(uint8_t /*character*/) {}
    virtual void DiscardTypedAhead() {}
    virtual bool IsCharacterDevice(uint16_t handle) = 0;

    virtual DosResult FindFirst(const char* name, uint16_t attributes) = 0;
    virtual DosResult Open(const char* name, uint8_t mode) = 0;
    virtual DosResult Read(uint16_t handle, uint8_t* buffer, uint16_t count) = 0;
    virtual DosResult Close(uint16_t handle) = 0;
    // `tail` is the command tail: count byte, text, CR.
    virtual DosResult Exec(const char* program, const uint8_t* tail) = 0;
    // A critical error while the INT 24h vector still holds DOS's own handler.
    virtual CriticalAction DefaultCriticalHandler(uint8_t code) = 0;
    [[noreturn]] virtual void Terminate(uint8_t status) = 0;
};

struct MachineConfig {
    AdapterProfile adapter;
    uint8_t dosMajorVersion = 5;
    MouseDriver mouse = MouseDriver::Present;
    std::string commandTail;              // what follows the program's name
    std::vector<std::string> environment; // NAME=value
};

// One interrupt call as it happened.
struct CallRecord {
    uint8_t number = 0;
    Registers in;
    Registers out;
};

// One store into memory.
struct StoreRecord {
    uint32_t linear = 0;
    uint16_t value = 0;
    uint8_t width = 1; // 1 byte or 2 a word
    bool interruptsEnabled = true;
};

class Machine {
public:
    static constexpr uint32_t kMemorySize = 0x110000;
    static constexpr uint16_t kEnvironmentSegment = 0x0060;
    static constexpr uint16_t kPspSegment = 0x0300;
    // Handlers of ours stored in vectors live at this segment, one offset each.
    static constexpr uint16_t kHandlerSegment = 0xF000;
    // Break handlers of ours, likewise.
    static constexpr uint16_t kBreakHandlerSegment = 0xF010;
    // DOS's own critical-error and break handlers, in the INT 24h and INT 23h
    // vectors at start.
    static constexpr FarAddress kDosCriticalHandler{0x0010, 0xF100};
    static constexpr FarAddress kDosBreakHandler{0x0020, 0xF100};

    Machine(Host& host, MachineConfig config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine that the free functions of platform/pc.h act on.
    static Machine& Current();

    uint8_t PeekByte(uint16_t segment, uint16_t offset);
    uint16_t PeekWord(uint16_t segment, uint16_t offset);
    void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
    // The toolkit's cell stores come this way, a thousand for a redraw of
    // the list: when no page is to be blanked and no store recorded, the
    // store is made here, inline, without a call.
    void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
        uint32_t linear = (static_cast<uint32_t>(segment) << 4) + offset;
        if (linear - toBlank_.start < toBlank_.length || recording) [[unlikely]] {
            Store(linear, value, 2);
            return;
        }
        uint8_t* at = memory_.get() + linear;
        at[0] = Low(value);
        at[1] = High(value);
        MarkVideo(linear, 2);
    }
    uint8_t ReadPort(uint16_t port) { return host_.ReadPort(port); }
    void DisableInterrupts() { interruptsEnabled_ = false; }
    void EnableInterrupts() { interruptsEnabled_ = true; }
    void Interrupt(uint8_t number, Registers& registers);
    FarAddress HandlerAddress(CriticalHandler handler);
    FarAddress HandlerAddress(BreakHandler handler);
    // A break, as DOS reports one: the handler in the INT 23h vector is
    // called; DOS's own, or one of ours that returns, ends the program with
    // exit status 0.
    [[noreturn]] void Break();
    // INT 21h AH=4Ch.
    [[noreturn]] void Terminate(uint8_t status);

    // Direct access for the hosts and the tests: the raw memory (video
    // pages still to be blanked read as zeros there) and a video page's cells.
    uint8_t* Memory() { return memory_.get(); }
    uint8_t* VideoPage(uint8_t page);
    // The video pages hold blanks in `attribute`, as the BIOS leaves them when
    // it sets the mode. The pages after the active one are blanked when they
    // are first read or written, so that the memory of pages the program
    // never uses is never made resident.
    void BlankVideoPages(uint8_t attribute);
    uint16_t VideoSegment() const;
    bool InterruptsEnabled() const { return interruptsEnabled_; }
    // What INT 21h AH=1Ah last set.
    void* TransferArea() const { return transferArea_; }
    const MachineConfig& Config() const { return config_; }
    void PushKey(uint8_t character, uint8_t scanCode);
    bool KeyWaiting() const { return !keys_.empty(); }
    void DiscardKeys() { keys_.clear(); }
    MouseState& Mouse() { return mouse_; }
    bool MouseInstalled() const { return config_.mouse != MouseDriver::Absent; }
    void SetTicks(uint32_t ticks);
    uint32_t Ticks() const;
    // Cursor of a page, 0-based.
    uint8_t CursorRow(uint8_t page = 0) const;
    uint8_t CursorColumn(uint8_t page = 0) const;
    // Sets it as INT 10h AH=02h does, for a host that places the console's
    // cursor itself (at the start, where a command's output ended) without
    // a call of the program's.
    void SetCursor(uint8_t page, uint8_t row, uint8_t column);
    uint8_t ActivePage() const;
    // Reads of the tick count (from its low byte at 40:6C) since the last
    // interrupt call: a program that waits in a loop on the clock reads it
    // and nothing else.
    uint32_t ClockReadsSinceCall() const { return clockReadsSinceCall_; }
    // Cells of video memory (B0000h to BFFFFh, two bytes a cell) written
    // since the last ClearVideoTouched(), by a store or by the video BIOS:
    // the terminal PC sends such cells even where it no longer knows what
    // the terminal shows. Of the `cells.size()` cells from `linear` (even).
    void VideoCellsTouched(uint32_t linear, std::span<bool> cells) const {
        if (linear < kVideoStart || linear + 2 * cells.size() > kVideoEnd) {
            std::fill(cells.begin(), cells.end(), false);
            return;
        }
        uint32_t first = (linear - kVideoStart) / 2;
        // A word of bits at a time: between two looks, most of a page is
        // either untouched or, once drawn, touched throughout.
        for (uint32_t i = 0; i < cells.size();) {
            uint32_t cell = first + i;
            uint32_t bits =
                std::min<uint32_t>(64 - cell % 64, static_cast<uint32_t>(cells.size()) - i);
            uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
            uint64_t word = videoTouched_[cell / 64] >> (cell % 64) & mask;
            if (word == 0 || word == mask) {
                std::fill_n(cells.begin() + i, bits, word != 0);
            } else {
                for (uint32_t j = 0; j < bits; ++j)
                    cells[i + j] = (word >> j) & 1;
            }
            i += bits;
        }
    }
    void ClearVideoTouched();

    bool recording = false;
    std::vector<CallRecord> calls;
    std::vector<StoreRecord> stores;

private:
    void VideoBios(Registers& r);
    void KeyboardBios(Registers& r);
    void MouseDriverCall(Registers& r);
    void Dos(Registers& r);
    // Runs a host file service, raising INT 24h on a device failure.
    template <typename Service> DosResult Guard(Service service);
    void Finish(const DosResult& result, Registers& r);
    FarAddress Vector(uint8_t number) const;
    void Store(uint32_t linear, uint16_t value, uint8_t width);
    [[gnu::cold]] void RecordStore(uint32_t linear, uint16_t value, uint8_t width);
    bool IdleKeyStatus();
    void BlankPages(uint8_t first, uint8_t last, uint8_t attribute);
    uint32_t PageBytes() const; // of a video page's cells
    // Blanks the pages still to be blanked before `linear` is used.
    void UseMemory(uint32_t linear) {
        if (linear - toBlank_.start < toBlank_.length) [[unlikely]]
            BlankPages(toBlank_.firstPage, toBlank_.lastPage, toBlank_.attribute);
    }
    // A store of one or two bytes.
    void MarkVideo(uint32_t linear, uint8_t width) {
        uint32_t offset = linear - kVideoStart; // wraps below the start
        // A cell's word, as the toolkit stores it: one bit.
        if (width == 2 && offset % 2 == 0 && offset < kVideoEnd - kVideoStart) {
            videoTouched_[offset / 128] |= uint64_t{1} << (offset / 2 % 64);
            return;
        }
        MarkVideoByte(linear);
        if (width == 2)
            MarkVideoByte(linear + 1);
    }
    void MarkVideoByte(uint32_t linear) {
        uint32_t offset = linear - kVideoStart; // wraps below the start
        if (offset < kVideoEnd - kVideoStart)
            videoTouched_[offset / 128] |= uint64_t{1} << (offset / 2 % 64);
    }

    Host& host_;
    MachineConfig config_;
    // Zeroed by the allocator: pages the program never touches are never
    // made resident (most of the megabyte).
    struct FreeMemory {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], FreeMemory> memory_;
    std::deque<uint16_t> keys_;
    MouseState mouse_;
    bool interruptsEnabled_ = true;
    // INT 33h AX=3 calls since the program last found no key waiting.
    int statusCallsSinceNoKey_ = 0;
    uint32_t clockReadsSinceCall_ = 0;
    bool keyReadSinceNoKey_ = false; // INT 16h AH=00h, likewise
    // One bit a cell of video memory (B0000h to BFFFFh).
    static constexpr uint32_t kVideoStart = 0xB0000;
    static constexpr uint32_t kVideoEnd = 0xC0000;
    std::array<uint64_t, (kVideoEnd - kVideoStart) / 128> videoTouched_{};
    // Video pages still to be blanked, and the memory from the first one's
    // start to the last one's end.
    struct PagesToBlank {
        uint32_t start = 0, length = 0;
        uint8_t firstPage = 0, lastPage = 0, attribute = 0;
    } toBlank_;
    void* transferArea_ = nullptr;
    uint16_t extendedError_ = 0;
    std::vector<CriticalHandler> handlers_;
    std::vector<BreakHandler> breakHandlers_;
    MouseState mouseAtStart_; // what the end puts back
    Machine* previous_ = nullptr;
};

} // namespace platform::emulated
