/*
 * Answers a program's DOS calls without a terminal: file calls go to the host files, and a request
 * to run another program is refused. Open, Read and Close also leave a record that the caller can
 * query afterwards.
 */
#include "platform/terminal/check/check_pc.h"

#include <utility>

#include "platform/emulated/adapter_profiles.h"
#include "platform/services.h"

namespace platform::terminal::check {

CheckPc::CheckPc(emulated::MachineConfig config, HostNaming naming)
    : machine_(*this, std::move(config)), files_(std::move(naming)) {
    machine_.BlankVideoPages(0x07);
}

uint8_t CheckPc::ReadPort(uint16_t /*port*/) {
    return 0xFF;
}

// A success leaves the earlier error in place, so one failure still shows after later calls
// succeed.
DosResult CheckPc::Noted(DosResult result) {
    if (result.error != 0)
        lastError_ = result.error;
    return result;
}

// Not passed through Noted, so a name that is not found does not count as a failed file call.
DosResult CheckPc::FindFirst(const char* name, uint16_t /*attributes*/) {
    return files_.FindFirst(name);
}

DosResult CheckPc::Open(const char* name, uint8_t /*mode*/) {
    opened_ = true;
    return Noted(files_.Open(name));
}

DosResult CheckPc::Read(uint16_t handle, uint8_t* buffer, uint16_t count) {
    return Noted(files_.Read(handle, buffer, count));
}

DosResult CheckPc::Close(uint16_t handle) {
    closed_ = true;
    return Noted(files_.Close(handle));
}

DosResult CheckPc::Exec(const char* /*program*/, const uint8_t* /*tail*/) {
    // Nothing runs in a check.
    return DosResult::Failed(dos::kAccessDenied);
}

emulated::CriticalAction CheckPc::DefaultCriticalHandler(uint8_t /*code*/) {
    return emulated::CriticalAction::Fail;
}

} // namespace platform::terminal::check
