// The renderer's scrolling plan: where a band of the page's rows equals
// rows the terminal shows k rows further down (or up), the terminal's
// scrolling region can move them with delete (insert) line, and only the
// rows it blanks and the cells that still differ are sent. Only rows whose
// every cell we know take part, so that nothing a command left on the
// screen moves. A plan is priced as every plan of the renderer is: by
// running the code that would send it into a byte counter.
#pragma once

#include <array>
#include <optional>

#include "platform/terminal/render/cursor_moves.h"
#include "platform/terminal/render/renderer.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

// Rows top..bottom (0-based) moved up by `shift` rows, or down by -shift.
struct Scroll {
    int top = 0, bottom = 0, shift = 0;
};

// What the terminal shows and what is to be sent, before the scroll and
// after it.
struct ScrollView {
    PageLooks& shown;
    std::array<Renderer::Known, kColumns * kRows>& known;
    PageFlags& send; // cells that differ or are unknown
};

// The scroll that saves the most bytes on the way to `target`, if one saves
// any. `blankCost` holds each row's price when the scroll blanks it (-1
// until priced); the renderer keeps it while the row's page row stays.
std::optional<Scroll> PlanScroll(const PageLooks& target, const ScrollView& view,
                                 std::array<int, kRows>& blankCost, const Look& look,
                                 const Plans& plans);

// The commands: set the region (which homes the cursor), go to its top,
// delete or insert lines, reset the region (which homes the cursor again).
template <class Sink> void PutScroll(Sink& out, const Scroll& scroll) {
    int lines = scroll.shift > 0 ? scroll.shift : -scroll.shift;
    out.Put(kCsi);
    out.Number(scroll.top + 1);
    out.Put(';');
    out.Number(scroll.bottom + 1);
    out.Put(kSetScrollRegion);
    if (scroll.top != 0)
        PutCup(out, {scroll.top + 1, 1});
    PutCsi(out, lines, scroll.shift > 0 ? kDeleteLines : kInsertLines);
    out.Put(kResetScrollRegion);
}

// What the terminal shows once the commands are carried out: the rows
// moved, those blanked lost, and the cells of the band to send.
void ApplyScroll(const Scroll& scroll, const PageLooks& target, const ScrollView& view);

} // namespace platform::terminal
