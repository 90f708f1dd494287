// The menu screen and the command launch.
#include <algorithm>
#include <array>
#include <string_view>

#include "menu/console/command.h"
#include "menu/console/console.h"
#include "menu/stages.h"
#include "menu/state.h"
#include "toolkit/mouse/mouse.h"
#include "toolkit/screen/frame.h"
#include "toolkit/screen/region.h"
#include "toolkit/selector/selector.h"

namespace menu {

namespace {

constexpr int16_t kEsc = 27;
constexpr int16_t kEnter = 13;

constexpr std::string_view kTitle = "Z7 Menu System";
constexpr std::string_view kPrompt = "Please make your selection:  ";
constexpr std::string_view kKeyPrompt = "Please press a key to return to the menu.";

// A menu file with no entries still gets a menu: the selector is handed
// one empty item of the menu's own, which draws nothing, so keys and the
// mouse are read as on any menu. Esc leaves; everything else rings the
// bell, as nothing can be picked.
std::array<Text, 1> NoEntries;

// More than 500 entries: the first 500 are shown, and row 24 says so.
void WriteEntryLimitNote() {
    constexpr std::string_view kNoteStart = "Only the first 500 entries of ";
    constexpr std::string_view kNoteEnd = " are shown.";
    constexpr std::string_view kNoteWithoutName =
        "Only the first 500 entries of the menu file are shown.";
    constexpr int16_t kNoteColumn = 3;
    constexpr uint16_t kRoom = 76; // columns 3 to 78, under the panel
    SetColors(15, Background);
    MoveCursor(24, kNoteColumn);
    if (kNoteStart.size() + MenuFileName.length + kNoteEnd.size() <= kRoom) {
        WriteText(kNoteStart);
        WriteText(MenuFileName);
        WriteText(kNoteEnd);
    } else {
        WriteText(kNoteWithoutName);
    }
    SetColors(TextColor, Background);
}

void DrawMenuScreen() {
    ClearScreen();
    SetColors(15, Background);
    // The title, with blanks to 80 characters, and the prompt joined with
    // the hint are each one line; they are written in two parts that fit
    // their row, so nothing else changes.
    WriteText(kTitle);
    WriteLine(Blanks(static_cast<uint16_t>(kConsoleColumns - kTitle.size())));
    MoveCursor(3, 4);
    WriteText(kPrompt);
    WriteLine(HintText);
    SetColors(TextColor, Background);

    int16_t top = 4;
    int16_t left = 3;
    int16_t bottom = 22;
    int16_t right = kPanelRight;
    int16_t style = 2;      // double lines
    int16_t attribute = -1; // keep the attributes on screen
    int16_t page = -1;      // the active page
    toolkit::DrawFrame(top, left, bottom, right, style, attribute, page);

    top = 4;
    left = 3;
    bottom = 22;
    right = kPanelRight;
    toolkit::FillRegion(top, left, bottom, right, Background);

    if (LineCount > 2 * kMaxEntries)
        WriteEntryLimitNote();
}

// A menu file shorter than the one the window was kept for: the window
// shows its last entries. (The selector keeps the current entry in the
// window it is given.)
void BringWindowIntoRange() {
    int16_t lastTop = std::max<int16_t>(static_cast<int16_t>(EntryCount - kWindowRows + 1), 1);
    WindowTop = std::clamp<int16_t>(WindowTop, 1, lastTop);
}

// The selector's result code. The window starts where the last call left
// it, so the entry that was current stays current.
int16_t SelectEntry() {
    int16_t countOrResult = EntryCount;
    int16_t normalAttr = toolkit::MakeAttribute(TextColor, ListBackground);
    int16_t highlightAttr = toolkit::MakeAttribute(HighlightColor, ListBackground);
    int16_t windowRows = kWindowRows;
    int16_t row = 6;
    int16_t column = kListColumn;
    if (EntryCount == 0) {
        int16_t current = 1;
        int16_t top = 1;
        countOrResult = 1;
        toolkit::SelectFromList(NoEntries[0], current, top, countOrResult, normalAttr,
                                highlightAttr, windowRows, row, column);
    } else {
        BringWindowIntoRange();
        toolkit::SelectFromList(Descriptions[1], Choice, WindowTop, countOrResult, normalAttr,
                                highlightAttr, windowRows, row, column);
    }
    return countOrResult;
}

} // namespace

void ShowMenu() {
    for (;;) {
        DrawMenuScreen();
        int16_t result = SelectEntry();
        if (result == kEsc)
            Quit();
        if ((result == kEnter || result == toolkit::kDoubleClick) && EntryCount > 0)
            return;
        // Any other key or mouse press: one bell and a full redraw.
        SoundBell();
    }
}

void LaunchCommand() {
    toolkit::MouseHide();
    SetColors(7, 0);
    ClearScreen();
    Text command = Commands[Choice];
    if (TrimLeft(TrimRight(command)).length == 0)
        return;
    RunCommand(command);
    MoveCursor(23, 5);
    WriteLine(Blanks(74)); // wipes row 23 from column 5 to 78
    MoveCursor(23, 5);
    WriteText(kKeyPrompt);
    while (PollKey().length == 0) {
    }
}

} // namespace menu
