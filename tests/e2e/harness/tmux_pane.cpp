/*
 * Each operation starts one tmux client through Run, which addresses the server by the socket path
 * and returns what the client printed. The constructor starts the server and its session; after
 * that, keys and resizes go in the same way, and the readers parse freshly printed text, since no
 * copy of the screen is kept. Two readers called in a row are thus two separate looks at a pane
 * that may have changed between them.
 */
#include "tests/e2e/harness/tmux_pane.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace z7e2e {

namespace fs = std::filesystem;

namespace {

// The session name must match the one the constructor gives new-session.
constexpr const char* kTarget = "z7:0.0";

// A newline at the end adds no empty row, but empty lines between others are kept: "a\n\nb\n"
// gives "a", "", "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

bool TmuxPane::Available() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

TmuxPane::TmuxPane(const std::string& command, const std::string& directory, int rows, int columns)
    : socket_((fs::path(directory) / "tmux.socket").string()) {
    std::string config = (fs::path(directory) / "tmux.conf").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // tmux reads it.
    std::ofstream(config) << "set -g status off\n"
                             "set -g default-terminal tmux-256color\n";
    Run({"-f", config, "new-session", "-d", "-s", "z7", "-x", std::to_string(columns), "-y",
         std::to_string(rows), "-c", directory, command});
}

TmuxPane::~TmuxPane() {
    Run({"kill-server"});
}

std::string TmuxPane::Run(const std::vector<std::string>& arguments) const {
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        unsetenv("TMUX");
        // argv points into these strings, so the vector must not change once the pointers are
        // taken.
        std::vector<std::string> all = {"tmux", "-S", socket_};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("tmux", argv.data());
        _exit(127);
    }
    // Until the parent's own write end is closed, the read loop below would never see the end of
    // the output.
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    // Reaped only after the output is drained: a client blocked on a full pipe would never exit.
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

void TmuxPane::Keys(const std::vector<std::string>& keys, bool literal) {
    std::vector<std::string> arguments = {"send-keys", "-t", kTarget};
    if (literal)
        arguments.push_back("-l");
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Run(arguments);
}

void TmuxPane::Resize(int rows, int columns) {
    Run({"resize-window", "-t", "z7", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::vector<std::string> TmuxPane::Rows() const {
    return SplitLines(Run({"capture-pane", "-p", "-t", kTarget}));
}

std::string TmuxPane::Picture() const {
    std::string s;
    char number[16];
    int row = 0;
    for (const std::string& line : Rows()) {
        std::snprintf(number, sizeof number, "%02d|", ++row);
        s += number + line + "\n";
    }
    auto [cursorRow, cursorColumn] = Cursor();
    return s + "cursor row " + std::to_string(cursorRow) + " column " +
           std::to_string(cursorColumn) + (CursorVisible() ? ", shown" : ", hidden") + "\n";
}

std::pair<int, int> TmuxPane::Cursor() const {
    std::istringstream in(Run({"display-message", "-p", "-t", kTarget, "#{cursor_y} #{cursor_x}"}));
    int row = -1, column = -1;
    in >> row >> column;
    // tmux counts from 0, so "2 5" becomes (3, 6); empty output leaves both at -1 and gives (0,
    // 0), which AtCursor turns away.
    return {row + 1, column + 1};
}

bool TmuxPane::CursorVisible() const {
    return Run({"display-message", "-p", "-t", kTarget, "#{cursor_flag}"}).substr(0, 1) == "1";
}

std::string TmuxPane::AtCursor() const {
    auto [row, column] = Cursor();
    std::vector<std::string> rows = Rows();
    if (row < 1 || static_cast<size_t>(row) > rows.size())
        return "";
    // The rows are UTF-8: count glyphs, not bytes, up to the cursor.
    const std::string& line = rows[static_cast<size_t>(row - 1)];
    size_t at = 0;
    // For "é x" and column 3 this steps over two bytes, then one, and leaves "x"; a cursor past
    // the row's text gives an empty string.
    for (int glyph = 1; glyph < column && at < line.size(); ++glyph) {
        ++at;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80)
            ++at;
    }
    return line.substr(at);
}

bool TmuxPane::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the time, so it gets a last look after the final sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool TmuxPane::WaitForText(const std::string& text, std::chrono::milliseconds limit) {
    return WaitFor(
        [&] {
            // Rows are searched one by one, so text that wraps onto the next row is not found.
            for (const std::string& row : Rows())
                if (row.find(text) != std::string::npos)
                    return true;
            return false;
        },
        limit);
}

} // namespace z7e2e
