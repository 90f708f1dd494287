/*
 * Turns the program's text-mode video calls into plain terminal output. Each call arrives with the
 * cursor's cell; the terminal's cursor is moved there from its tracked position, bytes gather in a
 * buffer, and Take() empties it.
 */
#include "platform/terminal/screen/stream.h"

#include "platform/emulated/cp437.h"
#include "platform/emulated/page_geometry.h"
#include "platform/services.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

using emulated::kColumns;
using emulated::kTextRows;

void StreamOutput::MoveTo(uint8_t row, uint8_t column) {
    if (row > row_) {
        // Line feeds, because a cursor-down sequence would stop at the terminal's bottom row
        // instead of scrolling.
        for (int i = row_; i < row; ++i)
            out_ += "\r\n";
        column_ = 0;
    } else if (row < row_) {
        out_ += std::string(kCsi) + std::to_string(row_ - row) + kCursorUp;
    }
    row_ = row;
    if (column == column_)
        return;
    if (column < column_) {
        out_ += '\r';
        column_ = 0;
    }
    if (column > column_)
        out_ += std::string(kCsi) + std::to_string(column - column_) + kCursorRight;
    column_ = column;
}

void StreamOutput::VideoCall(const Registers& in, uint8_t row, uint8_t column) {
    switch (in.ah()) {
    case video::kWriteCharAttr: { // AH=09h: the cursor stays where it was
        MoveTo(row, column);
        int count = in.cx;
        // Cut at the row's end: at column 78 a count of 5 writes 2 glyphs.
        if (count > kColumns - column)
            count = kColumns - column;
        std::string glyph = emulated::Utf8(emulated::kCp437[in.al()]);
        for (int i = 0; i < count; ++i)
            out_ += glyph;
        column_ += count;
        break;
    }
    case video::kScrollUp: // AH=06h: the text area scrolled up under the cursor
        // After a scroll by 1, row_ 23 becomes 22, so the next write on row 23 first sends a CR
        // LF.
        if (in.al() != 0 && in.ch() == 0 && in.cl() == 0 && in.dh() >= kTextRows - 1 &&
            in.dl() >= kColumns - 1)
            row_ -= in.al();
        break;
    default:
        break;
    }
}

void StreamOutput::Bell(uint8_t row, uint8_t column) {
    MoveTo(row, column);
    out_ += '\a';
}

std::string StreamOutput::Take() {
    std::string out;
    out.swap(out_);
    return out;
}

} // namespace platform::terminal
