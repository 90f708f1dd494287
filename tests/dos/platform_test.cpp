// The DOS PC's platform layer on DOS itself: PCTEST.COM checks interrupts,
// registers and flags, far memory, the program segment prefix, the
// critical-error entries (raising INT 24h as DOS would), EXEC, and ends
// through its Ctrl-Break handler.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/dos/dosbox.h"

namespace z7dos {
namespace {

TEST(DosPlatform, ChecksPassOnDosAndCtrlBreakEndsAsEscDoes) {
    DosRun run;
    run.program = "PCTEST.COM";
    run.arguments = "Hello  World";
    // Typed ahead for the keyboard checks; no capture while they run.
    run.before = {"KEYS 1F73 011B"};
    run.capture = false;
    Outcome outcome = RunInDosBox(run);
    ASSERT_TRUE(outcome.finished) << outcome.log;

    ASSERT_TRUE(outcome.files.count("RESULT.TXT")) << "PCTEST.COM wrote no report";
    std::istringstream report(outcome.files["RESULT.TXT"]);
    std::string line, last;
    int checks = 0;
    while (std::getline(report, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("ok ", 0) == 0)
            ++checks;
        else if (line != "done")
            ADD_FAILURE() << line;
        last = line;
    }
    EXPECT_EQ(last, "done") << "the report stopped early:\n" << outcome.files["RESULT.TXT"];
    EXPECT_GT(checks, 0);

    // The Ctrl-Break handler cleared rows 1 to 24 light grey on black, left
    // row 25, put the cursor at the top left and ended with status 0.
    EXPECT_EQ(outcome.status, "0");
    ASSERT_EQ(outcome.screens.size(), 1u);
    ExpectScreen(outcome.screens[0], "ctrl_break", true);
}

} // namespace
} // namespace z7dos
