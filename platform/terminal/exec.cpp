/*
 * Builds the argument vector that stands in for a DOS interpreter call and runs such a vector in a
 * child process, blocking until the child ends. The two steps meet only in the vector; RunChild
 * learns through a pipe whether the exec itself failed.
 */
#include "platform/terminal/exec.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform::terminal {

namespace {

constexpr std::string_view kDefaultShell = "/bin/sh";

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
    // "/C dir" gives "-c" and "dir"; "/Cdir" fails this test and is split into words below.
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

ChildOutcome RunChild(const std::vector<std::string>& arguments) {
    int report[2];
    // Close-on-exec matters: a successful exec closes the child's write end, so the parent reads
    // end of file at once instead of waiting out the command.
    if (pipe2(report, O_CLOEXEC) != 0)
        return ChildOutcome{false, errno};
    // The pointers borrow from `arguments`, and the vector is complete before the fork.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) {
        int e = errno;
        close(report[0]);
        close(report[1]);
        return ChildOutcome{false, e};
    }
    if (pid == 0) {
        for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGCHLD})
            std::signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvp(argv[0], argv.data());
        int e = errno;
        ssize_t ignored = write(report[1], &e, sizeof e);
        (void)ignored;
        // Skips the exit handlers and stdio flushing inherited from the parent.
        _exit(127);
    }
    // While this copy stayed open, the read below could never see end of file.
    close(report[1]);
    int childError = 0;
    ssize_t n;
    do {
        n = read(report[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A whole int is the child's errno from execvp; nothing read means the exec succeeded.
    if (n == static_cast<ssize_t>(sizeof childError))
        return ChildOutcome{false, childError};
    return ChildOutcome{true, 0};
}

} // namespace platform::terminal
