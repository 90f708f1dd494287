// DOS wildcards in the file existence test: one table of cases for the
// emulated PCs and for DOS itself (DOSBox), checked on each.
#pragma once

#include <array>

namespace z7test {

// The files in the folder the names are looked up in.
constexpr std::array<const char*, 6> kWildcardFiles = {
    "ABC.CFG", "ABCDEFGH.TXT", "MENU.CFG", "README", "A.B", "X1.BAT",
};

struct WildcardCase {
    const char* name;
    bool found;
};

// A name is its part before the dot and its extension, each matched on its
// own: "*" stands for the rest of its part and whatever follows it in that
// part is not looked at; "?" is any one character, or none at the end of a
// part; no dot (or nothing after it) asks for no extension; letters match in
// either case.
constexpr WildcardCase kWildcardCases[] = {
    {"ABC*", false},        {"ABC.*", true},     {"AB?.CFG", true},    {"ABC?.CFG", true},
    {"ABC??.C??", true},    {"ABC.CF?", true},   {"ABC.CFG?", true},   {"AB.CFG", false},
    {"ABC.CF", false},      {"*.CFG", true},     {"*E.CFG", true},     {"Z*.CFG", false},
    {"M*U.CFG", true},      {"*", true},         {"*.*", true},        {"README.*", true},
    {"READ*", true},        {"READ*.???", true}, {"*.TX", false},      {"ABC", false},
    {"????????.???", true}, {"?.?", true},       {"A.?", true},        {"X?.*", true},
    {"X??.BAT", true},      {"X1?.B*", true},    {"Y*", false},        {"abc.c*", true},
    {"*.B", true},          {"A*.B??", true},    {"??????.CFG", true}, {"??.CFG", false},
    {"ABCDEFGH.*", true},   {"ABC*.", false},    {"AB*", false},       {"ABC.", false},
    {"READ*.", true},       {"README.", true},   {"*.", true},         {"X1.", false},
};

} // namespace z7test
