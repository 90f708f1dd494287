#include "toolkit/dos/file_exists.h"

#include "platform/pc.h"
#include "platform/services.h"
#include "toolkit/dos/dos_error.h"

namespace toolkit {

uint8_t NameBuffer[66];
uint8_t FindBuffer[43];

namespace {

using platform::Registers;

constexpr uint16_t kLongestName = 64;
constexpr uint16_t kAnyFile = 0x27; // read-only, hidden, system and archive

// Keeps the toolkit's critical-error handler in the INT 24h vector for its
// own lifetime, so the previous one is back on every way out.
class CriticalErrorGuard {
public:
    explicit CriticalErrorGuard(Recovery recoveryPoint) { InstallCriticalHandler(recoveryPoint); }
    ~CriticalErrorGuard() { RestoreCriticalHandler(); }
    CriticalErrorGuard(const CriticalErrorGuard&) = delete;
    CriticalErrorGuard& operator=(const CriticalErrorGuard&) = delete;
};

// The search proper; every `return 0` after a Recover outcome is the
// failure exit, which leaves DosError as the critical-error handler set it.
int16_t Search(const Text& name) {
    Registers r;
    r.ax = platform::Word(platform::dos::kSetTransferArea, 0);
    r.buffer = FindBuffer;
    if (GuardedDosCall(r) == DosCallOutcome::Recover)
        return 0;

    AsciizName asciiz = NameToAsciiz(name);
    if (!asciiz.name) {
        SetErrorFromDos(asciiz.errorCode);
        return 0;
    }

    r = Registers{};
    r.ax = platform::Word(platform::dos::kFindFirst, 0);
    r.cx = kAnyFile;
    r.buffer = NameBuffer;
    if (GuardedDosCall(r) == DosCallOutcome::Recover)
        return 0;
    if (!r.carry)
        return -1;
    // "File not found" is the ordinary answer and records no error.
    if (r.ax != platform::dos::kFileNotFound)
        SetErrorFromDos(r.ax);
    return 0;
}

} // namespace

AsciizName NameToAsciiz(const Text& name) {
    if (name.length == 0 || name.length > kLongestName)
        return AsciizName{nullptr, kBadFileNameCode};
    for (uint16_t i = 0; i < name.length; ++i)
        NameBuffer[i] = name.chars[i];
    NameBuffer[name.length] = 0;
    return AsciizName{NameBuffer, 0};
}

int16_t FileExists(Text& name) {
    CriticalErrorGuard guard(Recovery::FailureExit);
    return Search(name);
}

} // namespace toolkit
