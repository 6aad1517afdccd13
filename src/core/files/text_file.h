#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ls {

// Every file the programs write goes through here. A regular file is
// replaced atomically: `bytes` go to a temporary in its folder, renamed over
// it once everything is on disk, so a failed write never damages it; the
// replaced file's permission bits are kept, never its set-ID or sticky bits.
// The folder is synced after the rename, so a save reported done survives a
// crash. A symbolic link is followed: a link to a regular file updates that
// file in its own folder and stays a link; a link in a sticky folder that
// everyone may write to is followed only when the user or the folder's
// owner owns it (refused with "Permission denied", as the kernel's
// protected_symlinks rule does). A device or a pipe, reached directly or
// through a link (/dev/null, /dev/stdout), is written into, never replaced
// and never truncated; the process's own standard output or error is
// written through its descriptor. Anything else (a folder, a socket, a dangling link) is
// refused, and so is a file the user may not write (EACCES, as a shell's
// redirection refuses it). A save ended by SIGTERM, SIGINT or SIGHUP removes
// its temporary first; one over the file-size limit fails with EFBIG. A save
// removes the user's temporaries of this program more than a day old that
// it finds in the folder (left by a save killed outright). Throws IoError
// naming `path`.
void WriteFileReplacing(const std::string& path, const std::string& bytes);

// The files of one run, written together by the rule above once all are
// known: every regular file complete in its temporary first, then what goes
// into devices and pipes, the renames last. A failure before the renames
// leaves no file of the batch written; one at a rename takes back the files
// the batch had created (a replaced file stays replaced, complete).
class FileBatch {
public:
    void Add(std::string path, std::string bytes);
    bool Empty() const { return files_.empty(); }
    // Throws IoError naming the file's path; the batch is empty afterwards
    // on success.
    void Commit();

private:
    std::vector<std::pair<std::string, std::string>> files_;
};

// Whether two paths name one regular file: the same device and inode, or,
// for a file not there yet, the same path once every link is resolved. A
// device or a pipe is no file an output could destroy: never the same.
bool SameFile(const std::string& a, const std::string& b);

// Puts `bytes` at `path` by the atomic replace alone, whatever stands there
// at that moment (a link or a pipe is replaced, not followed or opened), so
// it never waits on a reader: for files of the program's own, like a cache.
void ReplaceByRename(const std::string& path, const std::string& bytes);

// Called with the path of each temporary once it exists, before anything is
// written into it; lets a test stop a save there. Null by default.
void SetTemporaryCreatedHook(void (*hook)(const char* temporary));

// Lines (UTF-8) as a Windows-1252 text file, CR LF after every line; when
// Windows-1252 cannot hold every character of them, as UTF-8 after a
// byte-order mark instead, so nothing is written as '?'.
std::string TextFileBytes(const std::vector<std::string>& lines);
void WriteTextFile(const std::string& path, const std::vector<std::string>& lines);

} // namespace ls
