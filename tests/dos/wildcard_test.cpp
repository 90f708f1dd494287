// DOS's own wildcard rules (DOSBox): the existence test of the DOS build
// finds, or does not find, each name of the table the emulated PCs follow.
#include <gtest/gtest.h>

#include <string>

#include "tests/dos/dosbox.h"
#include "tests/support/dos_wildcards.h"

namespace z7dos {
namespace {

TEST(DosWildcards, TheExistenceTestMatchesAsDosDoes) {
    DosRun run;
    run.program = "FINDTEST.COM";
    run.capture = false;
    for (const char* file : z7test::kWildcardFiles)
        run.files[file] = "x";
    std::string patterns;
    for (const z7test::WildcardCase& c : z7test::kWildcardCases)
        patterns += std::string(c.name) + "\r\n";
    run.files["PATTERNS.TXT"] = patterns;
    Outcome outcome = RunInDosBox(run);
    ASSERT_TRUE(outcome.finished) << outcome.log;
    const std::string& found = outcome.files["FOUND.TXT"];
    ASSERT_EQ(found.size(), std::size(z7test::kWildcardCases)) << found;
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(z7test::kWildcardCases[i].name);
        EXPECT_EQ(found[i] == '1', z7test::kWildcardCases[i].found);
    }
}

} // namespace
} // namespace z7dos
