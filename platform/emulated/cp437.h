// Code page 437 glyphs as Unicode, for showing a text page on a terminal or
// in a test picture. 0 and 255 show as blanks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::emulated {

extern const std::array<char32_t, 256> kCp437;

// The UTF-8 bytes of one Unicode character.
std::string Utf8(char32_t code);
// The same bytes into `bytes` (room for 4); how many.
uint8_t EncodeUtf8(char32_t code, char* bytes);

// Code page 437 as a text encoding: the character a byte 80h to FFh stands
// for (FFh is the no-break space that shows as a blank); other bytes as they
// are.
char32_t Cp437Character(uint8_t byte);
// The character a byte shows as on a screen: the glyphs of kCp437 below
// 80h, the control bytes' and 7Fh's included, and Cp437Character from there.
char32_t Cp437Glyph(uint8_t byte);
// The byte from `first` to FFh that stands for a character, if there is
// one: the lowest, where two do. From 80h in text, whose bytes below stand
// for themselves; from 01h for a glyph shown on a screen, the glyphs of the
// control bytes and of 7Fh (kCp437) included.
std::optional<uint8_t> Cp437Byte(char32_t character, uint8_t first);
inline constexpr uint8_t kTextBeyondAscii = 0x80; // `first` for text
inline constexpr uint8_t kEveryGlyph = 0x01;      // `first` for glyphs

// The UTF-8 sequence at the start of `bytes`: a character in shortest form
// (no surrogates, at most U+10FFFF), the start of one that `bytes` cut
// short, or none.
struct Utf8Sequence {
    enum class Kind : uint8_t { Character, Incomplete, Invalid };
    Kind kind = Kind::Invalid;
    char32_t character = 0;
    // Of a character; of an invalid sequence, the bytes up to the first
    // that cannot continue it (the lead byte alone when it is no lead).
    uint8_t length = 0;
};
Utf8Sequence DecodeUtf8(std::string_view bytes);

} // namespace platform::emulated
