#include "menu/console/files.h"

#include <array>

#include "menu/console/fatal_error.h"
#include "platform/pc.h"
#include "platform/services.h"

namespace menu {

namespace {

constexpr uint16_t kBufferSize = 512;
constexpr uint16_t kNameSize = 128;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCtrlZ = 26;

struct InputFile {
    uint16_t handle = 0;
    uint16_t filled = 0;   // bytes in the buffer
    uint16_t position = 0; // next byte in the buffer
    bool ended = false;    // the end of the file or a Ctrl-Z was met
    uint8_t name[kNameSize] = {};
    // One byte more than a read fills: a carriage return after the data
    // read ends every run there (see PlainRun and ZeroRun).
    uint8_t buffer[kBufferSize + 1] = {};
};
InputFile Input;

// How DOS failures of the file calls become run-time errors:
//
//   DOS error                        run-time error
//   2   file not found               53 "File not found"
//   3   path not found               76 "Path not found"
//   4   too many open files          67 "Too many files"
//   5   access denied                75 "Path/File access error"
//   12  invalid access code          75 "Path/File access error"
//   15  invalid drive                68 "Device unavailable"
//   32  sharing violation            70 "Permission denied"
//   33  lock violation               70 "Permission denied"
//   83  fail on INT 24h              by the extended error (INT 21h AH=59h):
//                                    13h + critical code n, by n:
//       0   write-protected disk     70 "Permission denied"
//       1   unit not recognised      68 "Device unavailable"
//       2   drive not ready          71 "Disk not ready"
//       7   media type unknown       72 "Disk-media error"
//       any other                    57 "Device I/O error"
//                                    any other extended error as in this table
//   any other                        57 "Device I/O error"
//
// A name that cannot be handed to DOS at all (empty, a byte 0 in it, or
// longer than 127 characters) is 64 "Bad file name".
int16_t PlainDosErrorNumber(uint16_t code) {
    switch (code) {
    case platform::dos::kFileNotFound:
        return error::kFileNotFound;
    case platform::dos::kPathNotFound:
        return error::kPathNotFound;
    case platform::dos::kTooManyOpenFiles:
        return error::kTooManyFiles;
    case platform::dos::kAccessDenied:
    case 12:
        return error::kPathFileAccessError;
    case platform::dos::kInvalidDrive:
        return error::kDeviceUnavailable;
    case platform::dos::kSharingViolation:
    case platform::dos::kLockViolation:
        return error::kPermissionDenied;
    default:
        return error::kDeviceIoError;
    }
}

int16_t CriticalErrorNumber(uint16_t code) {
    switch (code) {
    case 0:
        return error::kPermissionDenied;
    case 1:
        return error::kDeviceUnavailable;
    case 2:
        return error::kDiskNotReady;
    case 7:
        return error::kDiskMediaError;
    default:
        return error::kDeviceIoError;
    }
}

constexpr uint16_t kLastCriticalExtended = platform::dos::kFirstCriticalExtended + 12;

[[noreturn]] void FileFailure(uint16_t dosError, ErrorPlace place) {
    FatalError(FileErrorNumber(dosError), place);
}

void FillBuffer() {
    platform::Registers r;
    r.ax = platform::Word(platform::dos::kRead, 0);
    r.bx = Input.handle;
    r.cx = kBufferSize;
    r.buffer = Input.buffer;
    platform::Interrupt(platform::kDos, r);
    if (r.carry)
        FileFailure(r.ax, ErrorPlace::Read);
    Input.filled = r.ax <= kBufferSize ? r.ax : kBufferSize;
    Input.buffer[Input.filled] = kCarriageReturn;
    Input.position = 0;
}

// Whether a byte needs a look of its own: it may end a line, is dropped or
// ends the data. The others, line feeds included, are taken in runs.
constexpr std::array<bool, 256> MakeSpecialBytes() {
    std::array<bool, 256> special{};
    special[0] = special[kCarriageReturn] = special[kCtrlZ] = true;
    return special;
}
constexpr std::array<bool, 256> kSpecialByte = MakeSpecialBytes();

// The bytes from the read position up to the next special byte, at the
// end of the data read at the latest.
uint16_t PlainRun() {
    const uint8_t* start = &Input.buffer[Input.position];
    const uint8_t* end = start;
    while (!kSpecialByte[*end])
        ++end;
    return static_cast<uint16_t>(end - start);
}

// The bytes 0 from the read position on.
uint16_t ZeroRun() {
    const uint8_t* start = &Input.buffer[Input.position];
    const uint8_t* end = start;
    while (*end == 0)
        ++end;
    return static_cast<uint16_t>(end - start);
}

// The next byte that counts, left in place; bytes 0 on the way are taken
// and dropped. False at the end of the data.
bool Peek(uint8_t& byte) {
    for (;;) {
        if (Input.ended)
            return false;
        if (Input.position == Input.filled) {
            FillBuffer();
            if (Input.filled == 0) {
                Input.ended = true;
                return false;
            }
        }
        byte = Input.buffer[Input.position];
        if (byte == kCtrlZ) {
            Input.ended = true;
            return false;
        }
        if (byte != 0)
            return true;
        uint16_t zeros = ZeroRun();
        ChargeStringSpace(zeros);
        Input.position = static_cast<uint16_t>(Input.position + zeros);
    }
}

void Take() {
    ChargeStringSpace(1);
    ++Input.position;
}

} // namespace

int16_t FileErrorNumber(uint16_t dosError) {
    if (dosError != platform::dos::kFailOnCritical)
        return PlainDosErrorNumber(dosError);
    platform::Registers r;
    r.ax = platform::Word(platform::dos::kExtendedError, 0);
    r.bx = 0;
    platform::Interrupt(platform::kDos, r);
    uint16_t extended = r.ax;
    if (extended >= platform::dos::kFirstCriticalExtended && extended <= kLastCriticalExtended)
        return CriticalErrorNumber(
            static_cast<uint16_t>(extended - platform::dos::kFirstCriticalExtended));
    return PlainDosErrorNumber(extended);
}

void OpenInput(const Text& name) {
    if (name.length == 0 || name.length >= kNameSize)
        FatalError(error::kBadFileName, ErrorPlace::OpenName);
    for (uint16_t i = 0; i < name.length; ++i) {
        if (name[i] == 0)
            FatalError(error::kBadFileName, ErrorPlace::OpenName);
        Input.name[i] = name[i];
    }
    Input.name[name.length] = 0;
    platform::Registers r;
    r.ax = platform::Word(platform::dos::kOpen, 0); // read only
    r.buffer = Input.name;
    platform::Interrupt(platform::kDos, r);
    if (r.carry)
        FileFailure(r.ax, ErrorPlace::Open);
    Input.handle = r.ax;
    Input.filled = 0;
    Input.position = 0;
    Input.ended = false;
}

bool AtEnd() {
    uint8_t byte = 0;
    return !Peek(byte);
}

Text ReadLine() {
    Text line{0, StringStoreTop()};
    // Every line feed that reaches the line is one that does not follow a
    // line-ending carriage return; the carriage return right after it is
    // kept too.
    bool afterLineFeed = false;
    uint8_t byte = 0;
    while (Peek(byte)) {
        // A run is charged and kept at once, with the outcome of taking its
        // bytes one by one: either check fails with the same fatal error.
        if (uint16_t run = PlainRun(); run > 0) {
            ChargeStringSpace(run);
            if (run > kMaxTextLength - line.length)
                FatalError(error::kOutOfStringSpace, ErrorPlace::StringSpace);
            const uint8_t* bytes = &Input.buffer[Input.position];
            KeepBytes(bytes, run);
            afterLineFeed = bytes[run - 1] == kLineFeed;
            Input.position = static_cast<uint16_t>(Input.position + run);
            line.length = static_cast<uint16_t>(line.length + run);
            continue;
        }
        // A carriage return: what Peek shows and no run takes.
        Take();
        if (!afterLineFeed) {
            if (Peek(byte) && byte == kLineFeed)
                Take();
            break;
        }
        if (line.length == kMaxTextLength)
            FatalError(error::kOutOfStringSpace, ErrorPlace::StringSpace);
        KeepByte(byte);
        ++line.length;
        afterLineFeed = false;
    }
    return line;
}

void CloseInput() {
    platform::Registers r;
    r.ax = platform::Word(platform::dos::kClose, 0);
    r.bx = Input.handle;
    platform::Interrupt(platform::kDos, r);
    if (r.carry)
        FileFailure(r.ax, ErrorPlace::Close);
    Input.handle = 0;
    Input.ended = true;
}

void ResetInput() {
    Input.handle = 0;
    Input.filled = 0;
    Input.position = 0;
    Input.ended = false;
}

} // namespace menu
