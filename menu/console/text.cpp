/*
 * Searches, cuts, joins and pads texts, and hands out the bytes for new ones from one fixed area.
 * Cutting and trimming return views of the same characters and cost nothing; joining copies both
 * texts into fresh store bytes. The store only grows: AllocateText charges and takes bytes in one
 * step, while ReadLine charges first and then keeps bytes at the top. Nothing is given back
 * singly, only by ResetStringStore.
 */
#include "menu/console/text.h"

#include <algorithm>
#include <array>

#include "menu/console/fatal_error.h"
#include "platform/limits.h"

namespace menu {

namespace {

constexpr uint16_t kBlankRowLength = 80;
constexpr std::array<uint8_t, kBlankRowLength> MakeBlankRow() {
    std::array<uint8_t, kBlankRowLength> row{};
    for (uint8_t& c : row)
        c = ' ';
    return row;
}
constexpr std::array<uint8_t, kBlankRowLength> kBlankRow = MakeBlankRow();

// The bytes are platform::StringSpace.
struct StringStore {
    uint32_t top;     // bytes handed out
    uint32_t charged; // bytes counted against the budget; never below top
};
StringStore Store;

} // namespace

int16_t Position(const Text& text, const Text& wanted) {
    if (wanted.length > text.length)
        return 0;
    for (uint16_t at = 0; at + wanted.length <= text.length; ++at) {
        uint16_t i = 0;
        while (i < wanted.length && text[static_cast<uint16_t>(at + i)] == wanted[i])
            ++i;
        if (i == wanted.length)
            return static_cast<int16_t>(at + 1);
    }
    return 0;
}

int16_t Position(const Text& text, std::string_view wanted) {
    return Position(text, TextOf(wanted));
}

Text Left(const Text& text, uint16_t n) {
    return Text{n < text.length ? n : text.length, text.chars};
}

Text Blanks(uint16_t n) {
    // Up to 80 blanks are a view of the constant row, so they use no string space and must not be
    // written through.
    if (n <= kBlankRowLength)
        return Text{n, kBlankRow.data()};
    uint8_t* chars = AllocateText(n);
    for (uint16_t i = 0; i < n; ++i)
        chars[i] = ' ';
    return Text{n, chars};
}

Text Join(const Text& first, const Text& second) {
    // Added in 32 bits, so that two long texts cannot wrap to a small length and pass the check.
    uint32_t length = static_cast<uint32_t>(first.length) + second.length;
    if (length > kMaxTextLength)
        FatalError(error::kOutOfStringSpace, ErrorPlace::StringSpace);
    uint8_t* chars = AllocateText(static_cast<uint16_t>(length));
    for (uint16_t i = 0; i < first.length; ++i)
        chars[i] = first[i];
    for (uint16_t i = 0; i < second.length; ++i)
        chars[first.length + i] = second[i];
    return Text{static_cast<uint16_t>(length), chars};
}

Text TrimLeft(const Text& text) {
    uint16_t skip = 0;
    while (skip < text.length && text[skip] == ' ')
        ++skip;
    return Text{static_cast<uint16_t>(text.length - skip), text.chars + skip};
}

Text TrimRight(const Text& text) {
    uint16_t length = text.length;
    while (length > 0 && text[static_cast<uint16_t>(length - 1)] == ' ')
        --length;
    return Text{length, text.chars};
}

bool Equal(const Text& a, const Text& b) {
    if (a.length != b.length)
        return false;
    for (uint16_t i = 0; i < a.length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The bytes stay in place, but texts built earlier now point at room that later ones will
// overwrite.
void ResetStringStore() {
    Store.top = 0;
    Store.charged = 0;
}

void ChargeStringSpace(uint32_t bytes) {
    // Compared with what is left, as a sum could overflow; the charge never exceeds the budget, so
    // the subtraction cannot wrap.
    if (bytes > platform::kStringSpace - Store.charged)
        FatalError(error::kOutOfStringSpace, ErrorPlace::StringSpace);
    Store.charged += bytes;
}

uint32_t StringSpaceCharged() {
    return Store.charged;
}

uint8_t* AllocateText(uint16_t length) {
    // ReadLine charges more than it keeps, so the top never passes the
    // budget; an allocation starts right at the top, after the newest text.
    ChargeStringSpace(length);
    uint8_t* chars = &platform::StringSpace[Store.top];
    Store.top += length;
    return chars;
}

uint8_t* StringStoreTop() {
    return &platform::StringSpace[Store.top];
}

void KeepByte(uint8_t byte) {
    platform::StringSpace[Store.top++] = byte;
}

void KeepBytes(const uint8_t* bytes, uint16_t count) {
    std::copy_n(bytes, count, &platform::StringSpace[Store.top]);
    Store.top += count;
}

void KeepRoomAfter(const Text& text, uint16_t length) {
    // The address is not needed, as the room directly follows the newest text: 20 characters with
    // a length of 65 take 45 more bytes.
    if (text.length < length)
        AllocateText(static_cast<uint16_t>(length - text.length));
}

void PadWithBlanks(Text& text, uint16_t length) {
    if (text.length >= length)
        return;
    // The room belongs to the store, which gave the text its characters.
    auto* chars = const_cast<uint8_t*>(text.chars);
    for (uint16_t i = text.length; i < length; ++i)
        chars[i] = ' ';
    text.length = length;
}

void MoveUp(Text& text, uint32_t by) {
    // copy_backward does not allow a destination that ends where its source ends.
    if (by == 0)
        return;
    uint32_t from = static_cast<uint32_t>(text.chars - platform::StringSpace);
    // The last byte goes first because the ranges may overlap: 10 bytes moved up by 4 land on 6 of
    // their own.
    std::copy_backward(platform::StringSpace + from, platform::StringSpace + from + text.length,
                       platform::StringSpace + from + by + text.length);
    text.chars = platform::StringSpace + from + by;
    // PadDescriptions moves the newest text first, so later moves end lower and must not pull the
    // top back.
    Store.top = std::max(Store.top, from + by + text.length);
}

} // namespace menu
