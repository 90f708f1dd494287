// The run-time error table and the fatal error report.
#pragma once

#include <cstdint>
#include <string_view>

namespace menu {

// Run-time error numbers the menu program can meet.
namespace error {
constexpr int16_t kIllegalFunctionCall = 5;
constexpr int16_t kOutOfMemory = 7;
constexpr int16_t kOutOfStringSpace = 14;
constexpr int16_t kFileNotFound = 53;
constexpr int16_t kDeviceIoError = 57;
constexpr int16_t kBadFileName = 64;
constexpr int16_t kTooManyFiles = 67;
constexpr int16_t kDeviceUnavailable = 68;
constexpr int16_t kPermissionDenied = 70;
constexpr int16_t kDiskNotReady = 71;
constexpr int16_t kDiskMediaError = 72;
constexpr int16_t kPathFileAccessError = 75;
constexpr int16_t kPathNotFound = 76;
} // namespace error

// The message of an error number; "Unprintable error" for one outside the
// table.
std::string_view ErrorMessage(int16_t number);

// The operation that failed. Each has its own place in the report, so the
// report tells where it came from.
enum class ErrorPlace : uint8_t {
    OpenName,        // OpenInput: a name DOS cannot be given
    Open,            // OpenInput: INT 21h AH=3Dh
    Read,            // ReadLine and AtEnd: INT 21h AH=3Fh
    Close,           // CloseInput: INT 21h AH=3Eh
    CommandTooLong,  // RunCommand: more than 124 characters
    InterpreterName, // RunCommand: COMSPEC too long for a program name
    Exec,            // RunCommand: INT 21h AX=4B00h
    StringSpace,     // the string store is full
};

struct CodeAddress {
    uint16_t segment = 0;
    uint16_t offset = 0;
};
CodeAddress PlaceAddress(ErrorPlace place);

// Reports the error at the console's cursor and ends the program with exit
// status 0:
//   <line end><message> in module Z7MENU   at address SSSS:OOOO<line end>
// then, unless standard input or output is redirected, a line end, "Hit any
// key to return to system", a brief pause, the typed-ahead keys thrown
// away, one key waited for, a line end.
[[noreturn]] void FatalError(int16_t number, ErrorPlace place);

} // namespace menu
