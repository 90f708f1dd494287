// Drawing one row: the cells to send, each where the cursor is taken by the
// shortest move, or reached by printing again cells the terminal already
// shows right where that is shorter; a blank takes on the next visible
// cell's pen when that costs no more.
#pragma once

#include "platform/terminal/render/renderer.h"

namespace platform::terminal {

// One row to bring up to date: the looks it must show, which cells to send
// and which the terminal already shows right (so that printing them again
// may stand in for a cursor move).
struct RowWork {
    int row; // 0-based
    const CellLook* target;
    const bool* send;
    const bool* reprintable;
};

// Defined for the sinks ByteCount and ByteString.
template <class Sink>
void DrawRow(Sink& out, Renderer::State& state, const RowWork& work, const Look& look,
             const Plans& plans);

} // namespace platform::terminal
