// The fixture of the end-to-end tests: a fresh working directory with the
// test's menu files, and build/z7menu started there in a pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness/pty_terminal.h"

namespace z7e2e {

// A menu file's bytes: description and command lines with CR LF ends.
std::string MenuFile(const std::vector<std::string>& lines);
// "Entry 01" ... with the commands "echo ran 01" ...
std::string NumberedMenu(int entries);

// The PC attribute of each cell as the terminal shows it, two hex digits a
// cell (background, foreground), the foreground as "." on a blank: what the
// page's attribute plane looks like on a 16-colour terminal.
std::string AttributePicture(const PtyTerminal& t, int fromRow = 1, int toRow = 25);

// The row (1-based) whose text shows in the highlight colour (light red on
// black; red in bold on a terminal of 8 colours), or 0.
int HighlightedRow(const PtyTerminal& t);

// The program under test, build/z7menu.
const char* ProgramPath();

// The start of a shell command that runs the program as nobody (user and
// group 65534) in the test's directory: a copy of the program there, named
// by $Z7MENU, since nobody may not reach the build tree (a clone in root's
// home, say). The directory must be open to nobody.
std::string AsNobody();

class E2eTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void WriteFile(const std::string& name, const std::string& bytes);
    std::string ReadFile(const std::string& name) const;
    const std::string& Directory() const { return directory_; }

    // Starts the program in the test's directory.
    PtyTerminal& Start(LaunchOptions options = {});
    // Starts it on NumberedMenu(entries) and waits for the menu.
    PtyTerminal& StartMenu(int entries = 30, LaunchOptions options = {});
    PtyTerminal& terminal() { return *terminal_; }
    // Starts an interactive bash (its prompt "$ ", `options` added) in the
    // test's directory and, at its prompt, the program as a job of the
    // shell's; false unless `shown` shows then.
    bool StartUnderShell(const std::string& shown, LaunchOptions options = {});

    // Waits longer than a double click may take (8 ticks), so that the next
    // press is a first one.
    static void WaitPastDoubleClick();

    // The picture of the screen for a failure message.
    std::string Screen() const { return terminal_ ? "\n" + terminal_->Picture() : ""; }

private:
    std::string directory_;
    std::unique_ptr<PtyTerminal> terminal_;
};

} // namespace z7e2e
