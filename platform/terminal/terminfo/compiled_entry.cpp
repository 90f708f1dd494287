#include "platform/terminal/terminfo/compiled_entry.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace platform::terminal {

namespace {
constexpr unsigned kLegacyMagic = 0432; // numbers of 16 bits
constexpr unsigned kWideMagic = 01036;  // numbers of 32 bits
constexpr size_t kHeaderBytes = 12, kExtensionHeaderBytes = 10;
// The names are read up to this many bytes; terminfo takes what follows
// from there on, whatever the header says.
constexpr size_t kNamesRead = 512;
constexpr unsigned kAbsent = 0xFFFF, kCancelled = 0xFFFE; // -1 and -2

unsigned Short(const unsigned char* at) {
    return at[0] | unsigned{at[1]} << 8;
}
int SignedShort(const unsigned char* at) {
    return static_cast<int16_t>(Short(at));
}

// Where the next section starts; a section that would pass the end of the
// bytes is refused.
class Sections {
public:
    explicit Sections(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    const unsigned char* Take(size_t count) {
        if (count > Left())
            return nullptr;
        at_ += count;
        return bytes_.data() + at_ - count;
    }
    // As much of a section as there is.
    void Skip(size_t count) { at_ += std::min(count, Left()); }
    // The pad byte that puts the next section on an even offset.
    void Align(size_t sum) { Skip(sum % 2); }
    size_t Left() const { return bytes_.size() - at_; }
    size_t At() const { return at_; }

private:
    std::span<const unsigned char> bytes_;
    size_t at_ = 0;
};

// The section of capabilities terminfo's standard tables do not name, after
// the strings: it holds none the program asks about, but an entry whose
// extension does not fit its bytes is no entry. (terminfo itself takes some
// extensions of sizes 0x8000 and more, which no compiler writes.)
bool WholeExtension(Sections& sections, size_t numberWidth, size_t limit) {
    if (sections.Left() < kExtensionHeaderBytes)
        return true; // none
    const unsigned char* header = sections.Take(kExtensionHeaderBytes);
    size_t booleans = Short(header), numbers = Short(header + 2), strings = Short(header + 4);
    size_t used = Short(header + 6), tableSize = Short(header + 8);
    size_t names = booleans + numbers + strings;
    if (names >= limit / 2 || strings + names >= limit / 2 || used >= limit || tableSize >= limit)
        return false;
    if (sections.Take(booleans) == nullptr)
        return false;
    sections.Align(booleans);
    return sections.Take(numbers * numberWidth) != nullptr &&
           sections.Take((strings + names) * 2) != nullptr && sections.Take(tableSize) != nullptr;
}
} // namespace

std::optional<CompiledEntry> CompiledEntry::Read(std::vector<unsigned char> bytes) {
    if (bytes.size() > kEntryBytesRead)
        bytes.resize(kEntryBytesRead);
    if (bytes.size() < kHeaderBytes)
        return std::nullopt;
    CompiledEntry entry(std::move(bytes));
    Sections sections(entry.bytes_);
    const unsigned char* header = sections.Take(kHeaderBytes);
    unsigned magic = Short(header);
    if (magic != kLegacyMagic && magic != kWideMagic)
        return std::nullopt;
    entry.numberWidth_ = magic == kWideMagic ? 4 : 2;
    // The most an entry's sizes may count, by its format.
    size_t limit = magic == kWideMagic ? 32768 : 4096;
    int namesSize = SignedShort(header + 2), booleanCount = SignedShort(header + 4);
    int numberCount = SignedShort(header + 6), stringCount = SignedShort(header + 8);
    int tableSize = SignedShort(header + 10);
    if (namesSize < 0 || booleanCount < 0 || numberCount < 0 || stringCount < 0 || tableSize < 0 ||
        static_cast<size_t>(stringCount) * 2 >= limit)
        return std::nullopt;
    entry.numberCount_ = static_cast<size_t>(numberCount);
    entry.stringCount_ = static_cast<size_t>(stringCount);
    entry.tableSize_ = static_cast<size_t>(tableSize);

    sections.Skip(std::min(static_cast<size_t>(namesSize), kNamesRead));
    entry.booleans_ = sections.At();
    entry.booleanCount_ = static_cast<size_t>(booleanCount);
    if (sections.Take(entry.booleanCount_) == nullptr)
        return std::nullopt;
    sections.Align(static_cast<size_t>(namesSize + booleanCount));
    entry.numbers_ = sections.At();
    if (sections.Take(entry.numberCount_ * entry.numberWidth_) == nullptr)
        return std::nullopt;
    entry.offsets_ = sections.At();
    if (entry.stringCount_ == 0) {
        entry.tableSize_ = 0; // the entry has no strings to look the table up by
        sections.Skip(static_cast<size_t>(tableSize));
    } else {
        if (sections.Take(entry.stringCount_ * 2) == nullptr)
            return std::nullopt;
        entry.table_ = sections.At();
        if (sections.Take(entry.tableSize_) == nullptr)
            return std::nullopt;
    }
    sections.Align(static_cast<size_t>(tableSize));
    if (!WholeExtension(sections, entry.numberWidth_, limit))
        return std::nullopt;
    return entry;
}

bool CompiledEntry::Flag(size_t index) const {
    return index < booleanCount_ && bytes_[booleans_ + index] == 1;
}

int CompiledEntry::Number(size_t index) const {
    if (index >= numberCount_)
        return -1;
    const unsigned char* at = bytes_.data() + numbers_ + index * numberWidth_;
    long value = numberWidth_ == 2
                     ? static_cast<int16_t>(Short(at))
                     : static_cast<int32_t>(Short(at) | uint32_t{Short(at + 2)} << 16);
    return value < 0 ? -1 : static_cast<int>(value);
}

const char* CompiledEntry::String(size_t index) const {
    if (index >= stringCount_)
        return nullptr;
    unsigned offset = Short(bytes_.data() + offsets_ + index * 2);
    if (offset == kAbsent || offset == kCancelled || offset >= tableSize_)
        return nullptr;
    const unsigned char* table = bytes_.data() + table_;
    for (size_t end = offset; end < tableSize_; ++end) {
        if (table[end] == 0)
            return reinterpret_cast<const char*>(table + offset);
    }
    return nullptr; // not terminated within the table
}

} // namespace platform::terminal
