// z7menu on a Linux terminal: the menu program on the terminal PC.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "menu/program.h"
#include "platform/terminal/check/check.h"
#include "platform/terminal/host/arguments.h"
#include "platform/terminal/pc/terminal_pc.h"
#include "platform/terminal/tty/terminal.h"

// Chooses by the first argument alone between the usage text, the version, a check of menu files
// and the menu itself. The first three return before the terminal is probed. For the menu, the
// remaining arguments and the environment fill a machine configuration, the terminal PC is built
// from it, and only then does the menu program start.
extern char** environ;

namespace {

constexpr const char* kUsage =
    "Usage: z7menu [MENUFILE]\n"
    "       z7menu '?'\n"
    "       z7menu --check [FILE...]\n"
    "Shows the descriptions of MENUFILE (default Z7MENU.CFG in the current\n"
    "directory) as a menu and runs the picked entry's command; a key brings\n"
    "the menu back, Esc leaves. '?' shows the help pages on the menu file.\n"
    "\n"
    "  -h, --help     show this text and end\n"
    "  -V, --version  show the name and version and end\n"
    "  --check [FILE...]\n"
    "                 check each menu file (default Z7MENU.CFG) as the menu\n"
    "                 reads it, and print FILE:LINE: error|warning: lines;\n"
    "                 status 0 all work, 1 one breaks, 2 one cannot be read\n"
    "\n"
    "Every other argument names the menu file. See z7menu(1).\n";

// Compares the characters, not the pointers, and the whole argument: "--helpme" matches neither
// form and goes on as a menu file argument.
bool Is(const char* argument, std::string_view shortForm, std::string_view longForm) {
    return argument == shortForm || argument == longForm;
}

// Standard output's text for --help and --version; text that could not be
// written (to a full disk, say) is an error, status 1.
int Print(const char* text) {
    // Output is buffered, so fputs can succeed and the write still fail at the flush; both have to
    // succeed for status 0.
    if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "z7menu: write error: %s\n", std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace platform::terminal;
    if (argc > 1 && Is(argv[1], "-h", "--help"))
        return Print(kUsage);
    if (argc > 1 && Is(argv[1], "-V", "--version"))
        return Print("z7menu " Z7_VERSION "\n");
    if (argc > 1 && std::string_view(argv[1]) == "--check") {
        int status = check::RunCheck(std::vector<std::string>(argv + 2, argv + argc),
                                     HostCodeset::OfLocale(), stdout);
        // The flush reports only its own failure; ferror also catches a write that failed earlier,
        // during the check.
        if (std::fflush(stdout) == 0 && !std::ferror(stdout))
            return status;
        std::fprintf(stderr, "z7menu: write error: %s\n", std::strerror(errno));
        // Replaces the check's own status, so that a report cut short does not pass for a complete
        // result.
        return check::kCheckUnreadable;
    }
    Probe probe = ProbeTerminal();
    if (!probe.capabilities) {
        std::fprintf(stderr, "%s\n", probe.error.c_str());
        return 1;
    }
    HostCodeset codeset = HostCodeset::OfLocale();
    PcCommandLine line =
        CommandLineForPc(std::vector<std::string>(argv + 1, argv + argc), codeset, RegularFileAt);
    platform::emulated::MachineConfig base;
    base.commandTail = line.tail;
    base.environment = DosEnvironment(environ);
    // Declared before the PC, which keeps a reference to it, and so destroyed after it.
    Terminal terminal;
    TerminalPc pc(terminal, *probe.capabilities, std::move(base),
                  HostNaming{codeset, line.shortNames, line.hostPaths},
                  ClockFor(std::getenv("Z7_TEST_CLOCK")));
    // Should this return, main ends with status 0.
    menu::RunProgram();
}
