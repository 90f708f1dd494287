#include "platform/terminal/host/host_text.h"

#include <algorithm>
#include <array>

#include "platform/emulated/cp437.h"

namespace platform::terminal {

using emulated::Utf8Sequence;

namespace {

// The close forms of U+00A0 to U+017F that code page 437 lacks, a byte a
// character from U+00A0 on; kNoCloseForm for none (then the mark). Letters lose
// their accents, signs become the ASCII sign they look like. Characters
// with a code page 437 byte of their own never come here.
constexpr std::string_view kLatinForms =
    // U+00A0: no-break space ... inverted question mark
    "######|\x15\"####-#-"
    "###3'#\x14#,1######"
    // U+00C0: A grave ... I diaeresis; U+00D0: Eth ... sharp s
    "AAAAAAACEEEEIIII"
    "DNOOOOOxOUUUUY#s"
    // U+00E0: a grave ... i diaeresis; U+00F0: eth ... y diaeresis
    "aaaaaaaceeeeiiii"
    "dnooooo/ouuuuy#y"
    // U+0100: Latin Extended-A
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "Ii##JjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";
constexpr char32_t kLatinFirst = 0xA0;
constexpr char kNoCloseForm = '#';
static_assert(kLatinForms.size() == 0x180 - kLatinFirst);

struct Close {
    char32_t character;
    uint8_t byte;
};

// Punctuation, spaces and arrows from U+2000 on, by code point.
constexpr std::array<Close, 46> kCloseForms = {{
    {0x2002, ' '},
    {0x2003, ' '},
    {0x2004, ' '},
    {0x2005, ' '},
    {0x2006, ' '},
    {0x2007, ' '},
    {0x2008, ' '},
    {0x2009, ' '},
    {0x200A, ' '},
    {0x2010, '-'},
    {0x2011, '-'},
    {0x2012, '-'},
    {0x2013, '-'},
    {0x2014, '-'},
    {0x2015, '-'},
    {0x2018, '\''},
    {0x2019, '\''},
    {0x201A, ','},
    {0x201B, '\''},
    {0x201C, '"'},
    {0x201D, '"'},
    {0x201E, '"'},
    {0x201F, '"'},
    {0x2022, 0xF9},
    {0x2024, '.'},
    {0x2026, '.'},
    {0x2027, 0xFA},
    {0x202F, ' '},
    {0x2032, '\''},
    {0x2033, '"'},
    {0x2039, '<'},
    {0x203A, '>'},
    {0x2044, '/'},
    {0x205F, ' '},
    // The arrows code page 437 draws at 18h to 1Dh; the right arrow's 1Ah
    // is Ctrl-Z, the end of a file's text, so it shows as the triangle.
    {0x2190, 0x1B},
    {0x2191, 0x18},
    {0x2192, 0x10},
    {0x2193, 0x19},
    {0x2194, 0x1D},
    {0x2195, 0x12},
    {0x2212, '-'},
    {0x2215, '/'},
    {0x2217, '*'},
    {0x2223, '|'},
    {0x2236, ':'},
    {0x223C, '~'},
}};
static_assert(std::is_sorted(kCloseForms.begin(), kCloseForms.end(),
                             [](const Close& a, const Close& b) {
                                 return a.character < b.character;
                             }));

} // namespace

std::string PcTextToHost(std::string_view pcText) {
    std::string host;
    for (char c : pcText) {
        auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80)
            host += c;
        else
            host += emulated::Utf8(emulated::Cp437Character(byte));
    }
    return host;
}

std::optional<std::string> HostTextToPc(std::string_view hostText) {
    std::string pc;
    while (!hostText.empty()) {
        Utf8Sequence s = emulated::DecodeUtf8(hostText);
        if (s.kind != Utf8Sequence::Kind::Character)
            return std::nullopt;
        if (s.length == 1) {
            pc += hostText[0];
        } else {
            std::optional<uint8_t> byte =
                emulated::Cp437Byte(s.character, emulated::kTextBeyondAscii);
            if (!byte)
                return std::nullopt;
            pc += static_cast<char>(*byte);
        }
        hostText.remove_prefix(s.length);
    }
    return pc;
}

PcCharacter PcCharacterOf(char32_t character) {
    if (character < 0x80)
        return {static_cast<uint8_t>(character), PcForm::Own};
    if (std::optional<uint8_t> byte = emulated::Cp437Byte(character, emulated::kTextBeyondAscii))
        return {*byte, PcForm::Own};
    char close = kNoCloseForm;
    if (character >= kLatinFirst && character < kLatinFirst + kLatinForms.size()) {
        close = kLatinForms[character - kLatinFirst];
    } else {
        const Close* at =
            std::lower_bound(kCloseForms.begin(), kCloseForms.end(), character,
                             [](const Close& c, char32_t wanted) { return c.character < wanted; });
        if (at != kCloseForms.end() && at->character == character)
            close = static_cast<char>(at->byte);
    }
    if (close == kNoCloseForm)
        return {kMissingMark, PcForm::Missing};
    return {static_cast<uint8_t>(close), PcForm::Close};
}

} // namespace platform::terminal
