// The program's ends on the simulated PC: a break, wherever the program is,
// ends it as Esc does; every end leaves the mouse driver as the program
// found it.
#include <string>
#include <vector>

#include "tests/menu/menu_test_support.h"

namespace {

using platform::emulated::MouseDriver;
using platform::sim::Fault;
using platform::sim::SimPc;
namespace adapters = platform::sim::adapters;
using namespace z7test;

// The PC breaks in (Ctrl-Break) at the program's next wait: on the menu, at
// the key prompt after a command, on a help page, with the mouse or
// without. The program's handler in the INT 23h vector quits.
TEST_F(MenuTest, ABreakEndsTheProgramAsEscDoesWhereverItIs) {
    struct Case {
        const char* name;
        MouseDriver mouse;
        const char* tail;
        void (*script)(SimPc& pc);
    };
    const Case cases[] = {
        {"on the menu", MouseDriver::Present, "", [](SimPc& pc) { pc.Break(); }},
        {"on the menu without a mouse", MouseDriver::Absent, "", [](SimPc& pc) { pc.Break(); }},
        {"on the menu after a move", MouseDriver::Present, "",
         [](SimPc& pc) { pc.ExtendedKey(0x50).Break(); }},
        {"at the key prompt", MouseDriver::Present, "", [](SimPc& pc) { pc.Key(13).Break(); }},
        {"on the second help page", MouseDriver::Present, " ?",
         [](SimPc& pc) { pc.Key(' ').Break(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = Machine(adapters::VgaColour(), c.mouse);
        config.machine.commandTail = c.tail;
        Boot(config);
        pc().WriteFile("Z7MENU.CFG", MenuFile(Entries(3)));
        c.script(pc());
        ExpectQuit(pc(), RunMenu(pc()));
        EXPECT_TRUE(pc().script().empty());
        EXPECT_EQ(pc().machine().CursorRow(), 0);
        EXPECT_EQ(pc().machine().CursorColumn(), 0);
    }
}

// Whichever way the program ends, the pointer is hidden and the driver's
// window and speed are those it had when the program started, so that
// nothing of the menu's mouse lives on at the DOS prompt.
TEST_F(MenuTest, EveryEndLeavesTheMouseDriverAsTheProgramFoundIt) {
    struct Case {
        const char* name;
        const char* tail;
        std::vector<std::string> menu;
        void (*script)(SimPc& pc);
        int status;
    };
    const Case cases[] = {
        {"Esc on the menu", "", Entries(3), [](SimPc& pc) { pc.Key(27); }, 0},
        {"a break on the menu", "", Entries(3), [](SimPc& pc) { pc.Break(); }, 0},
        {"a break at the key prompt", "", Entries(3), [](SimPc& pc) { pc.Key(13).Break(); }, 0},
        {"the last help page", " ?", Entries(3), [](SimPc& pc) { pc.Key(' ').Key(' ').Key(' '); },
         0},
        {"the missing-file message", " nothere.cfg", Entries(3), [](SimPc&) {}, 1},
        {"the odd-line block", "", {"One", "one.bat", "Two"}, [](SimPc&) {}, 1},
        {"a fatal error", "", Entries(3),
         [](SimPc& pc) {
             Fault fault;
             fault.error = 5;
             pc.readFault = fault;
             pc.Key(' ');
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = Machine(adapters::VgaColour(), MouseDriver::Present);
        config.machine.commandTail = c.tail;
        Boot(config);
        const platform::emulated::MouseState found = pc().machine().Mouse();
        pc().WriteFile("Z7MENU.CFG", MenuFile(c.menu));
        c.script(pc());
        auto result = RunMenu(pc());
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.status, c.status);
        const platform::emulated::MouseState& m = pc().machine().Mouse();
        EXPECT_EQ(m.hideCounter, found.hideCounter) << "the pointer hidden";
        EXPECT_EQ(m.minX, found.minX);
        EXPECT_EQ(m.maxX, found.maxX);
        EXPECT_EQ(m.minY, found.minY);
        EXPECT_EQ(m.maxY, found.maxY);
        EXPECT_EQ(m.mickeysX, found.mickeysX);
        EXPECT_EQ(m.mickeysY, found.mickeysY);
    }
}

} // namespace
