// The toolkit's DOS error state: the error word and its two mapping tables,
// and the critical-error guard around DOS calls.
#pragma once

#include <array>
#include <cstdint>

#include "platform/registers.h"

namespace toolkit {

// Error numbers of the run-time numbering, indexed by a DOS error code (or
// a code of the toolkit's own: 19 bad file name, 30 lock and 31 sharing
// violation); an index above 33 counts as 33.
inline constexpr std::array<uint8_t, 34> DosErrorTable = {
    0,   // 0 no error
    127, // 1 invalid function
    53,  // 2 file not found
    76,  // 3 path not found
    78,  // 4 too many open files
    75,  // 5 access denied
    52,  // 6 invalid handle
    127, // 7 memory control blocks destroyed
    127, // 8 insufficient memory
    127, // 9 invalid memory block address
    127, // 10 invalid environment
    127, // 11 invalid format
    127, // 12 invalid access code
    127, // 13 invalid data
    127, // 14 reserved
    77,  // 15 invalid drive
    75,  // 16 attempt to remove the current directory
    74,  // 17 not the same device
    53,  // 18 no more files
    64,  // 19 toolkit: bad file name
    58,  // 20
    61,  // 21
    67,  // 22
    62,  // 23
    80,  // 24
    81,  // 25
    82,  // 26
    83,  // 27
    84,  // 28
    73,  // 29
    85,  // 30 toolkit: lock violation
    86,  // 31 toolkit: sharing violation
    87,  // 32
    127, // 33 and above
};

// Error numbers indexed by the critical-error code DOS hands to INT 24h;
// a code above 13 counts as 13.
inline constexpr std::array<uint8_t, 14> CriticalErrorTable = {
    70,  // 0 write-protected disk
    68,  // 1 unit not recognised
    71,  // 2 drive not ready
    57,  // 3 command not recognised
    57,  // 4 data error (CRC)
    57,  // 5 bad request structure length
    57,  // 6 seek error
    72,  // 7 media type not recognised
    57,  // 8 sector not found
    27,  // 9 printer out of paper
    25,  // 10 write fault
    57,  // 11 read fault
    57,  // 12 general failure
    127, // 13 and above
};

// Toolkit codes that index DosErrorTable.
constexpr uint16_t kBadFileNameCode = 19;
constexpr uint16_t kLockViolationCode = 30;
constexpr uint16_t kSharingViolationCode = 31;

// Where a guarded DOS call goes on after a critical error: nowhere (the call
// returns with the carry set) or the failure exit of the routine that
// registered it.
enum class Recovery : uint8_t { None, FailureExit };

// What a guarded DOS call tells its caller to do.
enum class DosCallOutcome : uint8_t {
    Completed, // the registers hold DOS's answer
    Recover,   // a critical error happened: go to the registered failure exit
};

// The error state; all zero at program start.
extern int16_t DosError;
extern uint8_t CriticalErrorSeen;
extern uint8_t DosMajorVersion;
extern Recovery RecoveryPoint;
extern platform::FarAddress SavedCriticalHandler;

void InstallCriticalHandler(Recovery recoveryPoint);
void RestoreCriticalHandler();
// INT 21h with `registers` in and out, noticing a critical error raised
// inside it.
[[nodiscard]] DosCallOutcome GuardedDosCall(platform::Registers& registers);
// DOS's INT 24h entry: the critical-error code in, the action code out (0 ignore).
uint8_t CriticalErrorHandler(uint8_t code);

struct ExtendedError {
    uint16_t code = 0;
    bool violation = false; // code is then 31 (sharing) or 30 (lock)
};
ExtendedError QueryExtendedError();

void SetErrorFromDos(uint16_t code);
void SetErrorFromCritical(uint16_t code);

// The error word as the program reads and sets it: -1 when an error is
// recorded, else 0; the error number; a number of the program's own.
int16_t DosErrorPending();
int16_t DosErrorCode();
void SetDosErrorCode(int16_t& code);

// Puts the error word, the critical-error flag and the saved handler back
// to their start values (program start, and between tests).
void ResetDosErrorState();

} // namespace toolkit
