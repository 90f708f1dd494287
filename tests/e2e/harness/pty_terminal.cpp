/*
 * Runs a program on a pseudo-terminal and plays the terminal for it, with libvterm keeping the
 * screen. Type and Mouse write to the master end as a user would; ReadSome takes the program's
 * output from there, keeps the raw bytes and feeds them to libvterm, whose callbacks note
 * properties, scrolled lines and answers to queries. There is no reading thread: the screen moves
 * on only while one of the waiting methods runs, so a test has to wait before it looks at cells.
 * Rows and columns count from 1 outside and from 0 in libvterm.
 */
#include "tests/e2e/harness/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/emulated/cp437.h"

namespace z7e2e {

namespace {

using platform::emulated::Utf8;

Colour ColourOf(const VTermColor& c, bool foreground) {
    Colour colour;
    // The default test goes first, since libvterm marks a default colour with a flag beside its
    // ordinary indexed or RGB value.
    if ((foreground && VTERM_COLOR_IS_DEFAULT_FG(&c)) ||
        (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&c)))
        return colour;
    if (VTERM_COLOR_IS_INDEXED(&c)) {
        colour.kind = Colour::Kind::Indexed;
        colour.index = c.indexed.idx;
    } else {
        colour.kind = Colour::Kind::Rgb;
        colour.red = c.rgb.red;
        colour.green = c.rgb.green;
        colour.blue = c.rgb.blue;
    }
    return colour;
}

std::string GlyphOf(const uint32_t* chars) {
    // A cell nothing was written to holds 0 and reads as a blank, so that a row keeps one glyph
    // for it and columns still line up.
    if (chars[0] == 0)
        return " ";
    std::string s;
    // The characters after the first are combining marks of the same cell.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && chars[i] != 0; ++i)
        s += Utf8(chars[i]);
    return s;
}

} // namespace

std::string Colour::Text() const {
    char buffer[16];
    switch (kind) {
    case Kind::Default:
        return "-";
    case Kind::Indexed:
        return std::to_string(index);
    case Kind::Rgb:
        std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", red, green, blue);
        return buffer;
    }
    return "?";
}

PtyTerminal::PtyTerminal(const std::string& program, const LaunchOptions& options)
    : rows_(options.rows), columns_(options.columns), answerDelay_(options.answerDelay),
      answerCopies_(options.answerCopies), answerCutPause_(options.answerCutPause),
      garble_(options.garble) {
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty failed");
    // Taken before the fork, so these are the modes before the program could change them.
    tcgetattr(slave_, &initial_);
    // The program gets the slave only as descriptors 0 to 2, because dup2 does not copy the
    // close-on-exec flag; the master stays with the test.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);

    vterm_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    callbacks_.settermprop = &PtyTerminal::OnProperty;
    callbacks_.sb_pushline = &PtyTerminal::OnPushLine;
    callbacks_.bell = &PtyTerminal::OnBell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    // Without this libvterm keeps one buffer and ignores the switch to the alternate screen.
    vterm_screen_enable_altscreen(screen_, 1);
    // libvterm wants a reset before first use; it follows the callbacks so that they hear of
    // properties set by it.
    vterm_screen_reset(screen_, 1);
    // Without the callback libvterm's answers go nowhere, and the program meets a terminal that
    // stays silent.
    if (options.answersQueries)
        vterm_output_set_callback(vterm_, &PtyTerminal::OnAnswer, this);

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only a session leader can take a controlling terminal, so setsid has to precede
        // TIOCSCTTY.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        dup2(slave_, 2);
        // Ignored signals and the signal mask survive exec, so both are reset here; otherwise the
        // program would inherit the test runner's.
        for (int s = 1; s < NSIG; ++s)
            std::signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0)
            _exit(126);
        setenv("TERM", options.term.c_str(), 1);
        if (options.term.empty())
            unsetenv("TERM");
        // What the runner's environment holds is cleared before the test's own variables are set,
        // so a test can still ask for NO_COLOR. A name in both unset and environment ends up set.
        unsetenv("NO_COLOR");
        unsetenv("COLORTERM");
        unsetenv("COMSPEC");
        for (const std::string& name : options.unset)
            unsetenv(name.c_str());
        for (const auto& [name, value] : options.environment)
            setenv(name.c_str(), value.c_str(), 1);
        setenv("Z7MENU", program.c_str(), 1);
        std::vector<std::string> argv;
        // With a shell command, options.arguments is not used; the command finds the program
        // through $Z7MENU.
        if (options.shellCommand.empty()) {
            argv.push_back(program);
            argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
        } else {
            argv = {"/bin/sh", "-c", options.shellCommand};
        }
        // The pointers lead into argv's strings, so argv must not change from here on.
        std::vector<char*> pointers;
        for (std::string& a : argv)
            pointers.push_back(a.data());
        pointers.push_back(nullptr);
        // execv does not search PATH, and after the chdir a relative program path counts from the
        // new directory. A failure ends the child with 127, a failed chdir with 126.
        execv(pointers[0], pointers.data());
        _exit(127);
    }
}

PtyTerminal::~PtyTerminal() {
    // Running also reaps a child that has ended, so the kill cannot hit a process that was given
    // the same number later.
    if (Running()) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    close(master_);
    close(slave_);
    vterm_free(vterm_);
}

int PtyTerminal::OnProperty(VTermProp prop, VTermValue* value, void* self) {
    auto* t = static_cast<PtyTerminal*>(self);
    if (prop == VTERM_PROP_CURSORVISIBLE)
        t->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_MOUSE)
        t->mouseMode_ = value->number;
    if (prop == VTERM_PROP_ALTSCREEN)
        t->altScreen_ = value->boolean != 0;
    if (prop == VTERM_PROP_REVERSE)
        t->reverseVideo_ = value->boolean != 0;
    return 1;
}

int PtyTerminal::OnBell(void* self) {
    ++static_cast<PtyTerminal*>(self)->bells_;
    return 1;
}

// What libvterm answers goes back to the program as the terminal's input,
// at once or as the test has the terminal answer.
void PtyTerminal::OnAnswer(const char* bytes, size_t length, void* self) {
    auto* t = static_cast<PtyTerminal*>(self);
    std::string answer(bytes, length);
    // Garbling comes before copying, so the copies are all alike.
    if (t->garble_)
        answer = t->garble_(answer);
    std::string copies;
    for (int i = 0; i < t->answerCopies_; ++i)
        copies += answer;
    Clock::time_point due = Clock::now() + t->answerDelay_;
    // With a pause the bytes are cut in the middle: one answer of 7 bytes goes as 3, then 4 after
    // the pause. Without one, cut is the whole length and a single piece is queued.
    size_t cut = t->answerCutPause_.count() > 0 ? copies.size() / 2 : copies.size();
    t->answers_.push_back(Answer{due, copies.substr(0, cut)});
    if (cut < copies.size())
        t->answers_.push_back(Answer{due + t->answerCutPause_, copies.substr(cut)});
    t->SendDueAnswers();
}

void PtyTerminal::SendDueAnswers() {
    Clock::time_point now = Clock::now();
    size_t sent = 0;
    // Stops at the first piece not yet due, so pieces go out in the order they were queued, even
    // if a later one falls due sooner.
    while (sent < answers_.size() && answers_[sent].due <= now)
        Type(answers_[sent++].bytes);
    answers_.erase(answers_.begin(), answers_.begin() + static_cast<std::ptrdiff_t>(sent));
}

int PtyTerminal::OnPushLine(int columns, const VTermScreenCell* cells, void* self) {
    auto* t = static_cast<PtyTerminal*>(self);
    std::string line;
    for (int i = 0; i < columns; ++i)
        line += GlyphOf(cells[i].chars);
    // Trailing blanks go, so a test can compare a scrolled line without padding it to the width.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    t->scrollback_.push_back(line);
    return 1;
}

void PtyTerminal::Type(std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take only part of the bytes, so the loop sends the rest; an interrupted call
        // is repeated, and another error drops what is left.
        ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void PtyTerminal::Mouse(int button, int column, int row, bool release, bool motion) {
    // An SGR mouse report, in which 32 marks motion and the last letter tells press (M) from
    // release (m). Mouse(3, 30, 6, false, true) sends ESC [<35;30;6M.
    int b = button + (motion ? 32 : 0);
    Type("\x1b[<" + std::to_string(b) + ";" + std::to_string(column) + ";" + std::to_string(row) +
         (release ? "m" : "M"));
}

void PtyTerminal::Click(int column, int row, int button) {
    Mouse(button, column, row, false);
    Mouse(button, column, row, true);
}

void PtyTerminal::Resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    // libvterm takes the new size before the ioctl, which signals the program with SIGWINCH, so
    // its redraw lands on a screen of the right size.
    vterm_set_size(vterm_, rows, columns);
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::Scribble(std::string_view bytes) {
    // Goes to the screen alone: neither the program nor output_ learns of these bytes.
    vterm_input_write(vterm_, bytes.data(), bytes.size());
}

void PtyTerminal::Signal(int signal) {
    if (Running())
        kill(pid_, signal);
}

// Does at most one read and returns true as soon as output came; false means the time ran out or
// the poll or read failed.
bool PtyTerminal::ReadSome(std::chrono::milliseconds wait) {
    Clock::time_point end = Clock::now() + wait;
    for (;;) {
        SendDueAnswers();
        // An answer falling due cuts the poll short, not the wait.
        Clock::time_point until = end;
        if (!answers_.empty())
            until = std::min(until, answers_.front().due);
        // Rounded up, since a remainder of 0.3 ms cut to 0 would make the loop spin until the time
        // is reached. A negative value would make poll wait without end, hence the max below.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        struct pollfd fd = {master_, POLLIN, 0};
        int ready = poll(&fd, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready > 0 && (fd.revents & POLLIN)) {
            char buffer[8192];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            output_.append(buffer, static_cast<size_t>(n));
            // OnAnswer can run inside this call, and with no delay it writes the answer to the
            // program before the call returns.
            vterm_input_write(vterm_, buffer, static_cast<size_t>(n));
            return true;
        }
        // A poll that timed out before end was cut short for an answer, so the loop goes round to
        // send it.
        if (ready != 0 || Clock::now() >= end)
            return false;
    }
}

void PtyTerminal::Settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        // A quiet spell without output ends the wait; a program that keeps writing is left at the
        // limit.
        if (!ReadSome(quiet))
            return;
    }
}

bool PtyTerminal::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    Clock::time_point end = Clock::now() + limit;
    for (;;) {
        // Everything at hand is read before done is asked, so it judges the newest screen, and it
        // is asked at least once even with a limit of 0. Text left from before also satisfies it
        // at once; tests use MarkOutput where they need fresh output.
        while (ReadSome(std::chrono::milliseconds(0))) {
        }
        if (done()) {
            // Lets the rest of a redraw arrive; done is not asked again afterwards.
            Settle();
            return true;
        }
        if (Clock::now() >= end)
            return false;
        ReadSome(std::chrono::milliseconds(20));
    }
}

bool PtyTerminal::WaitForText(std::string_view text, std::chrono::milliseconds limit) {
    return WaitFor([&] { return Contains(text); }, limit);
}

bool PtyTerminal::WaitInputRead(std::chrono::milliseconds limit) {
    Clock::time_point end = Clock::now() + limit;
    for (;;) {
        int waiting = 0;
        // The slave end, held open here, tells how many typed bytes the program has yet to read; a
        // failing ioctl counts as none.
        if (ioctl(slave_, FIONREAD, &waiting) != 0 || waiting == 0) {
            Settle();
            return true;
        }
        if (Clock::now() >= end)
            return false;
        ReadSome(std::chrono::milliseconds(10));
    }
}

bool PtyTerminal::Running() {
    if (status_)
        return false;
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        // waitpid gives the status only once, so it is kept. A signal shows as in a shell: exit
        // code 3 gives 3, SIGKILL (9) gives 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

std::optional<int> PtyTerminal::WaitExit(std::chrono::milliseconds limit) {
    Clock::time_point end = Clock::now() + limit;
    while (Running()) {
        if (Clock::now() >= end)
            return std::nullopt;
        // Output has to be read while waiting, or a program with much to write would block on a
        // full terminal buffer and not reach its end.
        ReadSome(std::chrono::milliseconds(10));
    }
    // The output written just before the end.
    while (ReadSome(std::chrono::milliseconds(20))) {
    }
    return status_;
}

ScreenCell PtyTerminal::Cell(int row, int column) const {
    // Zeroed, so that a position off the screen, which libvterm leaves unfilled, reads as a blank.
    VTermScreenCell c{};
    VTermPos pos{row - 1, column - 1};
    vterm_screen_get_cell(screen_, pos, &c);
    ScreenCell cell;
    cell.glyph = GlyphOf(c.chars);
    cell.foreground = ColourOf(c.fg, true);
    cell.background = ColourOf(c.bg, false);
    cell.bold = c.attrs.bold;
    cell.underline = c.attrs.underline != 0;
    cell.blink = c.attrs.blink;
    cell.reverse = c.attrs.reverse;
    return cell;
}

std::string PtyTerminal::Row(int row) const {
    std::string s;
    for (int column = 1; column <= columns_; ++column)
        s += Cell(row, column).glyph;
    return s;
}

bool PtyTerminal::Contains(std::string_view text) const {
    return Find(text).has_value();
}

// Searches row by row, so text that wraps onto the next row is not found. Empty text matches at
// row 1, column 1.
std::optional<std::pair<int, int>> PtyTerminal::Find(std::string_view text) const {
    for (int row = 1; row <= rows_; ++row) {
        std::string line = Row(row);
        size_t at = line.find(text);
        if (at != std::string::npos) {
            // Count the glyphs before the match.
            int column = 1;
            // UTF-8 continuation bytes (10xxxxxx) are skipped: in "╔═ab" the a is at byte 6, after
            // two leading bytes, which gives column 3.
            for (size_t i = 0; i < at; ++i)
                if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
                    ++column;
            return std::make_pair(row, column);
        }
    }
    return std::nullopt;
}

std::string PtyTerminal::Picture() const {
    std::string s;
    char number[32];
    for (int row = 1; row <= rows_; ++row) {
        std::snprintf(number, sizeof number, "%02d|", row);
        s += number + Row(row) + "|\n";
    }
    return s;
}

std::string PtyTerminal::DumpText() const {
    // Three blocks follow one another, each with a line for every row: glyphs, colour pairs such
    // as "9,-" for light red on the default, and attribute letters.
    std::string glyphs, colours, attributes;
    for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            ScreenCell c = Cell(row, column);
            glyphs += c.glyph;
            if (column > 1)
                colours += ' ';
            colours += c.foreground.Text() + "," + c.background.Text();
            // One letter a cell, the first that applies: a cell both reversed and bold shows r.
            attributes += c.reverse ? 'r' : c.bold ? 'b' : c.underline ? 'u' : c.blink ? 'k' : '.';
        }
        glyphs += '\n';
        colours += '\n';
        attributes += '\n';
    }
    return glyphs + colours + attributes;
}

void PtyTerminal::Dump(const std::string& path) const {
    std::ofstream(path) << DumpText();
}

void PtyTerminal::DumpIfAsked(const std::string& name) const {
    // Writes nothing unless the variable is set; the directory must exist, as ofstream does not
    // create it.
    if (const char* directory = std::getenv("Z7_E2E_DUMP_DIR"))
        Dump(std::string(directory) + "/" + name + ".screen");
}

std::pair<int, int> PtyTerminal::CursorPosition() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
    // Row first, unlike Mouse and Click, which take the column first.
    return {pos.row + 1, pos.col + 1};
}

struct termios PtyTerminal::CurrentModes() const {
    struct termios t {};
    // Read through the slave end held here, so the modes can be had after the program has ended
    // too.
    tcgetattr(slave_, &t);
    return t;
}

bool SameModes(const struct termios& a, const struct termios& b) {
    // Field by field, so that the line speeds and any padding in the structure do not count.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string DescribeModes(const struct termios& t) {
    char buffer[128];
    // Flags in octal, without c_cc: modes that differ only in control characters give the same
    // text.
    std::snprintf(buffer, sizeof buffer, "iflag %o oflag %o cflag %o lflag %o",
                  static_cast<unsigned>(t.c_iflag), static_cast<unsigned>(t.c_oflag),
                  static_cast<unsigned>(t.c_cflag), static_cast<unsigned>(t.c_lflag));
    return buffer;
}

} // namespace z7e2e
