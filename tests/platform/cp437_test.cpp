// Code page 437 as the PCs share it: the byte of a character, in a range,
// and UTF-8 sequences as the text and the terminal's input are read.
#include "platform/emulated/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using platform::emulated::Cp437Byte;
using platform::emulated::DecodeUtf8;
using platform::emulated::kEveryGlyph;
using platform::emulated::kTextBeyondAscii;
using platform::emulated::Utf8Sequence;

// The second argument is a lower bound on the byte, not on the character. U+2302 sits at 7Fh and
// is refused from kTextBeyondAscii, while U+00C7 at 80h is found, so the two rows pin that bound
// to exactly 80h.
TEST(Cp437, TheByteOfACharacterIsLookedUpFromTheFirstByteGiven) {
    struct Row {
        const char* name;
        char32_t character;
        uint8_t first;
        // Empty when no byte at or above the bound shows the character; comparing optionals keeps
        // that apart from any byte value.
        std::optional<uint8_t> byte;
    };
    const Row rows[] = {
        {"a smiley among the glyphs", U'\u263A', kEveryGlyph, 0x01},
        {"a smiley in text", U'\u263A', kTextBeyondAscii, std::nullopt},
        {"the house of 7Fh among the glyphs", U'\u2302', kEveryGlyph, 0x7F},
        {"the house in text", U'\u2302', kTextBeyondAscii, std::nullopt},
        {"a letter of 80h and above", U'\u00C7', kTextBeyondAscii, 0x80},
        {"the same among the glyphs", U'\u00C7', kEveryGlyph, 0x80},
        {"the no-break space of FFh", U'\u00A0', kTextBeyondAscii, 0xFF},
        {"the last box-drawing block", U'\u25A0', kTextBeyondAscii, 0xFE},
        {"ASCII is no byte beyond it", U'A', kTextBeyondAscii, std::nullopt},
        {"a character code page 437 lacks", U'\u20AC', kEveryGlyph, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Cp437Byte(row.character, row.first), row.byte) << row.name;
}

// The length tells a reader how many bytes to drop before decoding again. An invalid sequence
// takes the bytes before the wrong one, but at least one: E2 95 41 gives 2 and leaves the 'A' to
// be read as a key, while ED A0 80 gives 1 because A0 may not follow ED.
TEST(Cp437, Utf8SequencesAreCharactersCutOffOrInvalidUpToTheirFirstWrongByte) {
    using Kind = Utf8Sequence::Kind;
    struct Row {
        const char* name;
        std::string_view bytes;
        Kind kind;
        char32_t character;
        // 0 only for a sequence cut short, whose bytes must be kept until more arrive.
        uint8_t length;
    };
    const Row rows[] = {
        {"ASCII", "A", Kind::Character, U'A', 1},
        {"two bytes", "\xC3\xA9", Kind::Character, U'\u00E9', 2},
        {"three bytes", "\xE2\x95\x94", Kind::Character, U'\u2554', 3},
        {"four bytes", "\xF0\x9F\x98\x80", Kind::Character, U'\U0001F600', 4},
        {"cut short", "\xE2\x95", Kind::Incomplete, 0, 0},
        {"a continuation byte alone", "\x80", Kind::Invalid, 0, 1},
        {"an overlong lead", "\xC0\x80", Kind::Invalid, 0, 1},
        {"a surrogate", "\xED\xA0\x80", Kind::Invalid, 0, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", Kind::Invalid, 0, 1},
        {"a key after two bytes of three",
         "\xE2\x95"
         "A",
         Kind::Invalid, 0, 2},
    };
    for (const Row& row : rows) {
        Utf8Sequence s = DecodeUtf8(row.bytes);
        EXPECT_EQ(s.kind, row.kind) << row.name;
        EXPECT_EQ(s.character, row.character) << row.name;
        EXPECT_EQ(s.length, row.length) << row.name;
    }
}

} // namespace
