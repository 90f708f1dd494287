// The text page of the emulated PCs: 80 columns by 25 rows, a character and
// an attribute byte a cell. The console writes rows 1 to 24, its text area;
// row 25 stays blank unless a program writes it itself.
#pragma once

namespace platform::emulated {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kTextRows = 24;
inline constexpr int kCells = kColumns * kRows;

} // namespace platform::emulated
