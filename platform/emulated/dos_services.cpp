// INT 21h: the DOS functions the program uses, over the host's files and
// programs, with INT 24h raised on a device failure.
#include <cstring>

#include "platform/emulated/machine.h"
#include "platform/services.h"

namespace platform::emulated {

namespace {
constexpr int kMaxRetries = 100;
}

template <typename Service> DosResult Machine::Guard(Service service) {
    for (int attempt = 0;; ++attempt) {
        DosResult result = service();
        if (!result.critical)
            return result;
        uint8_t code = *result.critical;
        // DOS records the extended error before it calls the handler, so a
        // handler may ask for it (AH=59h).
        uint16_t extended = result.extendedError
                                ? result.extendedError
                                : static_cast<uint16_t>(dos::kFirstCriticalExtended + code);
        extendedError_ = extended;
        FarAddress vector = Vector(kCriticalErrorVector);
        CriticalAction action;
        size_t index = vector.offset / 16;
        if (vector.segment == kHandlerSegment && index < handlers_.size()) {
            bool enabled = interruptsEnabled_;
            interruptsEnabled_ = false; // DOS enters the handler with interrupts off
            action = static_cast<CriticalAction>(handlers_[index](code));
            interruptsEnabled_ = enabled;
        } else {
            action = host_.DefaultCriticalHandler(code);
        }
        if (action == CriticalAction::Retry && attempt < kMaxRetries)
            continue;
        if (action == CriticalAction::Abort)
            host_.Terminate(0);
        DosResult failed;
        failed.error = dos::kFailOnCritical;
        failed.extendedError = extended;
        return failed;
    }
}

void Machine::Finish(const DosResult& result, Registers& r) {
    r.carry = result.error != 0;
    if (r.carry) {
        r.ax = result.error;
        extendedError_ = result.extendedError ? result.extendedError : result.error;
    } else {
        r.ax = result.value;
    }
}

void Machine::Dos(Registers& r) {
    switch (r.ah()) {
    case dos::kWriteChar: // AH=02h: write character to standard output
        if (r.dl() == 7)
            host_.Bell();
        else
            host_.WriteStandardOutput(r.dl());
        r.setAl(r.dl());
        break;
    case dos::kFlushKeyboard: // AH=0Ch: flush buffer (AL=00h: and read nothing)
        host_.DiscardTypedAhead();
        keys_.clear();
        mouse_.pending.clear();
        break;
    case dos::kSetTransferArea: // AH=1Ah: set disk transfer area
        transferArea_ = r.buffer;
        break;
    case dos::kSetVector: { // AH=25h: set interrupt vector
        uint32_t at = static_cast<uint32_t>(VectorOffset(r.al()));
        Store(at, r.dx, 2);
        Store(at + 2, r.ds, 2);
        break;
    }
    case dos::kGetVersion: // AH=30h: get DOS version
        r.ax = Word(0, config_.dosMajorVersion);
        r.bx = 0;
        r.cx = 0;
        break;
    case dos::kGetVector: { // AH=35h: get interrupt vector
        uint32_t at = static_cast<uint32_t>(VectorOffset(r.al()));
        r.bx = Word(memory_[at + 1], memory_[at]);
        r.es = Word(memory_[at + 3], memory_[at + 2]);
        break;
    }
    case dos::kOpen: { // AH=3Dh: open existing file
        const char* name = static_cast<const char*>(r.buffer);
        uint8_t mode = r.al();
        Finish(Guard([&] { return host_.Open(name, mode); }), r);
        break;
    }
    case dos::kClose: { // AH=3Eh: close file
        uint16_t handle = r.bx;
        Finish(Guard([&] { return host_.Close(handle); }), r);
        break;
    }
    case dos::kRead: { // AH=3Fh: read from file
        uint16_t handle = r.bx, count = r.cx;
        auto* buffer = static_cast<uint8_t*>(r.buffer);
        Finish(Guard([&] { return host_.Read(handle, buffer, count); }), r);
        break;
    }
    case dos::kIoctl: // AX=4400h: get device information
        if (r.al() == 0x00) {
            r.dx = host_.IsCharacterDevice(r.bx) ? 0x0080 : 0x0000;
            r.carry = false;
        }
        break;
    case dos::kExec: { // AX=4B00h: load and execute program
        const char* program = static_cast<const char*>(r.buffer);
        const auto* tail = static_cast<const uint8_t*>(r.extra);
        Finish(host_.Exec(program, tail), r);
        break;
    }
    case dos::kTerminate: // AH=4Ch: terminate with return code
        // The platform's part of every end, as on the DOS PC: the mouse
        // driver as the program found it.
        mouse_ = mouseAtStart_;
        host_.Terminate(r.al());
        break;
    case dos::kFindFirst: { // AH=4Eh: find first matching file
        const char* name = static_cast<const char*>(r.buffer);
        uint16_t attributes = r.cx;
        DosResult result = Guard([&] { return host_.FindFirst(name, attributes); });
        if (result.error == 0 && transferArea_)
            std::memset(transferArea_, 0, 43);
        Finish(result, r);
        break;
    }
    case dos::kExtendedError: // AH=59h: get extended error information
        r.ax = extendedError_;
        r.bx = 0x0101;
        r.cx = 0x0100;
        break;
    case dos::kGetPsp: // AH=62h: get program segment prefix
        r.bx = kPspSegment;
        break;
    default:
        r.carry = true;
        r.ax = 1; // invalid function
        break;
    }
}

} // namespace platform::emulated
