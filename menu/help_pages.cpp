// The three help pages, shown when the argument text holds a "?".
#include <array>
#include <span>
#include <string_view>

#include "menu/console/console.h"
#include "menu/example_entries.h"
#include "menu/stages.h"

namespace menu {

namespace {

// The array takes its size from its lines and the span in kPages picks that up, so a line can be
// added without changing a count. An empty string shows as a blank row.
constexpr std::string_view kPage1[] = {
    "Z7Menu v1.0",
    "",
    "This is a simple mouse aware menuing system aimed at users",
    "who just need a menu with very few frills.",
    "",
    "Z7menu can be invoked with separate configuration files by",
    "specifying them at run time.  For example:  Z7MENU  MYFILE.CFG",
    "This would read the parameters from MYFILE.CFG.  If a file name is",
    "not specified, then Z7MENU.CFG will be used automatically.",
    "",
};

// 2 lines, the 13 example lines and 5 more make 20 rows. The example is shared with the odd line
// count block, so an edit to it changes both screens.
constexpr auto kPage2 = JoinLines(
    Lines("The format for the data file is that the first line is the description",
          "and the next line contains the command or batch file name."),
    kExampleEntries,
    Lines("The information lines can not be longer than 65 characters.", "I hope this helps.", "",
          "THE DATA FILE'S NUMBER OF LINES MUST BE DIVISIBLE BY 2.  IF YOU HAVE",
          "A BLANK LINE AT THE BOTTOM, THE PROGRAM WILL GIVE YOU AN ERROR."));

// The distribution notice and the warranty disclaimer: at most 21 lines of
// at most 80 characters, so that nothing scrolls.
constexpr std::string_view kPage3[] = {
    "Z7Menu is free software.",
    "",
    "You may copy it, give it to others and change it as you wish, with or",
    "without changes of your own, for any purpose and without paying for it.",
    "If you pass it on, please pass these help pages on with it, so that",
    "whoever gets it from you knows that they may do the same.",
    "",
    "There is no warranty of any kind.  Z7Menu is offered as it is, without any",
    "promise, stated or implied, that it is fit for sale or for any purpose,",
    "that it works as described, or that it is free of errors.",
    "",
    "You use it entirely at your own risk.  Nobody who wrote, changed or passed",
    "it on is liable for any damage or loss that comes from using it or from",
    "not being able to use it, lost data and the results of the commands that",
    "it runs for you included.",
    "",
};

// Spans let pages of different lengths and array types share one loop; they are shown in this
// order.
constexpr std::span<const std::string_view> kPages[] = {kPage1, kPage2, kPage3};

} // namespace

// Does not return to HandleArguments: it ends in Quit, which terminates the program, so no menu
// file is chosen or loaded after the help.
void ShowHelpPages() {
    // Any key turns the page, Esc and extended keys included.
    for (std::span<const std::string_view> page : kPages) {
        // Without this, the 16 lines of the third page would not cover the 20 of the second.
        ClearScreen();
        for (std::string_view line : page)
            WriteLine(line);
        // PollKey gives an empty text while no key is waiting, so this loop spins until one
        // arrives.
        while (PollKey().length == 0) {
        }
    }
    // Reached only after a key on the last page, since Quit clears the screen at once.
    Quit();
}

} // namespace menu
