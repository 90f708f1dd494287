#include "tests/support/sim_test.h"
#include "toolkit/dos/dos_error.h"
#include "toolkit/screen/toolkit_state.h"
#ifdef Z7_HAVE_MENU
#include "menu/program.h"
#endif

namespace z7test {

void ResetProgramState() {
    toolkit::ToolkitState = {};
    toolkit::ResetDosErrorState();
#ifdef Z7_HAVE_MENU
    menu::ResetProgramState();
#endif
}

} // namespace z7test
