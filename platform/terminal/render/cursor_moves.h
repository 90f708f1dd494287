// The cursor-move planner: the shortest sequence we know of that takes the
// terminal's cursor from where it stands (or an unknown place) to a cell.
#pragma once

#include <optional>
#include <type_traits>

#include "platform/terminal/render/byte_sinks.h"
#include "platform/terminal/render/renderer.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

// The length of Esc [ n final, where the parameter 1 is left out.
inline int CsiLength(int n) {
    return n == 1 ? 3 : 3 + Digits(n);
}

template <class Sink> void PutCsi(Sink& out, int n, char final) {
    out.Put(kCsi);
    if (n != 1)
        out.Number(n);
    out.Put(final);
}

// The length of the cursor position sequence to `to`.
int CupLength(Position to);

template <class Sink> void PutCup(Sink& out, Position to) {
    out.Put(kCsi);
    if (to.column != 1 || to.row != 1)
        out.Number(to.row);
    if (to.column != 1) {
        out.Put(';');
        out.Number(to.column);
    }
    out.Put(kCursorPosition);
}

// A move along the row, the shortest of those we know of.
struct Horizontal {
    enum Kind : uint8_t { None, Column, Return, ReturnRight, Right, Left, Backspaces } kind = None;
    int n = 0, length = 0;

    void Consider(Kind k, int count, int size) {
        if (size < length)
            *this = {k, count, size};
    }
};

Horizontal HorizontalMove(int from, int to);

template <class Sink> void PutHorizontal(Sink& out, const Horizontal& h) {
    switch (h.kind) {
    case Horizontal::None:
        break;
    case Horizontal::Column: // with its number even when 1
        out.Put(kCsi);
        out.Number(h.n);
        out.Put(kCursorColumn);
        break;
    case Horizontal::Return:
        out.Put('\r');
        break;
    case Horizontal::ReturnRight:
        out.Put('\r');
        PutCsi(out, h.n, kCursorRight);
        break;
    case Horizontal::Right:
        PutCsi(out, h.n, kCursorRight);
        break;
    case Horizontal::Left:
        PutCsi(out, h.n, kCursorLeft);
        break;
    case Horizontal::Backspaces:
        for (int i = 0; i < h.n; ++i)
            out.Put('\b');
        break;
    }
}

// The shortest cursor move we know of; absolute when the position is unknown.
struct Move {
    enum Kind : uint8_t { None, Absolute, Along, Down, Up, NextLine } kind = None;
    int rows = 0;
    Horizontal along;
    int length = 0;

    void Consider(Kind k, int n, const Horizontal& h, int size) {
        if (size < length)
            *this = {k, n, h, size};
    }
};

Move Path(const std::optional<Position>& from, Position to);

template <class Sink> void PutMove(Sink& out, const Move& m, Position to) {
    switch (m.kind) {
    case Move::None:
        return;
    case Move::Absolute:
        return PutCup(out, to);
    case Move::Along:
        break;
    case Move::Down:
        PutCsi(out, m.rows, kCursorDown);
        break;
    case Move::Up:
        PutCsi(out, m.rows, kCursorUp);
        break;
    case Move::NextLine:
        out.Put("\r\n");
        break;
    }
    PutHorizontal(out, m.along);
}

template <class Sink> void GoTo(Sink& out, const std::optional<Position>& from, Position to) {
    if constexpr (std::is_same_v<Sink, ByteCount>)
        out.size += Path(from, to).length;
    else
        PutMove(out, Path(from, to), to);
}

} // namespace platform::terminal
