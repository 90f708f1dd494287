#include "menu/console/console.h"

#include "platform/pc.h"
#include "platform/services.h"
#include "toolkit/mouse/mouse.h"
#include "toolkit/screen/region.h"

namespace menu {

namespace {

struct ConsoleState {
    int16_t row = 1;
    int16_t column = 1;
    int16_t foreground = 7;
    int16_t background = 0;
    uint8_t page = 0;
    uint8_t key[2] = {0, 0};
};
ConsoleState Console;

// Text takes the attribute of the toolkit's rule: blink for foregrounds 16
// to 31, backgrounds 8 to 15 as 0 to 7.
uint8_t Attribute() {
    return static_cast<uint8_t>(toolkit::MakeAttribute(Console.foreground, Console.background));
}

void VideoCall(platform::Registers& r) {
    platform::Interrupt(platform::kVideoBios, r);
}

void PlaceBiosCursor(int16_t row, int16_t column) {
    platform::Registers r;
    r.ax = platform::Word(platform::video::kSetCursor, 0);
    r.bx = platform::Word(Console.page, 0);
    r.dx = platform::Word(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
    VideoCall(r);
}

// The BIOS cursor shows where the next character goes; a full row keeps it
// on its last column until the wrap.
void SyncBiosCursor() {
    PlaceBiosCursor(Console.row,
                    Console.column > kConsoleColumns ? kConsoleColumns : Console.column);
}

// Scrolls rows 1 to 24 up by `rows`, the new rows blank in the current
// attribute; 0 blanks them all.
void ScrollTextArea(uint8_t rows) {
    platform::Registers r;
    r.ax = platform::Word(platform::video::kScrollUp, rows);
    r.bx = platform::Word(Attribute(), 0);
    r.cx = platform::Word(0, 0);
    r.dx = platform::Word(kConsoleLastRow - 1, kConsoleColumns - 1);
    VideoCall(r);
}

void LineEnd() {
    Console.column = 1;
    if (Console.row >= kConsoleLastRow) {
        ScrollTextArea(1);
        Console.row = kConsoleLastRow;
    } else {
        ++Console.row;
    }
}

void PutCharacter(uint8_t c) {
    if (Console.column > kConsoleColumns)
        LineEnd();
    PlaceBiosCursor(Console.row, Console.column);
    platform::Registers r;
    r.ax = platform::Word(platform::video::kWriteCharAttr, c);
    r.bx = platform::Word(Console.page, Attribute());
    r.cx = 1;
    VideoCall(r);
    ++Console.column;
}

} // namespace

void StartConsole() {
    platform::Registers r;
    r.ax = platform::Word(platform::video::kGetMode, 0);
    VideoCall(r);
    Console.page = r.bh();
    TakeCursorFromBios();
}

void TakeCursorFromBios() {
    platform::Registers r;
    r.ax = platform::Word(platform::video::kGetCursor, 0);
    r.bx = platform::Word(Console.page, 0);
    VideoCall(r);
    Console.row = static_cast<int16_t>(r.dh() + 1);
    Console.column = static_cast<int16_t>(r.dl() + 1);
}

namespace {

// The mouse driver saves the cell under the pointer when it draws it and
// puts it back when it takes the pointer away, so the console clears,
// scrolls and writes with the pointer hidden, as the toolkit's fill does: a
// cell written under the pointer would otherwise be overwritten later by
// what was there before. (Without a mouse, hiding does nothing.)
class PointerHidden {
public:
    PointerHidden() { toolkit::MouseHide(); }
    ~PointerHidden() { toolkit::MouseShow(); }
    PointerHidden(const PointerHidden&) = delete;
    PointerHidden& operator=(const PointerHidden&) = delete;
};

} // namespace

void ClearScreen() {
    PointerHidden hidden;
    ScrollTextArea(0);
    Console.row = 1;
    Console.column = 1;
    SyncBiosCursor();
}

void SetColors(int16_t foreground, int16_t background) {
    Console.foreground = foreground;
    Console.background = background;
}

void MoveCursor(int16_t row, int16_t column) {
    Console.row = row;
    Console.column = column;
    SyncBiosCursor();
}

namespace {

// WriteText with the pointer already hidden.
void PutText(const Text& text) {
    int16_t room = static_cast<int16_t>(kConsoleColumns + 1 - Console.column);
    if (text.length > room && Console.column != 1)
        LineEnd();
    for (uint16_t i = 0; i < text.length; ++i)
        PutCharacter(text[i]);
    SyncBiosCursor();
}

} // namespace

void WriteText(const Text& text) {
    PointerHidden hidden;
    PutText(text);
}

void WriteLine(const Text& text) {
    PointerHidden hidden;
    PutText(text);
    LineEnd();
    SyncBiosCursor();
}

void SoundBell() {
    platform::Registers r;
    r.ax = platform::Word(platform::dos::kWriteChar, 0);
    r.dx = 7;
    platform::Interrupt(platform::kDos, r);
}

Text PollKey() {
    platform::Registers r;
    r.ax = platform::Word(platform::keyboard::kKeyStatus, 0);
    platform::Interrupt(platform::kKeyboardBios, r);
    if (r.zero)
        return Text{0, Console.key};
    r = platform::Registers{};
    r.ax = platform::Word(platform::keyboard::kReadKey, 0);
    platform::Interrupt(platform::kKeyboardBios, r);
    if (r.al() != 0) {
        Console.key[0] = r.al();
        return Text{1, Console.key};
    }
    Console.key[0] = 0;
    Console.key[1] = r.ah();
    return Text{2, Console.key};
}

int16_t ConsoleRow() {
    return Console.row;
}

int16_t ConsoleColumn() {
    return Console.column;
}

uint8_t ConsoleAttribute() {
    return Attribute();
}

void ResetConsole() {
    Console = ConsoleState{};
}

} // namespace menu
