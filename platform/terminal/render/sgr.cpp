/*
 * Builds the escape sequence that moves a terminal from one pen to another, choosing the shorter
 * of two parameter lists. One list resets and then states every part of the new pen; the other
 * names only the parts that differ, and can be built only when the old pen is known. Both are
 * assembled in fixed buffers on the stack, and the winner is wrapped in the introducer and final
 * byte. The string form copies that result.
 */
#include "platform/terminal/render/sgr.h"

#include <algorithm>

#include "platform/terminal/render/decimal.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

// Indexed by PC colour number, so it is read without going through AnsiColour.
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

// 8-colour terminals show the bright foregrounds as bold.
bool Bold(const Pen& p, const Look& look) {
    // kDefault is 0xFE, which has bit 8 set, so without its own test the default colour would turn
    // bold.
    return p.bold || (look.depth == ColourDepth::Colours8 && p.foreground != Pen::kDefault &&
                      (p.foreground & 8) != 0);
}

// SGR parameters separated by ';', built in place.
struct Parameters {
    // The longest list, a reset, four attributes and two true colours such as 38;2;255;255;255,
    // takes 43 characters.
    std::array<char, 64> bytes;
    int size = 0;

    void Separate() {
        if (size > 0)
            bytes[size++] = ';';
    }
    void Digits(int n) { size += WriteDecimal(&bytes[size], n); }
    void Add(int n) {
        Separate();
        Digits(n);
    }
    // The colour must be 0-15, as the index is unchecked; callers deal with kDefault first.
    // Foreground 4 gives 38;2;170;0;0.
    void Rgb(int which, uint8_t colour) {
        const platform::terminal::Rgb& c = kVgaPalette[colour];
        Add(which);
        bytes[size++] = ';';
        bytes[size++] = '2';
        for (int part : {c.red, c.green, c.blue}) {
            bytes[size++] = ';';
            Digits(part);
        }
    }
};

void AddForeground(Parameters& p, uint8_t colour, const Look& look) {
    if (colour == Pen::kDefault)
        return p.Add(39);
    uint8_t ansi = AnsiColour(colour);
    switch (look.depth) {
    case ColourDepth::Colours8:
        // Light red, PC 12, is ANSI 9 and gives 31 here; Bold supplies the brightness. With 16
        // colours it gives 91.
        return p.Add(30 + (ansi & 7));
    case ColourDepth::Colours16:
        return p.Add(ansi < 8 ? 30 + ansi : 90 + ansi - 8);
    case ColourDepth::TrueColour:
        break;
    }
    p.Rgb(38, colour);
}

void AddBackground(Parameters& p, uint8_t colour, const Look& look) {
    if (colour == Pen::kDefault)
        return p.Add(49);
    if (look.depth == ColourDepth::TrueColour)
        return p.Rgb(48, colour);
    // Backgrounds stay within 0-7, giving 40-47; an 8 would give 48, which introduces an extended
    // colour.
    p.Add(40 + AnsiColour(colour));
}

// The colour a foreground shows in: the 8-colour terminal's bold half aside.
uint8_t ShownForeground(uint8_t colour, const Look& look) {
    // Colours 4 and 12 both become 4, so a change between them sends only the bold parameter.
    if (look.depth == ColourDepth::Colours8 && colour != Pen::kDefault)
        return colour & 7;
    return colour;
}

Parameters Full(const Pen& to, const Look& look) {
    Parameters p;
    // The reset restores both default colours, so 39 and 49 are not needed below.
    p.Add(0);
    if (Bold(to, look))
        p.Add(1);
    if (to.underline)
        p.Add(4);
    if (to.blink)
        p.Add(5);
    if (to.reverse)
        p.Add(7);
    if (to.foreground != Pen::kDefault)
        AddForeground(p, to.foreground, look);
    if (to.background != Pen::kDefault)
        AddBackground(p, to.background, look);
    return p;
}

Parameters Change(const Pen& from, const Pen& to, const Look& look) {
    Parameters p;
    if (Bold(from, look) != Bold(to, look))
        p.Add(Bold(to, look) ? 1 : 22);
    if (from.underline != to.underline)
        p.Add(to.underline ? 4 : 24);
    if (from.blink != to.blink)
        p.Add(to.blink ? 5 : 25);
    if (from.reverse != to.reverse)
        p.Add(to.reverse ? 7 : 27);
    if (ShownForeground(from.foreground, look) != ShownForeground(to.foreground, look))
        AddForeground(p, to.foreground, look);
    if (from.background != to.background)
        AddBackground(p, to.background, look);
    return p;
}

} // namespace

SgrBytes SgrOf(const std::optional<Pen>& from, const Pen& to, const Look& look) {
    SgrBytes out;
    if (from && *from == to)
        return out;
    Parameters parameters = Full(to, look);
    if (from) {
        Parameters change = Change(*from, to, look);
        // Unequal pens can still look alike: on 8 colours, bold 4 and bold 12 need no bytes.
        if (change.size == 0)
            return out;
        // Dropping bold, underline and blink takes 22;24;25, so a lone 0 wins; a tie goes to the
        // change.
        if (change.size <= parameters.size)
            parameters = change;
    }
    char* at = std::copy(kCsi.begin(), kCsi.end(), out.bytes.data());
    at = std::copy(parameters.bytes.begin(), parameters.bytes.begin() + parameters.size, at);
    *at++ = kSelectGraphicRendition;
    out.size = static_cast<uint8_t>(at - out.bytes.data());
    return out;
}

std::string Sgr(const std::optional<Pen>& from, const Pen& to, const Look& look) {
    return std::string(SgrOf(from, to, look).View());
}

} // namespace platform::terminal
