// A terminal's compiled terminfo entry (term(5)), read from the file's bytes:
// the legacy format of 16-bit numbers and the one of 32-bit numbers. The
// file is outside input, so every section is checked against the bytes'
// end, and an entry that is not whole is no entry.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace platform::terminal {

// Indices of the standard capabilities the program asks about, in the
// order of terminfo's tables.
constexpr size_t kGenericType = 6;    // "gn", a flag
constexpr size_t kHardCopy = 7;       // "hc", a flag
constexpr size_t kCursorAddress = 10; // "cup", a string
constexpr size_t kMaxColours = 13;    // "colors", a number
constexpr size_t kKeyMouse = 355;     // "kmous", a string

// The most of a file that is read as an entry, as terminfo reads it.
constexpr size_t kEntryBytesRead = 32769;

class CompiledEntry {
public:
    static std::optional<CompiledEntry> Read(std::vector<unsigned char> bytes);

    // Whether the entry sets the flag (its byte is 1; other values are
    // taken for unset, as terminfo takes them).
    bool Flag(size_t index) const;
    // The number, or -1 when the entry lacks it or cancels it.
    int Number(size_t index) const;
    // The string (terminated within the entry), or null when the entry
    // lacks it or cancels it.
    const char* String(size_t index) const;

private:
    explicit CompiledEntry(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    std::vector<unsigned char> bytes_;
    size_t booleans_ = 0, booleanCount_ = 0;
    size_t numberWidth_ = 2;
    size_t numbers_ = 0, numberCount_ = 0;
    size_t offsets_ = 0, stringCount_ = 0;
    size_t table_ = 0, tableSize_ = 0;
};

} // namespace platform::terminal
