/*
 * Compares two texts unit by unit and puts the places where they part into words. UTF-8 and code
 * page 437 are both turned into vectors of Unit first, so that plain equality can compare them.
 * Differences walks the two vectors side by side and cuts out the stretches that disagree, and
 * Describe words one side of such a stretch.
 */
#include "platform/terminal/check/shown_text.h"

#include <cstdio>

#include "platform/emulated/cp437.h"

namespace platform::terminal::check {

namespace {

// How far ahead the two texts are searched for the place they agree again.
constexpr size_t kResyncReach = 12;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr char32_t kNoBreakSpace = 0xA0;

// The end of one text agrees only with the end of the other, so leftover units on one side still
// count as a difference. Neither index may be past its size.
bool Agree(const std::vector<Unit>& a, size_t i, const std::vector<Unit>& b, size_t j) {
    if (i == a.size() || j == b.size())
        return i == a.size() && j == b.size();
    return a[i] == b[j];
}

bool IsControl(const Unit& u) {
    return !u.byte && (u.code < 0x20 || u.code == 0x7F);
}

// Code 09h gives "byte 09h (tab)", and 01h just "byte 01h".
std::string ByteName(char32_t code) {
    char name[24];
    std::snprintf(name, sizeof name, "byte %02Xh", static_cast<unsigned>(code));
    std::string text = name;
    if (code == 0x09)
        text += " (tab)";
    else if (code == 0x1B)
        text += " (Esc)";
    else if (code == 0x0A)
        text += " (LF)";
    else if (code == 0x0D)
        text += " (CR)";
    return text;
}

} // namespace

std::vector<Unit> UnitsOf(std::string_view utf8) {
    std::vector<Unit> units;
    while (!utf8.empty()) {
        emulated::Utf8Sequence s = emulated::DecodeUtf8(utf8);
        if (s.kind == emulated::Utf8Sequence::Kind::Character) {
            units.push_back({s.character, false});
            utf8.remove_prefix(s.length);
        } else {
            // Only one byte is given up, so decoding starts again at the very next one: E9h before
            // "a" gives a stray byte and then the character. The cast keeps bytes from 80h up from
            // turning negative.
            units.push_back({static_cast<unsigned char>(utf8[0]), true});
            utf8.remove_prefix(1);
        }
    }
    return units;
}

std::vector<Unit> GlyphsOf(std::string_view pcText) {
    std::vector<Unit> glyphs;
    for (char c : pcText) {
        // The byte flag stays false here, so a stray byte in the written text never equals a
        // glyph, even one with the same code.
        glyphs.push_back({emulated::Cp437Glyph(static_cast<uint8_t>(c))});
    }
    return glyphs;
}

// For "abc" written and "axc" shown, the walk stops at the second unit, finds agreement again
// after one unit of each, and reports column 2 with "b" against "x".
std::vector<Difference> Differences(const std::vector<Unit>& written,
                                    const std::vector<Unit>& shown) {
    std::vector<Difference> found;
    size_t i = 0;
    size_t j = 0;
    while (i < written.size() || j < shown.size()) {
        if (i < written.size() && j < shown.size() && written[i] == shown[j]) {
            ++i;
            ++j;
            continue;
        }
        // The fewest units, written and shown together, after which the two
        // agree again; else the rest of both.
        size_t skipWritten = written.size() - i;
        size_t skipShown = shown.size() - j;
        bool resynced = false;
        // Starting from 1 makes every round move at least one index, so the outer loop ends.
        // Totals go up, so the first hit is the shortest; among equals, the one skipping fewer
        // written units wins. "ab" against "ba" therefore gives an added "b" at column 1 and a
        // missing "b" at column 2. A single agreeing unit is enough to resume.
        for (size_t total = 1; total <= 2 * kResyncReach && !resynced; ++total) {
            for (size_t a = 0; a <= total && !resynced; ++a) {
                size_t b = total - a;
                if (i + a <= written.size() && j + b <= shown.size() &&
                    Agree(written, i + a, shown, j + b)) {
                    skipWritten = a;
                    skipShown = b;
                    resynced = true;
                }
            }
        }
        Difference d;
        // Counted in units, not bytes; for text added at the end it is one past the last written
        // unit.
        d.column = i + 1;
        d.written.assign(written.begin() + static_cast<ptrdiff_t>(i),
                         written.begin() + static_cast<ptrdiff_t>(i + skipWritten));
        d.shown.assign(shown.begin() + static_cast<ptrdiff_t>(j),
                       shown.begin() + static_cast<ptrdiff_t>(j + skipShown));
        found.push_back(std::move(d));
        i += skipWritten;
        j += skipShown;
    }
    return found;
}

std::string Describe(const std::vector<Unit>& units) {
    if (units.empty())
        return "nothing";
    // Characters in quotes; control bytes, stray bytes and characters that
    // show as nothing by name.
    std::vector<std::string> parts;
    std::string quoted;
    std::string bytes;
    size_t byteCount = 0;
    // Each branch below flushes the other kind of run before it adds to its own, so at most one of
    // the two is pending here and the parts keep the order of the units.
    auto flush = [&] {
        if (!quoted.empty())
            parts.push_back('"' + quoted + '"');
        if (byteCount > 0)
            parts.push_back((byteCount == 1 ? "byte" : "bytes") + bytes);
        quoted.clear();
        bytes.clear();
        byteCount = 0;
    };
    for (const Unit& u : units) {
        if (u.byte) {
            if (!quoted.empty())
                flush();
            char hex[8];
            // The leading space separates the numbers and also follows the word: FFh and FEh in a
            // row give "bytes FFh FEh".
            std::snprintf(hex, sizeof hex, " %02Xh", static_cast<unsigned>(u.code));
            bytes += hex;
            ++byteCount;
        } else if (IsControl(u) || u.code == kByteOrderMark || u.code == kNoBreakSpace) {
            flush();
            parts.push_back(u.code == kByteOrderMark  ? "the byte-order mark"
                            : u.code == kNoBreakSpace ? "a no-break space"
                                                      : ByteName(u.code));
        } else {
            if (byteCount > 0)
                flush();
            quoted += emulated::Utf8(u.code);
        }
    }
    // The last run has no unit after it to end it.
    flush();
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : " ") + part;
    return text;
}

} // namespace platform::terminal::check
