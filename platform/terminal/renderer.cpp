#include "platform/terminal/renderer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>

#include "platform/emulated/cp437.h"

namespace platform::terminal {

namespace {

constexpr int kCells = kColumns * kRows;

// The frame is priced before it is written: the same drawing code runs into
// a byte counter when candidates are compared and into the frame's string
// when they are sent, so a price is always the length of what would be sent.
struct Count {
    int size = 0;
    void Put(char) { ++size; }
    void Put(std::string_view s) { size += static_cast<int>(s.size()); }
    void Number(int n) { size += n >= 100 ? 3 : n >= 10 ? 2 : 1; }
};

struct Text {
    std::string& s;
    void Put(char c) { s.push_back(c); }
    void Put(std::string_view v) { s.append(v); }
    void Number(int n) {
        char digits[3];
        int size = 0;
        if (n >= 100)
            digits[size++] = static_cast<char>('0' + n / 100);
        if (n >= 10)
            digits[size++] = static_cast<char>('0' + n / 10 % 10);
        digits[size++] = static_cast<char>('0' + n % 10);
        s.append(digits, static_cast<size_t>(size));
    }
};

int Digits(int n) {
    return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

struct Utf8Glyph {
    std::array<char, 4> bytes;
    uint8_t size;
    std::string_view View() const { return {bytes.data(), size}; }
};

// The UTF-8 bytes of each code page 437 glyph.
const std::array<Utf8Glyph, 256>& Glyphs() {
    static const std::array<Utf8Glyph, 256> glyphs = [] {
        std::array<Utf8Glyph, 256> g{};
        for (int code = 0; code < 256; ++code) {
            std::string bytes = emulated::Utf8(emulated::kCp437[code]);
            g[code].size = static_cast<uint8_t>(bytes.size());
            std::copy(bytes.begin(), bytes.end(), g[code].bytes.begin());
        }
        return g;
    }();
    return glyphs;
}

int CsiLength(int n) {
    return n == 1 ? 3 : 3 + Digits(n);
}

template <class Sink> void PutCsi(Sink& out, int n, char final) {
    out.Put("\x1b[");
    if (n != 1)
        out.Number(n);
    out.Put(final);
}

int CupLength(Position to) {
    if (to.column == 1)
        return to.row == 1 ? 3 : 3 + Digits(to.row);
    return 4 + Digits(to.row) + Digits(to.column);
}

template <class Sink> void PutCup(Sink& out, Position to) {
    out.Put("\x1b[");
    if (to.column != 1 || to.row != 1)
        out.Number(to.row);
    if (to.column != 1) {
        out.Put(';');
        out.Number(to.column);
    }
    out.Put('H');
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
        if (from - to <= 3)
            best.Consider(Horizontal::Backspaces, from - to, from - to);
    }
    return best;
}

template <class Sink> void PutHorizontal(Sink& out, const Horizontal& h) {
    switch (h.kind) {
    case Horizontal::None:
        break;
    case Horizontal::Column: // with its number even when 1
        out.Put("\x1b[");
        out.Number(h.n);
        out.Put('G');
        break;
    case Horizontal::Return:
        out.Put('\r');
        break;
    case Horizontal::ReturnRight:
        out.Put('\r');
        PutCsi(out, h.n, 'C');
        break;
    case Horizontal::Right:
        PutCsi(out, h.n, 'C');
        break;
    case Horizontal::Left:
        PutCsi(out, h.n, 'D');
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
            Horizontal fromStart = HorizontalMove(1, to.column);
            best.Consider(Move::NextLine, 1, fromStart, 2 + fromStart.length);
        }
    } else {
        Horizontal h = HorizontalMove(from->column, to.column);
        best.Consider(Move::Up, -down, h, CsiLength(-down) + h.length);
    }
    return best;
}

template <class Sink> void PutMove(Sink& out, const Move& m, Position to) {
    switch (m.kind) {
    case Move::None:
        return;
    case Move::Absolute:
        return PutCup(out, to);
    case Move::Along:
        break;
    case Move::Down:
        PutCsi(out, m.rows, 'B');
        break;
    case Move::Up:
        PutCsi(out, m.rows, 'A');
        break;
    case Move::NextLine:
        out.Put("\r\n");
        break;
    }
    PutHorizontal(out, m.along);
}

template <class Sink> void GoTo(Sink& out, const std::optional<Position>& from, Position to) {
    if constexpr (std::is_same_v<Sink, Count>)
        out.size += Path(from, to).length;
    else
        PutMove(out, Path(from, to), to);
}

// Looks compared as their bytes: cheaper than member by member.
bool Differ(const CellLook& a, const CellLook& b) {
    return std::memcmp(&a, &b, sizeof(CellLook)) != 0;
}

// A look as a number, equal for equal looks.
uint64_t Key(const CellLook& look) {
    static_assert(sizeof(CellLook) == 7);
    // Loaded in parts of 4, 2 and 1 bytes: copying 7 bytes into a number
    // would store them one at a time and stall the load that follows.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&look);
    uint32_t low;
    uint16_t middle;
    std::memcpy(&low, bytes, 4);
    std::memcpy(&middle, bytes + 4, 2);
    return low | static_cast<uint64_t>(middle) << 32 | static_cast<uint64_t>(bytes[6]) << 48;
}

// One row to bring up to date: the looks it must show, which cells to send
// and which the terminal already shows right (so that printing them again
// may stand in for a cursor move).
struct RowWork {
    int row; // 0-based
    const CellLook* target;
    const bool* send;
    const bool* reprintable;
};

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
            Pen keep = state.pen ? *state.pen : Pen{};
            keep.background = pen.background;
            keep.blink = pen.blink;
            keep.underline = keep.reverse = false;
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
    if (++state.at->column > kColumns)
        state.at.reset(); // never rely on where the cursor stands after the last column
}

template <class Sink>
void DrawRow(Sink& out, Renderer::State& state, const RowWork& work, const Look& look) {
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
            Print(out, state, work.target, c, look, glyphs);
            int next = nextSent(c + 1);
            if (next >= kColumns)
                return;
            bool reprint = state.at.has_value();
            for (int g = c + 1; g < next && reprint; ++g)
                reprint = work.reprintable[g];
            if (reprint) {
                Count bytes;
                Renderer::State trial = state;
                for (int g = c + 1; g < next; ++g)
                    Print(bytes, trial, work.target, g, look, glyphs);
                if (bytes.size < Path(state.at, {work.row + 1, next + 1}).length) {
                    if constexpr (std::is_same_v<Sink, Count>) {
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

bool IsBlank(uint8_t character) {
    return character == 0x00 || character == 0x20 || character == 0xFF;
}

bool RowsEqual(const CellLook* a, const CellLook* b) {
    return std::memcmp(a, b, kColumns * sizeof(CellLook)) == 0;
}

bool AnySent(const bool* send) {
    return std::memchr(send, true, kColumns) != nullptr;
}

} // namespace

Renderer::Renderer(Look look) : look_(look) {
    static_assert(std::has_unique_object_representations_v<CellLook>,
                  "looks are compared as bytes");
    for (int a = 0; a < 256; ++a) {
        uint8_t attribute = static_cast<uint8_t>(a);
        attributeLooks_[a].blank = LookOf(' ', attribute, look_);
        attributeLooks_[a].other = LookOf('X', attribute, look_);
        attributeLooks_[a].hides = attributeLooks_[a].other.glyph != 'X';
    }
    blankCost_.fill(-1);
    Forget();
}

// Leaves page_ and target_ alone, since they follow from the program's page and not from the
// terminal. With cursorShown_ empty, both of Frame's tests, against true and against false, hold,
// so the next frame sends the cursor's state again.
void Renderer::Forget() {
    known_.fill(Known::Unknown);
    state_ = {};
    cursorShown_.reset();
}

// The looks of the page's cells; rows whose cells and pointer are those of
// the last frame keep theirs.
void Renderer::Target(const Page& page, int pointer) {
    for (int r = 0; r < kRows; ++r) {
        int first = r * kColumns, end = first + kColumns;
        bool pointerHere = pointer >= first && pointer < end;
        bool pointerWasHere = pointer_ >= first && pointer_ < end;
        if (targetKnown_ && pointer == pointer_ &&
            std::memcmp(&page[first], &page_[first], kColumns * sizeof(Cell)) == 0)
            continue;
        if (targetKnown_ && !pointerHere && !pointerWasHere &&
            std::memcmp(&page[first], &page_[first], kColumns * sizeof(Cell)) == 0)
            continue;
        for (int i = first; i < end; ++i) {
            Cell cell = page[i];
            if (i == pointer) {
                target_[i] = LookOf(cell.character, cell.attribute, look_, true);
                continue;
            }
            const AttributeLook& a = attributeLooks_[cell.attribute];
            if (IsBlank(cell.character) || a.hides) {
                target_[i] = a.blank;
            } else {
                target_[i] = a.other;
                target_[i].glyph = cell.character;
            }
        }
        std::copy(&page[first], &page[end], &page_[first]);
        blankCost_[r] = -1;
    }
    pointer_ = pointer;
    targetKnown_ = true;
}

bool Renderer::RowKnown(int row) const {
    static_assert(static_cast<int>(Known::Yes) == 0);
    const Known* k = &known_[row * kColumns];
    for (int c = 0; c < kColumns; ++c)
        if (k[c] != Known::Yes)
            return false;
    return true;
}

// Which cells of the row to send; whether any.
bool Renderer::MarkRow(int row, const std::array<bool, kCells>& touched, int pointer,
                       Flags& send) const {
    int first = row * kColumns;
    // With the whole row known, touched and the pointer need no look: the pointer's inversion is
    // already part of target_.
    if (RowKnown(row)) {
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

// Moves rows of the terminal with its scrolling region where that saves
// bytes: a band of rows whose page rows equal the shown rows k further down
// (or up) is scrolled by k with delete (insert) line inside the region, and
// the rows it blanks are sent whole. Only rows whose every cell we know take
// part, so that nothing a command left on the screen moves.
bool Renderer::ScrollOnce(Flags& send, std::string& out) {
    const Looks& target = target_;
    std::array<bool, kRows> dirty{}, known{};
    bool anyDirty = false;
    for (int r = 0; r < kRows; ++r) {
        dirty[r] = AnySent(&send[r * kColumns]);
        known[r] = RowKnown(r);
        anyDirty = anyDirty || (dirty[r] && known[r]);
    }
    if (!anyDirty)
        return false;
    // Rows are matched by a sum of their cells first, then by their bytes.
    std::array<uint64_t, kRows> targetSum{}, shownSum{};
    auto sum = [](const CellLook* row) {
        uint64_t total = 0;
        for (int c = 0; c < kColumns; ++c)
            total += Key(row[c]);
        return total;
    };
    for (int r = 0; r < kRows; ++r) {
        if (!known[r])
            continue;
        targetSum[r] = sum(&target[r * kColumns]);
        shownSum[r] = sum(&shown_[r * kColumns]);
    }
    auto rowsEqual = [&](int r, int s) {
        return targetSum[r] == shownSum[s] &&
               RowsEqual(&target[r * kColumns], &shown_[s * kColumns]);
    };
    std::array<int, 2 * kRows> shifts;
    int shiftCount = 0;
    for (int r = 0; r < kRows; ++r) {
        if (!dirty[r] || !known[r])
            continue;
        for (int s = 0; s < kRows; ++s)
            if (s != r && known[s] && rowsEqual(r, s) &&
                std::find(shifts.begin(), shifts.begin() + shiftCount, s - r) ==
                    shifts.begin() + shiftCount)
                shifts[shiftCount++] = s - r;
    }
    if (shiftCount == 0)
        return false;

    // cost[r][s]: bytes to bring row r up to date when it shows shown row s;
    // s = kRows when the row was blanked.
    std::array<std::array<int, kRows + 1>, kRows> cost;
    for (auto& row : cost)
        row.fill(-1);
    auto rowCost = [&](int r, int s) {
        if (s == r && s < kRows && !dirty[r])
            return 0;
        int& c = s == kRows ? blankCost_[r] : cost[r][s];
        if (c < 0) {
            if (s < kRows && rowsEqual(r, s)) {
                c = 0;
            } else {
                std::array<bool, kColumns> rowSend{}, reprintable{};
                for (int i = 0; i < kColumns; ++i) {
                    rowSend[i] =
                        s == kRows || Differ(target[r * kColumns + i], shown_[s * kColumns + i]);
                    reprintable[i] = !rowSend[i];
                }
                Count bytes;
                State scratch;
                DrawRow(bytes, scratch,
                        {r, &target[r * kColumns], rowSend.data(), reprintable.data()}, look_);
                c = bytes.size;
            }
        }
        return c;
    };

    int bestGain = 0, bestTop = 0, bestBottom = 0, bestShift = 0;
    for (int n = 0; n < shiftCount; ++n) {
        int k = shifts[n];
        int lines = k > 0 ? k : -k;
        for (int top = 0; top < kRows; ++top) {
            if (!known[top])
                continue;
            // The bytes of the rows top..bottom as they are and after the
            // scroll, grown a row at a time.
            int before = 0, moved = 0;
            for (int bottom = top; bottom < kRows && known[bottom]; ++bottom) {
                before += rowCost(bottom, bottom);
                if (bottom - top + 1 <= lines)
                    continue;
                // The length of the commands: set the region, home to its
                // top, delete or insert lines, reset the region.
                int after = 4 + Digits(top + 1) + Digits(bottom + 1) +
                            (top != 0 ? 3 + Digits(top + 1) : 0) + 3 +
                            (lines > 1 ? Digits(lines) : 0) + 3;
                if (k > 0) {
                    // Rows top..bottom-lines show those k below; the rest are blanked.
                    int r = bottom - lines;
                    moved += rowCost(r, r + k);
                    for (int b = bottom - lines + 1; b <= bottom; ++b)
                        after += rowCost(b, kRows);
                    after += moved;
                } else {
                    // Rows top+lines..bottom show those lines above; the rest are blanked.
                    for (int b = top; b < top + lines; ++b)
                        after += rowCost(b, kRows);
                    moved += rowCost(bottom, bottom + k);
                    after += moved;
                }
                if (before - after > bestGain) {
                    bestGain = before - after;
                    bestTop = top;
                    bestBottom = bottom;
                    bestShift = k;
                }
            }
        }
    }
    if (bestGain <= 0)
        return false;

    int lines = bestShift > 0 ? bestShift : -bestShift;
    {
        Text text{out};
        text.Put("\x1b[");
        text.Number(bestTop + 1);
        text.Put(';');
        text.Number(bestBottom + 1);
        text.Put('r');
        if (bestTop != 0)
            PutCup(text, {bestTop + 1, 1}); // setting the region homed the cursor
        PutCsi(text, lines, bestShift > 0 ? 'M' : 'L');
        text.Put("\x1b[r");
    }
    state_.at = Position{1, 1}; // resetting the region homes the cursor
    // Copying in the direction the rows move reads each row before it is
    // overwritten.
    auto moveRow = [&](int r) {
        bool blanked = bestShift > 0 ? r > bestBottom - lines : r < bestTop + lines;
        int first = r * kColumns;
        if (blanked) {
            std::fill_n(&known_[first], kColumns, Known::Lost);
            std::fill_n(&send[first], kColumns, true);
            return;
        }
        std::copy_n(&shown_[(r + bestShift) * kColumns], kColumns, &shown_[first]);
        std::fill_n(&known_[first], kColumns, Known::Yes);
        for (int i = first; i < first + kColumns; ++i)
            send[i] = Differ(shown_[i], target[i]);
    };
    if (bestShift > 0)
        for (int r = bestTop; r <= bestBottom; ++r)
            moveRow(r);
    else
        for (int r = bestBottom; r >= bestTop; --r)
            moveRow(r);
    return true;
}

// Slides part of a row sideways where its text moved by a few columns (a
// longer or shorter entry number): delete n cells at one place and insert n
// at another, so that both ends of the line, and whatever the terminal shows
// beyond column 80, stay where they are. The inserted cells are blanks of
// unknown colour and are sent.
bool Renderer::ShiftRow(int row, Flags& send, std::string& out) {
    const CellLook* t = &target_[row * kColumns];
    const CellLook* shown = &shown_[row * kColumns];
    int differing = 0;
    for (int c = 0; c < kColumns; ++c) {
        if (known_[row * kColumns + c] != Known::Yes)
            return false;
        differing += send[row * kColumns + c];
    }
    constexpr int kOverhead = 14; // about two moves and the two commands
    if (differing <= kOverhead)
        return false;

    // same[c]: cells before c that differ in place; moved[c]: cells before c
    // that differ from the shown cell n to the left (right shift) or right.
    std::array<uint64_t, kColumns> tk, sk;
    for (int c = 0; c < kColumns; ++c) {
        tk[c] = Key(t[c]);
        sk[c] = Key(shown[c]);
    }
    std::array<int, kColumns + 1> same{}, moved{};
    for (int c = 0; c < kColumns; ++c)
        same[c + 1] = same[c] + (tk[c] != sk[c]);
    struct Plan {
        int cost = 0, n = 0, deleteAt = 0, insertAt = 0;
    } best{differing - kOverhead, 0, 0, 0};
    for (int n = 1; n <= 4; ++n) {
        // A plan saves at most one cell for each cell that differs in place
        // but not from the one n away, so n is tried only if those could
        // beat the best plan yet.
        auto worthTrying = [&](int from, int to, int offset) {
            int gains = 0;
            for (int c = from; c < to; ++c)
                gains += tk[c] != sk[c] && tk[c] == sk[c + offset];
            return gains > same[kColumns] - best.cost;
        };
        // Right: delete at q - n, then insert at p; cells p+n .. q-1 show
        // those n to their left. The cost splits into a part of p and a part
        // of q, so the best p for each q is a running minimum.
        if (worthTrying(n, kColumns, -n)) {
            for (int c = 0; c < kColumns; ++c)
                moved[c + 1] = moved[c] + (c < n || tk[c] != sk[c - n]);
            int bestP = 0;
            for (int q = n; q <= kColumns; ++q) {
                int p = q - n;
                auto partOfP = [&](int at) { return same[at] + n - moved[at + n]; };
                if (partOfP(p) < partOfP(bestP))
                    bestP = p;
                int cost = partOfP(bestP) + moved[q] + (same[kColumns] - same[q]);
                if (cost < best.cost)
                    best = {cost, n, q - n, bestP};
            }
        }
        // Left: delete at p, then insert at q; cells p .. q-1 show those n to their right.
        if (!worthTrying(0, kColumns - n, n))
            continue;
        for (int c = 0; c < kColumns; ++c)
            moved[c + 1] = moved[c] + (c + n >= kColumns || tk[c] != sk[c + n]);
        int bestP = 0;
        for (int q = 0; q + n <= kColumns; ++q) {
            auto partOfP = [&](int at) { return same[at] - moved[at]; };
            if (partOfP(q) < partOfP(bestP))
                bestP = q;
            int cost = partOfP(bestP) + moved[q] + n + (same[kColumns] - same[q + n]);
            if (cost < best.cost)
                best = {cost, -n, bestP, q};
        }
    }
    if (best.n == 0)
        return false;

    // What the row shows after the two commands.
    int n = best.n > 0 ? best.n : -best.n;
    std::array<CellLook, kColumns> after;
    std::array<bool, kColumns> lost{};
    {
        std::array<CellLook, kColumns> line;
        std::copy(shown, shown + kColumns, line.begin());
        std::array<bool, kColumns> gone{};
        auto remove = [&](int at) {
            for (int c = at; c < kColumns; ++c) {
                bool inside = c + n < kColumns;
                line[c] = inside ? line[c + n] : CellLook{};
                gone[c] = inside ? gone[c + n] : true;
            }
        };
        auto insert = [&](int at) {
            for (int c = kColumns - 1; c >= at; --c) {
                bool inside = c - n >= at;
                line[c] = inside ? line[c - n] : CellLook{};
                gone[c] = inside ? gone[c - n] : true;
            }
        };
        remove(best.deleteAt);
        insert(best.insertAt);
        after = line;
        lost = gone;
    }
    auto commands = [&](auto& sink, State& state) {
        auto command = [&](int column, char final) {
            Position at{row + 1, column + 1};
            GoTo(sink, state.at, at);
            PutCsi(sink, n, final);
            state.at = at;
        };
        command(best.deleteAt, 'P');
        command(best.insertAt, '@');
    };
    Count shifted;
    State state = state_;
    commands(shifted, state);

    // Worth it only if the commands and what is left to send cost less.
    std::array<bool, kColumns> sendAfter{}, reprintAfter{}, reprintNow{};
    for (int c = 0; c < kColumns; ++c) {
        sendAfter[c] = lost[c] || Differ(after[c], t[c]);
        reprintAfter[c] = !sendAfter[c];
        reprintNow[c] = !send[row * kColumns + c];
    }
    DrawRow(shifted, state, {row, t, sendAfter.data(), reprintAfter.data()}, look_);
    // The row as it would be drawn without the slide goes out at once, and
    // is taken back when the slide costs less.
    size_t mark = out.size();
    Text text{out};
    State now = state_;
    DrawRow(text, now, {row, t, &send[row * kColumns], reprintNow.data()}, look_);
    if (shifted.size >= static_cast<int>(out.size() - mark)) {
        state_ = now;
        return true;
    }
    out.resize(mark);

    State sent = state_;
    commands(text, sent);
    state_.at = Position{row + 1, best.insertAt + 1};
    for (int c = 0; c < kColumns; ++c) {
        int i = row * kColumns + c;
        shown_[i] = after[c];
        known_[i] = lost[c] ? Known::Lost : Known::Yes;
        send[i] = sendAfter[c];
    }
    return false;
}

std::string Renderer::Frame(const Page& page, const std::array<bool, kCells>& touched,
                            std::optional<Position> pointer, std::optional<Position> cursor) {
    int pointerIndex = -1;
    if (pointer && pointer->row >= 1 && pointer->row <= kRows && pointer->column >= 1 &&
        pointer->column <= kColumns)
        pointerIndex = (pointer->row - 1) * kColumns + pointer->column - 1;
    Target(page, pointerIndex);
    Flags send;
    std::array<bool, kRows> dirty;
    bool any = false;
    for (int r = 0; r < kRows; ++r) {
        dirty[r] = MarkRow(r, touched, pointerIndex, send);
        any = any || dirty[r];
    }

    std::string out;
    if (any) {
        out.reserve(1024);
        if (cursorShown_ != false) {
            out += "\x1b[?25l";
            cursorShown_ = false;
        }
        bool scrolled = false;
        for (int n = 0; n < 3 && ScrollOnce(send, out); ++n)
            scrolled = true;
        for (int r = 0; r < kRows; ++r) {
            int first = r * kColumns;
            if (scrolled)
                dirty[r] = AnySent(&send[first]);
            if (!dirty[r])
                continue;
            if (!ShiftRow(r, send, out)) {
                std::array<bool, kColumns> reprintable;
                for (int c = 0; c < kColumns; ++c)
                    reprintable[c] = known_[first + c] == Known::Yes && !send[first + c];
                Text text{out};
                DrawRow(text, state_, {r, &target_[first], &send[first], reprintable.data()},
                        look_);
            }
            for (int i = first; i < first + kColumns; ++i) {
                if (send[i]) {
                    shown_[i] = target_[i];
                    known_[i] = Known::Yes;
                }
            }
        }
    }

    if (cursor) {
        Position at{std::clamp(cursor->row, 1, kRows), std::clamp(cursor->column, 1, kColumns)};
        Text text{out};
        GoTo(text, state_.at, at);
        state_.at = at;
        if (cursorShown_ != true) {
            out += "\x1b[?25h";
            cursorShown_ = true;
        }
    } else if (cursorShown_ != false) {
        out += "\x1b[?25l";
        cursorShown_ = false;
    }
    return out;
}

} // namespace platform::terminal
