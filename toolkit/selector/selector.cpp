// The list selector: set-up, the window and its redraw, the keyboard and the
// polling loop. The mouse step is in selector_mouse.cpp.
#include "toolkit/selector/selector.h"

#include <algorithm>

#include "platform/pc.h"
#include "platform/services.h"
#include "toolkit/mouse/mouse.h"
#include "toolkit/screen/page_area.h"
#include "toolkit/screen/toolkit_state.h"
#include "toolkit/screen/video.h"
#include "toolkit/selector/selector_window.h"

namespace toolkit {

namespace selector {

namespace {

// Scan codes of the navigation keys (character code 0).
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPageUp = 73;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPageDown = 81;

SelectorStateBlock& State() {
    return ToolkitState.SelectorState;
}

// A window with no lines: no items, or no window lines asked for.
bool WindowIsEmpty() {
    return State().LastVisible < State().FirstVisible;
}

uint16_t WindowHeight() {
    return static_cast<uint16_t>(State().LastVisible - State().FirstVisible + 1);
}

void MoveWindow(int32_t by) {
    SelectorStateBlock& s = State();
    s.FirstVisible = static_cast<uint16_t>(s.FirstVisible + by);
    s.LastVisible = static_cast<uint16_t>(s.LastVisible + by);
}

// Acts on a navigation key; false for any other scan code. Whatever changes
// the state, and every page, Home and End key, redraws the window.
bool Navigate(const SelectorWindow& window, uint8_t scanCode) {
    SelectorStateBlock& s = State();
    switch (scanCode) {
    case kDown:
    case kUp:
    case kHome:
    case kEnd:
    case kPageUp:
    case kPageDown:
        break;
    default:
        return false;
    }
    // An empty window has nothing to move or to show.
    if (WindowIsEmpty())
        return true;
    switch (scanCode) {
    case kDown:
        if (s.CurrentItem == s.ItemCount)
            return true;
        ++s.CurrentItem;
        if (s.CurrentItem > s.LastVisible)
            MoveWindow(1);
        break;
    case kUp:
        if (s.CurrentItem == 1)
            return true;
        --s.CurrentItem;
        if (s.CurrentItem < s.FirstVisible)
            MoveWindow(-1);
        break;
    case kHome:
        s.CurrentItem = 1;
        MoveWindow(-(s.FirstVisible - 1));
        break;
    case kEnd:
        s.CurrentItem = s.ItemCount;
        MoveWindow(s.ItemCount - s.LastVisible);
        break;
    case kPageUp: {
        int32_t d = WindowHeight();
        if (d >= s.FirstVisible)
            d = s.FirstVisible - 1;
        s.CurrentItem = static_cast<uint16_t>(s.CurrentItem - d);
        MoveWindow(-d);
        break;
    }
    case kPageDown: {
        int32_t d = WindowHeight();
        if (static_cast<int32_t>(s.LastVisible) + d > s.ItemCount)
            d = s.ItemCount - s.LastVisible;
        s.CurrentItem = static_cast<uint16_t>(s.CurrentItem + d);
        MoveWindow(d);
        break;
    }
    default:
        break;
    }
    Redraw(window);
    return true;
}

// Set-up's window: the clamping of the caller's count, top, window height
// and current item. Beyond what a valid call needs, it keeps every visible
// item and the current one within 1 to the count: a top outside that range
// is brought into it, and no items or no window lines give an empty window
// (`LastVisible` below `FirstVisible`) that shows nothing, ignores the
// navigation keys and lets the mouse pick nothing; the current item is then
// 0 without items, else the caller's brought into 1 to the count.
void SetUpWindow(uint16_t count, uint16_t top, uint16_t windowRows, uint16_t current) {
    SelectorStateBlock& s = State();
    s.ItemCount = count;
    if (count == 0) {
        s.FirstVisible = 1;
        s.LastVisible = 0;
        s.CurrentItem = 0;
        return;
    }
    s.FirstVisible = std::clamp<uint16_t>(top, 1, count);
    uint16_t n = std::min(windowRows, count);
    s.LastVisible = static_cast<uint16_t>(
        std::min<uint32_t>(static_cast<uint32_t>(s.FirstVisible) + n - 1, count));
    if (n == 0) {
        s.CurrentItem = std::clamp<uint16_t>(current, 1, count);
        return;
    }
    s.CurrentItem = current;
    if (s.CurrentItem < s.FirstVisible)
        s.CurrentItem = s.FirstVisible;
    if (s.CurrentItem > s.LastVisible)
        s.CurrentItem = s.LastVisible;
}

// What a pass found at the keyboard: no key, a navigation key acted on, or
// a key whose code the caller gets.
struct KeyboardPoll {
    bool keyWaiting = false;
    std::optional<int16_t> result;
};

KeyboardPoll PollKeyboard(const SelectorWindow& window) {
    platform::Registers r;
    r.setAh(platform::keyboard::kKeyStatus);
    platform::Interrupt(platform::kKeyboardBios, r);
    if (r.zero)
        return {};
    r = platform::Registers{};
    r.setAh(platform::keyboard::kReadKey);
    platform::Interrupt(platform::kKeyboardBios, r);
    if (r.al() != 0)
        return {true, r.al()};
    if (Navigate(window, r.ah()))
        return {true, std::nullopt};
    return {true, static_cast<int16_t>(-r.ah())};
}

bool MousePresent() {
    // The flag and the byte after it, tested together as one word.
    return platform::Word(ToolkitState.MousePresentHigh, ToolkitState.MousePresent) != 0;
}

// One polling pass: a pending double click, then the keyboard, then, only
// when no key was waiting, the mouse. No pause between passes.
std::optional<int16_t> Poll(const SelectorWindow& window, int16_t& row, int16_t& column) {
    if (State().DoubleClickPending)
        return kDoubleClick;
    KeyboardPoll key = PollKeyboard(window);
    if (key.keyWaiting)
        return key.result;
    if (MousePresent())
        return MouseStep(window, row, column);
    return std::nullopt;
}

} // namespace

uint16_t TickNow() {
    return platform::PeekWord(platform::kBiosDataSegment, platform::kTickCount);
}

DrawnRun RunOfItem(const SelectorWindow& window, uint16_t item) {
    const SelectorStateBlock& s = State();
    const Text& text = window.items[item - 1];
    const uint16_t line = static_cast<uint16_t>(item - s.FirstVisible);
    DrawnRun run;
    int32_t screenRow = static_cast<int32_t>(window.row) + line;
    int32_t first = std::max<int32_t>(window.column, 1);
    int32_t last = std::min<int32_t>(static_cast<int32_t>(window.column) + text.length - 1,
                                     window.page.columns);
    if (!window.page.Holds(screenRow, first) || last < first)
        return run;
    run.first = static_cast<uint16_t>(first - window.column);
    run.length = static_cast<uint16_t>(last - first + 1);
    run.column = first;
    run.offset = static_cast<uint16_t>(s.WindowOffset + line * s.RowStride + run.first * 2);
    return run;
}

namespace {

// The cursor stands at the first cell of the current item's highlight (the
// start of its line when none of its text shows), so that a screen reader,
// which follows the cursor, reads the current item. Off the page it stays.
void PlaceCursor(const SelectorWindow& window) {
    const SelectorStateBlock& s = State();
    DrawnRun run = RunOfItem(window, s.CurrentItem);
    int32_t row = static_cast<int32_t>(window.row) + (s.CurrentItem - s.FirstVisible);
    int32_t column = run.length != 0 ? run.column : std::max<int32_t>(window.column, 1);
    if (!window.page.Holds(row, column))
        return;
    platform::Registers r;
    r.setAh(platform::video::kSetCursor);
    r.setBh(window.pageNumber);
    r.setDh(static_cast<uint8_t>(row - 1));
    r.setDl(static_cast<uint8_t>(column - 1));
    platform::Interrupt(platform::kVideoBios, r);
}

} // namespace

void Redraw(const SelectorWindow& window) {
    const SelectorStateBlock& s = State();
    MouseHide();
    for (uint32_t item = s.FirstVisible; item <= s.LastVisible; ++item) {
        DrawnRun run = RunOfItem(window, static_cast<uint16_t>(item));
        if (run.length == 0)
            continue;
        uint8_t attribute = item == s.CurrentItem ? s.HighlightAttr : s.NormalAttr;
        PutRun(s.DrawingPage, run.offset, window.items[item - 1].chars + run.first, run.length,
               attribute, ToolkitState.RetracePort);
    }
    PlaceCursor(window);
    MouseShow();
}

} // namespace selector

void SelectFromList(Text& items, int16_t& current, int16_t& top, int16_t& countOrResult,
                    int16_t& normalAttr, int16_t& highlightAttr, int16_t& windowRows, int16_t& row,
                    int16_t& column) {
    using namespace selector;
    SelectorStateBlock& s = ToolkitState.SelectorState;

    MouseScaleSetup();
    const uint16_t regenLength = RegenLength();
    StartClickTiming(TickNow());
    const VideoMode mode = CurrentVideoMode();
    SelectorWindow window;
    window.items = &items;
    window.row = static_cast<uint16_t>(row);
    window.column = static_cast<uint16_t>(column);
    window.page = PageAreaOf(ToolkitState.VideoSegment, mode.activePage, regenLength, mode.columns);
    window.pageNumber = mode.activePage;
    s.RowStride = window.page.stride;
    s.DrawingPage = window.page.base;
    // (row - 1) x stride + (column - 1) x 2, taken modulo 65536 as the
    // offsets of the window lines are.
    s.WindowOffset =
        static_cast<uint16_t>((window.row - 1) * s.RowStride + (window.column - 1) * 2);
    SetUpWindow(static_cast<uint16_t>(countOrResult), static_cast<uint16_t>(top),
                static_cast<uint16_t>(windowRows), static_cast<uint16_t>(current));
    s.NormalAttr = static_cast<uint8_t>(normalAttr & 0xFF);
    s.HighlightAttr = static_cast<uint8_t>(highlightAttr & 0xFF);
    if (!WindowIsEmpty())
        Redraw(window);

    std::optional<int16_t> result;
    while (!result)
        result = Poll(window, row, column);
    countOrResult = *result;
    current = static_cast<int16_t>(s.CurrentItem);
    top = static_cast<int16_t>(s.FirstVisible);
}

} // namespace toolkit
