// The menu program's state: its own static storage, alive for the whole run.
// Only the two entry arrays, Choice and WindowTop carry values from one
// pass of the cycle to the next.
#pragma once

#include <array>
#include <cstdint>

#include "menu/console/text.h"

namespace menu {

// The entry arrays have elements 0 to 500; element 0 is never used.
constexpr int16_t kMaxEntries = 500;
constexpr int16_t kDescriptionWidth = 65;
constexpr int16_t kWindowRows = 15;
// The list's first column, and the column of the panel's right side.
constexpr int16_t kListColumn = 8;
constexpr int16_t kPanelRight = 78;

extern std::array<Text, kMaxEntries + 1> Descriptions;
extern std::array<Text, kMaxEntries + 1> Commands;
extern int16_t EntryCount;
// Every line of the menu file, also those of entries beyond the 500th.
extern int16_t LineCount;
extern int16_t DisplayCode;
extern int16_t ListBackground;
extern int16_t Background;
extern int16_t TextColor;
extern int16_t HighlightColor;
extern int16_t MouseFound;
extern Text HintText;
extern Text MenuFileName;
extern int16_t Choice;
// The first entry in the list window, read back from the selector at every
// return, so that the window stays where it was after a bell and after a
// command.
extern int16_t WindowTop;

} // namespace menu
