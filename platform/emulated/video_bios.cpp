// INT 10h: the video BIOS functions of a text-mode adapter.
#include "platform/emulated/machine.h"
#include "platform/services.h"

namespace platform::emulated {

void Machine::VideoBios(Registers& r) {
    const AdapterProfile& a = config_.adapter;
    uint8_t columns = PeekByte(kBiosDataSegment, kScreenColumns);
    uint8_t rows = static_cast<uint8_t>(PeekByte(kBiosDataSegment, kRowsMinusOne) + 1);
    switch (r.ah()) {
    case video::kSetCursor: // AH=02h: set cursor position
        SetCursor(r.bh(), r.dh(), r.dl());
        break;
    case video::kGetCursor: // AH=03h: read cursor position and shape
        r.setDh(CursorRow(r.bh()));
        r.setDl(CursorColumn(r.bh()));
        r.cx = 0x0607;
        break;
    case video::kScrollUp: { // AH=06h: scroll the window up, or clear it with AL=0
        uint8_t top = r.ch(), left = r.cl();
        uint8_t bottom = r.dh() < rows ? r.dh() : rows - 1;
        uint8_t right = r.dl() < columns ? r.dl() : columns - 1;
        if (top > bottom || left > right)
            break;
        int height = bottom - top + 1;
        int lines = r.al() == 0 || r.al() > height ? height : r.al();
        uint8_t* page = VideoPage(ActivePage());
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column) {
                uint8_t* cell = page + 2 * (row * columns + column);
                MarkVideo(static_cast<uint32_t>(cell - memory_.get()), 2);
                if (row + lines <= bottom) {
                    const uint8_t* from = page + 2 * ((row + lines) * columns + column);
                    cell[0] = from[0];
                    cell[1] = from[1];
                } else {
                    cell[0] = ' ';
                    cell[1] = r.bh();
                }
            }
        }
        break;
    }
    case video::kWriteCharAttr: { // AH=09h: write character and attribute at cursor
        uint8_t page = r.bh();
        int at = CursorRow(page) * columns + CursorColumn(page);
        uint8_t* memory = VideoPage(page);
        for (int i = 0; i < r.cx && at + i < columns * rows; ++i) {
            MarkVideo(static_cast<uint32_t>(memory + 2 * (at + i) - memory_.get()), 2);
            memory[2 * (at + i)] = r.al();
            memory[2 * (at + i) + 1] = r.bl();
        }
        break;
    }
    case video::kGetMode: // AH=0Fh: get current video mode
        r.setAl(PeekByte(kBiosDataSegment, kVideoMode));
        r.setAh(columns);
        r.setBh(ActivePage());
        break;
    case video::kEgaInfo: // AH=12h BL=10h: get EGA information
        if (r.bl() == 0x10 && a.ega) {
            r.setBh(a.ega->mode);
            r.setBl(0x03); // 256 KB
            r.setCh(0x00);
            r.setCl(a.ega->switches);
        }
        break;
    case video::kDisplayCombination: // AX=1A00h: read display combination code
        if (r.al() == 0x00 && a.combinationCode) {
            r.setAl(0x1A);
            r.setBl(*a.combinationCode);
            r.setBh(0x00);
        }
        break;
    default:
        break;
    }
}

} // namespace platform::emulated
