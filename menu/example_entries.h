// The example menu file the help pages and the odd line count block show,
// and the joining of such texts into one block of lines.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace menu {

constexpr std::array<std::string_view, 13> kExampleEntries{{
    "LOTUS 1-2-3  v2.3",
    "lotus.bat",
    "FoxPro v2.0",
    "Fox.bat",
    " ",
    " ",
    "Format A: Drive",
    "Format A: /u",
    "Scan A: Drive",
    "Scan A: /nomem",
    "---------------------------  End of file (do not include this line!)",
    "",
    "See, even the blank space must have the second line blank as well. ",
}};

// Lines as an array of their number.
template <class... Line>
constexpr std::array<std::string_view, sizeof...(Line)> Lines(Line... lines) {
    return {std::string_view(lines)...};
}

// The lines of `parts`, one after the other.
template <std::size_t... N>
constexpr std::array<std::string_view, (N + ...)>
JoinLines(const std::array<std::string_view, N>&... parts) {
    std::array<std::string_view, (N + ...)> all{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + at), at += N), ...);
    return all;
}

} // namespace menu
