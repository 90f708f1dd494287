#include "platform/terminal/tty/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/terminal/tty/escapes.h"

namespace platform::terminal {

namespace {

// What the signal handlers and the atexit() handler need; plain data, so a
// handler may read it at any moment.
struct Shared {
    int pipe[2] = {-1, -1};
    std::atomic<uint32_t> pending{0};
    // Set before each byte goes into the pipe, cleared just before it is
    // drained: while it is clear the pipe is empty.
    volatile sig_atomic_t pipeWritten = 0;
    struct termios saved {};
    volatile sig_atomic_t haveSaved = 0;
    volatile sig_atomic_t active = 0; // the terminal is not as it was found
    volatile sig_atomic_t mouse = 0;
    volatile sig_atomic_t page = 0;
    volatile sig_atomic_t terminating = SIGTERM;
    volatile sig_atomic_t ending = 0; // the program has begun to end
    // For output: OpenOutput()'s descriptor, once the terminal is made.
    int out = 1;
};
Shared shared;

// The signals that end the program.
constexpr int kEnding[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
// The longest a write waits for the terminal once the program is ending.
constexpr long kEndingWaitMs = 100;

// The program ends: a signal that ends it has come and is not taken yet, or
// the end has begun.
bool EndingNow() {
    return shared.ending != 0 ||
           (shared.pending.load() & (kSignalTerminate | kSignalInterrupt)) != 0;
}

// Waits until the terminal takes output again: for as long as that takes
// while the program runs on, for a moment at most once it is ending (a
// signal that ends it cannot slip in between the test and the wait). False
// when the terminal took nothing in that moment.
bool WaitWritable() {
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int s : kEnding)
        sigaddset(&ending, s);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    struct timespec moment = {0, kEndingWaitMs * 1000000};
    struct pollfd out = {shared.out, POLLOUT, 0};
    int ready = ppoll(&out, 1, EndingNow() ? &moment : nullptr, &before);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ready != 0;
}

// All of the bytes while the terminal takes them. Once the program is
// ending, what the terminal does not take within a moment is dropped, so
// that a terminal that has stopped reading cannot hold the end up. 0, or the
// errno of a write that failed otherwise than by the terminal going away.
int WriteAll(const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(shared.out, bytes, length);
        if (n > 0) {
            bytes += n;
            length -= static_cast<size_t>(n);
        } else if (n == 0 || errno == EIO) {
            return 0; // the terminal has gone away
        } else if (errno != EINTR && errno != EAGAIN) {
            return errno;
        }
        if (length == 0)
            return 0;
        if (n < 0 && errno == EAGAIN) {
            if (!WaitWritable())
                return 0;
        } else if (shared.out == 1 && EndingNow()) {
            return 0; // a blocking write that the signal cut short
        }
    }
    return 0;
}

// Whether `fd` is a terminal, the one on standard output.
bool IsOutputTerminal(int fd) {
    unsigned int device = 0;
    struct stat output {};
    return ioctl(fd, TIOCGDEV, &device) == 0 && fstat(1, &output) == 0 &&
           static_cast<dev_t>(device) == output.st_rdev;
}

void Append(char* buffer, size_t& used, std::string_view text) {
    std::memcpy(buffer + used, text.data(), text.size());
    used += text.size();
}

uint32_t BitOf(int signal) {
    switch (signal) {
    case SIGWINCH:
        return kSignalResize;
    case SIGINT:
        return kSignalInterrupt;
    case SIGTSTP:
        return kSignalSuspend;
    case SIGCONT:
        return kSignalContinue;
    default:
        return kSignalTerminate;
    }
}

void OnSignal(int signal) {
    int saved = errno;
    if (BitOf(signal) == kSignalTerminate)
        shared.terminating = signal;
    shared.pending.fetch_or(BitOf(signal));
    if (shared.pipe[1] >= 0) {
        shared.pipeWritten = 1;
        char byte = 1;
        ssize_t ignored = write(shared.pipe[1], &byte, 1);
        (void)ignored;
    }
    errno = saved;
}

void OnCrash(int signal) {
    Terminal::Restore();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a signal wakes the input wait
    sigaction(signal, &action, nullptr);
}

constexpr int kWatched[] = {SIGWINCH, SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP, SIGCONT};
// The sanitizers report these themselves.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCrashes[] = {SIGABRT};
#else
constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#endif

void RestoreAtExit() {
    Terminal::Restore();
}

// A terminal type as it can be shown on the terminal: control characters
// and bytes outside ASCII as escapes (\e, \a, \n, \xHH), and "\" as "\\", so
// that the line reaches the terminal as text and stays one line.
std::string Escaped(std::string_view name) {
    constexpr std::pair<char, char> kNamed[] = {{'\\', '\\'}, {'\x1b', 'e'}, {'\a', 'a'},
                                                {'\n', 'n'},  {'\r', 'r'},   {'\t', 't'}};
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string shown;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        auto named = std::find_if(std::begin(kNamed), std::end(kNamed),
                                  [&](const auto& n) { return n.first == c; });
        if (named != std::end(kNamed)) {
            shown += '\\';
            shown += named->second;
        } else if (byte < 0x20 || byte >= 0x7F) {
            shown += "\\x";
            shown += kDigits[byte >> 4];
            shown += kDigits[byte & 0x0F];
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace

int OpenOutput() {
    constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Standard output is the controlling terminal as a rule, and /dev/tty
    // opens that for a third of the cost of the walk through /proc.
    int fd = open("/dev/tty", kFlags);
    if (fd >= 0 && IsOutputTerminal(fd))
        return fd;
    if (fd >= 0)
        close(fd);
    fd = open("/proc/self/fd/1", kFlags);
    if (fd < 0) {
        if (const char* name = ttyname(1))
            fd = open(name, kFlags);
    }
    if (fd >= 0 && isatty(fd))
        return fd;
    if (fd >= 0)
        close(fd);
    return 1;
}

Probe Judge(const char* term, const TerminfoAnswer& answer, const char* noColor,
            const char* colorTerm, const char* screenSession) {
    Probe probe;
    if (term == nullptr || *term == 0) {
        probe.error = "z7menu: TERM is not set; set it to your terminal's type (such as "
                      "xterm-256color) to run the menu";
        return probe;
    }
    std::string name = term;
    if (!answer.found) {
        probe.error = "z7menu: the terminal type '" + Escaped(name) +
                      "' is not known to terminfo; set TERM to your terminal's type";
        return probe;
    }
    if (name == "dumb" || !answer.addressesCursor) {
        probe.error = "z7menu: the terminal type '" + Escaped(name) +
                      "' cannot place the cursor; the menu needs a full-screen terminal";
        return probe;
    }
    if (answer.nonAnsiCursor) {
        probe.error = "z7menu: the terminal type '" + Escaped(name) +
                      "' places the cursor with sequences of its own; the menu needs an "
                      "ANSI terminal (such as xterm-256color)";
        return probe;
    }
    Capabilities c;
    c.colours = answer.colours;
    bool noColour = noColor != nullptr && *noColor != 0;
    c.monochrome = noColour || answer.colours < 8;
    std::string colourTerm = colorTerm ? colorTerm : "";
    c.trueColour = colourTerm == "truecolor" || colourTerm == "24bit";
    if (name.rfind("xterm", 0) == 0)
        c.family = TerminalFamily::Xterm;
    else if (name == "st" || name.rfind("st-", 0) == 0)
        c.family = TerminalFamily::St;
    else if (name.rfind("linux", 0) == 0)
        c.family = TerminalFamily::LinuxConsole;
    // The Linux console's terminfo names a mouse, but the console itself
    // reports none to programs. A screen window holds back a lone Esc while
    // mouse reports are on, until the next key comes: Esc would not leave.
    // (Its type in a screen session; a terminal started from one has its own.)
    bool screenWindow = screenSession != nullptr && name.rfind("screen", 0) == 0;
    c.mouse = answer.knowsMouse && c.family != TerminalFamily::LinuxConsole && !screenWindow;
    c.modifiedF3AsCsiR = answer.modifiedF3AsCsiR;
    probe.capabilities = c;
    return probe;
}

Probe ProbeTerminal() {
    Probe probe;
    if (!isatty(0)) {
        probe.error = "z7menu: standard input is not a terminal; run the menu in a terminal";
        return probe;
    }
    if (!isatty(1)) {
        probe.error = "z7menu: standard output is not a terminal; run the menu in a terminal";
        return probe;
    }
    const char* term = std::getenv("TERM");
    TerminfoAnswer answer;
    if (term != nullptr && *term != 0)
        answer = AskTerminfo(term);
    return Judge(term, answer, std::getenv("NO_COLOR"), std::getenv("COLORTERM"),
                 std::getenv("STY"));
}

Terminal::Terminal() {
    if (tcgetattr(0, &saved_) == 0) {
        shared.saved = saved_;
        shared.haveSaved = 1;
    }
    if (shared.pipe[0] < 0 && pipe2(shared.pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        shared.pipe[0] = shared.pipe[1] = -1;
    if (shared.out == 1)
        shared.out = OpenOutput();
    for (int s : kWatched)
        Handle(s, OnSignal);
    for (int s : kCrashes)
        Handle(s, OnCrash);
    std::atexit(RestoreAtExit);
}

Terminal::~Terminal() {
    Restore();
}

int Terminal::SignalFd() const {
    return shared.pipe[0];
}

void Terminal::EnterRaw() {
    struct termios raw = saved_;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    while (tcsetattr(0, TCSADRAIN, &raw) != 0 && errno == EINTR) {
    }
    shared.active = 1;
}

void Terminal::LeaveRaw() {
    while (tcsetattr(0, TCSADRAIN, &saved_) != 0 && errno == EINTR) {
    }
}

bool Terminal::Raw() const {
    return shared.active != 0;
}

void Terminal::Write(std::string_view bytes) {
    int error = WriteAll(bytes.data(), bytes.size());
    if (error == 0)
        return;
    shared.ending = 1;
    shared.page = 0;
    Restore();
    std::fprintf(stderr, "z7menu: cannot write to the terminal: %s\n", std::strerror(error));
    std::exit(1);
}

Size Terminal::CurrentSize() const {
    struct winsize w {};
    Size size;
    if (ioctl(1, TIOCGWINSZ, &w) == 0 && w.ws_row > 0 && w.ws_col > 0) {
        size.rows = w.ws_row;
        size.columns = w.ws_col;
    }
    return size;
}

void Terminal::NoteMouseReporting(bool on) {
    shared.mouse = on;
}

bool Terminal::MouseReporting() const {
    return shared.mouse != 0;
}

void Terminal::NotePageShown(bool shown) {
    shared.page = shown;
}

bool Terminal::PageShown() const {
    return shared.page != 0;
}

uint32_t Terminal::TakeSignals() {
    // The program looks for signals before each wait: mostly none came, and
    // the pipe, known to be empty, is not read (a system call a key).
    if (shared.pipeWritten) {
        shared.pipeWritten = 0;
        char drain[64];
        while (shared.pipe[0] >= 0 && read(shared.pipe[0], drain, sizeof drain) > 0) {
        }
    }
    return shared.pending.exchange(0);
}

void Terminal::HandOverSignals() {
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTSTP, SIG_DFL);
}

void Terminal::TakeBackSignals() {
    Handle(SIGINT, OnSignal);
    Handle(SIGTSTP, OnSignal);
}

void Terminal::StopSelf() {
    std::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    Handle(SIGTSTP, OnSignal);
}

int Terminal::TerminatingSignal() const {
    return shared.terminating;
}

bool Terminal::Ending() const {
    return EndingNow();
}

bool Terminal::EndAsked() const {
    return (shared.pending.load() & (kSignalTerminate | kSignalInterrupt)) != 0;
}

void Terminal::NoteEnding() {
    shared.ending = 1;
}

void Terminal::NoteRestored() {
    shared.active = 0;
}

void Terminal::Restore() {
    if (!shared.active)
        return;
    shared.active = 0;
    char bytes[96];
    size_t used = 0;
    if (shared.mouse)
        Append(bytes, used, kMouseOff);
    // A frame cut short may have left the scrolling region of a scroll.
    if (shared.page)
        Append(bytes, used, kResetScrollRegion);
    // The shell goes on from the cursor: the rows from there down in the
    // terminal's own colours, whatever the page or an earlier program left.
    Append(bytes, used, kResetPen);
    if (shared.page)
        Append(bytes, used, kBelowPage);
    Append(bytes, used, kEraseBelow);
    Append(bytes, used, kShowCursor);
    WriteAll(bytes, used); // at an end, nothing more can be done about a failure
    shared.mouse = 0;
    shared.page = 0;
    // After a signal the modes go back at once, not after output that the
    // terminal may never read.
    if (shared.haveSaved)
        tcsetattr(0, EndingNow() ? TCSANOW : TCSADRAIN, &shared.saved);
}

} // namespace platform::terminal
