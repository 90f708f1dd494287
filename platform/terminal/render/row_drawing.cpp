#include "platform/terminal/render/row_drawing.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/emulated/cp437.h"
#include "platform/terminal/render/byte_sinks.h"
#include "platform/terminal/render/cursor_moves.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

namespace {

struct Utf8Glyph {
    std::array<char, 4> bytes;
    uint8_t size;
    std::string_view View() const { return {bytes.data(), size}; }
};

// The UTF-8 bytes of each code page 437 glyph.
const std::array<Utf8Glyph, 256>& Glyphs() {
    static const std::array<Utf8Glyph, 256> glyphs = [] {
        std::array<Utf8Glyph, 256> g{};
        for (int code = 0; code < 256; ++code)
            g[code].size = emulated::EncodeUtf8(emulated::kCp437[code], g[code].bytes.data());
        return g;
    }();
    return glyphs;
}

// A pen that shows a blank of pen `blank` and keeps the terminal's
// foreground, so that a blank sends no change of it.
Pen KeepForeground(const std::optional<Pen>& terminal, const Pen& blank) {
    Pen keep = terminal ? *terminal : Pen{};
    keep.background = blank.background;
    keep.blink = blank.blink;
    keep.underline = keep.reverse = false;
    return keep;
}

// The cursor after `cells` printed cells; where it stands past the last
// column is never relied on.
void Advance(Renderer::State& state, int cells) {
    if ((state.at->column += cells) > kColumns)
        state.at.reset();
}

// Prints the cell at `column` where the cursor stands.
template <class Sink>
void Print(Sink& out, Renderer::State& state, const CellLook* target, int column, const Look& look,
           const std::array<Utf8Glyph, 256>& glyphs) {
    const CellLook& want = target[column];
    if (!state.pen || !Shows(*state.pen, want.pen)) {
        Pen pen = want.pen;
        if (pen.foreground == Pen::kAny) {
            // A blank: keep the terminal's foreground, or take on the next
            // visible cell's pen now if that fits and costs no more.
            Pen keep = KeepForeground(state.pen, pen);
            pen = keep;
            for (int c = column + 1; c < kColumns; ++c) {
                const Pen& next = target[c].pen;
                if (next.foreground == Pen::kAny)
                    continue;
                if (Shows(next, want.pen) &&
                    SgrOf(state.pen, next, look).size <= SgrOf(state.pen, keep, look).size)
                    pen = next;
                break;
            }
        }
        out.Put(SgrOf(state.pen, pen, look).View());
        state.pen = pen;
    }
    out.Put(glyphs[want.glyph].View());
    Advance(state, 1);
}

// Prints the cells from `column` on that are sent one after another in the
// pen the terminal has: their glyphs alone, at once. A blank that could be
// erased ends the run, as erasing is weighed where such a run starts.
// Where the run ends.
template <class Sink>
int PrintRun(Sink& out, Renderer::State& state, const RowWork& work, int column,
             const std::array<Utf8Glyph, 256>& glyphs);

// A blank in the terminal's default background: erasing the cell with the
// default pen shows it, whatever the terminal's theme.
bool Erasable(const CellLook& look) {
    return look.glyph == ' ' && look.pen.foreground == Pen::kAny &&
           look.pen.background == Pen::kDefault && !look.pen.blink;
}

// Erases the run of blanks to send that starts at `column` when that is
// shorter than printing them; the price counts the move on to the next cell
// sent, as erasing leaves the cursor at the run's start. The cells erased,
// or 0.
template <class Sink>
int EraseRun(Sink& out, Renderer::State& state, const RowWork& work, int column, const Look& look,
             const std::array<Utf8Glyph, 256>& glyphs) {
    int end = column;
    while (end < kColumns && work.send[end] && Erasable(work.target[end]))
        ++end;
    int run = end - column;
    if (run < 2 || !state.at)
        return 0;
    int next = end;
    while (next < kColumns && !work.send[next])
        ++next;
    Position after{work.row + 1, next + 1};
    Pen pen = KeepForeground(state.pen, work.target[column].pen);
    bool penFits = state.pen && Shows(*state.pen, work.target[column].pen);
    SgrBytes sgr = SgrOf(state.pen, penFits ? *state.pen : pen, look);
    int erase = sgr.size + CsiLength(run) + (next < kColumns ? Path(state.at, after).length : 0);

    ByteCount printed;
    Renderer::State trial = state;
    for (int c = column; c < end; ++c)
        Print(printed, trial, work.target, c, look, glyphs);
    if (next < kColumns)
        printed.size += Path(trial.at, after).length;
    if (erase >= printed.size)
        return 0;
    out.Put(sgr.View());
    if (!penFits)
        state.pen = pen;
    PutCsi(out, run, kEraseCells);
    return run;
}

template <class Sink>
int PrintRun(Sink& out, Renderer::State& state, const RowWork& work, int column,
             const std::array<Utf8Glyph, 256>& glyphs) {
    if (!state.pen || !state.at)
        return column;
    std::array<char, kColumns * sizeof(Utf8Glyph::bytes)> bytes;
    size_t size = 0;
    int c = column;
    for (; c < kColumns && work.send[c] && !Erasable(work.target[c]) &&
           Shows(*state.pen, work.target[c].pen);
         ++c) {
        const Utf8Glyph& glyph = glyphs[work.target[c].glyph];
        std::copy(glyph.bytes.begin(), glyph.bytes.end(), bytes.begin() + size);
        size += glyph.size;
    }
    out.Put(std::string_view(bytes.data(), size));
    Advance(state, c - column);
    return c;
}

} // namespace

template <class Sink>
void DrawRow(Sink& out, Renderer::State& state, const RowWork& work, const Look& look,
             const Plans& plans) {
    const std::array<Utf8Glyph, 256>& glyphs = Glyphs();
    auto nextSent = [&](int from) {
        while (from < kColumns && !work.send[from])
            ++from;
        return from;
    };
    for (int c = nextSent(0); c < kColumns;) {
        Position at{work.row + 1, c + 1};
        GoTo(out, state.at, at);
        state.at = at;
        for (;;) {
            if (int erased = plans.erase ? EraseRun(out, state, work, c, look, glyphs) : 0) {
                c = nextSent(c + erased);
                break;
            }
            Print(out, state, work.target, c, look, glyphs);
            c = PrintRun(out, state, work, c + 1, glyphs) - 1; // the last cell printed
            int next = nextSent(c + 1);
            if (next >= kColumns)
                return;
            if (next == c + 1) {
                c = next; // the cursor stands there
                continue;
            }
            bool reprint = plans.reprint && state.at.has_value();
            for (int g = c + 1; g < next && reprint; ++g)
                reprint = work.reprintable[g];
            if (reprint) {
                ByteCount bytes;
                Renderer::State trial = state;
                for (int g = c + 1; g < next; ++g)
                    Print(bytes, trial, work.target, g, look, glyphs);
                if (bytes.size < Path(state.at, {work.row + 1, next + 1}).length) {
                    if constexpr (std::is_same_v<Sink, ByteCount>) {
                        out.size += bytes.size;
                        state = trial;
                    } else {
                        for (int g = c + 1; g < next; ++g)
                            Print(out, state, work.target, g, look, glyphs);
                    }
                    c = next;
                    continue;
                }
            }
            c = next;
            break;
        }
    }
}

template void DrawRow(ByteCount&, Renderer::State&, const RowWork&, const Look&, const Plans&);
template void DrawRow(ByteString&, Renderer::State&, const RowWork&, const Look&, const Plans&);

} // namespace platform::terminal
