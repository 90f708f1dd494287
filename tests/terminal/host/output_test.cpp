// The terminal the program writes to: the one on standard output, through a
// description of its own that does not wait, whichever terminal controls
// the program.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/tty/terminal.h"

namespace platform::terminal {
namespace {

constexpr char kMarker[] = "written through the output";

struct Pty {
    int master = -1, slave = -1;
    Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
    ~Pty() {
        close(master);
        close(slave);
    }
    // What has come from the program, waiting a while for the first bytes.
    std::string Read(int waitMs) const {
        std::string bytes;
        pollfd in{master, POLLIN, 0};
        while (poll(&in, 1, bytes.empty() ? waitMs : 0) > 0) {
            char chunk[256];
            ssize_t n = read(master, chunk, sizeof chunk);
            if (n <= 0)
                break;
            bytes.append(chunk, static_cast<size_t>(n));
        }
        return bytes;
    }
};

enum Failure { kNone, kStandardOutputItself, kWaits, kSharedFlagsChanged, kNotWritten };

// In a session of its own, with `controlling` (when given) as its
// controlling terminal and `output` on standard output: opens the output and
// writes the marker through it.
[[noreturn]] void WriteMarker(const Pty* controlling, const Pty& output) {
    setsid();
    if (controlling != nullptr)
        ioctl(controlling->slave, TIOCSCTTY, 0);
    dup2(output.slave, 1);
    int sharedFlags = fcntl(1, F_GETFL);
    int fd = OpenOutput();
    if (fd == 1)
        _exit(kStandardOutputItself);
    if ((fcntl(fd, F_GETFL) & O_NONBLOCK) == 0)
        _exit(kWaits);
    if (fcntl(1, F_GETFL) != sharedFlags)
        _exit(kSharedFlagsChanged);
    constexpr size_t kLength = sizeof kMarker - 1;
    if (write(fd, kMarker, kLength) != static_cast<ssize_t>(kLength))
        _exit(kNotWritten);
    _exit(kNone);
}

TEST(OpenOutput, WritesReachTheTerminalOnStandardOutputWithoutWaiting) {
    struct Row {
        const char* name;
        bool controlled;           // the program has a controlling terminal
        bool controlledByTheOther; // and it is not the one on standard output
    };
    const Row rows[] = {
        {"standard output is the controlling terminal", true, false},
        {"the controlling terminal is another one", true, true},
        {"no controlling terminal", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Pty output, other;
        ASSERT_GE(output.master, 0);
        ASSERT_GE(other.master, 0);
        const Pty* controlling = !row.controlled            ? nullptr
                                 : row.controlledByTheOther ? &other
                                                            : &output;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            WriteMarker(controlling, output);
        int status = -1;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kNone);
        EXPECT_EQ(output.Read(5000), kMarker);
        EXPECT_EQ(other.Read(0), "");
    }
}

} // namespace
} // namespace platform::terminal
