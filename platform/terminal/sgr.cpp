/*
 * Works out how a character cell looks on the terminal and which escape sequence sets the pen for
 * it. LookOf() splits a video attribute into a glyph and a pen, for a monochrome or a colour look;
 * Shows() tells whether the terminal's present pen already draws such a cell properly; Sgr()
 * builds the sequence that leads from one pen to another. Nothing is remembered between calls: the
 * terminal's pen is passed in each time.
 */
#include "platform/terminal/sgr.h"

namespace platform::terminal {

const std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00}, // black
    {0x00, 0x00, 0xAA}, // blue
    {0x00, 0xAA, 0x00}, // green
    {0x00, 0xAA, 0xAA}, // cyan
    {0xAA, 0x00, 0x00}, // red
    {0xAA, 0x00, 0xAA}, // magenta
    {0xAA, 0x55, 0x00}, // brown
    {0xAA, 0xAA, 0xAA}, // light grey
    {0x55, 0x55, 0x55}, // dark grey
    {0x55, 0x55, 0xFF}, // light blue
    {0x55, 0xFF, 0x55}, // light green
    {0x55, 0xFF, 0xFF}, // light cyan
    {0xFF, 0x55, 0x55}, // light red
    {0xFF, 0x55, 0xFF}, // light magenta
    {0xFF, 0xFF, 0x55}, // yellow
    {0xFF, 0xFF, 0xFF}, // white
}};

namespace {

// In code page 437 these three codes all draw an empty cell, so LookOf() can turn them into one
// space.
bool IsBlank(uint8_t character) {
    return character == 0x00 || character == 0x20 || character == 0xFF;
}

// The monochrome adapter: foreground 0 is invisible, or reversed on
// background 7; foreground 1 on black underlined; intensity bold.
CellLook MonochromeLook(uint8_t character, uint8_t attribute, bool pointer) {
    CellLook l;
    l.glyph = character;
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
    // Reversal is toggled, not set, so that the pointer also stands out on a cell already
    // reversed: attribute 70h under it shows unreversed.
    if (pointer) {
        l.pen.reverse = !l.pen.reverse;
        l.pen.blink = false;
    }
    return l;
}

} // namespace

CellLook LookOf(uint8_t character, uint8_t attribute, const Look& look, bool pointer) {
    CellLook l;
    if (look.monochromeText) {
        l = MonochromeLook(character, attribute, pointer);
    } else {
        // The mouse driver's default text pointer: screen mask 77FFh, cursor mask 7700h.
        if (pointer)
            attribute = (attribute & 0x77) ^ 0x77;
        l.glyph = character;
        // Under the pointer, attribute 1Fh has become 60h by now: foreground 0, background 6, no
        // blink.
        l.pen.foreground = attribute & 0x0F;
        l.pen.background = (attribute >> 4) & 7;
        l.pen.blink = (attribute & 0x80) != 0;
    }
    if (IsBlank(l.glyph)) {
        l.glyph = ' ';
        // An empty cell shows its foreground only through an underline or reversal; without them
        // any foreground will do, which saves pen changes between blanks.
        if (!l.pen.underline && !l.pen.reverse) {
            l.pen.foreground = Pen::kAny;
            l.pen.bold = false;
        }
    }
    return l;
}

bool Shows(const Pen& terminal, const Pen& wanted) {
    if (wanted.foreground != Pen::kAny)
        return terminal == wanted;
    // The cell is a blank here, so the terminal's foreground and bold may be anything, but an
    // underline or reversal left on would show.
    return terminal.background == wanted.background && terminal.blink == wanted.blink &&
           !terminal.underline && !terminal.reverse;
}

namespace {

// 8-colour terminals show the bright foregrounds as bold.
bool Bold(const Pen& p, const Look& look) {
    return p.bold || (look.depth == ColourDepth::Colours8 && p.foreground != Pen::kDefault &&
                      (p.foreground & 8) != 0);
}

void Add(std::string& s, const std::string& parameter) {
    if (!s.empty())
        s += ';';
    s += parameter;
}

std::string RgbParameter(const char* which, uint8_t colour) {
    const Rgb& c = kVgaPalette[colour];
    return std::string(which) + ";2;" + std::to_string(c.red) + ';' + std::to_string(c.green) +
           ';' + std::to_string(c.blue);
}

std::string ForegroundParameter(uint8_t colour, const Look& look) {
    if (colour == Pen::kDefault)
        return "39";
    uint8_t ansi = AnsiColour(colour);
    switch (look.depth) {
    case ColourDepth::Colours8:
        // The bright bit dropped here is what Bold() turns into parameter 1.
        return std::to_string(30 + (ansi & 7));
    case ColourDepth::Colours16:
        return std::to_string(ansi < 8 ? 30 + ansi : 90 + ansi - 8);
    case ColourDepth::TrueColour:
        break;
    }
    // Brown, colour 6, gives 38;2;170;85;0.
    return RgbParameter("38", colour);
}

std::string BackgroundParameter(uint8_t colour, const Look& look) {
    if (colour == Pen::kDefault)
        return "49";
    if (look.depth == ColourDepth::TrueColour)
        return RgbParameter("48", colour);
    return std::to_string(40 + AnsiColour(colour));
}

// The colour a foreground shows in: the 8-colour terminal's bold half aside.
uint8_t ShownForeground(uint8_t colour, const Look& look) {
    if (look.depth == ColourDepth::Colours8 && colour != Pen::kDefault)
        return colour & 7;
    return colour;
}

// The leading 0 resets the pen, so only what departs from the defaults has to follow it.
std::string Full(const Pen& to, const Look& look) {
    std::string s = "0";
    if (Bold(to, look))
        Add(s, "1");
    if (to.underline)
        Add(s, "4");
    if (to.blink)
        Add(s, "5");
    if (to.reverse)
        Add(s, "7");
    if (to.foreground != Pen::kDefault)
        Add(s, ForegroundParameter(to.foreground, look));
    if (to.background != Pen::kDefault)
        Add(s, BackgroundParameter(to.background, look));
    return s;
}

// Lists the differences alone. The result is empty when unequal pens look the same, as foreground
// 7 in bold and foreground 15 do on an 8-colour terminal.
std::string Change(const Pen& from, const Pen& to, const Look& look) {
    std::string s;
    if (Bold(from, look) != Bold(to, look))
        Add(s, Bold(to, look) ? "1" : "22");
    if (from.underline != to.underline)
        Add(s, to.underline ? "4" : "24");
    if (from.blink != to.blink)
        Add(s, to.blink ? "5" : "25");
    if (from.reverse != to.reverse)
        Add(s, to.reverse ? "7" : "27");
    if (ShownForeground(from.foreground, look) != ShownForeground(to.foreground, look))
        Add(s, ForegroundParameter(to.foreground, look));
    if (from.background != to.background)
        Add(s, BackgroundParameter(to.background, look));
    return s;
}

} // namespace

std::string Sgr(const std::optional<Pen>& from, const Pen& to, const Look& look) {
    std::string parameters = Full(to, look);
    if (from) {
        if (*from == to)
            return {};
        std::string change = Change(*from, to, look);
        if (change.empty())
            return {};
        // The shorter list is sent, and the change on a tie. On 8 colours, going from foreground 7
        // to 15 on the same background changes only bold, so 1 replaces the full list.
        if (change.size() <= parameters.size())
            parameters = change;
    }
    return "\x1b[" + parameters + "m";
}

} // namespace platform::terminal
