/*
 * Converts between code page 437 bytes, Unicode characters and UTF-8. One table holds a glyph for
 * each byte; the two forward lookups read it and differ only below 80h, and the reverse lookup
 * searches a sorted index made from their results, so both directions agree. The UTF-8 encoder and
 * decoder work on Unicode values alone, without the table. Apart from that index, built at the
 * first reverse lookup, nothing is kept between calls.
 */
#include "platform/emulated/cp437.h"

#include <algorithm>
#include <utility>

namespace platform::emulated {

// clang-format off
const std::array<char32_t, 256> kCp437 = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U' ',
};
// clang-format on

uint8_t EncodeUtf8(char32_t c, char* bytes) {
    auto put = [&](uint8_t i, char32_t byte) { bytes[i] = static_cast<char>(byte); };
    if (c < 0x80) {
        put(0, c);
        return 1;
    }
    if (c < 0x800) {
        put(0, 0xC0 | (c >> 6));
        put(1, 0x80 | (c & 0x3F));
        return 2;
    }
    // U+2588 becomes E2 96 88: its top 4 bits go into the lead byte, then 6 bits into each
    // following byte. No terminating zero is written, so the caller needs the returned count.
    if (c < 0x10000) {
        put(0, 0xE0 | (c >> 12));
        put(1, 0x80 | ((c >> 6) & 0x3F));
        put(2, 0x80 | (c & 0x3F));
        return 3;
    }
    put(0, 0xF0 | (c >> 18));
    put(1, 0x80 | ((c >> 12) & 0x3F));
    put(2, 0x80 | ((c >> 6) & 0x3F));
    put(3, 0x80 | (c & 0x3F));
    return 4;
}

std::string Utf8(char32_t c) {
    char bytes[4];
    // The argument fills `bytes` before the constructor copies that many of them.
    return std::string(bytes, EncodeUtf8(c, bytes));
}

char32_t Cp437Character(uint8_t byte) {
    constexpr char32_t kNoBreakSpace = U'\u00A0';
    if (byte < 0x80)
        return byte;
    // The table has a plain space at FFh, the character of 20h too; the no-break space keeps the
    // two apart, so that the reverse lookup finds each.
    return byte == 0xFF ? kNoBreakSpace : kCp437[byte];
}

char32_t Cp437Glyph(uint8_t byte) {
    return byte < 0x80 ? kCp437[byte] : Cp437Character(byte);
}

std::optional<uint8_t> Cp437Byte(char32_t character, uint8_t first) {
    // Every byte but 0 by its character, in the order of (character, byte).
    using Entry = std::pair<char32_t, uint8_t>;
    // Sorted once, at the first call. Byte 0 is left out because it shows as the same blank as
    // 20h.
    static const std::array<Entry, 255> sorted = [] {
        std::array<Entry, 255> table{};
        for (size_t i = 0; i < table.size(); ++i) {
            auto byte = static_cast<uint8_t>(1 + i);
            table[i] = {Cp437Glyph(byte), byte};
        }
        std::sort(table.begin(), table.end());
        return table;
    }();
    // Pairs compare by character, then byte, so this lands on the character's lowest byte not
    // below `first`. For 'A' with `first` 80h it passes (41h, 41h) and stops at 'B', whose
    // character differs: no byte.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), Entry{character, first});
    if (it == sorted.end() || it->first != character)
        return std::nullopt;
    return it->second;
}

Utf8Sequence DecodeUtf8(std::string_view bytes) {
    using Kind = Utf8Sequence::Kind;
    if (bytes.empty())
        return {Kind::Incomplete};
    auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t lead = at(0);
    if (lead < 0x80)
        return {Kind::Character, lead, 1};
    // The length, and the range of the second byte that keeps the form
    // shortest, below the surrogates and at most U+10FFFF.
    uint8_t length = 0, low = 0x80, high = 0xBF;
    // C0h and C1h could only start overlong forms, and F5h and up would pass U+10FFFF; they fall
    // to the last branch with the stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {Kind::Invalid, 0, 1};
    }
    // Keeps the lead byte's payload bits: for E2h, 7Fh >> 3 is 0Fh, leaving 2; 96h and 88h then
    // make it 96h and 2588h.
    char32_t character = static_cast<char32_t>(lead & (0x7F >> length));
    for (size_t i = 1; i < length; ++i) {
        if (i >= bytes.size())
            return {Kind::Incomplete};
        uint8_t b = at(i);
        // Only the second byte has the narrowed range. The offending byte is not counted, so a
        // caller that skips `length` bytes meets it next: E2h 41h gives length 1, and the 'A'
        // survives.
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF))
            return {Kind::Invalid, 0, static_cast<uint8_t>(i)};
        character = (character << 6) | static_cast<char32_t>(b & 0x3F);
    }
    return {Kind::Character, character, length};
}

} // namespace platform::emulated
