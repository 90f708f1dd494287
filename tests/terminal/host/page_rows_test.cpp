// The terminal PC on a terminal of 24 rows: the page's row 25, which the
// menu program never writes, is left out; should something land there, the
// page needs its 25 rows and the terminal shows the message asking for them.
// The PC runs in a child process on a pseudo-terminal of its own, driven
// through its video BIOS; its output is read through libvterm.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "platform/services.h"
#include "platform/terminal/pc/terminal_pc.h"
#include "platform/terminal/tty/terminal.h"

namespace platform::terminal {
namespace {

void Video(TerminalPc& pc, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc.Emulated().Interrupt(kVideoBios, r);
}

// Clears the text area as the console does, writes `text` on row 1 and,
// when `row25` is set, that character on row 25; then ends, which shows the
// page.
[[noreturn]] void RunPc(const std::string& text, char row25) {
    Terminal terminal;
    TerminalPc pc(terminal, Capabilities{256, false, false, false}, {});
    Video(pc, Word(video::kScrollUp, 0), Word(0x07, 0), 0, Word(23, 79));
    for (size_t i = 0; i < text.size(); ++i) {
        Video(pc, Word(video::kSetCursor, 0), 0, 0, Word(0, static_cast<uint8_t>(i)));
        Video(pc, Word(video::kWriteCharAttr, static_cast<uint8_t>(text[i])), Word(0, 0x07), 1, 0);
    }
    if (row25 != 0) {
        Video(pc, Word(video::kSetCursor, 0), 0, 0, Word(24, 10));
        Video(pc, Word(video::kWriteCharAttr, static_cast<uint8_t>(row25)), Word(0, 0x07), 1, 0);
    }
    Video(pc, Word(video::kSetCursor, 0), 0, 0, Word(1, 0));
    pc.Terminate(0);
}

// The terminal's rows after the PC has run on a terminal of 24 x 80.
std::string ScreenAfter(const std::string& text, char row25) {
    int master = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0)
        RunPc(text, row25);
    if (pid < 0)
        return "forkpty failed";
    VTerm* vt = vterm_new(24, 80);
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    for (;;) {
        pollfd in{master, POLLIN, 0};
        if (poll(&in, 1, 4000) <= 0)
            break;
        char bytes[4096];
        ssize_t n = read(master, bytes, sizeof bytes);
        if (n <= 0)
            break; // the child has ended
        vterm_input_write(vt, bytes, static_cast<size_t>(n));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    std::string rows;
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < 80; ++column) {
            VTermScreenCell cell;
            vterm_screen_get_cell(screen, {row, column}, &cell);
            rows +=
                cell.chars[0] > 0 && cell.chars[0] < 0x80 ? static_cast<char>(cell.chars[0]) : ' ';
        }
        rows += '\n';
    }
    vterm_free(vt);
    return rows;
}

TEST(PageRows, TwentyFourRowsShowThePageWhileItsRow25IsEmpty) {
    std::string shown = ScreenAfter("Page row 1", 0);
    EXPECT_EQ(shown.substr(0, 10), "Page row 1") << shown;
    EXPECT_EQ(shown.find("80 x"), std::string::npos) << shown;
}

TEST(PageRows, SomethingOnRow25AsksForTwentyFiveRows) {
    std::string shown = ScreenAfter("Page row 1", '#');
    EXPECT_NE(shown.find("at least 80 x 25 to show the menu."), std::string::npos) << shown;
    EXPECT_NE(shown.find("It is now 80 x 24."), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Page row 1"), std::string::npos) << shown;
}

} // namespace
} // namespace platform::terminal
