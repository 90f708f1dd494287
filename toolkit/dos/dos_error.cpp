/*
 * Turns DOS failures into run-time error numbers in DosError and detects critical errors raised
 * inside a DOS call. InstallCriticalHandler saves the old vector and sets CriticalErrorHandler,
 * which runs nested in a failing call, records the error and raises CriticalErrorSeen.
 * GuardedDosCall tests and clears that flag once the call returns, then picks the outcome from
 * RecoveryPoint. Installing and restoring must alternate: a second install in a row would save the
 * toolkit's own handler as the previous one.
 */
#include "toolkit/dos/dos_error.h"

#include "platform/pc.h"
#include "platform/services.h"

namespace toolkit {

int16_t DosError = 0;
uint8_t CriticalErrorSeen = 0;
uint8_t DosMajorVersion = 0;
Recovery RecoveryPoint = Recovery::None;
platform::FarAddress SavedCriticalHandler;

namespace {

using platform::Registers;

constexpr uint8_t kIgnore = 0;

Registers DosCall(uint8_t function, uint8_t al = 0) {
    Registers r;
    r.ax = platform::Word(function, al);
    return r;
}

} // namespace

void InstallCriticalHandler(Recovery recoveryPoint) {
    RecoveryPoint = recoveryPoint;

    Registers r = DosCall(platform::dos::kGetVector, platform::kCriticalErrorVector);
    platform::Interrupt(platform::kDos, r);
    SavedCriticalHandler = platform::FarAddress{r.bx, r.es};

    platform::FarAddress ours = platform::CriticalHandlerAddress(&CriticalErrorHandler);
    r = DosCall(platform::dos::kSetVector, platform::kCriticalErrorVector);
    r.ds = ours.segment;
    r.dx = ours.offset;
    platform::Interrupt(platform::kDos, r);

    // The handler chooses its source of error details by this version, so it is stored before any
    // guarded call is made.
    r = DosCall(platform::dos::kGetVersion);
    platform::Interrupt(platform::kDos, r);
    DosMajorVersion = r.al();

    DosError = 0;
    CriticalErrorSeen = 0;
}

void RestoreCriticalHandler() {
    Registers r = DosCall(platform::dos::kSetVector, platform::kCriticalErrorVector);
    r.ds = SavedCriticalHandler.segment;
    r.dx = SavedCriticalHandler.offset;
    platform::Interrupt(platform::kDos, r);
}

DosCallOutcome GuardedDosCall(Registers& registers) {
    platform::Interrupt(platform::kDos, registers);
    if (CriticalErrorSeen == 0)
        return DosCallOutcome::Completed;
    CriticalErrorSeen = 0;
    // With no failure exit registered, the carry is forced on so that the caller sees an ordinary
    // DOS failure, even though the handler told DOS to ignore the error.
    if (RecoveryPoint == Recovery::None) {
        registers.carry = true;
        return DosCallOutcome::Completed;
    }
    return DosCallOutcome::Recover;
}

// Runs nested inside a failing DOS call and talks to the code around that
// call only through CriticalErrorSeen and DosError.
uint8_t CriticalErrorHandler(uint8_t code) {
    platform::EnableInterrupts();
    // DOS before version 3 has no extended error call, so the critical code is all there is.
    if (DosMajorVersion < 3) {
        SetErrorFromCritical(code);
    } else {
        ExtendedError extended = QueryExtendedError();
        if (extended.violation)
            SetErrorFromDos(extended.code);
        else
            SetErrorFromCritical(code);
    }
    CriticalErrorSeen = 1;
    return kIgnore;
}

ExtendedError QueryExtendedError() {
    Registers r = DosCall(platform::dos::kExtendedError);
    r.bx = 0;
    platform::Interrupt(platform::kDos, r);
    if (r.ax == platform::dos::kSharingViolation)
        return ExtendedError{kSharingViolationCode, true};
    if (r.ax == platform::dos::kLockViolation)
        return ExtendedError{kLockViolationCode, true};
    return ExtendedError{r.ax, false};
}

void SetErrorFromDos(uint16_t code) {
    // Clamps to the table's last entry: code 50 is read as 33 and gives 127.
    uint16_t last = DosErrorTable.size() - 1;
    DosError = DosErrorTable[code > last ? last : code];
}

void SetErrorFromCritical(uint16_t code) {
    // The high byte is dropped before clamping, so 0x0102 counts as 2 and gives 71.
    uint8_t index = platform::Low(code);
    uint8_t last = CriticalErrorTable.size() - 1;
    DosError = CriticalErrorTable[index > last ? last : index];
}

int16_t DosErrorPending() {
    return DosError != 0 ? -1 : 0;
}

int16_t DosErrorCode() {
    return DosError;
}

void SetDosErrorCode(int16_t& code) {
    DosError = code;
}

void ResetDosErrorState() {
    DosError = 0;
    CriticalErrorSeen = 0;
    DosMajorVersion = 0;
    RecoveryPoint = Recovery::None;
    SavedCriticalHandler = platform::FarAddress{};
}

} // namespace toolkit
