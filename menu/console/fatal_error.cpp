#include "menu/console/fatal_error.h"

#include <array>

#include "menu/console/console.h"
#include "menu/program.h"
#include "platform/pc.h"
#include "platform/services.h"

namespace menu {

namespace {

struct ErrorEntry {
    int16_t number;
    std::string_view message;
};

constexpr std::array<ErrorEntry, 13> kErrorTable{{
    {5, "Illegal function call"},
    {7, "Out of memory"},
    {14, "Out of string space"},
    {53, "File not found"},
    {57, "Device I/O error"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
}};

// The place each failing operation shows in the report, in the order of
// ErrorPlace; every pair differs from every other.
constexpr std::array<CodeAddress, 8> kPlaces{{
    {0x0A1F, 0x0018}, // OpenName
    {0x0A1F, 0x0036}, // Open
    {0x0A1F, 0x00B2}, // Read
    {0x0A1F, 0x0112}, // Close
    {0x0A6C, 0x0014}, // CommandTooLong
    {0x0A6C, 0x0032}, // InterpreterName
    {0x0A6C, 0x0050}, // Exec
    {0x0A0B, 0x0021}, // StringSpace
}};

constexpr std::string_view kModuleName = "Z7MENU";
constexpr uint16_t kModuleNameWidth = 8;
constexpr uint16_t kPauseTicks = 9;

void AppendHex(uint8_t* to, uint16_t& n, uint16_t value) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        to[n++] = static_cast<uint8_t>(kDigits[(value >> shift) & 0x0F]);
}

bool IsDevice(uint16_t handle) {
    platform::Registers r;
    r.ax = platform::Word(platform::dos::kIoctl, 0x00);
    r.bx = handle;
    platform::Interrupt(platform::kDos, r);
    return !r.carry && (r.dx & 0x0080) != 0;
}

// 9 ticks of the BIOS clock, about half a second. The low words are
// compared modulo 65536: the count's wrap keeps the pause whole, and its
// fall to 0 at midnight ends it early rather than never.
void Pause() {
    uint16_t start = platform::PeekWord(platform::kBiosDataSegment, platform::kTickCount);
    for (;;) {
        uint16_t now = platform::PeekWord(platform::kBiosDataSegment, platform::kTickCount);
        if (static_cast<uint16_t>(now - start) >= kPauseTicks)
            return;
    }
}

void DiscardTypedAhead() {
    platform::Registers r;
    r.ax = platform::Word(platform::dos::kFlushKeyboard, 0x00);
    platform::Interrupt(platform::kDos, r);
}

} // namespace

std::string_view ErrorMessage(int16_t number) {
    for (const ErrorEntry& entry : kErrorTable)
        if (entry.number == number)
            return entry.message;
    return "Unprintable error";
}

CodeAddress PlaceAddress(ErrorPlace place) {
    return kPlaces[static_cast<uint8_t>(place)];
}

void FatalError(int16_t number, ErrorPlace place) {
    // "<message> in module Z7MENU   at address SSSS:OOOO"
    uint8_t report[96];
    uint16_t n = 0;
    auto append = [&](std::string_view part) {
        for (char c : part)
            report[n++] = static_cast<uint8_t>(c);
    };
    append(ErrorMessage(number));
    append(" in ");
    append("module ");
    append(kModuleName);
    for (uint16_t pad = static_cast<uint16_t>(kModuleName.size()); pad < kModuleNameWidth; ++pad)
        append(" ");
    append(" at address ");
    CodeAddress address = PlaceAddress(place);
    AppendHex(report, n, address.segment);
    append(":");
    AppendHex(report, n, address.offset);

    WriteLine("");
    WriteLine(Text{n, report});

    if (IsDevice(0) && IsDevice(1)) {
        WriteLine("");
        WriteText("Hit any key to return to system");
        Pause();
        DiscardTypedAhead();
        while (PollKey().length == 0) {
        }
        WriteLine("");
    }
    platform::Terminate(kExitFatalError);
}

} // namespace menu
