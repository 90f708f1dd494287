// The console: the menu program's ordinary screen output and key reading.
// It keeps its own cursor and colours and writes through the video BIOS
// into the active text page, 80 columns by 25 rows. Its text area is rows
// 1 to 24; row 25 is never cleared or scrolled.
#pragma once

#include <cstdint>
#include <string_view>

#include "menu/console/text.h"

namespace menu {

constexpr int16_t kConsoleColumns = 80;
constexpr int16_t kConsoleLastRow = 24;

// Takes the cursor from the BIOS, where the program was started; the
// colours are 7 on 0.
void StartConsole();

// Blanks rows 1 to 24 in the current attribute; the cursor to row 1, column 1.
void ClearScreen();
void SetColors(int16_t foreground, int16_t background);
void MoveCursor(int16_t row, int16_t column);
// Writes at the cursor with no line end; a line end comes first when the
// text does not fit in the rest of the row and the cursor is not in column 1.
void WriteText(const Text& text);
// WriteText, then a line end.
void WriteLine(const Text& text);
inline void WriteText(std::string_view text) {
    WriteText(TextOf(text));
}
inline void WriteLine(std::string_view text) {
    WriteLine(TextOf(text));
}
// The bell character to the system console: a beep, nothing shown.
void SoundBell();
// An empty text when no key waits; else one key: its character, or 0 and
// the scan code for an extended key.
Text PollKey();

// Where the next character goes; column 81 when the row has just filled up
// (the wrap to the next row happens with the next character or line end).
int16_t ConsoleRow();
int16_t ConsoleColumn();
uint8_t ConsoleAttribute();
// The command run by RunCommand moved the cursor: carry on from there.
void TakeCursorFromBios();

void ResetConsole();

} // namespace menu
