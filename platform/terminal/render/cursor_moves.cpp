/*
 * Finds the cheapest cursor move by its length in bytes and writes nothing. Path starts from the
 * absolute move and takes a relative one only when strictly shorter, with HorizontalMove planning
 * the part along the row. The lengths must equal what PutMove writes, since GoTo prices a move by
 * them alone.
 */
#include "platform/terminal/render/cursor_moves.h"

namespace platform::terminal {

int CupLength(Position to) {
    if (to.column == 1)
        return to.row == 1 ? 3 : 3 + Digits(to.row);
    return 4 + Digits(to.row) + Digits(to.column);
}

Horizontal HorizontalMove(int from, int to) {
    if (from == to)
        return {};
    Horizontal best{Horizontal::Column, to, 3 + Digits(to)};
    if (to == 1)
        best.Consider(Horizontal::Return, 0, 1);
    else
        best.Consider(Horizontal::ReturnRight, to - 1, 1 + CsiLength(to - 1));
    if (to > from) {
        best.Consider(Horizontal::Right, to - from, CsiLength(to - from));
    } else {
        best.Consider(Horizontal::Left, from - to, CsiLength(from - to));
        // Four backspaces would only tie with the 4-byte Left, and a tie keeps the earlier
        // candidate, so longer runs are not tried.
        if (from - to <= 3)
            best.Consider(Horizontal::Backspaces, from - to, from - to);
    }
    return best;
}

Move Path(const std::optional<Position>& from, Position to) {
    if (from && *from == to)
        return {};
    Move best{Move::Absolute, 0, {}, CupLength(to)};
    if (!from)
        return best;
    int down = to.row - from->row;
    if (down == 0) {
        Horizontal h = HorizontalMove(from->column, to.column);
        best.Consider(Move::Along, 0, h, h.length);
    } else if (down > 0) {
        Horizontal h = HorizontalMove(from->column, to.column);
        best.Consider(Move::Down, down, h, CsiLength(down) + h.length);
        // The line feed never scrolls: the cursor is above the page's last row.
        if (down == 1) {
            // The carriage return leaves the cursor in column 1, so the rest is planned from
            // there: row 5, column 40 to row 6, column 1 costs 2 bytes, against 4 for the absolute
            // move.
            Horizontal fromStart = HorizontalMove(1, to.column);
            best.Consider(Move::NextLine, 1, fromStart, 2 + fromStart.length);
        }
    } else {
        Horizontal h = HorizontalMove(from->column, to.column);
        best.Consider(Move::Up, -down, h, CsiLength(-down) + h.length);
    }
    return best;
}

} // namespace platform::terminal
