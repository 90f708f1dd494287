#include "platform/terminal/command/exec.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform::terminal {

namespace {

constexpr std::string_view kDefaultShell = "/bin/sh";

ChildOutcome Failed(int error) {
    ChildOutcome outcome;
    outcome.error = error;
    return outcome;
}

// Makes `group` the terminal's foreground process group; from a background
// group too, as a shell does when it takes the terminal back.
void GiveTerminal(int tty, pid_t group) {
    sigset_t ttou, before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &before);
    while (tcsetpgrp(tty, group) != 0 && errno == EINTR) {
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// Whether a process of `group` still runs (by /proc; none when it cannot be
// read).
bool GroupRuns(pid_t group) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return false;
    bool runs = false;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        std::string path = std::string("/proc/") + entry->d_name + "/stat";
        char stat[512];
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ssize_t n = read(fd, stat, sizeof stat - 1);
        close(fd);
        if (n <= 0)
            continue;
        stat[n] = 0;
        // pid (name) state ppid pgrp ...; the name may hold anything.
        const char* rest = std::strrchr(stat, ')');
        char state = 0;
        long parent = 0, pgrp = 0;
        if (rest && std::sscanf(rest + 1, " %c %ld %ld", &state, &parent, &pgrp) == 3 &&
            pgrp == group && std::strchr("TtZX", state) == nullptr) {
            runs = true;
            break;
        }
    }
    closedir(proc);
    return runs;
}

// Waits a moment at most until every process of the command's group has
// stopped, as a shell waits for each process of a job: a program that tidies
// the terminal before it stops itself (a pager leaving its screen) is done
// with the terminal before the caller takes it back.
void AwaitGroupStopped(pid_t group) {
    constexpr int kPolls = 50;
    struct timespec pause {
        0, 10 * 1000 * 1000
    };
    for (int i = 0; i < kPolls && GroupRuns(group); ++i)
        nanosleep(&pause, nullptr);
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

} // namespace

std::vector<std::string> InterpreterArguments(const char* comspec, std::string_view tail) {
    std::vector<std::string> arguments;
    arguments.emplace_back(comspec != nullptr && *comspec != 0 ? comspec : kDefaultShell);
    std::string_view rest = TrimLeft(tail);
    if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c') &&
        (rest.size() == 2 || rest[2] == ' ')) {
        arguments.emplace_back("-c");
        arguments.emplace_back(rest.size() > 2 ? rest.substr(3) : std::string_view{});
        return arguments;
    }
    // Anything else: the words of the tail, as DOS would hand them over.
    while (!rest.empty()) {
        size_t end = rest.find_first_of(" \t");
        arguments.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : TrimLeft(rest.substr(end));
    }
    return arguments;
}

ChildOutcome RunChild(const std::vector<std::string>& arguments, const Handover& handover) {
    int report[2], go[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return Failed(errno);
    if (pipe2(go, O_CLOEXEC) != 0) {
        int e = errno;
        close(report[0]);
        close(report[1]);
        return Failed(e);
    }
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int tty = handover.terminal;
    bool jobControl = tty >= 0 && isatty(tty) && tcgetpgrp(tty) == getpgrp();

    pid_t pid = fork();
    if (pid < 0) {
        int e = errno;
        for (int fd : {report[0], report[1], go[0], go[1]})
            close(fd);
        return Failed(e);
    }
    if (pid == 0) {
        if (jobControl)
            setpgid(0, 0);
        for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD})
            std::signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // The parent has given the terminal to this process group.
        close(go[1]);
        char byte;
        while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
        }
        execvp(argv[0], argv.data());
        int e = errno;
        ssize_t ignored = write(report[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    close(go[0]);
    ChildOutcome outcome;
    if (jobControl) {
        setpgid(pid, pid);
        GiveTerminal(tty, pid);
    }
    close(go[1]);

    int childError = 0;
    ssize_t n;
    do {
        n = read(report[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, jobControl ? WUNTRACED : 0);
        if (done < 0 && errno == EINTR)
            continue;
        if (done != pid || !WIFSTOPPED(status))
            break;
        // Stopped from the terminal: the command and the caller stop as one
        // job, and go on as one. The command's modes are put back for it,
        // as its terminal had them when it stopped.
        AwaitGroupStopped(pid);
        struct termios modes {};
        bool haveModes = tcgetattr(tty, &modes) == 0;
        GiveTerminal(tty, getpgrp());
        if (handover.stopped)
            handover.stopped();
        if (haveModes)
            while (tcsetattr(tty, TCSADRAIN, &modes) != 0 && errno == EINTR) {
            }
        GiveTerminal(tty, pid);
        kill(-pid, SIGCONT);
    }
    if (jobControl)
        GiveTerminal(tty, getpgrp());
    if (n == static_cast<ssize_t>(sizeof childError)) {
        outcome.error = childError;
        return outcome;
    }
    outcome.started = true;
    return outcome;
}

} // namespace platform::terminal
