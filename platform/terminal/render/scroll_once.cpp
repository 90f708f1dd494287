// The renderer's scrolling optimiser.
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
                ByteCount bytes;
                State scratch;
                DrawRow(bytes, scratch,
                        {r, &target[r * kColumns], rowSend.data(), reprintable.data()}, look_,
                        plans_);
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
        ByteString text{out};
        text.Put(kCsi);
        text.Number(bestTop + 1);
        text.Put(';');
        text.Number(bestBottom + 1);
        text.Put(kSetScrollRegion);
        if (bestTop != 0)
            PutCup(text, {bestTop + 1, 1}); // setting the region homed the cursor
        PutCsi(text, lines, bestShift > 0 ? kDeleteLines : kInsertLines);
        text.Put(kResetScrollRegion);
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

} // namespace platform::terminal
