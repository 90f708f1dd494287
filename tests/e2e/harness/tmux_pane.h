// A second terminal for end-to-end tests: a pane of tmux, on a server of the
// test's own (its socket in the test's directory, no configuration but
// ours, no status line), read back as tmux itself shows it: the pane's
// text through capture-pane, its cursor through display-message. Keys go
// in through send-keys, as tmux encodes them for the program.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace z7e2e {

class TmuxPane {
public:
    static constexpr std::chrono::milliseconds kLimit{20000};

    // Whether tmux is installed.
    static bool Available();

    // Starts `command` (run by /bin/sh in `directory`) in a detached pane of
    // `rows` x `columns`.
    TmuxPane(const std::string& command, const std::string& directory, int rows = 25,
             int columns = 80);
    ~TmuxPane(); // ends the server, and with it the pane
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Keys by tmux's names ("Down", "Enter", "C-z"), or text with `literal`.
    void Keys(const std::vector<std::string>& keys, bool literal = false);
    void Resize(int rows, int columns);

    // The pane's rows as text, trailing blanks dropped.
    std::vector<std::string> Rows() const;
    std::string Picture() const;
    // The cursor's place, (row, column) from 1, and whether it shows.
    std::pair<int, int> Cursor() const;
    bool CursorVisible() const;
    // The text of the cursor's row from the cursor on: what a screen
    // reader reads at the cursor.
    std::string AtCursor() const;

    // Polls the pane until `done` holds; false when the limit has passed.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kLimit);
    bool WaitForText(const std::string& text, std::chrono::milliseconds limit = kLimit);

private:
    // Runs tmux on our server with these arguments; its standard output.
    std::string Run(const std::vector<std::string>& arguments) const;

    std::string socket_;
};

} // namespace z7e2e
