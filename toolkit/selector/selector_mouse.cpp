// The list selector's mouse step: left presses select and make double
// clicks, any other press is handed back to the caller.
#include "platform/pc.h"
#include "platform/services.h"
#include "toolkit/screen/toolkit_state.h"
#include "toolkit/selector/selector.h"
#include "toolkit/selector/selector_window.h"

namespace toolkit::selector {

namespace {

constexpr uint16_t kLeftAlone = 1;
constexpr uint16_t kRightAlone = 2;
constexpr uint16_t kMiddleAlone = 4;
constexpr uint16_t kDoubleClickTicks = 8;

// The count falls back to 0 when it reaches 1800B0h, at midnight: its low
// word then skips the B0h ticks from 00B0h to FFFFh.
constexpr uint16_t kMidnightSkip = 0x00B0;

// Tick stamps are the low 16 bits of a count that wraps every 65536 ticks
// and falls back to 0 at midnight, so they are compared by their difference
// modulo 65536: `later` is later than `earlier` by 1 to 32767 ticks. A stamp
// that looks earlier by no more than the low word skips at midnight was
// taken after the fall, so a double click across midnight is timed whole.
uint16_t TicksBetween(uint16_t earlier, uint16_t later) {
    uint16_t d = static_cast<uint16_t>(later - earlier);
    if (d > 0xFFFF - kMidnightSkip)
        d = static_cast<uint16_t>(d + kMidnightSkip);
    return d;
}
bool IsLater(uint16_t later, uint16_t earlier) {
    uint16_t d = TicksBetween(earlier, later);
    return d >= 1 && d <= 0x7FFF;
}

// A poll that finds the left button not down alone. The last press stamp is
// then kept no more than the double-click limit behind the release: older,
// it could only ever count as "earlier" and "not a double click", which it
// still does, but a long wait between polls, the wrap or the fall to 0 at
// midnight could otherwise make the release look older than the press and
// keep every later press from counting as new.
void RecordRelease(uint16_t now) {
    SelectorStateBlock& s = ToolkitState.SelectorState;
    s.LastReleaseTick = now;
    if (TicksBetween(s.LastPressTick, now) >= kDoubleClickTicks)
        s.LastPressTick = static_cast<uint16_t>(now - kDoubleClickTicks);
}

// The item under the mouse cell (0-based), if any: on a window line and
// within the part of the item's text that is drawn.
std::optional<uint16_t> ItemUnder(const SelectorWindow& window, uint16_t mouseRow,
                                  uint16_t mouseColumn) {
    const SelectorStateBlock& s = ToolkitState.SelectorState;
    int32_t line = static_cast<int32_t>(mouseRow) + 1 - window.row;
    int32_t lines = static_cast<int32_t>(s.LastVisible) - s.FirstVisible + 1;
    if (line < 0 || line >= lines)
        return std::nullopt;
    uint16_t item = static_cast<uint16_t>(s.FirstVisible + line);
    DrawnRun run = RunOfItem(window, item);
    int32_t column = static_cast<int32_t>(mouseColumn) + 1;
    if (column < run.column || column >= run.column + run.length)
        return std::nullopt;
    return item;
}

} // namespace

void StartClickTiming(uint16_t entryTick) {
    SelectorStateBlock& s = ToolkitState.SelectorState;
    s.PreviousPressTick = entryTick;
    s.LastPressTick = entryTick;
    s.LastPressItem = 0;
    s.DoubleClickPending = false;
    // The release stamp kept from an earlier call was taken before this
    // tick; if it looks later, it is so old that the 16-bit stamps wrapped.
    if (IsLater(s.LastReleaseTick, entryTick))
        s.LastReleaseTick = entryTick;
}

std::optional<int16_t> MouseStep(const SelectorWindow& window, int16_t& row, int16_t& column) {
    platform::Registers r;
    r.ax = platform::mouse::kStatus;
    platform::Interrupt(platform::kMouseDriver, r);
    const uint16_t buttons = r.bx;
    if (buttons != kLeftAlone) {
        RecordRelease(TickNow());
        if (buttons != kRightAlone && buttons != kMiddleAlone)
            return std::nullopt;
    }
    const uint16_t mouseRow = static_cast<uint16_t>(r.dx / ToolkitState.MouseCellHeight);
    const uint16_t mouseColumn = static_cast<uint16_t>(r.cx / ToolkitState.MouseCellWidth);
    auto report = [&](int16_t code) {
        row = static_cast<int16_t>(mouseRow + 1);
        column = static_cast<int16_t>(mouseColumn + 1);
        return code;
    };
    if (buttons != kLeftAlone)
        return report(buttons == kRightAlone ? kRightPress : kMiddlePress);

    std::optional<uint16_t> item = ItemUnder(window, mouseRow, mouseColumn);
    if (!item)
        return report(kLeftPressOffItems);
    SelectorStateBlock& s = ToolkitState.SelectorState;
    if (IsLater(s.LastReleaseTick, s.LastPressTick)) {
        // A double click is two new presses of this call on one item; the
        // entry tick and a press on another item only start the timing.
        bool secondOnItem = s.LastPressItem == *item;
        s.PreviousPressTick = s.LastPressTick;
        s.LastPressTick = TickNow();
        s.LastPressItem = *item;
        if (secondOnItem && TicksBetween(s.PreviousPressTick, s.LastPressTick) < kDoubleClickTicks)
            s.DoubleClickPending = true;
    }
    if (*item != s.CurrentItem) {
        s.CurrentItem = *item;
        Redraw(window);
    }
    return std::nullopt;
}

} // namespace toolkit::selector
