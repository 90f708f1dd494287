// INT 33h: the mouse driver.
#include <algorithm>

#include "platform/emulated/machine.h"
#include "platform/services.h"

namespace platform::emulated {

namespace {
// std::clamp needs its lower bound not above the upper one; should the limits ever be reversed,
// the minimum wins.
void Confine(MouseState& m) {
    m.x = std::clamp(m.x, m.minX, std::max(m.minX, m.maxX));
    m.y = std::clamp(m.y, m.minY, std::max(m.minY, m.maxY));
}
} // namespace

void Machine::MouseDriverCall(Registers& r) {
    MouseState& m = mouse_;
    switch (r.ax) {
    case mouse::kReset: // AX=0: reset driver and read status
        if (config_.mouse != MouseDriver::Present) {
            r.ax = 0;
            break;
        }
        m.hideCounter = -1;
        m.buttons = 0;
        m.minX = 0;
        // Both cases come to 639, so the pointer starts at x = 320.
        m.maxX = static_cast<uint16_t>(config_.adapter.columns == 80 ? 639 : 319 * 2 + 1);
        m.minY = 0;
        m.maxY = 199;
        m.x = static_cast<uint16_t>((m.maxX + 1) / 2);
        m.y = 100;
        m.mickeysX = 8;
        m.mickeysY = 16;
        r.ax = 0xFFFF;
        r.bx = 3;
        break;
    case mouse::kShow: // AX=1: show pointer
        // The counter never rises above 0, so extra show calls are not saved up, while two hide
        // calls need two show calls to undo them.
        if (m.hideCounter < 0)
            ++m.hideCounter;
        break;
    case mouse::kHide: // AX=2: hide pointer
        --m.hideCounter;
        break;
    case mouse::kStatus: // AX=3: position and button status
        ++statusCallsSinceNoKey_;
        // The host is asked first, as it may add an event that this very call can deliver. One
        // event is taken a call, so a quick press and release are seen one after the other; with
        // none pending, the last state is repeated.
        host_.MouseStatusAsked();
        if (!m.pending.empty()) {
            MouseEvent e = m.pending.front();
            m.pending.pop_front();
            m.buttons = e.buttons;
            m.x = e.x;
            m.y = e.y;
            Confine(m);
        }
        r.bx = m.buttons;
        r.cx = m.x;
        r.dx = m.y;
        break;
    case mouse::kXLimits: // AX=7: horizontal limits
        // The limits may come in either order: CX=400, DX=100 gives 100 to 400.
        m.minX = std::min(r.cx, r.dx);
        m.maxX = std::max(r.cx, r.dx);
        Confine(m);
        break;
    case mouse::kYLimits: // AX=8: vertical limits
        m.minY = std::min(r.cx, r.dx);
        m.maxY = std::max(r.cx, r.dx);
        Confine(m);
        break;
    case mouse::kSpeed: // AX=0Fh: mickey-to-pixel ratio
        m.mickeysX = r.cx;
        m.mickeysY = r.dx;
        break;
    default:
        break;
    }
}

} // namespace platform::emulated
