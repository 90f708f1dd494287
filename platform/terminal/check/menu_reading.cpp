/*
 * Runs the menu program's own start-up and load on a PC set up from the argument, and gathers the
 * outcome into one MenuReading. Start-up settles the file name; the load then hands each line to a
 * hook, which stores it. The ways the program can stop come out as exceptions, and these are
 * sorted into a LoadEnd. What the host files and the string store hold afterwards fills in the
 * rest.
 */
#include "platform/terminal/check/menu_reading.h"

#include <utility>

#include "menu/console/console.h"
#include "menu/console/files.h"
#include "menu/console/text.h"
#include "menu/program.h"
#include "menu/stages.h"
#include "menu/state.h"
#include "platform/emulated/adapter_profiles.h"
#include "platform/terminal/check/check_pc.h"
#include "platform/terminal/host/arguments.h"
#include "platform/terminal/host/host_text.h"
#include "toolkit/dos/dos_error.h"
#include "toolkit/screen/toolkit_state.h"

namespace platform::terminal::check {

namespace {

// Both lists grow together, so chargedAfter[i] belongs to lines[i]. The context must be the
// MenuReading given to SetLineReadHook.
void CollectLine(const menu::Text& line, void* context) {
    auto& reading = *static_cast<MenuReading*>(context);
    reading.lines.emplace_back(reinterpret_cast<const char*>(line.chars), line.length);
    reading.chargedAfter.push_back(menu::StringSpaceCharged());
}

// One exit status serves two ends, told apart by whether the file was ever opened. With another
// status, a failed file service is asked about first, and what remains counts as out of string
// space.
LoadEnd EndOf(const ProgramEnded& ended, const CheckPc& pc) {
    if (ended.status == menu::kExitMenuFileUnusable)
        return pc.opened() ? LoadEnd::OddLines : LoadEnd::MissingFile;
    return pc.fileFailed() ? LoadEnd::ReadFailure : LoadEnd::OutOfStringSpace;
}

} // namespace

MenuReading ReadAsMenu(const std::vector<std::string>& argument, const HostCodeset& codeset) {
    PcCommandLine line = CommandLineForPc(argument, codeset, RegularFileAt);
    emulated::MachineConfig config;
    config.adapter = emulated::Vga(emulated::VgaMonitor::Colour, emulated::TextMode::Colour);
    config.mouse = emulated::MouseDriver::Absent;
    config.commandTail = line.tail;
    CheckPc pc(std::move(config), HostNaming{codeset, line.shortNames, line.hostPaths});
    // The toolkit and the program keep their state outside this function, so a second reading in
    // the same process would otherwise start from what the first one left.
    toolkit::ToolkitState = {};
    toolkit::ResetDosErrorState();
    menu::ResetProgramState();

    MenuReading reading;
    try {
        menu::StartConsole();
        menu::StartCycle();
    } catch (const WaitsForInput&) {
        // This returns before the hook is set, so the name, the path and the lines stay empty.
        reading.end = LoadEnd::HelpPages;
        return reading;
    }
    std::string name(reinterpret_cast<const char*>(menu::MenuFileName.chars),
                     menu::MenuFileName.length);
    reading.menuName = codeset.Translates(name) ? PcTextToHost(name) : name;
    // Clears the hook on every way out, an exception not caught here included; it holds a pointer
    // to the local reading and must not outlive it.
    struct HookScope {
        explicit HookScope(MenuReading& r) { menu::SetLineReadHook(CollectLine, &r); }
        ~HookScope() { menu::SetLineReadHook(nullptr, nullptr); }
        HookScope(const HookScope&) = delete;
        HookScope& operator=(const HookScope&) = delete;
    } hook(reading);
    try {
        menu::LoadMenuFile();
        reading.end = LoadEnd::Loads;
    } catch (const ProgramEnded& ended) {
        reading.end = EndOf(ended, pc);
        // Set for whichever end was found, so it speaks of the padding only together with
        // OutOfStringSpace.
        reading.inPadding = pc.closed();
        if (reading.end == LoadEnd::ReadFailure)
            reading.fatalError = menu::FileErrorNumber(pc.lastError());
    }
    // A load that failed gets here too, so the lines read before the failure are still kept and
    // translated.
    reading.hostPath = pc.files().LastPath();
    // As the command launch hands them over, once the file is closed.
    for (const std::string& read : reading.lines)
        reading.asCommands.push_back(pc.files().HostCommandLine(read));
    reading.charged = menu::StringSpaceCharged();
    reading.presentation = pc.files().LastPresentation();
    reading.encoding = pc.files().LastEncoding();
    return reading;
}

} // namespace platform::terminal::check
