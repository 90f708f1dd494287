// The console's WriteText and WriteLine with arbitrary texts from arbitrary
// cursor positions of the text area, mixed with colour changes and clears, on
// the simulated PC. After every operation the page must equal a model of the
// console's rules, the cursor must stay in the text area (column 81 meaning
// "row full"), and nothing outside rows 1 to 24 of page 0 may change: row 25
// and the rest of video memory keep the pattern stored before the run.
//
// Input: a sequence of operations, each an opcode byte and its operands.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "menu/console/console.h"
#include "menu/program.h"
#include "platform/emulated/page_geometry.h"
#include "platform/sim/sim_pc.h"
#include "toolkit/dos/dos_error.h"
#include "toolkit/screen/toolkit_state.h"

namespace {

using platform::emulated::kColumns;
using platform::emulated::kTextRows;
constexpr uint32_t kColourVideo = 0xB8000;
constexpr uint32_t kVideoSize = 0x8000; // B800:0000 to B800:7FFF, all pages

// The console as its rules say it behaves: rows 1 to 24 as the video memory
// holds them, a character and an attribute byte a cell.
struct Model {
    std::array<uint8_t, kTextRows * kColumns * 2> cells{};
    int row = 1;
    int column = 1;
    int foreground = 7;
    int background = 0;

    uint8_t Attribute() const {
        return static_cast<uint8_t>((foreground & 0x0F) + ((foreground & 0x10) ? 0x80 : 0) +
                                    (background & 7) * 16);
    }
    void Blank(size_t from, size_t to) {
        for (size_t i = from; i < to; i += 2) {
            cells[i] = ' ';
            cells[i + 1] = Attribute();
        }
    }
    void LineEnd() {
        column = 1;
        if (row < kTextRows) {
            ++row;
            return;
        }
        constexpr size_t kRow = kColumns * 2;
        std::memmove(cells.data(), cells.data() + kRow, cells.size() - kRow);
        Blank(cells.size() - kRow, cells.size());
    }
    void Write(const uint8_t* text, size_t length) {
        if (static_cast<int>(length) > kColumns + 1 - column && column != 1)
            LineEnd();
        for (size_t i = 0; i < length; ++i) {
            if (column > kColumns)
                LineEnd();
            size_t at = static_cast<size_t>((row - 1) * kColumns + column - 1) * 2;
            cells[at] = text[i];
            cells[at + 1] = Attribute();
            ++column;
        }
    }
    void Clear() {
        Blank(0, cells.size());
        row = 1;
        column = 1;
    }
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return position_ >= size_; }
    uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
    // Up to `wanted` bytes of the input as a text.
    const uint8_t* Bytes(size_t wanted, size_t& got) {
        got = wanted < size_ - position_ ? wanted : size_ - position_;
        const uint8_t* start = data_ + position_;
        position_ += got;
        return start;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

[[noreturn]] void Fail(const char* what, const Model& model, platform::sim::SimPc& pc) {
    std::fprintf(stderr, "console write: %s (model cursor %d,%d; console %d,%d)\n%s", what,
                 model.row, model.column, menu::ConsoleRow(), menu::ConsoleColumn(),
                 pc.ScreenText().c_str());
    std::abort();
}

void Check(const Model& model, platform::sim::SimPc& pc, const std::vector<uint8_t>& pattern) {
    const uint8_t* video = pc.machine().Memory() + kColourVideo;
    int row = menu::ConsoleRow();
    int column = menu::ConsoleColumn();
    if (row < 1 || row > kTextRows || column < 1 || column > kColumns + 1)
        Fail("cursor outside the text area", model, pc);
    if (row != model.row || column != model.column)
        Fail("cursor differs from the console's rules", model, pc);
    if (std::memcmp(video, model.cells.data(), model.cells.size()) != 0) {
        for (size_t i = 0; i < model.cells.size(); i += 2) {
            if (video[i] != model.cells[i] || video[i + 1] != model.cells[i + 1]) {
                std::fprintf(stderr, "cell %zu,%zu is %02X/%02X, expected %02X/%02X\n",
                             i / 2 / kColumns + 1, i / 2 % kColumns + 1, video[i], video[i + 1],
                             model.cells[i], model.cells[i + 1]);
                break;
            }
        }
        Fail("page differs from the console's rules", model, pc);
    }
    size_t textArea = model.cells.size();
    if (std::memcmp(video + textArea, pattern.data() + textArea, kVideoSize - textArea) != 0)
        Fail("a store outside rows 1 to 24 of page 0", model, pc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    toolkit::ToolkitState = {};
    toolkit::ResetDosErrorState();
    menu::ResetProgramState();
    // One PC for every input: making one costs more than most inputs.
    static platform::sim::SimPc& pc = *new platform::sim::SimPc();
    Model model;

    // A pattern in all of video memory, so a stray store shows.
    static const std::vector<uint8_t> pattern = [] {
        std::vector<uint8_t> bytes(kVideoSize);
        for (uint32_t i = 0; i < kVideoSize; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        return bytes;
    }();
    Reader input(data, size);
    pc.Run([&] {
        std::memcpy(pc.machine().Memory() + kColourVideo, pattern.data(), kVideoSize);
        menu::StartConsole();
        menu::MoveCursor(1, 1);
        menu::ClearScreen();
        model.Clear();
        Check(model, pc, pattern);
        while (!input.Empty()) {
            uint8_t op = input.Byte();
            switch (op % 6) {
            case 0: { // a cursor position inside the text area
                int row = input.Byte() % kTextRows + 1;
                int column = input.Byte() % kColumns + 1;
                menu::MoveCursor(static_cast<int16_t>(row), static_cast<int16_t>(column));
                model.row = row;
                model.column = column;
                break;
            }
            case 1:
            case 2: { // WriteText or WriteLine of up to 255 (or, rarely, 2040) bytes
                size_t wanted = input.Byte();
                if (op & 0x80)
                    wanted *= 8;
                size_t length = 0;
                const uint8_t* text = input.Bytes(wanted, length);
                toolkit::Text t{static_cast<uint16_t>(length), text};
                if (op % 6 == 1) {
                    menu::WriteText(t);
                    model.Write(text, length);
                } else {
                    menu::WriteLine(t);
                    model.Write(text, length);
                    model.LineEnd();
                }
                break;
            }
            case 3: { // the colours the program uses, and any others
                int foreground = input.Byte() % 32;
                int background = input.Byte() % 16;
                menu::SetColors(static_cast<int16_t>(foreground), static_cast<int16_t>(background));
                model.foreground = foreground;
                model.background = background;
                break;
            }
            case 4:
                menu::ClearScreen();
                model.Clear();
                break;
            case 5: // an empty line end
                menu::WriteLine(toolkit::Text{});
                model.LineEnd();
                break;
            }
            Check(model, pc, pattern);
        }
    });
    return 0;
}
