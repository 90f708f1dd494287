// Text crossing between the PC, whose text is code page 437, and a host
// whose text is UTF-8: names and arguments losslessly or not at all; a
// character of a text file that code page 437 lacks as a stand-in of one
// cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::terminal {

// PC text for the host: each byte 80h to FFh as its UTF-8 character, the
// others as they are.
std::string PcTextToHost(std::string_view pcText);

// Host text for the PC when it is valid UTF-8 and each of its characters
// outside ASCII has a code page 437 byte; otherwise none.
std::optional<std::string> HostTextToPc(std::string_view hostText);

// How a character shows on the PC, one byte and so one cell whatever it is:
// as its own code page 437 byte, as a close form that code page 437 has, or
// as the missing mark.
enum class PcForm : uint8_t { Own, Close, Missing };

struct PcCharacter {
    uint8_t byte = 0;
    PcForm form = PcForm::Own;
    constexpr bool operator==(const PcCharacter&) const = default;
};

// The mark of a character that has no close form: the black square, which
// reads as the box a font draws for a glyph it lacks, fills its cell so it
// is seen in a line of text, and is seldom text itself (a question mark
// would be read as part of the sentence, or of a command).
inline constexpr uint8_t kMissingMark = 0xFE;

// The PC's form of a Unicode character. The close forms are never a byte
// that ends or splits a line for the PC (CR, LF, Ctrl-Z, 0).
PcCharacter PcCharacterOf(char32_t character);

} // namespace platform::terminal
