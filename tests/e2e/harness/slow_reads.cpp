// slow_reads MILLISECONDS NAME PROGRAM [ARGUMENT...]: runs PROGRAM as a slow
// disk would have it, every read of a file called NAME (in any directory)
// taking MILLISECONDS longer. PROGRAM runs as this process's child, followed
// with ptrace; its signals reach it as they come, and this process ends as
// PROGRAM does (by the same signal, or with the same status).
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool ReadsTheFile(pid_t pid, const __ptrace_syscall_info& info, const std::string& name) {
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
        return false;
    if (info.entry.nr != SYS_read && info.entry.nr != SYS_pread64 && info.entry.nr != SYS_readv)
        return false;
    std::string fd = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(info.entry.args[0]);
    char path[PATH_MAX];
    ssize_t n = readlink(fd.c_str(), path, sizeof path);
    if (n <= 0)
        return false;
    std::string target(path, static_cast<size_t>(n));
    return target.size() > name.size() &&
           target.compare(target.size() - name.size() - 1, std::string::npos, "/" + name) == 0;
}

[[noreturn]] void EndAs(int status) {
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: slow_reads MILLISECONDS NAME PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    useconds_t delay = static_cast<useconds_t>(std::atoi(argv[1])) * 1000;
    std::string name = argv[2];
    pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
        EndAs(status);
    ptrace(PTRACE_SETOPTIONS, child, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    int deliver = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, deliver);
        deliver = 0;
        if (waitpid(child, &status, 0) != child)
            continue;
        if (WIFEXITED(status) || WIFSIGNALED(status))
            EndAs(status);
        int stop = WSTOPSIG(status);
        if (stop == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) > 0 &&
                ReadsTheFile(child, info, name))
                usleep(delay);
        } else if (stop != SIGTRAP) {
            deliver = stop; // a signal for the program
        }
    }
}
