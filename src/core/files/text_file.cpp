#include "core/files/text_file.h"

#include "core/text/codepage.h"
#include "core/files/io_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <iterator>
#include <mutex>
#include <pthread.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace ls {

namespace {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// ---- Temporaries a signal must not leave behind ----

// The temporaries being written, for the signal handler to remove. The
// handler reads only `active` and the path, both set before `active`.
struct TemporarySlot {
    std::atomic<bool> active{false};
    bool taken = false; // guarded by gSlotsMutex
    char path[PATH_MAX] = {};
};

constexpr int kSlotCount = 8;
TemporarySlot gSlots[kSlotCount];
std::mutex gSlotsMutex;
static_assert(std::atomic<bool>::is_always_lock_free);

// The signals a save takes over while it runs: those that end a process and
// that a save cleans up after, then SIGXFSZ, which it ignores.
constexpr int kSaveSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGXFSZ};
static_assert(kSaveSignals[std::size(kSaveSignals) - 1] == SIGXFSZ);
constexpr auto kCleanedSignals = std::span(kSaveSignals).first<std::size(kSaveSignals) - 1>();

extern "C" void RemoveTemporariesAndDie(int signal)
{
    for (TemporarySlot& slot : gSlots)
        if (slot.active.load())
            ::unlink(slot.path);
    ::signal(signal, SIG_DFL);
    ::raise(signal); // delivered, with the default action, once the handler returns
}

void SetAction(int signal, void (*handler)(int))
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    ::sigaction(signal, &action, nullptr);
}

// While any save runs, the signals that end the process remove its
// temporaries first, and a file-size limit makes the write fail with EFBIG
// instead of ending the process. Signals the program ignores or handles
// itself are left alone.
class SaveSignals {
public:
    SaveSignals()
    {
        const std::lock_guard lock(mutex_);
        if (saves_++ > 0)
            return;
        for (std::size_t k = 0; k < std::size(kSaveSignals); ++k) {
            struct sigaction current {};
            changed_[k] = ::sigaction(kSaveSignals[k], nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
                          current.sa_handler == SIG_DFL;
            if (changed_[k])
                SetAction(kSaveSignals[k], kSaveSignals[k] == SIGXFSZ ? SIG_IGN : RemoveTemporariesAndDie);
        }
    }
    ~SaveSignals()
    {
        const std::lock_guard lock(mutex_);
        if (--saves_ > 0)
            return;
        for (std::size_t k = 0; k < std::size(kSaveSignals); ++k)
            if (changed_[k])
                SetAction(kSaveSignals[k], SIG_DFL);
    }
    SaveSignals(const SaveSignals&) = delete;
    SaveSignals& operator=(const SaveSignals&) = delete;

private:
    static inline std::mutex mutex_;
    static inline int saves_ = 0;
    static inline bool changed_[std::size(kSaveSignals)] = {};
};

void (*gTemporaryCreatedHook)(const char*) = nullptr;

constexpr char kTemporaryPrefix[] = ".latinsquare-";
constexpr std::size_t kTemporaryPrefixLength = sizeof kTemporaryPrefix - 1;
// Older than this, a temporary belongs to no save still running: a save
// takes seconds, and one ended by SIGKILL or a crash had no chance to
// remove its own.
constexpr std::time_t kStaleTemporarySeconds = 24 * 60 * 60;

// A name mkstemp gives from kTemporaryPrefix: the prefix and six letters
// or digits, nothing else.
bool IsTemporaryName(const char* name)
{
    if (std::strncmp(name, kTemporaryPrefix, kTemporaryPrefixLength) != 0)
        return false;
    const char* tail = name + kTemporaryPrefixLength;
    std::size_t length = 0;
    for (; tail[length] != '\0'; ++length)
        if (!std::isalnum(static_cast<unsigned char>(tail[length])))
            return false;
    return length == 6;
}

// Removes the user's own temporaries of this program in `folder` that are
// more than a day old: what saves killed outright (SIGKILL, a power cut)
// left behind, which nothing else would ever remove.
void RemoveStaleTemporaries(const std::string& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    const int fd = ::dirfd(dir.get());
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || now - info.st_mtime < kStaleTemporarySeconds)
            continue;
        ::unlinkat(fd, entry->d_name, 0);
    }
}

// A temporary beside the file it will replace, removed unless it was
// renamed into place, also when a signal ends the process meanwhile.
class Temporary {
public:
    explicit Temporary(const std::string& folder, const std::string& target)
    {
        std::string pattern = folder + "/" + kTemporaryPrefix + "XXXXXX";
        if (pattern.size() >= PATH_MAX)
            throw IoError(IoError::Operation::Create, target, ENAMETOOLONG);
        // No cleaned signal may reach this thread between creating the file
        // and noting it. The mask is this thread's alone: one delivered to
        // another thread meanwhile runs the handler before the file is noted,
        // and the file stays behind.
        sigset_t blocked, previous;
        sigemptyset(&blocked);
        for (const int signal : kCleanedSignals)
            sigaddset(&blocked, signal);
        pthread_sigmask(SIG_BLOCK, &blocked, &previous);
        fd_ = ::mkstemp(pattern.data());
        const int error = errno;
        if (fd_ >= 0)
            Note(pattern);
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (fd_ < 0)
            throw IoError(IoError::Operation::Create, target, error);
        path_ = pattern;
        if (gTemporaryCreatedHook)
            gTemporaryCreatedHook(path_.c_str());
    }
    ~Temporary()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!kept_)
            ::unlink(path_.c_str());
        Forget();
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes the file; returns false with errno set when that fails.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void Kept() { kept_ = true; }

private:
    void Note(const std::string& path)
    {
        const std::lock_guard lock(gSlotsMutex);
        for (int k = 0; k < kSlotCount; ++k) {
            if (gSlots[k].taken)
                continue;
            gSlots[k].taken = true;
            std::memcpy(gSlots[k].path, path.c_str(), path.size() + 1);
            gSlots[k].active.store(true);
            slot_ = k;
            return;
        }
        // More saves at once than slots: this one is not cleaned up on a signal.
    }
    void Forget()
    {
        if (slot_ < 0)
            return;
        const std::lock_guard lock(gSlotsMutex);
        gSlots[slot_].active.store(false);
        gSlots[slot_].taken = false;
    }

    std::string path_;
    int fd_ = -1;
    int slot_ = -1;
    bool kept_ = false;
};

void WriteAll(int fd, const std::string& bytes, const std::string& target)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(IoError::Operation::Write, target, errno);
        }
        written += static_cast<std::size_t>(n);
    }
}

// ---- Where the bytes go ----

struct Target {
    std::string file; // the file replaced or written into
    bool direct = false;
    bool exists = false;
    mode_t mode = 0;
};

bool IsDeviceOrPipe(mode_t mode) { return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode); }

std::string LinkText(const std::string& path)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0)
        return {};
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// A link that leads through /proc (/dev/stdout is one) names a file a
// process holds open, not a place in a folder: such a file is written into,
// never replaced, or the process would go on writing to the orphaned file.
bool LeadsThroughProcesses(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        char folder[PATH_MAX];
        if (::realpath(FolderOf(path).c_str(), folder) && std::strncmp(folder, "/proc/", 6) == 0)
            return true;
        const std::string next = LinkText(path);
        if (next.empty())
            return false;
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    return false;
}

// The kernel's protected_symlinks rule, kept whether or not the kernel
// keeps it: a link in a sticky folder that everyone may write to (/tmp) is
// followed only when the user or the folder's owner owns it, since anyone
// may plant one there pointing at the user's own files. Every link on the
// way is checked.
void CheckLinksMayBeFollowed(std::string path)
{
    for (int hop = 0; hop < 40; ++hop) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return;
        struct stat folder {};
        if (::stat(FolderOf(path).c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
            (folder.st_mode & S_IWOTH) && link.st_uid != folder.st_uid && link.st_uid != ::geteuid())
            throw IoError(IoError::Operation::Create, path, EACCES);
        const std::string next = LinkText(path);
        if (next.empty())
            return;
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
}

// What a symbolic link leads to. A link to a regular file updates that file
// in its own folder and the link stays; a link to a device or a pipe is
// written through; a dangling link, a loop and a link to anything else are
// refused with the system's reason, so no file is created where a link
// planted by someone else points.
Target FollowLink(const std::string& path)
{
    CheckLinksMayBeFollowed(path);
    struct stat followed {};
    if (::stat(path.c_str(), &followed) != 0)
        throw IoError(IoError::Operation::Create, path, errno);
    if (IsDeviceOrPipe(followed.st_mode) || (S_ISREG(followed.st_mode) && LeadsThroughProcesses(path)))
        return {path, true, true, 0};
    if (!S_ISREG(followed.st_mode))
        throw IoError(IoError::Operation::Create, path, S_ISDIR(followed.st_mode) ? EISDIR : ENXIO);
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        throw IoError(IoError::Operation::Create, path, errno);
    struct stat file {};
    if (::lstat(resolved, &file) != 0)
        throw IoError(IoError::Operation::Create, path, errno);
    if (!S_ISREG(file.st_mode))
        throw IoError(IoError::Operation::Create, path, ENXIO);
    return {resolved, false, true, file.st_mode};
}

Target TargetOf(const std::string& path)
{
    struct stat info {};
    // Whatever stops lstat (a missing folder, no permission) stops creating
    // the temporary as well, and is reported there.
    if (::lstat(path.c_str(), &info) != 0)
        return {path, false, false, 0};
    if (S_ISREG(info.st_mode))
        return {path, false, true, info.st_mode};
    if (S_ISLNK(info.st_mode))
        return FollowLink(path);
    if (IsDeviceOrPipe(info.st_mode))
        return {path, true, true, 0};
    throw IoError(IoError::Operation::Create, path, S_ISDIR(info.st_mode) ? EISDIR : ENXIO);
}

// The process's standard output or error when `path` names the file it
// is, else -1.
int StandardStreamAt(const std::string& path)
{
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0)
        return -1;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream {};
        if (::fstat(fd, &stream) == 0 && stream.st_dev == file.st_dev && stream.st_ino == file.st_ino)
            return fd;
    }
    return -1;
}

// The process's own standard output (or error) is written through its
// descriptor, with the offset and the appending its opener chose: opened
// anew through /dev/stdout it would start at the beginning, and a tool
// whose output is appended to a log would empty the log. A device or a pipe
// is opened without truncating (which means nothing to them); another
// process's file reached through /proc is written from its start.
void WriteDirectly(const std::string& path, const std::string& bytes)
{
    const SaveSignals signals;
    if (const int stream = StandardStreamAt(path); stream >= 0) {
        WriteAll(stream, bytes, path);
        return;
    }
    struct stat info {};
    const int truncate = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? O_TRUNC : 0;
    const int fd = ::open(path.c_str(), O_WRONLY | truncate | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw IoError(IoError::Operation::Open, path, errno);
    // Closed once: by the guard when the write throws, else here, where a
    // failed close (a device's deferred error) fails the save.
    struct Closer {
        int fd;
        ~Closer()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};
    WriteAll(fd, bytes, path);
    closer.fd = -1;
    if (::close(fd) != 0)
        throw IoError(IoError::Operation::Write, path, errno);
}

// The rename is on disk only once the folder is: without this a crash soon
// after a save reported done could bring back the old file, or none. A
// folder that cannot be opened or synced (no read permission, a file system
// that does not sync folders) leaves the save as the rename made it.
void SyncFolder(const std::string& folder, const std::string& path)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL && error != EROFS && error != EBADF)
        throw IoError(IoError::Operation::Write, path, error);
}

// The new content of one regular file, complete on disk in a temporary
// beside it, waiting to be renamed into place.
class PreparedReplace {
public:
    PreparedReplace(const std::string& path, const Target& target, const std::string& bytes)
        : path_(path), file_(target.file), existed_(target.exists)
    {
        const std::string folder = FolderOf(target.file);
        RemoveStaleTemporaries(folder);
        temp_ = std::make_unique<Temporary>(folder, path);
        // A replaced file keeps its permission bits, never its set-ID or
        // sticky bits; a new one gets the usual ones.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(temp_->fd(), target.exists ? (target.mode & 0777) : (0666 & ~mask));

        WriteAll(temp_->fd(), bytes, path);
        if (::fsync(temp_->fd()) != 0 && errno != EINVAL)
            throw IoError(IoError::Operation::Write, path, errno);
        if (!temp_->Close())
            throw IoError(IoError::Operation::Write, path, errno);
    }

    void Rename()
    {
        if (::rename(temp_->path().c_str(), file_.c_str()) != 0)
            throw IoError(IoError::Operation::Rename, path_, errno);
        temp_->Kept();
        renamed_ = true;
    }
    void Sync() const { SyncFolder(FolderOf(file_), path_); }
    // Takes back a rename when a later file of the same batch failed: a
    // file the batch created goes again; a file it replaced stays replaced,
    // complete.
    void Undo() const
    {
        if (renamed_ && !existed_)
            ::unlink(file_.c_str());
    }

private:
    std::string path_;
    std::string file_;
    bool existed_ = false;
    bool renamed_ = false;
    std::unique_ptr<Temporary> temp_;
};

// A file that stands and that the user may not write is refused as a
// shell's redirection refuses it ("Permission denied"), although the folder
// would let a rename replace it: its mode says it is not to change.
void CheckWritable(const std::string& path, const Target& target)
{
    if (target.exists && ::faccessat(AT_FDCWD, target.file.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        throw IoError(IoError::Operation::Open, path, EACCES);
}

// Resolves every link of a path that may not exist yet: the real path of
// what exists, else the real folder and the name, a dangling link at the
// end followed to where it points.
std::string ResolvedPath(std::string path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved))
        return resolved;
    for (int hop = 0; hop < 40; ++hop) {
        const std::string next = LinkText(path);
        if (next.empty())
            break;
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!::realpath(FolderOf(path).c_str(), resolved))
        return path;
    return std::string(resolved) + (std::strcmp(resolved, "/") == 0 ? "" : "/") + name;
}

} // namespace

void SetTemporaryCreatedHook(void (*hook)(const char* temporary)) { gTemporaryCreatedHook = hook; }

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    const bool firstThere = ::stat(a.c_str(), &first) == 0;
    const bool secondThere = ::stat(b.c_str(), &second) == 0;
    if (firstThere && secondThere)
        return S_ISREG(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstThere != secondThere)
        return false;
    return ResolvedPath(a) == ResolvedPath(b);
}

void ReplaceByRename(const std::string& path, const std::string& bytes)
{
    struct stat info {};
    const bool regular = ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    const SaveSignals signals;
    PreparedReplace replace(path, {path, false, regular, regular ? info.st_mode : 0}, bytes);
    replace.Rename();
    replace.Sync();
}

void FileBatch::Add(std::string path, std::string bytes) { files_.push_back({std::move(path), std::move(bytes)}); }

void FileBatch::Commit()
{
    std::vector<std::pair<std::string, Target>> targets;
    for (const auto& [path, bytes] : files_) {
        Target target = TargetOf(path);
        if (!target.direct)
            CheckWritable(path, target);
        targets.emplace_back(path, std::move(target));
    }
    const SaveSignals signals;
    // Every regular file complete in its temporary first; then what goes
    // into a device or a pipe, which cannot be taken back; the renames last,
    // so a failure before them leaves no file of the batch behind.
    std::vector<std::unique_ptr<PreparedReplace>> replaces;
    for (std::size_t k = 0; k < files_.size(); ++k)
        if (!targets[k].second.direct)
            replaces.push_back(std::make_unique<PreparedReplace>(files_[k].first, targets[k].second, files_[k].second));
    for (std::size_t k = 0; k < files_.size(); ++k)
        if (targets[k].second.direct)
            WriteDirectly(targets[k].second.file, files_[k].second);
    for (std::size_t k = 0; k < replaces.size(); ++k) {
        try {
            replaces[k]->Rename();
        } catch (const IoError&) {
            for (std::size_t done = 0; done < k; ++done)
                replaces[done]->Undo();
            throw;
        }
    }
    for (const auto& replace : replaces)
        replace->Sync();
    files_.clear();
}

void WriteFileReplacing(const std::string& path, const std::string& bytes)
{
    FileBatch batch;
    batch.Add(path, bytes);
    batch.Commit();
}

std::string TextFileBytes(const std::vector<std::string>& lines)
{
    // Windows-1252 while it holds every character; else the whole file is
    // UTF-8 after a byte-order mark, by which editors and spreadsheets know
    // it, rather than a file where 日本 and 中国 are both "??".
    const bool fits = std::all_of(lines.begin(), lines.end(), [](const std::string& line) { return FitsCp1252(line); });
    std::string bytes = fits ? "" : "\xEF\xBB\xBF";
    for (const auto& line : lines) {
        bytes += fits ? Utf8ToCp1252(line) : line;
        bytes += "\r\n";
    }
    return bytes;
}

void WriteTextFile(const std::string& path, const std::vector<std::string>& lines)
{
    WriteFileReplacing(path, TextFileBytes(lines));
}

} // namespace ls
