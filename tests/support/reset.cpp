#include "tests/support/sim_test.h"
#include "toolkit/dos/file_exists.h"
#include "toolkit/screen/toolkit_state.h"

namespace z7test {

void ResetProgramState() {
    toolkit::ToolkitState = {};
    toolkit::ResetDosErrorState();
}

} // namespace z7test
