// z7menu --check [FILE...]: what the menu will do with each menu file, said
// line by line before anything runs, in the form editors and build logs
// jump to:
//
//   FILE:LINE: error: text      the menu breaks, or runs the wrong command
//   FILE:LINE: warning: text    it works, but not as the file may mean
//   FILE: error: text           the file as a whole
//
// A clean file prints nothing. Each file is read as `z7menu FILE` would
// read it, by the menu's own load on a PC with no terminal; nothing runs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal/check/findings.h"
#include "platform/terminal/host/host_codeset.h"

namespace platform::terminal::check {

// The exit statuses: every file works (warnings allowed); one would break
// or run the wrong command; one cannot be read (whatever the others).
constexpr int kCheckClean = 0;
constexpr int kCheckBroken = 1;
constexpr int kCheckUnreadable = 2;

struct FileFindings {
    std::string name; // of the file they are on: the one the menu reads
    std::vector<Finding> findings;
};

// The findings on one file, named as on the command line (none: the
// default menu file). When the menu reads another file for the name (the
// lookup's exact match of the name in capitals), a warning under the name
// says so, and the findings are that file's.
std::vector<FileFindings> CheckFile(const std::string* file, const HostCodeset& codeset);

// Checks each file (none: the default one), writes the findings to `out`,
// and gives the exit status.
int RunCheck(const std::vector<std::string>& files, const HostCodeset& codeset, std::FILE* out);

} // namespace platform::terminal::check
