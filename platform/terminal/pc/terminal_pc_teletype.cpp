// The terminal PC's teletype output: DOS standard output as the BIOS writes it.
#include "platform/terminal/pc/terminal_pc.h"

#include "platform/services.h"

namespace platform::terminal {

// DOS's standard output is the screen: the character at the cursor, as the
// BIOS teletype output writes it.
void TerminalPc::WriteStandardOutput(uint8_t character) {
    uint8_t page = machine_.ActivePage();
    uint8_t row = machine_.CursorRow(page), column = machine_.CursorColumn(page);
    auto place = [&](uint8_t r, uint8_t c) {
        Registers set;
        set.ax = Word(video::kSetCursor, 0);
        set.bx = Word(page, 0);
        set.dx = Word(r, c);
        machine_.Interrupt(kVideoBios, set);
    };
    auto lineFeed = [&] {
        if (row + 1 < kRows) {
            ++row;
            return;
        }
        Registers scroll;
        scroll.ax = Word(video::kScrollUp, 1);
        scroll.bx = Word(kBlankAttribute, 0);
        scroll.dx = Word(kRows - 1, kColumns - 1);
        machine_.Interrupt(kVideoBios, scroll);
    };
    switch (character) {
    case 7:
        Bell();
        return;
    case 8:
        if (column > 0)
            --column;
        break;
    case 10:
        lineFeed();
        break;
    case 13:
        column = 0;
        break;
    default: {
        place(row, column);
        Registers write;
        write.ax = Word(video::kWriteCharAttr, character);
        write.bx = Word(page, machine_.VideoPage(page)[2 * (row * kColumns + column) + 1]);
        write.cx = 1;
        machine_.Interrupt(kVideoBios, write);
        if (++column == kColumns) {
            column = 0;
            lineFeed();
        }
        break;
    }
    }
    place(row, column);
}

} // namespace platform::terminal
