// The text page shown on a terminal: a pure function from what the terminal
// shows and what the program stored to the fewest bytes we can find that
// bring the terminal to the page.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/emulated/page_geometry.h"
#include "platform/terminal/render/sgr.h"

namespace platform::terminal {

struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
    constexpr bool operator==(const Cell&) const = default;
};

using emulated::kColumns;
using emulated::kRows;
using Page = std::array<Cell, kColumns * kRows>;
// A look and a flag a cell of the page.
using PageLooks = std::array<CellLook, kColumns * kRows>;
using PageFlags = std::array<bool, kColumns * kRows>;

struct Position { // 1-based
    int row = 1, column = 1;
    constexpr bool operator==(const Position&) const = default;
};

// Where the terminal's cursor ends a frame, and whether it shows there.
struct CursorPlace {
    Position at;
    bool shown = false;
};

// What a frame may try beyond sending each changed cell after the shortest
// cursor move. The program tries them all; bench/ leaves some out to
// measure what each saves.
struct Plans {
    bool scroll = true;  // rows moved with the terminal's scrolling region
    bool erase = true;   // a run of blanks erased rather than printed
    bool reprint = true; // cells the terminal shows right printed again in place of a move
};

class Renderer {
public:
    explicit Renderer(Look look, Plans plans = {});

    // The bytes that take the terminal from what it shows to `page`: only
    // cells whose look changes, cursor moves, one combined SGR per attribute
    // change, CP437 glyphs as UTF-8, the terminal's scrolling region where
    // whole rows moved; the pointer cell (if any) shown inverted.
    // `touched[i]` says cell i was stored since Forget(): a cell the
    // terminal's contents are unknown for is sent only when touched (then
    // even a blank over a blank), and otherwise left showing what a command
    // wrote there. The cursor is hidden while cells are drawn; it ends the
    // frame at `cursor`, moved only when it stands elsewhere, and shown
    // there if asked (without a place: hidden, wherever the drawing left it).
    std::string Frame(const Page& page, const PageFlags& touched, std::optional<Position> pointer,
                      std::optional<CursorPlace> cursor);

    // After a command or a resize: the terminal's cells, cursor position and
    // SGR are unknown.
    void Forget();

    // What we know of the terminal's cells.
    enum class Known : uint8_t {
        Yes,     // it shows `shown_`
        Unknown, // someone else wrote there: send only what the program stored
        Lost,    // blanked by a scroll in some colour: send in any case
    };

    // The terminal's cursor and pen as far as we know them.
    struct State {
        std::optional<Pen> pen;
        std::optional<Position> at; // empty also after printing in the last column
    };

private:
    // Which rows' looks it made afresh.
    std::array<bool, kRows> Target(const Page& page, int pointer);
    bool MarkRow(int row, const PageFlags& touched, int pointer, PageFlags& send) const;

    // The looks of a cell in an attribute: of a blank, and of any other
    // character (whose glyph is then the character's, unless `hides`).
    struct AttributeLook {
        CellLook blank, other;
        bool hides = false;
    };
    using AttributeLooks = std::array<AttributeLook, 256>;
    static constexpr AttributeLook LookIn(uint8_t attribute, const Look& look);
    static constexpr AttributeLooks LooksFor(const Look& look);
    // Each attribute's, on the colour adapter's page and the monochrome one's.
    static const AttributeLooks kColourLooks, kMonochromeLooks;
    static const AttributeLook kPlainLook; // of kPlainAttribute on a page all in it

    Look look_;
    Plans plans_;
    const AttributeLooks& attributeLooks_;
    bool plain_ = false; // the last frame's page was
    // The last frame's page and pointer, and the looks they give.
    Page page_{};
    int pointer_ = -1;
    bool targetKnown_ = false;
    PageLooks target_{};
    // The bytes of each target row sent whole from an unknown cursor and
    // pen (what a row blanked by a scroll costs); -1 until priced.
    std::array<int, kRows> blankCost_{};
    PageLooks shown_{};
    std::array<Known, kColumns * kRows> known_{};
    State state_;
    std::optional<bool> cursorShown_;
};

// Whether we know every cell of the row whose flags `known` points at:
// whether its flags, read eight at a time, are all Yes (0).
inline bool RowKnown(const Renderer::Known* known) {
    static_assert(static_cast<int>(Renderer::Known::Yes) == 0 && sizeof(Renderer::Known) == 1 &&
                  kColumns % 8 == 0);
    uint64_t any = 0;
    for (int c = 0; c < kColumns; c += 8) {
        uint64_t eight;
        std::memcpy(&eight, known + c, sizeof eight);
        any |= eight;
    }
    return any == 0;
}

} // namespace platform::terminal
