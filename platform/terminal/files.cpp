/*
 * Answers DOS file calls from the host's file system: searching, opening, reading and closing,
 * with host errors turned into DOS codes. Open files sit in a table keyed by DOS handle, which
 * Open fills, Read looks up and Close empties. Open also decides, by scanning the data once,
 * whether Read must put a CR before each line feed, so that text with bare line feeds reaches the
 * program with CR LF line ends.
 */
#include "platform/terminal/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/emulated/dos_name_resolver.h"
#include "platform/limits.h"
#include "platform/services.h"

namespace platform::terminal {

using emulated::DirectoryOrCurrent;
using emulated::FindEntry;
using emulated::HasWildcard;
using emulated::JoinPath;
using emulated::ResolvedName;

namespace {

constexpr uint8_t kDeviceFault = 0x0A;
constexpr uint8_t kDriveNotReady = 0x02;
constexpr uint8_t kGeneralFailure = 0x0C;
constexpr uint16_t kHandleLimit = 20; // DOS's default FILES=20
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kLineFeed = 10;

// Relative names start at the current directory, rooted ones at the root.
std::optional<ResolvedName> Resolve(std::string_view dosName, bool keepLast, uint16_t& error) {
    std::optional<ResolvedName> r = emulated::ResolveDosName(dosName, "", "/", keepLast);
    if (!r)
        error = dos::kPathNotFound;
    return r;
}

// Two codes travel together: `error` is the same for each such failure, and `critical` tells which
// device condition caused it.
DosResult Critical(uint8_t code) {
    DosResult r;
    r.error = dos::kFailOnCritical;
    r.critical = code;
    return r;
}

// Follows symbolic links, so a link to a regular file counts. A path that stat cannot examine
// counts as not regular.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the file's data holds a CR; reads it once, from the start. Only
// what the program can read counts: the data ends at a Ctrl-Z, and a file
// whose data goes on past the string store ends the load with "Out of
// string space" either way, so the scan stops there and never runs on
// through a huge or growing file.
std::optional<bool> HoldsCarriageReturn(int fd) {
    uint8_t chunk[65536];
    off_t at = 0;
    while (at <= static_cast<off_t>(platform::kStringSpace)) {
        // Reading by position leaves the descriptor's own offset at 0, so the program's first Read
        // still starts at the beginning. On failure errno is left for the caller.
        ssize_t n = pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return false;
        // Without a Ctrl-Z `end` is the end of the chunk, and the scan moves on to the next one.
        uint8_t* end = std::find(chunk, chunk + n, kCtrlZ);
        if (std::find(chunk, end, kCarriageReturn) != end)
            return true;
        if (end != chunk + n)
            return false;
        at += n;
    }
    return false;
}

ssize_t ReadSome(int fd, uint8_t* buffer, size_t count) {
    for (;;) {
        ssize_t n = read(fd, buffer, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace

// `operation` matters only for a refused permission: Open gets a sharing violation, the other
// operations access denied. Errors with no case of their own become a critical general failure.
DosResult FromErrno(int error, FileOperation operation) {
    switch (error) {
    case ENOENT:
        return DosResult::Failed(dos::kFileNotFound);
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return DosResult::Failed(dos::kPathNotFound);
    case EMFILE:
    case ENFILE:
        return DosResult::Failed(dos::kTooManyOpenFiles);
    case EACCES:
    case EPERM:
        // DOS's own access-denied code means a read-only file or a directory
        // to the program; a file it may not read is what DOS reports as a
        // sharing violation.
        return DosResult::Failed(operation == FileOperation::Open ? dos::kSharingViolation
                                                                  : dos::kAccessDenied);
    case EISDIR:
        return DosResult::Failed(dos::kAccessDenied);
    case ENOMEM:
        return DosResult::Failed(dos::kOutOfMemory);
    case EBADF:
        return DosResult::Failed(dos::kInvalidHandle);
    case EIO:
        return Critical(kDeviceFault);
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return Critical(kDriveNotReady);
    default:
        return Critical(kGeneralFailure);
    }
}

std::optional<std::string> ResolveName(std::string_view dosName, bool keepLast, uint16_t& error) {
    std::optional<ResolvedName> r = Resolve(dosName, keepLast, error);
    if (!r)
        return std::nullopt;
    // An empty last part means the name stands for the directory itself.
    if (r->last.empty())
        return DirectoryOrCurrent(r->directory);
    return JoinPath(r->directory, r->last);
}

// Closes what the program left open; results are ignored, as nobody is left to take them.
HostFiles::~HostFiles() {
    for (auto& [handle, file] : files_)
        close(file.fd);
}

DosResult HostFiles::FindFirst(const char* name) {
    uint16_t error = 0;
    std::optional<ResolvedName> r = Resolve(name, true, error);
    if (!r)
        return DosResult::Failed(error);
    if (r->last.empty())
        return DosResult::Failed(dos::kNoMoreFiles);
    // Without a wildcard one entry is looked up and must be a regular file. With one, the
    // directory is read until the first regular file matches. Either way the caller learns only
    // that a file exists, not its name.
    if (!HasWildcard(r->last)) {
        std::optional<std::string> entry = FindEntry(r->directory, r->last);
        if (!entry)
            return DosResult::Failed(dos::kFileNotFound);
        struct stat st {};
        // The entry can be found and still give ENOENT here, as a symbolic link with no target
        // does.
        if (stat(JoinPath(r->directory, *entry).c_str(), &st) != 0)
            return errno == ENOENT ? DosResult::Failed(dos::kFileNotFound)
                                   : FromErrno(errno, FileOperation::Search);
        return S_ISREG(st.st_mode) ? DosResult::Ok() : DosResult::Failed(dos::kFileNotFound);
    }
    DIR* dir = opendir(DirectoryOrCurrent(r->directory).c_str());
    if (dir == nullptr)
        return FromErrno(errno, FileOperation::Search);
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (WildcardMatch(r->last, entry->d_name) &&
            IsRegularFile(JoinPath(r->directory, entry->d_name))) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found ? DosResult::Ok() : DosResult::Failed(dos::kFileNotFound);
}

DosResult HostFiles::Open(const char* name) {
    uint16_t error = 0;
    std::optional<ResolvedName> r = Resolve(name, false, error);
    if (!r)
        return DosResult::Failed(error);
    if (r->last.empty())
        return DosResult::Failed(dos::kAccessDenied);
    if (HasWildcard(r->last))
        return DosResult::Failed(dos::kFileNotFound);
    // Takes the lowest free handle from 5 up to 19, so at most 15 files are open at once. With 5
    // and 7 in use the next is 6.
    uint16_t handle = 5;
    while (files_.count(handle))
        ++handle;
    if (handle >= kHandleLimit)
        return DosResult::Failed(dos::kTooManyOpenFiles);
    // Non-blocking, so that a FIFO named here cannot hang the open.
    int fd =
        open(JoinPath(r->directory, r->last).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FromErrno(errno, FileOperation::Open);
    struct stat st {};
    // The check is made on the open descriptor, not on the path, so it holds for the very file
    // that will be read even if the name is changed meanwhile.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return DosResult::Failed(dos::kAccessDenied);
    }
    // Non-blocking mode was wanted for the open alone.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::optional<bool> holdsCr = HoldsCarriageReturn(fd);
    if (!holdsCr) {
        // Saved first, because close may overwrite errno.
        int e = errno;
        close(fd);
        return FromErrno(e, FileOperation::Read);
    }
    // From here the table owns the descriptor, and Close or the destructor closes it. CRs are
    // added only when the scan found none, so existing CR LF pairs are not doubled.
    files_[handle] = OpenFile{fd, !*holdsCr, false};
    return DosResult::Ok(handle);
}

DosResult HostFiles::Read(uint16_t handle, uint8_t* buffer, uint16_t count) {
    auto it = files_.find(handle);
    if (it == files_.end())
        return DosResult::Failed(dos::kInvalidHandle);
    OpenFile& file = it->second;
    if (!file.addCarriageReturns) {
        ssize_t n = ReadSome(file.fd, buffer, count);
        if (n < 0)
            return FromErrno(errno, FileOperation::Read);
        return DosResult::Ok(static_cast<uint16_t>(n));
    }
    uint16_t out = 0;
    // The previous Read ended on a CR that filled its buffer; the matching line feed goes out
    // before anything new is read.
    if (file.lineFeedOwed && out < count) {
        buffer[out++] = kLineFeed;
        file.lineFeedOwed = false;
    }
    uint16_t room = static_cast<uint16_t>(count - out);
    // Every byte read may become two.
    size_t want = room >= 2 ? room / 2 : room;
    if (want == 0)
        return DosResult::Ok(out);
    uint8_t raw[32768];
    // `room` is at most 65535, so half of it already fits in `raw`; the bound keeps that true
    // should either size change.
    want = std::min(want, sizeof raw);
    ssize_t n = ReadSome(file.fd, raw, want);
    if (n < 0)
        return FromErrno(errno, FileOperation::Read);
    for (ssize_t i = 0; i < n; ++i) {
        if (raw[i] == kLineFeed) {
            buffer[out++] = kCarriageReturn;
            // Space runs out here only when the room was a single byte: the CR takes it and the
            // line feed waits in the table entry for the next Read.
            if (out < count)
                buffer[out++] = kLineFeed;
            else
                file.lineFeedOwed = true;
        } else {
            buffer[out++] = raw[i];
        }
    }
    return DosResult::Ok(out);
}

DosResult HostFiles::Close(uint16_t handle) {
    auto it = files_.find(handle);
    if (it == files_.end())
        return DosResult::Failed(dos::kInvalidHandle);
    // Copied out because erasing the entry ends the life of `it`. The handle is free again even
    // when close reports an error.
    int fd = it->second.fd;
    files_.erase(it);
    // An interrupted close counts as done: Linux has released the descriptor by then, and a second
    // close could hit a newer file with the same number.
    if (close(fd) != 0 && errno != EINTR)
        return FromErrno(errno, FileOperation::Close);
    return DosResult::Ok();
}

} // namespace platform::terminal
