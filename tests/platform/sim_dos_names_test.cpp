// The simulated PC's DOS names: which file of its disk a name opens when
// names differ only in case or the name ends in a dot, and that the
// existence test agrees.
#include <string>

#include "platform/services.h"
#include "tests/support/dos_name_cases.h"
#include "tests/support/sim_test.h"

namespace {

using namespace platform;
using emulated::DosResult;
using z7test::DosNameCase;
using z7test::SimTest;

class SimDosNamesTest : public SimTest {};

TEST_F(SimDosNamesTest, OpensTheFileTheNameRuleChooses) {
    for (const DosNameCase& c : z7test::DosNameCases()) {
        SCOPED_TRACE(c.what);
        sim::SimPc& p = Boot();
        for (const std::string& file : c.files)
            p.WriteFile(file, file);
        EXPECT_EQ(p.FindFirst(c.dosName, 0).error == 0, c.opens != nullptr);
        DosResult opened = p.Open(c.dosName, 0);
        if (c.opens == nullptr) {
            EXPECT_EQ(opened.error, dos::kFileNotFound);
            continue;
        }
        ASSERT_EQ(opened.error, 0);
        uint8_t buffer[64];
        DosResult read = p.Read(opened.value, buffer, sizeof buffer);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), read.value), c.opens);
        EXPECT_EQ(p.Close(opened.value).error, 0);
    }
}

} // namespace
