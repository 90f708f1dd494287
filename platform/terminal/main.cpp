// z7menu on a Linux terminal: the menu program on the terminal PC.
#include <cstdio>
#include <string>
#include <vector>

#include "menu/program.h"
#include "platform/terminal/arguments.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_pc.h"

extern char** environ;

int main(int argc, char** argv) {
    using namespace platform::terminal;
    Probe probe = ProbeTerminal();
    if (!probe.capabilities) {
        std::fprintf(stderr, "%s\n", probe.error.c_str());
        return 1;
    }
    platform::emulated::MachineConfig base;
    base.commandTail =
        CommandTail(std::vector<std::string>(argv + 1, argv + argc), NamesRegularFile);
    base.environment = DosEnvironment(environ);
    Terminal terminal;
    TerminalPc pc(terminal, *probe.capabilities, base);
    menu::RunProgram();
}
