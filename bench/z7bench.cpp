// Measures one menu program in a pseudo-terminal of 80 x 25: start-up to the
// first settled menu, bytes and time for Down, PgDn and 20 Downs, idle CPU and
// wake-ups, peak resident memory. The program's output is fed to libvterm, which
// also answers the program's terminal queries and encodes the keys the way a
// terminal does in the mode the program set (normal or application cursor keys).
//
//   z7bench [--runs N] [--marker TEXT] [--stdin FILE] [--idle SECONDS]
//           [--quiet MS] [--dump DIR] [--name NAME] [--no-keys] -- program args...
//
// Prints one tab-separated line of medians over the runs:
//   name startup_ms down_B down_ms pgdn_B pgdn_ms downs20_B downs20_ms_per_key
//   idle_cpu_ms_per_s idle_wakeups_per_s peak_kB key_cpu_us (the program's CPU
//   time for one key, median over the keys)
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <vterm.h>

#include "platform/emulated/cp437.h"

namespace {

// The same two sizes go to the pseudo-terminal and to libvterm, so the program lays out its screen
// for the grid that ScreenText reads back.
constexpr int kRows = 25;
constexpr int kColumns = 80;

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Takes its own copy, so the caller's order survives the sort, and needs at least one value. {3,
// 1, 2} gives 2; {1.0, 2.0, 3.0, 4.0} gives (2.0 + 3.0) / 2 = 2.5. For whole-number types the mean
// of the middle pair is cut: {10, 13} gives 23 / 2 = 11.
template <typename T> T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    if (n % 2 == 1)
        return values[n / 2];
    return (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Options {
    int runs = 5;
    std::string marker = "Entry 15 - ";
    std::string stdinFile;
    int idleSeconds = 5;
    int quietMs = 100;
    std::string dumpDir;
    std::string name;
    bool keys = true; // false: start-up only (for profiling it)
    std::vector<std::string> command;
};

// The sum over all threads of run time and of the number of times a thread was
// put on a CPU: every such time after the first is a wake-up.
struct SchedSample {
    uint64_t runNs = 0;
    uint64_t timesRun = 0;
};

// Adds up one schedstat file per entry of the process's task directory. Both counts are running
// totals, so callers take two samples and use the difference. A directory that cannot be opened
// gives zeros.
SchedSample ReadSched(pid_t pid) {
    SchedSample sample;
    std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(taskDir.c_str());
    if (dir == nullptr)
        return sample;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(taskDir + "/" + entry->d_name + "/schedstat");
        // The three numbers of schedstat in their order: time on a CPU in ns, time waiting for one
        // in ns, and the count of turns on a CPU. The wait is read only to reach the count.
        uint64_t run = 0, wait = 0, count = 0;
        // A thread that ends between readdir and this read has no numbers to give and is left out.
        if (in >> run >> wait >> count) {
            sample.runNs += run;
            sample.timesRun += count;
        }
    }
    closedir(dir);
    return sample;
}

// Finds a line such as "VmHWM:     3412 kB" and returns 3412: strtol skips the blanks and stops
// before the unit. Gives -1 when the field is not there.
long ReadStatusKb(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    size_t length = std::strlen(field);
    while (std::getline(in, line)) {
        // The colon test keeps a field name from matching a longer one that merely starts with it.
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::strtol(line.c_str() + length + 1, nullptr, 10);
    }
    return -1;
}

class Session {
public:
    explicit Session(const Options& options) : options_(options) {
        vt_ = vterm_new(kRows, kColumns);
        vterm_set_utf8(vt_, 1);
        // libvterm keeps this pointer for its callback, which is why a Session can be neither
        // copied nor assigned.
        vterm_output_set_callback(vt_, &Session::OnOutput, this);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~Session() {
        // Stop must come first: it pumps the program's last output into vt_, which has to exist
        // until then.
        Stop();
        vterm_free(vt_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Start() {
        winsize size{};
        size.ws_row = kRows;
        size.ws_col = kColumns;
        int stdinFd = -1;
        if (!options_.stdinFile.empty()) {
            // Opened before the fork, so a missing file is reported here and no program is
            // started. The close-on-exec flag drops this descriptor in the program; the copy that
            // dup2 makes on 0 does not carry the flag and stays.
            stdinFd = open(options_.stdinFile.c_str(), O_RDONLY | O_CLOEXEC);
            if (stdinFd < 0) {
                std::perror(options_.stdinFile.c_str());
                return false;
            }
        }
        // The pointers lead into options_.command, which must not change before the exec. execvp
        // finds the end of the list by the null pointer.
        std::vector<char*> argv;
        for (const std::string& word : options_.command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        // Taken before the fork, so start-up time includes creating the process and loading the
        // program.
        started_ = Clock::now();
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) {
            std::perror("forkpty");
            return false;
        }
        // In the child, forkpty has already made the pseudo-terminal its standard input, output
        // and error. A --stdin file replaces the input alone; output still goes to the terminal.
        if (pid_ == 0) {
            if (stdinFd >= 0)
                dup2(stdinFd, 0);
            // A fixed terminal type and no colour variables, so the program's output does not
            // depend on the terminal the benchmark is started from.
            setenv("TERM", "xterm-256color", 1);
            unsetenv("COLORTERM");
            unsetenv("NO_COLOR");
            execvp(argv[0], argv.data());
            // _exit rather than exit, so a failed exec does not run the parent's exit handlers or
            // write out its copied stdio buffers a second time.
            _exit(127);
        }
        if (stdinFd >= 0)
            close(stdinFd);
        // Pump reads until EAGAIN; on a blocking descriptor its last read would hang instead.
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        return true;
    }

    // Pumps output until the screen shows the marker and then stays quiet.
    // Returns the time from the start to the last byte, or a negative value.
    double WaitForMenu() {
        auto deadline = started_ + std::chrono::seconds(15);
        while (Clock::now() < deadline) {
            Pump(options_.quietMs);
            if (ended_)
                return -1;
            // Quiet is tested first because building the screen text costs more. With a quiet time
            // of 100 ms and the last byte at 42 ms, this succeeds at about 142 ms and returns 42:
            // the wait itself is not counted.
            if (Clock::now() - lastOutput_ >= std::chrono::milliseconds(options_.quietMs) &&
                ScreenText().find(options_.marker) != std::string::npos)
                return MillisecondsBetween(started_, lastOutput_);
        }
        return -1;
    }

    struct KeyResult {
        long bytes = 0;
        double ms = 0;
        double cpuUs = 0; // the program's CPU time for the key
    };

    // Sends one key and waits for the screen to settle.
    KeyResult Press(VTermKey key) {
        long before = outputBytes_;
        SchedSample cpuBefore = ReadSched(pid_);
        // This only queues the encoded key in reply_, by way of OnOutput. The FlushReplies at the
        // start of WaitQuiet writes it to the program.
        vterm_keyboard_key(vt_, key, VTERM_MOD_NONE);
        auto sent = Clock::now();
        auto previousLast = lastOutput_;
        WaitQuiet(sent);
        KeyResult result;
        // The span runs until the screen has settled, so work the program does during the quiet
        // time counts too. Nanoseconds / 1000 are microseconds.
        result.cpuUs = static_cast<double>(ReadSched(pid_).runNs - cpuBefore.runNs) / 1000.0;
        result.bytes = outputBytes_ - before;
        // A key that brings no output keeps 0 ms, as lastOutput_ then still belongs to something
        // earlier.
        if (result.bytes > 0 && lastOutput_ != previousLast)
            result.ms = MillisecondsBetween(sent, lastOutput_);
        return result;
    }

    struct IdleResult {
        double cpuMsPerSecond = 0;
        double wakeupsPerSecond = 0;
        long bytes = 0;
    };

    IdleResult MeasureIdle(int seconds) {
        long before = outputBytes_;
        SchedSample first = ReadSched(pid_);
        auto from = Clock::now();
        auto until = from + std::chrono::seconds(seconds);
        // Keeps pumping while idle, so output is drained and terminal queries are answered. At
        // least 1 ms is asked for: a remainder of 0.4 ms is cut to 0, and poll would return at
        // once, over and over.
        while (Clock::now() < until && !ended_)
            Pump(static_cast<int>(std::max<int64_t>(
                1, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now())
                       .count())));
        SchedSample second = ReadSched(pid_);
        // Divides by the time that really passed, not by the seconds asked for. 12,000,000 ns of
        // CPU time in 5 s is 12 ms / 5 = 2.4 ms per second.
        double elapsed = MillisecondsBetween(from, Clock::now()) / 1000.0;
        IdleResult result;
        result.cpuMsPerSecond = static_cast<double>(second.runNs - first.runNs) / 1e6 / elapsed;
        result.wakeupsPerSecond = static_cast<double>(second.timesRun - first.timesRun) / elapsed;
        result.bytes = outputBytes_ - before;
        return result;
    }

    // The peak the kernel keeps for the process, so it must be read before Stop.
    long PeakKb() const { return ReadStatusKb(pid_, "VmHWM"); }
    bool Ended() const { return ended_; }

    std::string ScreenText() const {
        std::string text;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
                // The first entry is the base character. An empty cell holds 0 and becomes a
                // space, so that the columns keep their places and the marker can be found.
                uint32_t c = cell.chars[0];
                if (c == 0)
                    c = ' ';
                text += platform::emulated::Utf8(c);
            }
            text += '\n';
        }
        return text;
    }

    // Asks with SIGTERM first, looks up to 100 times whether the program has ended, then uses
    // SIGKILL. Does nothing when no program was started or it has already been collected.
    void Stop() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                // Once collected, the process number may be given to another process, so it is
                // forgotten and never signalled again.
                pid_ = -1;
                break;
            }
            // Draining the output lets a program that is blocked writing to a full terminal go on
            // and exit.
            Pump(10);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (master_ >= 0)
            close(master_);
        master_ = -1;
    }

private:
    // Called from inside libvterm, for answers to queries and for encoded keys alike. It only
    // stores the bytes; FlushReplies does the writing.
    static void OnOutput(const char* bytes, size_t length, void* user) {
        auto* self = static_cast<Session*>(user);
        self->reply_.append(bytes, length);
    }

    void FlushReplies() {
        while (!reply_.empty() && master_ >= 0) {
            ssize_t n = write(master_, reply_.data(), reply_.size());
            if (n < 0 && errno == EINTR)
                continue;
            // The terminal's input buffer is full: wait up to 10 ms for room, then try again.
            if (n < 0 && errno == EAGAIN) {
                pollfd out{master_, POLLOUT, 0};
                poll(&out, 1, 10);
                continue;
            }
            if (n <= 0)
                break;
            // A write may take only part of the bytes; the rest stays at the front, in order, for
            // the next round.
            reply_.erase(0, static_cast<size_t>(n));
        }
    }

    // Reads whatever arrives within timeoutMs (and everything that follows at once).
    void Pump(int timeoutMs) {
        // Answers go out before waiting, as the program may be silent until it has them.
        FlushReplies();
        if (master_ < 0 || ended_)
            return;
        pollfd in{master_, POLLIN, 0};
        int ready = poll(&in, 1, timeoutMs);
        // A timeout or an interrupted poll is no error here: the callers loop against deadlines of
        // their own.
        if (ready <= 0)
            return;
        char buffer[65536];
        for (;;) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                // Stamped before libvterm parses the bytes, so the cost of parsing this chunk is
                // not in its time.
                lastOutput_ = Clock::now();
                outputBytes_ += n;
                vterm_input_write(vt_, buffer, static_cast<size_t>(n));
                FlushReplies();
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                break;
            ended_ = true; // EOF or EIO: the program closed the terminal
            break;
        }
    }

    void WaitQuiet(Clock::time_point sent) {
        auto deadline = sent + std::chrono::seconds(5);
        FlushReplies();
        while (Clock::now() < deadline && !ended_) {
            // The last output may be older than the key; counting from it would call the screen
            // settled before the program could react. With a quiet time of 100 ms, a key sent at
            // 1000 ms and output at 1030 ms, a look at 1050 ms finds 20 ms of quiet and pumps for
            // up to 80 more.
            auto quietSince = std::max(sent, lastOutput_);
            auto sinceMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - quietSince)
                    .count();
            if (sinceMs >= options_.quietMs)
                return;
            Pump(static_cast<int>(options_.quietMs - sinceMs));
        }
    }

    // A reference, so the options must outlive the session.
    const Options& options_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    pid_t pid_ = -1;
    int master_ = -1;
    bool ended_ = false;
    std::string reply_;
    long outputBytes_ = 0;
    Clock::time_point started_{};
    // Stays at the clock's zero point until the first byte arrives.
    Clock::time_point lastOutput_{};
};

struct RunResult {
    double startupMs = 0;
    long downBytes = 0;
    double downMs = 0;
    long pgdnBytes = 0;
    double pgdnMs = 0;
    long downs20Bytes = 0;
    double downs20MsPerKey = 0;
    double idleCpu = 0;
    double idleWakeups = 0;
    long peakKb = 0;
    double keyCpuUs = 0; // median over the run's 22 keys
};

void Dump(const Options& options, const Session& session, int run, const char* step) {
    if (options.dumpDir.empty())
        return;
    // Run 0 of a program named menu gives menu.0.down.txt after the first Down.
    std::ofstream out(options.dumpDir + "/" + options.name + "." + std::to_string(run) + "." +
                      step + ".txt");
    out << session.ScreenText();
}

// Each run starts a fresh program; the session's destructor ends it on every way out. The order is
// fixed: start-up, idle on the untouched menu, then Down, PgDn and 20 Downs, each from where the
// last left the screen.
bool RunOnce(const Options& options, int run, RunResult& result) {
    Session session(options);
    if (!session.Start())
        return false;
    result.startupMs = session.WaitForMenu();
    // Dumped before the check, so a failed start leaves its screen behind too.
    Dump(options, session, run, "start");
    if (result.startupMs < 0) {
        std::fprintf(stderr, "%s: no settled menu showing \"%s\"\n%s", options.name.c_str(),
                     options.marker.c_str(), session.ScreenText().c_str());
        return false;
    }
    if (options.idleSeconds > 0) {
        Session::IdleResult idle = session.MeasureIdle(options.idleSeconds);
        result.idleCpu = idle.cpuMsPerSecond;
        result.idleWakeups = idle.wakeupsPerSecond;
    }
    // The key figures and the peak memory keep their 0 in this case.
    if (!options.keys)
        return true;
    Session::KeyResult down = session.Press(VTERM_KEY_DOWN);
    Dump(options, session, run, "down");
    std::vector<double> keyCpu{down.cpuUs};
    result.downBytes = down.bytes;
    result.downMs = down.ms;
    Session::KeyResult pgdn = session.Press(VTERM_KEY_PAGEDOWN);
    Dump(options, session, run, "pgdn");
    keyCpu.push_back(pgdn.cpuUs);
    result.pgdnBytes = pgdn.bytes;
    result.pgdnMs = pgdn.ms;
    double totalMs = 0;
    for (int i = 0; i < 20; ++i) {
        Session::KeyResult key = session.Press(VTERM_KEY_DOWN);
        result.downs20Bytes += key.bytes;
        keyCpu.push_back(key.cpuUs);
        totalMs += key.ms;
    }
    Dump(options, session, run, "downs20");
    // The mean of the 20 settle times, whereas the CPU figure below is a median over all 22 keys.
    result.downs20MsPerKey = totalMs / 20;
    result.keyCpuUs = Median(keyCpu);
    result.peakKb = session.PeakKb();
    if (session.Ended()) {
        std::fprintf(stderr, "%s: the program ended during the run\n", options.name.c_str());
        return false;
    }
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: z7bench [--runs N] [--marker TEXT] [--stdin FILE] [--idle S] "
                 "[--quiet MS] [--dump DIR] [--name NAME] [--no-keys] -- program args...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the word after the option and moves i onto it, so the loop's own step then passes
        // it: with --runs 3 at positions 1 and 2, parsing goes on at 3.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // All words after this belong to the program, even those that look like options of the
        // benchmark.
        if (arg == "--") {
            ++i;
            break;
        } else if (arg == "--runs") {
            options.runs = std::atoi(value().c_str());
        } else if (arg == "--marker") {
            options.marker = value();
        } else if (arg == "--stdin") {
            options.stdinFile = value();
        } else if (arg == "--idle") {
            options.idleSeconds = std::atoi(value().c_str());
        } else if (arg == "--quiet") {
            options.quietMs = std::atoi(value().c_str());
        } else if (arg == "--dump") {
            options.dumpDir = value();
        } else if (arg == "--name") {
            options.name = value();
        } else if (arg == "--no-keys") {
            options.keys = false;
        } else {
            return Usage();
        }
    }
    for (; i < argc; ++i)
        options.command.emplace_back(argv[i]);
    // atoi gives 0 for text that is no number, so such a --runs ends here, and Median gets at
    // least one value.
    if (options.command.empty() || options.runs < 1)
        return Usage();
    if (options.name.empty())
        options.name = options.command[0];
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<RunResult> results;
    for (int run = 0; run < options.runs; ++run) {
        RunResult result;
        // One failed run ends the benchmark with no result line.
        if (!RunOnce(options, run, result))
            return 1;
        results.push_back(result);
    }
    // Takes a pointer to a member of RunResult and gathers that member from every run. Each column
    // has its own median, so the figures of one line may come from different runs. The result
    // keeps the member's type, which the %ld and %f formats below must match.
    auto median = [&](auto member) {
        std::vector<std::decay_t<decltype(results[0].*member)>> values;
        for (const RunResult& r : results)
            values.push_back(r.*member);
        return Median(values);
    };
    std::printf(
        "%s\t%.2f\t%ld\t%.2f\t%ld\t%.2f\t%ld\t%.2f\t%.3f\t%.1f\t%ld\t%.0f\n", options.name.c_str(),
        median(&RunResult::startupMs), median(&RunResult::downBytes), median(&RunResult::downMs),
        median(&RunResult::pgdnBytes), median(&RunResult::pgdnMs), median(&RunResult::downs20Bytes),
        median(&RunResult::downs20MsPerKey), median(&RunResult::idleCpu),
        median(&RunResult::idleWakeups), median(&RunResult::peakKb), median(&RunResult::keyCpuUs));
    return 0;
}
