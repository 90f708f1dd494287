#include "platform/terminal/screen/screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "platform/services.h"
#include "platform/terminal/screen/size_message.h"
#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

namespace {

bool ClearsTextArea(const Registers& in) {
    return in.ah() == video::kScrollUp && in.al() == 0 && in.ch() == 0 && in.cl() == 0 &&
           in.dh() >= kTextRows - 1 && in.dl() >= kColumns - 1;
}

} // namespace

Screen::Screen(Terminal& terminal, Outgoing& outgoing, emulated::Machine& machine, Look look,
               bool terminalMouse, std::function<void()> mouseReportsEnded)
    : terminal_(terminal), out_(outgoing), machine_(machine), terminalMouse_(terminalMouse),
      mouseReportsEnded_(std::move(mouseReportsEnded)), renderer_(look),
      size_(terminal.CurrentSize()) {}

Position Screen::ConsoleCursor() const {
    uint8_t page = machine_.ActivePage();
    return Position{machine_.CursorRow(page) + 1, machine_.CursorColumn(page) + 1};
}

bool Screen::PointerShown() const {
    return machine_.MouseInstalled() && machine_.Mouse().hideCounter == 0;
}

void Screen::VideoServiceDone(const Registers& in) {
    if (!PageShown()) {
        if (ClearsTextArea(in)) {
            EnterPageMode();
            return;
        }
        uint8_t page = in.ah() == video::kWriteCharAttr ? in.bh() : machine_.ActivePage();
        stream_.VideoCall(in, machine_.CursorRow(page), machine_.CursorColumn(page));
        return;
    }
    if (ClearsTextArea(in) && outsideUnknown_) {
        eraseOutside_ = true;
        outsideUnknown_ = false;
    }
}

void Screen::EnterPageMode() {
    out_.Add(stream_.Take());
    // What the terminal shows up to its cursor's row moves into the
    // scrollback; that row becomes the page's first.
    out_.Add(kResetPen);
    out_.Add('\r');
    out_.Repeat('\n', size_.rows - 1);
    out_.Add(kHome);
    eraseOutside_ = true;
    renderer_.Forget();
    terminal_.NotePageShown(true);
    CheckSize(false);
}

void Screen::Bell() {
    if (PageShown()) {
        out_.Add('\a');
        return;
    }
    uint8_t page = machine_.ActivePage();
    stream_.Bell(machine_.CursorRow(page), machine_.CursorColumn(page));
}

std::string Screen::EraseOutsidePage() const {
    std::string out(kResetPen);
    if (size_.columns > kColumns) {
        for (int row = 1; row <= kRows && row <= size_.rows; ++row) {
            out += Csi(row, kColumns + 1, kCursorPosition);
            out += kEraseToLineEnd;
        }
    }
    if (size_.rows > kRows) {
        out += Csi(kRows + 1, 1, kCursorPosition);
        out += kEraseBelow;
    }
    return out;
}

void Screen::SetMouseReporting(bool on) {
    if (on == MouseReporting())
        return;
    out_.Add(on ? kMouseOn : kMouseOff);
    terminal_.NoteMouseReporting(on);
    if (!on)
        mouseReportsEnded_();
}

void Screen::RepaintWhole() {
    out_.Add(kResetPen);
    out_.Add(kHome);
    out_.Add(kClearScreen);
    renderer_.Forget();
    forced_ = stored_;
    eraseOutside_ = false;
}

// The program never writes row 25 (the console's text area is rows 1 to 24),
// so a terminal of 24 rows shows the whole page; should anything land on
// row 25 after all (anything but the blanks in 7 on 0 it starts with), the
// page needs its 25 rows to show it.
int Screen::RowsNeeded() const {
    const uint8_t* memory = machine_.VideoPage(machine_.ActivePage());
    for (int i = kTextRows * kColumns; i < kCells; ++i)
        if (memory[2 * i] != ' ' || memory[2 * i + 1] != kBlankAttribute)
            return kRows;
    return kTextRows;
}

void Screen::CheckSize(bool repaintOnChange) {
    Size now = terminal_.CurrentSize();
    bool changed = now.rows != size_.rows || now.columns != size_.columns;
    size_ = now;
    if (!PageShown())
        return;
    int needed = RowsNeeded();
    if (size_.rows < needed || size_.columns < kColumns) {
        if (tooSmall_ && !changed && needed == rowsNeeded_)
            return;
        tooSmall_ = true;
        rowsNeeded_ = needed;
        SetMouseReporting(false);
        out_.Add(kResetPen);
        out_.Add(kHome);
        out_.Add(kClearScreen);
        out_.Add(kHideCursor);
        out_.Add(SizeMessage(size_.rows, size_.columns, needed));
        renderer_.Forget();
        return;
    }
    if (tooSmall_ || (changed && repaintOnChange)) {
        tooSmall_ = false;
        RepaintWhole();
    }
}

void Screen::Present(std::optional<Position> cursor) {
    if (!PageShown()) {
        if (cursor)
            stream_.MoveTo(static_cast<uint8_t>(cursor->row - 1),
                           static_cast<uint8_t>(cursor->column - 1));
        out_.Add(stream_.Take());
        out_.Send();
        return;
    }
    // Row 25 may have come to hold something, or be empty again.
    int needed = RowsNeeded();
    bool small = size_.rows < needed || size_.columns < kColumns;
    if (small != tooSmall_ || (small && needed != rowsNeeded_))
        CheckSize(false);
    if (tooSmall_) {
        out_.Send();
        return;
    }
    const uint8_t* memory = machine_.VideoPage(machine_.ActivePage());
    uint32_t base = static_cast<uint32_t>(memory - machine_.Memory());
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, attribute) == 1, "cells as in video memory");
    // The page as it lies in video memory, whose cells are the renderer's.
    const Page& page = *reinterpret_cast<const Page*>(memory);
    std::array<bool, kCells> touched;
    machine_.VideoCellsTouched(base, touched);
    // Eight flags at a time: a flag is a byte of 0 or 1.
    static_assert(sizeof(bool) == 1 && kCells % 8 == 0);
    for (int i = 0; i < kCells; i += 8) {
        uint64_t cells, forced, stored;
        std::memcpy(&cells, &touched[i], 8);
        std::memcpy(&forced, &forced_[i], 8);
        std::memcpy(&stored, &stored_[i], 8);
        cells |= forced;
        stored |= cells;
        std::memcpy(&touched[i], &cells, 8);
        std::memcpy(&stored_[i], &stored, 8);
    }
    // On a terminal of 24 rows the page's row 25 (empty) is not drawn.
    bool row25Shown = size_.rows >= kRows;
    if (!row25Shown)
        std::fill(touched.begin() + kTextRows * kColumns, touched.end(), false);
    std::optional<Position> pointer;
    if (PointerShown()) {
        const emulated::MouseState& m = machine_.Mouse();
        pointer = Position{std::min(m.y / 8 + 1, kRows), std::min(m.x / 8 + 1, kColumns)};
        if (pointer->row == kRows && !row25Shown)
            pointer.reset();
    }
    if (eraseOutside_) {
        out_.Add(EraseOutsidePage());
        renderer_.Forget();
        eraseOutside_ = false;
    }
    // The terminal's cursor ends the frame where the program's cursor is,
    // shown only when asked: a screen reader follows it (a terminal of 24
    // rows has no row 25 for it).
    CursorPlace place{cursor.value_or(ConsoleCursor()), cursor.has_value()};
    if (!row25Shown)
        place.at.row = std::min(place.at.row, int{kTextRows});
    out_.Add(renderer_.Frame(page, touched, pointer, place));
    forced_.fill(false);
    SetMouseReporting(terminalMouse_ && PointerShown());
    out_.Send();
}

void Screen::CommandShowed() {
    renderer_.Forget();
    machine_.ClearVideoTouched();
    forced_.fill(false);
    outsideUnknown_ = true;
}

} // namespace platform::terminal
