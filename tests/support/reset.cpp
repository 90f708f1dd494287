/*
 * Clears static state left by earlier tests; Boot runs it before constructing a PC.
 */
#include "tests/support/sim_test.h"

#include "menu/program.h"
#include "toolkit/dos/dos_error.h"
#include "toolkit/screen/toolkit_state.h"

namespace z7test {

void ResetProgramState() {
    toolkit::ToolkitState = {};
    toolkit::ResetDosErrorState();
    menu::ResetProgramState();
}

} // namespace z7test
