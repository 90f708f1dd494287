// DOS file services over the Linux file system, as DOS would see it.
//
// Names: a drive ("C:") is ignored; "\" and "/" separate directories; a
// leading separator starts at the root, anything else at the current
// directory. Each part is found case-insensitively: an exact match wins,
// otherwise the first entry (in byte order) whose name matches when both are
// upper-cased.
//
// Find first: the last part may hold the wildcards * and ? ("*.*" matches
// every name). Only regular files match, whatever their mode bits (a
// symbolic link counts as what it points at); directories, FIFOs, sockets
// and devices never do, so such a name is never read.
//
// Short names: a host file whose name the PC cannot take is given to it
// under a short name of the terminal PC's own (see arguments.h), which
// stands for that file whatever the current directory holds. A host path
// of the command line stands for its file too while it is a regular file,
// under the name the PC was given for it: the file the user named, with no
// lookup.
//
// Text: on a host whose text is UTF-8, a name leaving the PC has its bytes
// 80h to FFh as their UTF-8 characters; a file is read as presentation.h
// says, its line ends whatever the host's text.
//
// Command lines: a line of the text file read last that holds a stand-in
// leaves with its bytes in the file; any other leaves as a name does.
//
// Host errors as DOS reports them (the menu program's run-time error in
// brackets, as its file services map them):
//
//   ENOENT (the last part)         2 file not found      (53 File not found)
//   ENOENT, ENOTDIR, ELOOP,
//   ENAMETOOLONG (a directory)     3 path not found      (76 Path not found)
//   EMFILE, ENFILE                 4 too many open files (67 Too many files)
//   EACCES, EPERM in a search      5 access denied       (FileExists: no file)
//   EACCES, EPERM on open          32 sharing violation  (70 Permission denied)
//   EISDIR, not a regular file     5 access denied       (75 Path/File access error)
//   ENOMEM                         8 out of memory       (57 Device I/O error)
//   EIO                            critical error 0Ah, device fault (57 Device I/O error)
//   ENXIO, ENODEV, ENOMEDIUM       critical error 02h, drive not ready (71 Disk not ready)
//   any other                      critical error 0Ch, general failure (57 Device I/O error)
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/emulated/dos_names.h"
#include "platform/emulated/machine.h"
#include "platform/terminal/host/host_codeset.h"
#include "platform/terminal/host/presentation.h"

namespace platform::terminal {

using emulated::DosResult;

enum class FileOperation { Search, Open, Read, Close };

// The DOS outcome of a failed host call.
DosResult FromErrno(int error, FileOperation operation);

// DOS wildcard match, case-insensitive for ASCII letters.
using emulated::WildcardMatch;

// The host path a DOS name stands for: the directories resolved as above,
// the last part resolved too unless `keepLast` (a find-first pattern). A
// directory that cannot be found gives DOS error 3 in `error`.
std::optional<std::string> ResolveName(std::string_view dosName, bool keepLast, uint16_t& error);

// A name the PC was given for a host file.
struct ShortName {
    std::string pcName; // as the program may spell it: letters in any case
    std::string hostPath;
};

struct HostNaming {
    HostCodeset codeset = HostCodeset::Known(false);
    std::vector<ShortName> shortNames; // the terminal PC's own, for files it cannot name
    // The host paths of the command line, under the names the PC was given
    // for them: a name the program asks for as given (in any case) is the
    // file the user named, while it is there.
    std::vector<ShortName> hostPaths;
};

class HostFiles {
public:
    explicit HostFiles(HostNaming naming = {}) : naming_(std::move(naming)) {}
    ~HostFiles();
    HostFiles(const HostFiles&) = delete;
    HostFiles& operator=(const HostFiles&) = delete;

    DosResult FindFirst(const char* name);
    DosResult Open(const char* name);
    DosResult Read(uint16_t handle, uint8_t* buffer, uint16_t count);
    DosResult Close(uint16_t handle);

    // A command line for the host's interpreter: the bytes in the file of
    // the first line of the text file read last that was presented as
    // `pcText`, when that file had stand-ins; otherwise, on a UTF-8 host,
    // its bytes 80h to FFh as their UTF-8 characters.
    // The program opens no file but its menu file, which it reads whole
    // before it shows the menu a command is picked from, so the file read
    // last is the one the command line came from: the way back for its
    // text is the way it came in.
    std::string HostCommandLine(std::string_view pcText) const;
    // The host file opened last, how it is presented, and what its
    // characters are.
    const std::string& LastPath() const { return lastPath_; }
    Presentation LastPresentation() const { return lastPresentation_; }
    TextEncoding LastEncoding() const { return lastEncoding_; }

private:
    struct OpenFile {
        int fd = -1;
        Presenter presenter;
        std::string presented; // presented and not yet read
        bool atEnd = false;
    };
    struct Found {
        std::string name; // as the PC gave it
        std::string path; // the host file the lookup found
    };
    // Opens a host file of the PC's; an error, or the handle.
    DosResult OpenPath(const std::string& path);

    HostNaming naming_;
    uint16_t lastOpened_ = 0;
    HostLines lastLines_; // of the text file opened last, once closed
    TextEncoding lastEncoding_ = TextEncoding::Ascii;
    std::string lastPath_;
    Presentation lastPresentation_;
    std::map<uint16_t, OpenFile> files_;
    // What the last find-first of a plain name found: the open that follows
    // it for the same name (a file tested, then opened) opens that file
    // rather than reading each directory of the name again. A file gone
    // meanwhile is looked up afresh; one made meanwhile under a spelling the
    // lookup prefers counts as made after the open.
    std::optional<Found> found_;
};

} // namespace platform::terminal
