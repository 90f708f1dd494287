// The renderer's frame: the page's looks, the cells to send, the scroll
// tried, the rows drawn, the cursor's place and whether it shows.
#include "platform/terminal/render/renderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/terminal/render/byte_sinks.h"
#include "platform/terminal/render/cell_compare.h"
#include "platform/terminal/render/cursor_moves.h"
#include "platform/terminal/render/row_drawing.h"
#include "platform/terminal/render/scroll_once.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

// Samples the attribute twice: with a space for blanks, and with 'X' standing for the other
// characters. If 'X' comes back as another glyph, the attribute conceals its characters, so
// Target() must not put the cell's own glyph in.
constexpr Renderer::AttributeLook Renderer::LookIn(uint8_t attribute, const Look& look) {
    AttributeLook a;
    a.blank = LookOf(' ', attribute, look);
    a.other = LookOf('X', attribute, look);
    a.hides = a.other.glyph != 'X';
    return a;
}

constexpr Renderer::AttributeLooks Renderer::LooksFor(const Look& look) {
    AttributeLooks looks;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int a = 0; a < 256; ++a)
        looks[a] = LookIn(static_cast<uint8_t>(a), look);
    return looks;
}

// Only the adapter's kind matters to a cell's look, not the terminal's
// colours.
constinit const Renderer::AttributeLooks Renderer::kColourLooks = LooksFor(Look{});
constinit const Renderer::AttributeLooks Renderer::kMonochromeLooks =
    LooksFor(Look{ColourDepth::Colours16, true});
constinit const Renderer::AttributeLook Renderer::kPlainLook = [] {
    AttributeLook a;
    a.blank = PlainLookOf(' ');
    a.other = PlainLookOf('X');
    return a;
}();

Renderer::Renderer(Look look, Plans plans)
    : look_(look), plans_(plans),
      attributeLooks_(look.monochromeText ? kMonochromeLooks : kColourLooks) {
    // Padding bytes in a look could differ between equal looks, and a byte compare would then
    // report a change.
    static_assert(std::has_unique_object_representations_v<CellLook>,
                  "looks are compared as bytes");
    blankCost_.fill(-1);
    Forget();
}

// Drops only what is known of the terminal. The page, its looks and the row prices stay, as they
// depend on the page alone; the next frame still marks rows with unmade looks, since their cells
// are no longer known.
void Renderer::Forget() {
    known_.fill(Known::Unknown);
    state_ = {};
    cursorShown_.reset();
}

// The looks of the page's cells; rows whose cells and pointer are those of
// the last frame keep theirs.
std::array<bool, kRows> Renderer::Target(const Page& page, int pointer) {
    std::array<bool, kRows> made{};
    bool plain = std::all_of(page.begin(), page.end(),
                             [](const Cell& c) { return c.attribute == kPlainAttribute; });
    if (plain != plain_) {
        plain_ = plain;
        targetKnown_ = false; // every cell looks otherwise now
        // The pen starts afresh from a reset: the page's blanks keep the
        // terminal's foreground, which must be the default one, not the last
        // page's (a terminal draws its cursor over a blank in it).
        if (plain_)
            state_.pen.reset();
    }
    for (int r = 0; r < kRows; ++r) {
        int first = r * kColumns, end = first + kColumns;
        bool pointerHere = pointer >= first && pointer < end;
        bool pointerWasHere = pointer_ >= first && pointer_ < end;
        if (targetKnown_ && pointer == pointer_ &&
            std::memcmp(&page[first], &page_[first], kColumns * sizeof(Cell)) == 0)
            continue;
        // When the pointer moved, an unchanged row keeps its looks only if the pointer neither
        // left nor entered it. Moving from row 2 to row 5 remakes both, the first to drop the
        // inversion and the second to add it.
        if (targetKnown_ && !pointerHere && !pointerWasHere &&
            std::memcmp(&page[first], &page_[first], kColumns * sizeof(Cell)) == 0)
            continue;
        for (int i = first; i < end; ++i) {
            Cell cell = page[i];
            if (i == pointer) {
                target_[i] = plain_ ? PlainLookOf(cell.character, true)
                                    : LookOf(cell.character, cell.attribute, look_, true);
                continue;
            }
            const AttributeLook& a = plain_ ? kPlainLook : attributeLooks_[cell.attribute];
            if (IsBlank(cell.character) || a.hides) {
                target_[i] = a.blank;
            } else {
                target_[i] = a.other;
                target_[i].glyph = cell.character;
            }
        }
        std::copy(&page[first], &page[end], &page_[first]);
        // The cached price was for drawing the old looks, so the next scroll plan that needs it
        // must price the row again.
        blankCost_[r] = -1;
        made[r] = true;
    }
    pointer_ = pointer;
    targetKnown_ = true;
    return made;
}

// Which cells of the row to send; whether any.
bool Renderer::MarkRow(int row, const PageFlags& touched, int pointer, PageFlags& send) const {
    int first = row * kColumns;
    if (RowKnown(&known_[first])) {
        if (RowsEqual(&shown_[first], &target_[first])) {
            std::fill_n(&send[first], kColumns, false);
            return false;
        }
        for (int i = first; i < first + kColumns; ++i)
            send[i] = Differ(shown_[i], target_[i]);
        return true;
    }
    bool any = false;
    for (int i = first; i < first + kColumns; ++i) {
        switch (known_[i]) {
        case Known::Yes:
            send[i] = Differ(shown_[i], target_[i]);
            break;
        case Known::Unknown:
            // The pointer's cell is sent even if never stored, and Frame() then records it as
            // known. When the pointer leaves, the cell differs from its target and is sent again
            // without the inversion.
            send[i] = touched[i] || i == pointer;
            break;
        case Known::Lost:
            send[i] = true;
            break;
        }
        any = any || send[i];
    }
    return any;
}

// Builds the target looks, marks the cells to send, tries scrolls, draws the rows and places the
// cursor last. The members are updated as if the returned bytes had reached the terminal, so each
// result must be written whole and in order, or Forget() called before the next frame.
std::string Renderer::Frame(const Page& page, const PageFlags& touched,
                            std::optional<Position> pointer, std::optional<CursorPlace> cursor) {
    int pointerIndex = -1;
    // Positions are 1-based, so row 2, column 3 becomes index kColumns + 2. One outside the page
    // leaves -1, which matches no cell.
    if (pointer && pointer->row >= 1 && pointer->row <= kRows && pointer->column >= 1 &&
        pointer->column <= kColumns)
        pointerIndex = (pointer->row - 1) * kColumns + pointer->column - 1;
    std::array<bool, kRows> made = Target(page, pointerIndex);
    PageFlags send;
    std::array<bool, kRows> dirty;
    bool any = false;
    for (int r = 0; r < kRows; ++r) {
        // Every frame leaves each row whose every cell is known showing its
        // looks: while they stay, there is nothing to send, nor to compare.
        if (!made[r] && RowKnown(&known_[r * kColumns])) {
            // `send` starts uninitialised and the scroll plan reads all its rows, so a skipped row
            // must be cleared too.
            std::fill_n(&send[r * kColumns], kColumns, false);
            dirty[r] = false;
            continue;
        }
        dirty[r] = MarkRow(r, touched, pointerIndex, send);
        any = any || dirty[r];
    }

    std::string out;
    if (any) {
        out.reserve(1024);
        // An empty `cursorShown_` also compares unequal to false, so the hide sequence is sent
        // when the state is unknown.
        if (cursorShown_ != false) {
            out += kHideCursor;
            cursorShown_ = false;
        }
        bool scrolled = false;
        ScrollView view{shown_, known_, send};
        // Each pass plans from the state the previous scroll left, so separate bands can move in
        // one frame. It ends early once no scroll saves bytes.
        for (int n = 0; n < 3 && plans_.scroll; ++n) {
            std::optional<Scroll> scroll = PlanScroll(target_, view, blankCost_, look_, plans_);
            if (!scroll)
                break;
            ByteString text{out};
            PutScroll(text, *scroll);
            state_.at = Position{1, 1}; // resetting the region homed the cursor
            ApplyScroll(*scroll, target_, view);
            scrolled = true;
        }
        for (int r = 0; r < kRows; ++r) {
            int first = r * kColumns;
            // A scroll can settle a row that was dirty and blank or displace one that was not, so
            // the earlier flags no longer hold.
            if (scrolled)
                dirty[r] = AnySent(&send[first]);
            if (!dirty[r])
                continue;
            std::array<bool, kColumns> reprintable;
            // Cells that are unknown and not sent are excluded, as reprinting them would overwrite
            // what a command left there.
            for (int c = 0; c < kColumns; ++c)
                reprintable[c] = known_[first + c] == Known::Yes && !send[first + c];
            ByteString text{out};
            DrawRow(text, state_, {r, &target_[first], &send[first], reprintable.data()}, look_,
                    plans_);
            for (int i = first; i < first + kColumns; ++i) {
                // Unsent cells keep their state: an unknown one stays unknown until it is stored
                // or the pointer reaches it.
                if (send[i]) {
                    shown_[i] = target_[i];
                    known_[i] = Known::Yes;
                }
            }
        }
    }

    bool shown = cursor && cursor->shown;
    // Hiding comes before the move and showing after it, so the cursor is not seen on its way.
    if (!shown && cursorShown_ != false) {
        out += kHideCursor;
        cursorShown_ = false;
    }
    if (cursor) {
        // A place outside the page is pulled to its edge: row 0 becomes 1.
        Position at{std::clamp(cursor->at.row, 1, kRows),
                    std::clamp(cursor->at.column, 1, kColumns)};
        ByteString text{out};
        GoTo(text, state_.at, at);
        state_.at = at;
    }
    if (shown && cursorShown_ != true) {
        out += kShowCursor;
        cursorShown_ = true;
    }
    return out;
}

} // namespace platform::terminal
