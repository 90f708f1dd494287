// INT 16h: the keyboard BIOS.
#include "platform/emulated/machine.h"
#include "platform/services.h"

namespace platform::emulated {

// The program finds no key: when no mouse change waits either (or the
// program is not polling the mouse), it is idle and the host gets its turn.
bool Machine::IdleKeyStatus() {
    bool mouseWaits = !mouse_.pending.empty() && statusCallsSinceNoKey_ > 0;
    statusCallsSinceNoKey_ = 0;
    if (mouseWaits)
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
