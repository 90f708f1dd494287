// What a line shows, or hands a command, against what its writer wrote:
// the places where the two differ, character by character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::terminal::check {

// A character of a text, or a byte that is not part of any UTF-8 character.
struct Unit {
    char32_t code = 0;
    bool byte = false;
    bool operator==(const Unit&) const = default;
};
std::vector<Unit> UnitsOf(std::string_view utf8);

// The glyphs a page shows for a line of code page 437, as characters.
std::vector<Unit> GlyphsOf(std::string_view pcText);

struct Difference {
    size_t column = 0; // of the first written unit, from 1
    std::vector<Unit> written;
    std::vector<Unit> shown;
};
// The stretches where `shown` differs from `written`, in order: each as
// short as the two can be made to agree again after it (or both end).
std::vector<Difference> Differences(const std::vector<Unit>& written,
                                    const std::vector<Unit>& shown);

// A unit as a finding shows it: a character in quotes, a control byte or a
// stray byte by its number.
std::string Describe(const std::vector<Unit>& units);

} // namespace platform::terminal::check
