// Which host file a DOS name opens when the folder holds names that differ
// only in case, or when the name ends in a dot: the one table both emulated
// PCs are checked against. The existence test finds a file exactly when the
// open opens one.
#pragma once

#include <string>
#include <vector>

namespace z7test {

struct DosNameCase {
    const char* what;
    std::vector<std::string> files; // host paths, each holding its own path
    const char* dosName;
    const char* opens; // the host path opened; nullptr: file not found
};

inline const std::vector<DosNameCase>& DosNameCases() {
    // Byte order puts capitals first: "MENU.CFG" < "MENU.cfg" < "Menu.cfg"
    // < "mEnu.CFG" < "menu.CFG" < "menu.cfg".
    static const std::vector<std::string> six = {"menu.cfg", "mEnu.CFG", "Menu.cfg",
                                                 "menu.CFG", "MENU.cfg", "MENU.CFG"};
    static const std::vector<DosNameCase> cases = {
        {"an exact match wins", six, "mEnu.CFG", "mEnu.CFG"},
        {"an exact lower-case match wins", six, "menu.cfg", "menu.cfg"},
        {"otherwise the first in byte order", six, "MeNu.CfG", "MENU.CFG"},
        {"the first in byte order without the upper-case name",
         {"menu.cfg", "mEnu.CFG", "Menu.cfg", "menu.CFG", "MENU.cfg"},
         "MENU.CFG",
         "MENU.cfg"},
        {"whatever order the folder lists them in",
         {"menu.cfg", "mEnu.cfg"},
         "MENU.CFG",
         "mEnu.cfg"},
        {"each directory the same way",
         {"menus/Work.cfg", "Menus/Work.cfg", "MENUS/work.cfg"},
         "mEnUs\\WORK.CFG",
         "MENUS/work.cfg"},
        {"an exact directory wins",
         {"Menus/Work.cfg", "MENUS/work.cfg"},
         "Menus\\work.cfg",
         "Menus/Work.cfg"},
        {"no name that matches", {"menu.txt", "menu.cfgx"}, "MENU.CFG", nullptr},
        // DOS reads a name that ends in a dot as the name without an
        // extension.
        {"a name ending in a dot names the file without an extension",
         {"README", "README.TXT"},
         "README.",
         "README"},
        {"a name ending in a dot, in either case", {"readme.txt", "readme"}, "README.", "readme"},
        {"a host name that ends in a dot", {"NOTES."}, "notes.", "NOTES."},
        {"a name ending in a dot, of no file without an extension",
         {"README.TXT"},
         "README.",
         nullptr},
        // Names of few letters are looked for spelling by spelling.
        {"a short name the same way", {"ab.c", "aB.c", "Ab.C"}, "AB.C", "Ab.C"},
        {"a short name, capitals first from the left", {"aB.C", "ab.c", "AB.c"}, "Ab.C", "AB.c"},
        {"a short directory the same way",
         {"dir/Work.cfg", "Dir/Work.cfg", "DIr/work.cfg"},
         "dIR\\WORK.CFG",
         "DIr/work.cfg"},
        {"a short name that matches none", {"ab.cd", "abc"}, "AB.C", nullptr},
    };
    return cases;
}

} // namespace z7test
