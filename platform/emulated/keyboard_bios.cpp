// INT 16h: the keyboard BIOS.
#include "platform/emulated/machine.h"
#include "platform/services.h"

namespace platform::emulated {

// The program finds no key: when no mouse change waits either (or the
// program is not polling the mouse), it is idle and the host gets its turn.
// It polls the mouse when it asked for the mouse status since it last found
// no key; when it read a key instead (a loop that serves waiting keys before
// the mouse), it gets one more look before it counts as idle.
bool Machine::IdleKeyStatus() {
    bool maybePolling = statusCallsSinceNoKey_ > 0 || keyReadSinceNoKey_;
    statusCallsSinceNoKey_ = 0;
    keyReadSinceNoKey_ = false;
    if (maybePolling && (!mouse_.pending.empty() || host_.HoldsMouseInput()))
        return false;
    host_.Idle();
    return true;
}

void Machine::KeyboardBios(Registers& r) {
    switch (r.ah()) {
    case keyboard::kReadKey: // AH=00h: wait for and read a keystroke
        while (keys_.empty())
            host_.Idle();
        r.ax = keys_.front();
        keys_.pop_front();
        keyReadSinceNoKey_ = true;
        break;
    case keyboard::kKeyStatus: // AH=01h: check for a keystroke, leaving it waiting
        if (keys_.empty())
            IdleKeyStatus();
        r.zero = keys_.empty();
        if (!keys_.empty())
            r.ax = keys_.front();
        break;
    default:
        break;
    }
}

} // namespace platform::emulated
