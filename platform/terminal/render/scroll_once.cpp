#include "platform/terminal/render/scroll_once.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/terminal/render/byte_sinks.h"
#include "platform/terminal/render/cell_compare.h"
#include "platform/terminal/render/row_drawing.h"

namespace platform::terminal {

std::optional<Scroll> PlanScroll(const PageLooks& target, const ScrollView& view,
                                 std::array<int, kRows>& blankCost, const Look& look,
                                 const Plans& plans) {
    const PageLooks& shown = view.shown;
    std::array<bool, kRows> dirty{}, known{};
    bool anyDirty = false;
    for (int r = 0; r < kRows; ++r) {
        dirty[r] = AnySent(&view.send[r * kColumns]);
        known[r] = RowKnown(&view.known[r * kColumns]);
        anyDirty = anyDirty || (dirty[r] && known[r]);
    }
    if (!anyDirty)
        return std::nullopt;
    // Rows are matched by their bytes, a compare that stops at the first
    // difference: rows that differ mostly differ in their first cells.
    auto rowsEqual = [&](int r, int s) {
        return RowsEqual(&target[r * kColumns], &shown[s * kColumns]);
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
        return std::nullopt;

    // cost[r][s]: bytes to bring row r up to date when it shows shown row s;
    // s = kRows when the row was blanked.
    std::array<std::array<int, kRows + 1>, kRows> cost;
    for (auto& row : cost)
        row.fill(-1);
    auto rowCost = [&](int r, int s) {
        if (s == r && s < kRows && !dirty[r])
            return 0;
        int& c = s == kRows ? blankCost[r] : cost[r][s];
        if (c < 0) {
            if (s < kRows && rowsEqual(r, s)) {
                c = 0;
            } else {
                std::array<bool, kColumns> rowSend{}, reprintable{};
                for (int i = 0; i < kColumns; ++i) {
                    rowSend[i] =
                        s == kRows || Differ(target[r * kColumns + i], shown[s * kColumns + i]);
                    reprintable[i] = !rowSend[i];
                }
                ByteCount bytes;
                Renderer::State scratch;
                DrawRow(bytes, scratch,
                        {r, &target[r * kColumns], rowSend.data(), reprintable.data()}, look,
                        plans);
                c = bytes.size;
            }
        }
        return c;
    };

    int bestGain = 0;
    Scroll best;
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
                Scroll scroll{top, bottom, k};
                ByteCount commands;
                PutScroll(commands, scroll);
                int after = commands.size;
                if (k > 0) {
                    // Rows top..bottom-lines show those k below; the rest are blanked.
                    int r = bottom - lines;
                    moved += rowCost(r, r + k);
                    for (int b = bottom - lines + 1; b <= bottom; ++b)
                        after += rowCost(b, kRows);
                } else {
                    // Rows top+lines..bottom show those lines above; the rest are blanked.
                    for (int b = top; b < top + lines; ++b)
                        after += rowCost(b, kRows);
                    moved += rowCost(bottom, bottom + k);
                }
                after += moved;
                if (before - after > bestGain) {
                    bestGain = before - after;
                    best = scroll;
                }
            }
        }
    }
    if (bestGain <= 0)
        return std::nullopt;
    return best;
}

void ApplyScroll(const Scroll& scroll, const PageLooks& target, const ScrollView& view) {
    int lines = scroll.shift > 0 ? scroll.shift : -scroll.shift;
    auto moveRow = [&](int r) {
        bool blanked = scroll.shift > 0 ? r > scroll.bottom - lines : r < scroll.top + lines;
        int first = r * kColumns;
        if (blanked) {
            std::fill_n(&view.known[first], kColumns, Renderer::Known::Lost);
            std::fill_n(&view.send[first], kColumns, true);
            return;
        }
        std::copy_n(&view.shown[(r + scroll.shift) * kColumns], kColumns, &view.shown[first]);
        std::fill_n(&view.known[first], kColumns, Renderer::Known::Yes);
        for (int i = first; i < first + kColumns; ++i)
            view.send[i] = Differ(view.shown[i], target[i]);
    };
    // Copying in the direction the rows move reads each row before it is
    // overwritten.
    if (scroll.shift > 0)
        for (int r = scroll.top; r <= scroll.bottom; ++r)
            moveRow(r);
    else
        for (int r = scroll.bottom; r >= scroll.top; --r)
            moveRow(r);
}

} // namespace platform::terminal
