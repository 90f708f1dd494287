// A PC with no terminal, for reading a menu file as the menu reads it: the
// terminal PC's machine and host files, a screen no one sees, no keyboard,
// no mouse and no programs. The program's end comes back to the caller.
#pragma once

#include <cstdint>

#include "platform/emulated/machine.h"
#include "platform/terminal/host/files.h"

namespace platform::terminal::check {

// Thrown by Terminate: the program ended with this status.
struct ProgramEnded {
    uint8_t status = 0;
};
// Thrown when the program waits for input, which never comes here.
struct WaitsForInput {};

class CheckPc final : public emulated::Host {
public:
    CheckPc(emulated::MachineConfig config, HostNaming naming);

    emulated::Machine& machine() { return machine_; }
    const HostFiles& files() const { return files_; }
    // What the program did with the file services.
    bool opened() const { return opened_; }
    bool closed() const { return closed_; }
    bool fileFailed() const { return lastError_ != 0; }
    // The DOS error of the file service that failed last.
    uint16_t lastError() const { return lastError_; }

    uint8_t ReadPort(uint16_t port) override;
    void Idle() override { throw WaitsForInput{}; }
    void Bell() override {}
    bool IsCharacterDevice(uint16_t /*handle*/) override { return false; }
    DosResult FindFirst(const char* name, uint16_t attributes) override;
    DosResult Open(const char* name, uint8_t mode) override;
    DosResult Read(uint16_t handle, uint8_t* buffer, uint16_t count) override;
    DosResult Close(uint16_t handle) override;
    DosResult Exec(const char* program, const uint8_t* tail) override;
    emulated::CriticalAction DefaultCriticalHandler(uint8_t code) override;
    [[noreturn]] void Terminate(uint8_t status) override { throw ProgramEnded{status}; }

private:
    DosResult Noted(DosResult result);

    emulated::Machine machine_;
    HostFiles files_;
    bool opened_ = false;
    bool closed_ = false;
    uint16_t lastError_ = 0;
};

} // namespace platform::terminal::check
