// Console output before the first clear, as plain text at the terminal's
// cursor.
#include <gtest/gtest.h>

#include "platform/emulated/machine.h"
#include "platform/services.h"
#include "platform/terminal/screen/stream.h"

namespace platform::terminal {
namespace {

// A small console over the video BIOS calls the program makes, on an
// emulated PC, with the stream watching every call.
class StreamHost : public emulated::Host {
public:
    StreamHost() : machine(*this, {}) {
        uint8_t* cursor = machine.Memory() + (kBiosDataSegment << 4) + kCursorPositions;
        cursor[0] = StreamOutput::kStartColumn;
        cursor[1] = StreamOutput::kStartRow;
    }
    uint8_t ReadPort(uint16_t) override { return 0; }
    void Idle() override {}
    void VideoServiceDone(const Registers& in) override {
        stream.VideoCall(in, machine.CursorRow(0), machine.CursorColumn(0));
    }
    void Bell() override { stream.Bell(machine.CursorRow(0), machine.CursorColumn(0)); }
    bool IsCharacterDevice(uint16_t) override { return true; }
    emulated::DosResult FindFirst(const char*, uint16_t) override { return {}; }
    emulated::DosResult Open(const char*, uint8_t) override { return {}; }
    emulated::DosResult Read(uint16_t, uint8_t*, uint16_t) override { return {}; }
    emulated::DosResult Close(uint16_t) override { return {}; }
    emulated::DosResult Exec(const char*, const uint8_t*) override { return {}; }
    emulated::CriticalAction DefaultCriticalHandler(uint8_t) override {
        return emulated::CriticalAction::Fail;
    }
    void Terminate(uint8_t) override { std::abort(); }

    void Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Registers r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        machine.Interrupt(kVideoBios, r);
    }
    // As the console writes: the cursor to each cell, one character there.
    void Text(std::string_view text) {
        for (char c : text) {
            Call(0x0200, 0, 0, Word(machine.CursorRow(0), machine.CursorColumn(0)));
            Call(Word(0x09, static_cast<uint8_t>(c)), 0x0017, 1);
            Call(0x0200, 0, 0, Word(machine.CursorRow(0), machine.CursorColumn(0) + 1));
        }
    }
    // A line end at the bottom of the text area: scroll, cursor to column 1.
    void LineEnd() {
        if (machine.CursorRow(0) == 23)
            Call(0x0601, 0x1700, 0, Word(23, 79));
        Call(0x0200, 0, 0, Word(machine.CursorRow(0) == 23 ? 23 : machine.CursorRow(0) + 1, 0));
    }

    StreamOutput stream;
    emulated::Machine machine;
};

TEST(StreamOutput, MissingFileMessageIsPlainTextBelowThePrompt) {
    StreamHost h;
    h.LineEnd();
    h.Bell();
    h.Text("NOSUCH.CFG");
    h.Text(" could not be located.");
    h.LineEnd();
    h.LineEnd();
    h.stream.MoveTo(h.machine.CursorRow(0), h.machine.CursorColumn(0));
    EXPECT_EQ(h.stream.Take(), "\r\n\aNOSUCH.CFG could not be located.\r\n\r\n");
}

TEST(StreamOutput, CursorMovesBecomeRelativeMoves) {
    StreamHost h;
    h.Text("ab");
    h.Call(0x0200, 0, 0, Word(23, 10));
    h.Text("c");
    h.Call(0x0200, 0, 0, Word(23, 1));
    h.Text("d");
    EXPECT_EQ(h.stream.Take(), "ab\x1b[8Cc\r\x1b[1Cd");
}

TEST(StreamOutput, ControlCodesGoOutAsGlyphs) {
    StreamHost h;
    h.Text(std::string("\x1b\x07\x00\xff", 4));
    EXPECT_EQ(h.stream.Take(), "←•  ");
}

} // namespace
} // namespace platform::terminal
