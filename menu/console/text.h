// The text helpers of the menu program and the string store that holds the
// texts it builds and reads. Texts are views: a length and the address of
// characters that live in the store, in the program's own constants, or in
// a console buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/text.h"

namespace menu {

using toolkit::Text;
using toolkit::TextOf;

// The longest text the store builds; longer ones are out of string space.
constexpr uint16_t kMaxTextLength = 32767;

inline uint16_t Length(const Text& text) {
    return text.length;
}
// Where `wanted` first starts in `text`, counting from 1; 0 when nowhere.
// An empty `wanted` is found at 1.
int16_t Position(const Text& text, const Text& wanted);
int16_t Position(const Text& text, std::string_view wanted);
// The first n characters (all of them when the text is shorter).
Text Left(const Text& text, uint16_t n);
Text Blanks(uint16_t n);
Text Join(const Text& first, const Text& second);
// Without the blanks (character 32 only) at the left or the right end.
Text TrimLeft(const Text& text);
Text TrimRight(const Text& text);
bool Equal(const Text& a, const Text& b);

// The string store: a fixed area of platform::kStringSpace bytes, emptied
// by each load of the menu file. Whatever is charged beyond its size is
// fatal error 14, "Out of string space".
void ResetStringStore();
void ChargeStringSpace(uint32_t bytes);
// The bytes charged since the store was last emptied.
uint32_t StringSpaceCharged();
// Room for a text of `length` characters at the top of the store, charged.
uint8_t* AllocateText(uint16_t length);
// The top of the store, where ReadLine builds its line. Each byte kept
// there must have been charged first.
uint8_t* StringStoreTop();
void KeepByte(uint8_t byte);
void KeepBytes(const uint8_t* bytes, uint16_t count);

// Keeps room right after `text`, the newest text in the store, so that
// PadWithBlanks can later make it `length` characters long in place.
void KeepRoomAfter(const Text& text, uint16_t length);
// Extends `text` with blanks to `length` characters, in the room that
// KeepRoomAfter kept for it.
void PadWithBlanks(Text& text, uint16_t length);
// Moves `text`, a text of the store, `by` bytes up into room above it that
// has been charged (ChargeStringSpace); the store keeps everything up to its
// new end. Texts stored after it that the move reaches must have been moved
// first.
void MoveUp(Text& text, uint32_t by);

} // namespace menu
