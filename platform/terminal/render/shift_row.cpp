// The renderer's sideways-slide optimiser.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/render/byte_sinks.h"
#include "platform/terminal/render/cell_compare.h"
#include "platform/terminal/render/cursor_moves.h"
#include "platform/terminal/render/renderer.h"
#include "platform/terminal/render/row_drawing.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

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
        command(best.deleteAt, kDeleteCells);
        command(best.insertAt, kInsertCells);
    };
    ByteCount shifted;
    State state = state_;
    commands(shifted, state);

    // Worth it only if the commands and what is left to send cost less.
    std::array<bool, kColumns> sendAfter{}, reprintAfter{}, reprintNow{};
    for (int c = 0; c < kColumns; ++c) {
        sendAfter[c] = lost[c] || Differ(after[c], t[c]);
        reprintAfter[c] = !sendAfter[c];
        reprintNow[c] = !send[row * kColumns + c];
    }
    DrawRow(shifted, state, {row, t, sendAfter.data(), reprintAfter.data()}, look_, plans_);
    // The row as it would be drawn without the slide goes out at once, and
    // is taken back when the slide costs less.
    size_t mark = out.size();
    ByteString text{out};
    State now = state_;
    DrawRow(text, now, {row, t, &send[row * kColumns], reprintNow.data()}, look_, plans_);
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

} // namespace platform::terminal
