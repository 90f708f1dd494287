// How a PC text cell looks on a terminal: its glyph and the terminal's
// graphic rendition (SGR) for its attribute, per kind of terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::terminal {

enum class ColourDepth { Colours8, Colours16, TrueColour };

struct Look {
    ColourDepth depth = ColourDepth::Colours16;
    bool monochromeText = false; // the page is the monochrome adapter's: no colours at all
};

// The part of the terminal's graphic rendition the renderer sets.
struct Pen {
    static constexpr uint8_t kDefault = 0xFE; // the terminal's own default colour
    static constexpr uint8_t kAny = 0xFF;     // in a cell's look: the foreground does not show
    uint8_t foreground = kDefault;            // PC colour 0-15
    uint8_t background = kDefault;            // PC colour 0-7
    bool bold = false, underline = false, blink = false, reverse = false;
    constexpr bool operator==(const Pen&) const = default;
};

// What a cell shows: its glyph (a code page 437 code, blanks as 20h) and its
// pen. Two cells that look alike have equal looks: a blank's foreground
// does not show unless it is underlined or reversed, so it is kAny then.
struct CellLook {
    uint8_t glyph = ' ';
    Pen pen;
    constexpr bool operator==(const CellLook&) const = default;
};

// Whether a character shows as a blank: 00h, 20h and FFh.
constexpr bool IsBlank(uint8_t character) {
    return character == 0x00 || character == 0x20 || character == 0xFF;
}

// The look of a character in an attribute; `pointer` shows it as the mouse
// driver's text pointer does (colours inverted; reversed in monochrome).
// Constant, so that the renderer's table of the attributes' looks is made
// when the program is compiled.
constexpr CellLook LookOf(uint8_t character, uint8_t attribute, const Look& look,
                          bool pointer = false) {
    CellLook l;
    l.glyph = character;
    if (look.monochromeText) {
        // The monochrome adapter: foreground 0 is invisible, or reversed on
        // background 7; foreground 1 on black underlined; intensity bold.
        uint8_t foreground = attribute & 7, background = (attribute >> 4) & 7;
        bool reverse = foreground == 0 && background == 7;
        if (foreground == 0 && !reverse) {
            l.glyph = ' ';
        } else {
            l.pen.reverse = reverse;
            l.pen.underline = foreground == 1 && background == 0;
            l.pen.bold = (attribute & 8) != 0 && !reverse;
            l.pen.blink = (attribute & 0x80) != 0;
        }
        if (pointer) {
            l.pen.reverse = !l.pen.reverse;
            l.pen.blink = false;
        }
    } else {
        // The mouse driver's default text pointer: screen mask 77FFh, cursor mask 7700h.
        if (pointer)
            attribute = (attribute & 0x77) ^ 0x77;
        l.pen.foreground = attribute & 0x0F;
        l.pen.background = (attribute >> 4) & 7;
        l.pen.blink = (attribute & 0x80) != 0;
    }
    if (IsBlank(l.glyph)) {
        l.glyph = ' ';
        if (!l.pen.underline && !l.pen.reverse) {
            l.pen.foreground = Pen::kAny;
            l.pen.bold = false;
        }
    }
    return l;
}

// A page whose every cell is light grey on black (the cleared screen before
// a command, the key prompt, the page after the end) is drawn in the
// terminal's own colours, so that it looks right on a light-themed terminal
// too.
constexpr uint8_t kPlainAttribute = 0x07;

// The look of a character of such a page: the terminal's default pen, as on
// the monochrome display; the pointer in reverse video.
constexpr CellLook PlainLookOf(uint8_t character, bool pointer = false) {
    return LookOf(character, kPlainAttribute, Look{ColourDepth::Colours16, true}, pointer);
}

// Whether the terminal's pen shows a cell of the wanted look (a pen with any
// foreground takes a blank of the same background).
inline bool Shows(const Pen& terminal, const Pen& wanted) {
    if (wanted.foreground != Pen::kAny)
        return terminal == wanted;
    return terminal.background == wanted.background && terminal.blink == wanted.blink &&
           !terminal.underline && !terminal.reverse;
}

// The ANSI colour number (red 1, green 2, blue 4) of a PC colour, whose
// bits are blue 1, green 2, red 4.
constexpr uint8_t AnsiColour(uint8_t pc) {
    return static_cast<uint8_t>((pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2));
}

struct Rgb {
    uint8_t red, green, blue;
};
// The VGA's 16 text colours.
extern const std::array<Rgb, 16> kVgaPalette;

// The SGR sequence that takes the terminal from pen `from` (unknown when
// empty: then it starts with a reset) to `to`: the shorter of changing the
// parts that differ and a reset followed by every part; empty when the pens
// are alike. `to` has no kAny.
std::string Sgr(const std::optional<Pen>& from, const Pen& to, const Look& look);

// The same bytes without allocating, for the renderer's inner loops.
struct SgrBytes {
    std::array<char, 64> bytes;
    uint8_t size = 0;
    std::string_view View() const { return {bytes.data(), size}; }
};
SgrBytes SgrOf(const std::optional<Pen>& from, const Pen& to, const Look& look);

} // namespace platform::terminal
