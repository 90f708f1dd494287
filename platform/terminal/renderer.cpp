#include "platform/terminal/renderer.h"

#include <algorithm>
#include <vector>

#include "platform/emulated/cp437.h"

namespace platform::terminal {

namespace {

constexpr int kCells = kColumns * kRows;

// The UTF-8 bytes of each code page 437 glyph.
const std::array<std::string, 256>& Glyphs() {
    static const std::array<std::string, 256> glyphs = [] {
        std::array<std::string, 256> g;
        for (int code = 0; code < 256; ++code)
            g[code] = emulated::Utf8(emulated::kCp437[code]);
        return g;
    }();
    return glyphs;
}

std::string Csi(int n, char final) {
    return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final;
}

std::string Cup(Position to) {
    if (to.column == 1)
        return to.row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(to.row) + "H";
    return "\x1b[" + std::to_string(to.row) + ';' + std::to_string(to.column) + 'H';
}

void Consider(std::string& best, std::string candidate) {
    if (candidate.size() < best.size())
        best = std::move(candidate);
}

std::string Horizontal(int from, int to) {
    if (from == to)
        return {};
    std::string best = "\x1b[" + std::to_string(to) + 'G';
    if (to == 1)
        Consider(best, "\r");
    else
        Consider(best, "\r" + Csi(to - 1, 'C'));
    if (to > from) {
        Consider(best, Csi(to - from, 'C'));
    } else {
        Consider(best, Csi(from - to, 'D'));
        if (from - to <= 3)
            Consider(best, std::string(from - to, '\b'));
    }
    return best;
}

// The shortest cursor move we know of; absolute when the position is unknown.
std::string Path(const std::optional<Position>& from, Position to) {
    if (from && *from == to)
        return {};
    std::string best = Cup(to);
    if (!from)
        return best;
    int down = to.row - from->row;
    if (down == 0) {
        Consider(best, Horizontal(from->column, to.column));
    } else if (down > 0) {
        Consider(best, Csi(down, 'B') + Horizontal(from->column, to.column));
        // The line feed never scrolls: the cursor is above the page's last row.
        if (down == 1)
            Consider(best, "\r\n" + Horizontal(1, to.column));
    } else {
        Consider(best, Csi(-down, 'A') + Horizontal(from->column, to.column));
    }
    return best;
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
void Print(std::string& out, Renderer::State& state, const CellLook* target, int column,
           const Look& look) {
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
                    Sgr(state.pen, next, look).size() <= Sgr(state.pen, keep, look).size())
                    pen = next;
                break;
            }
        }
        out += Sgr(state.pen, pen, look);
        state.pen = pen;
    }
    out += Glyphs()[want.glyph];
    if (++state.at->column > kColumns)
        state.at.reset(); // never rely on where the cursor stands after the last column
}

void DrawRow(std::string& out, Renderer::State& state, const RowWork& work, const Look& look) {
    auto nextSent = [&](int from) {
        while (from < kColumns && !work.send[from])
            ++from;
        return from;
    };
    for (int c = nextSent(0); c < kColumns;) {
        Position at{work.row + 1, c + 1};
        out += Path(state.at, at);
        state.at = at;
        for (;;) {
            Print(out, state, work.target, c, look);
            int next = nextSent(c + 1);
            if (next >= kColumns)
                return;
            bool reprint = state.at.has_value();
            for (int g = c + 1; g < next && reprint; ++g)
                reprint = work.reprintable[g];
            if (reprint) {
                std::string bytes;
                Renderer::State trial = state;
                for (int g = c + 1; g < next; ++g)
                    Print(bytes, trial, work.target, g, look);
                if (bytes.size() < Path(state.at, {work.row + 1, next + 1}).size()) {
                    out += bytes;
                    state = trial;
                    c = next;
                    continue;
                }
            }
            c = next;
            break;
        }
    }
}

} // namespace

Renderer::Renderer(Look look) : look_(look) {
    Forget();
}

void Renderer::Forget() {
    known_.fill(Known::Unknown);
    state_ = {};
    cursorShown_.reset();
}

void Renderer::Mark(const Looks& target, const std::array<bool, kCells>& touched, int pointer,
                    Flags& send) const {
    for (int i = 0; i < kCells; ++i) {
        switch (known_[i]) {
        case Known::Yes:
            send[i] = shown_[i] != target[i];
            break;
        case Known::Unknown:
            send[i] = touched[i] || i == pointer;
            break;
        case Known::Lost:
            send[i] = true;
            break;
        }
    }
}

// Moves rows of the terminal with its scrolling region where that saves
// bytes: a band of rows whose page rows equal the shown rows k further down
// (or up) is scrolled by k with delete (insert) line inside the region, and
// the rows it blanks are sent whole. Only rows whose every cell we know take
// part, so that nothing a command left on the screen moves.
bool Renderer::ScrollOnce(const Looks& target, Flags& send, std::string& out) {
    std::array<bool, kRows> dirty{}, known{};
    for (int r = 0; r < kRows; ++r) {
        known[r] = true;
        for (int c = 0; c < kColumns; ++c) {
            dirty[r] = dirty[r] || send[r * kColumns + c];
            known[r] = known[r] && known_[r * kColumns + c] == Known::Yes;
        }
    }
    auto rowsEqual = [&](int r, int s) {
        return std::equal(&target[r * kColumns], &target[(r + 1) * kColumns],
                          &shown_[s * kColumns]);
    };
    std::vector<int> shifts;
    for (int r = 0; r < kRows; ++r) {
        if (!dirty[r] || !known[r])
            continue;
        for (int s = 0; s < kRows; ++s)
            if (s != r && known[s] && rowsEqual(r, s) &&
                std::find(shifts.begin(), shifts.end(), s - r) == shifts.end())
                shifts.push_back(s - r);
    }
    if (shifts.empty())
        return false;

    // cost[r][s]: bytes to bring row r up to date when it shows shown row s;
    // s = kRows when the row was blanked.
    std::array<std::array<int, kRows + 1>, kRows> cost;
    for (auto& row : cost)
        row.fill(-1);
    auto rowCost = [&](int r, int s) {
        if (s == r && !dirty[r])
            return 0;
        int& c = cost[r][s];
        if (c < 0) {
            std::array<bool, kColumns> rowSend{}, reprintable{};
            for (int i = 0; i < kColumns; ++i) {
                rowSend[i] = s == kRows || target[r * kColumns + i] != shown_[s * kColumns + i];
                reprintable[i] = !rowSend[i];
            }
            std::string bytes;
            State scratch;
            DrawRow(bytes, scratch, {r, &target[r * kColumns], rowSend.data(), reprintable.data()},
                    look_);
            c = static_cast<int>(bytes.size());
        }
        return c;
    };
    auto commands = [](int top, int bottom, int k) {
        int lines = k > 0 ? k : -k;
        std::string s = "\x1b[" + std::to_string(top + 1) + ';' + std::to_string(bottom + 1) + 'r';
        if (top != 0)
            s += Cup({top + 1, 1}); // setting the region homed the cursor
        return s + Csi(lines, k > 0 ? 'M' : 'L') + "\x1b[r";
    };

    auto digits = [](int n) { return n >= 10 ? 2 : 1; };
    int bestGain = 0, bestTop = 0, bestBottom = 0, bestShift = 0;
    for (int k : shifts) {
        int lines = k > 0 ? k : -k;
        for (int top = 0; top < kRows; ++top) {
            for (int bottom = top; bottom < kRows && known[bottom]; ++bottom) {
                if (bottom - top + 1 <= lines || !known[top])
                    continue;
                int before = 0;
                // The length of commands(top, bottom, k).
                int after = 4 + digits(top + 1) + digits(bottom + 1) +
                            (top != 0 ? 3 + digits(top + 1) : 0) + 3 +
                            (lines > 1 ? digits(lines) : 0) + 3;
                for (int r = top; r <= bottom; ++r) {
                    before += rowCost(r, r);
                    bool blanked = k > 0 ? r > bottom - lines : r < top + lines;
                    after += rowCost(r, blanked ? kRows : r + k);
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

    out += commands(bestTop, bestBottom, bestShift);
    state_.at = Position{1, 1}; // resetting the region homes the cursor
    int lines = bestShift > 0 ? bestShift : -bestShift;
    Looks before = shown_;
    for (int r = bestTop; r <= bestBottom; ++r) {
        bool blanked = bestShift > 0 ? r > bestBottom - lines : r < bestTop + lines;
        for (int c = 0; c < kColumns; ++c) {
            int i = r * kColumns + c;
            if (blanked) {
                known_[i] = Known::Lost;
            } else {
                shown_[i] = before[(r + bestShift) * kColumns + c];
                known_[i] = Known::Yes;
            }
            send[i] = known_[i] == Known::Lost || shown_[i] != target[i];
        }
    }
    return true;
}

// Slides part of a row sideways where its text moved by a few columns (a
// longer or shorter entry number): delete n cells at one place and insert n
// at another, so that both ends of the line, and whatever the terminal shows
// beyond column 80, stay where they are. The inserted cells are blanks of
// unknown colour and are sent.
void Renderer::ShiftRow(int row, const Looks& target, Flags& send, std::string& out) {
    const CellLook* t = &target[row * kColumns];
    const CellLook* shown = &shown_[row * kColumns];
    int differing = 0;
    for (int c = 0; c < kColumns; ++c) {
        if (known_[row * kColumns + c] != Known::Yes)
            return;
        differing += send[row * kColumns + c];
    }
    constexpr int kOverhead = 14; // about two moves and the two commands
    if (differing <= kOverhead)
        return;

    // same[c]: cells before c that differ in place; moved[c]: cells before c
    // that differ from the shown cell n to the left (right shift) or right.
    std::array<int, kColumns + 1> same{}, moved{};
    for (int c = 0; c < kColumns; ++c)
        same[c + 1] = same[c] + (t[c] != shown[c]);
    struct Plan {
        int cost = 0, n = 0, deleteAt = 0, insertAt = 0;
    } best{differing - kOverhead, 0, 0, 0};
    for (int n = 1; n <= 4; ++n) {
        // Right: delete at q - n, then insert at p; cells p+n .. q-1 show
        // those n to their left. The cost splits into a part of p and a part
        // of q, so the best p for each q is a running minimum.
        for (int c = 0; c < kColumns; ++c)
            moved[c + 1] = moved[c] + (c < n || t[c] != shown[c - n]);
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
        // Left: delete at p, then insert at q; cells p .. q-1 show those n to their right.
        for (int c = 0; c < kColumns; ++c)
            moved[c + 1] = moved[c] + (c + n >= kColumns || t[c] != shown[c + n]);
        bestP = 0;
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
        return;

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
    std::string commands;
    State state = state_;
    auto command = [&](int column, char final) {
        Position at{row + 1, column + 1};
        commands += Path(state.at, at) + Csi(n, final);
        state.at = at;
    };
    command(best.deleteAt, 'P');
    command(best.insertAt, '@');

    // Worth it only if the commands and what is left to send cost less.
    std::array<bool, kColumns> sendAfter{}, reprintAfter{}, reprintNow{};
    for (int c = 0; c < kColumns; ++c) {
        sendAfter[c] = lost[c] || after[c] != t[c];
        reprintAfter[c] = !sendAfter[c];
        reprintNow[c] = !send[row * kColumns + c];
    }
    std::string shifted = commands, plain;
    DrawRow(shifted, state, {row, t, sendAfter.data(), reprintAfter.data()}, look_);
    State now = state_;
    DrawRow(plain, now, {row, t, &send[row * kColumns], reprintNow.data()}, look_);
    if (shifted.size() >= plain.size())
        return;

    out += commands;
    state_.at = Position{row + 1, best.insertAt + 1};
    for (int c = 0; c < kColumns; ++c) {
        int i = row * kColumns + c;
        shown_[i] = after[c];
        known_[i] = lost[c] ? Known::Lost : Known::Yes;
        send[i] = sendAfter[c];
    }
}

std::string Renderer::Frame(const Page& page, const std::array<bool, kCells>& touched,
                            std::optional<Position> pointer, std::optional<Position> cursor) {
    int pointerIndex = -1;
    if (pointer && pointer->row >= 1 && pointer->row <= kRows && pointer->column >= 1 &&
        pointer->column <= kColumns)
        pointerIndex = (pointer->row - 1) * kColumns + pointer->column - 1;
    Looks target;
    for (int i = 0; i < kCells; ++i)
        target[i] = LookOf(page[i].character, page[i].attribute, look_, i == pointerIndex);
    Flags send;
    Mark(target, touched, pointerIndex, send);

    std::string out;
    if (std::find(send.begin(), send.end(), true) != send.end()) {
        if (cursorShown_ != false) {
            out += "\x1b[?25l";
            cursorShown_ = false;
        }
        for (int n = 0; n < 3 && ScrollOnce(target, send, out); ++n) {
        }
        for (int r = 0; r < kRows; ++r) {
            ShiftRow(r, target, send, out);
            std::array<bool, kColumns> reprintable;
            for (int c = 0; c < kColumns; ++c)
                reprintable[c] = known_[r * kColumns + c] == Known::Yes && !send[r * kColumns + c];
            DrawRow(out, state_,
                    {r, &target[r * kColumns], &send[r * kColumns], reprintable.data()}, look_);
        }
        for (int i = 0; i < kCells; ++i) {
            if (send[i]) {
                shown_[i] = target[i];
                known_[i] = Known::Yes;
            }
        }
    }

    if (cursor) {
        Position at{std::clamp(cursor->row, 1, kRows), std::clamp(cursor->column, 1, kColumns)};
        out += Path(state_.at, at);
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
