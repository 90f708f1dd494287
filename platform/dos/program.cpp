// Z7MENU.COM: the menu program on the DOS PC.
#include "menu/program.h"
#include "platform/dos/dos_pc.h"

void platform::dospc::Program() {
    menu::RunProgram();
}
