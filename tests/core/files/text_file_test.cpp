#include "core/files/io_error.h"
#include "core/files/text_file.h"

#include "../../temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The temporaries a save left anywhere below `folder`.
int Temporaries(const fs::path& folder)
{
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        count += entry.path().filename().string().rfind(".latinsquare-", 0) == 0;
    return count;
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
}

// Everything a reader of the pipe gets while `write` runs. A second name of
// the pipe lets the test open it for writing afterwards, so the reader ends
// even if the save replaced the pipe instead of writing into it.
std::string ReadWhileWriting(const std::string& pipe, const std::function<void()>& write)
{
    const std::string keep = pipe + ".keep";
    ::link(pipe.c_str(), keep.c_str());
    auto reader = std::async(std::launch::async, [&pipe] { return ReadBytes(pipe); });
    write();
    const int unblock = ::open(keep.c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0)
        ::close(unblock);
    ::unlink(keep.c_str());
    return reader.get();
}

int FailureOf(const std::string& path, const std::string& bytes)
{
    try {
        ls::WriteFileReplacing(path, bytes);
    } catch (const ls::IoError& error) {
        return error.error();
    }
    return 0;
}

TEST(WriteFileReplacing, RegularFilesKeepTheirPermissionBitsOnly)
{
    TempDir dir;
    const std::string path = dir.Write("t.asc", "old");
    ASSERT_EQ(::chmod(path.c_str(), 06750 | S_ISVTX), 0);
    ls::WriteFileReplacing(path, "new");
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(ModeOf(path), S_IFREG | 0750);

    // A new file gets the usual bits.
    const mode_t mask = ::umask(022);
    ls::WriteFileReplacing(dir.Path("new.asc"), "x");
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir.Path("new.asc")), S_IFREG | 0644);
    EXPECT_EQ(Temporaries(dir.Folder()), 0);
}

TEST(WriteFileReplacing, LinkToARegularFileUpdatesThatFileInItsFolder)
{
    TempDir dir;
    fs::create_directories(dir.Path("shared"));
    fs::create_directories(dir.Path("home/sub"));
    const std::string file = dir.Write("home/sub/real.asc", "old");
    ASSERT_EQ(::chmod(file.c_str(), 04640), 0);
    const std::string absolute = dir.Path("shared/absolute.asc");
    const std::string relative = dir.Path("home/relative.asc");
    fs::create_symlink(file, absolute);
    fs::create_symlink("sub/real.asc", relative);
    static std::string temporary;
    ls::SetTemporaryCreatedHook([](const char* path) { temporary = path; });

    for (const std::string& link : {absolute, relative}) {
        ls::WriteFileReplacing(link, "through " + link);
        EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(file).parent_path()) << link;
        EXPECT_TRUE(S_ISLNK(ModeOf(link))) << link;
        EXPECT_EQ(ReadBytes(file), "through " + link);
        EXPECT_EQ(ModeOf(file), S_IFREG | 0640) << link; // the linked file's bits, without set-user-ID
    }
    ls::SetTemporaryCreatedHook(nullptr);
    EXPECT_EQ(Temporaries(dir.Folder()), 0);
}

TEST(WriteFileReplacing, DevicesAndPipesAreWrittenIntoNeverReplaced)
{
    TempDir dir;
    const std::string fifo = dir.Path("pipe.asc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoLink = dir.Path("pipe-link.asc");
    fs::create_symlink(fifo, fifoLink);
    for (const std::string& path : {fifo, fifoLink}) {
        EXPECT_EQ(ReadWhileWriting(fifo, [&] { ls::WriteFileReplacing(path, "to the pipe"); }), "to the pipe");
        EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    }
    EXPECT_TRUE(S_ISLNK(ModeOf(fifoLink)));

    // A null device of its own, so that a fault replaces nothing of the system's.
    const std::string null = dir.Path("null");
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        const std::string nullLink = dir.Path("null-link.asc");
        fs::create_symlink(null, nullLink);
        ls::WriteFileReplacing(null, "gone");
        ls::WriteFileReplacing(nullLink, "gone");
        EXPECT_TRUE(S_ISCHR(ModeOf(null)));
        EXPECT_TRUE(S_ISLNK(ModeOf(nullLink)));
    }

    // A link into /proc names a file a process holds open, as /dev/stdout
    // does: that file takes the bytes, and stays the file the process holds.
    const std::string held = dir.Write("held.txt", "old");
    const int fd = ::open(held.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    struct stat before {};
    ::fstat(fd, &before);
    const std::string procLink = dir.Path("stdout-like");
    fs::create_symlink("/proc/self/fd/" + std::to_string(fd), procLink);
    ls::WriteFileReplacing(procLink, "through the open file");
    struct stat after {};
    ::stat(held.c_str(), &after);
    ::close(fd);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadBytes(held), "through the open file");
    EXPECT_TRUE(S_ISLNK(ModeOf(procLink)));
    EXPECT_EQ(Temporaries(dir.Folder()), 0);
}

TEST(WriteFileReplacing, OtherTargetsAreRefusedAndLeftAlone)
{
    TempDir dir;
    fs::create_directories(dir.Path("folder"));
    fs::create_symlink(dir.Path("folder"), dir.Path("folder-link.asc"));
    fs::create_symlink(dir.Path("missing/x.asc"), dir.Path("dangling-in-missing.asc"));
    fs::create_symlink(dir.Path("absent.asc"), dir.Path("dangling.asc"));
    fs::create_symlink(dir.Path("loop-b.asc"), dir.Path("loop-a.asc"));
    fs::create_symlink(dir.Path("loop-a.asc"), dir.Path("loop-b.asc"));
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"folder", EISDIR},
        {"folder-link.asc", EISDIR},
        {"dangling.asc", ENOENT}, // no file is created where a link points
        {"dangling-in-missing.asc", ENOENT},
        {"loop-a.asc", ELOOP},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureOf(dir.Path(c.name), "x"), c.error) << c.name;
    EXPECT_FALSE(fs::exists(dir.Path("absent.asc")));
    EXPECT_TRUE(fs::is_empty(dir.Path("folder")));
    EXPECT_TRUE(fs::is_symlink(dir.Path("dangling.asc")));
    EXPECT_EQ(Temporaries(dir.Folder()), 0);
}

// A save in a child process, stopped once its temporary exists.
struct ChildSave {
    std::string temporary;
    int status = 0;
};

int gReportPipe = -1;
int gResumePipe = -1;

// Tells the parent where the temporary is, then waits for a byte (or a
// signal) before the save goes on.
void ReportAndWait(const char* temporary)
{
    const std::string line = std::string(temporary) + '\n';
    if (::write(gReportPipe, line.data(), line.size()) < 0)
        ::_exit(2);
    char c = 0;
    while (::read(gResumePipe, &c, 1) < 0 && errno == EINTR) {
    }
}

// Forks a child that ignores `ignored` (when not 0, as under nohup) and
// saves "new" to `path`; once the temporary exists, `act` gets the child and
// the pipe that lets its save go on. A child whose save ends exits with 3.
ChildSave SaveInChild(const std::string& path, int ignored, const std::function<void(pid_t, int)>& act)
{
    int report[2], resume[2];
    if (::pipe(report) != 0 || ::pipe(resume) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        gReportPipe = report[1];
        gResumePipe = resume[0];
        if (ignored != 0)
            std::signal(ignored, SIG_IGN);
        ls::SetTemporaryCreatedHook(ReportAndWait);
        try {
            ls::WriteFileReplacing(path, "new");
        } catch (...) {
        }
        ::_exit(3);
    }
    // The parent keeps its own reading end of `resume` until the end, so a
    // write after the child died fails instead of raising SIGPIPE here.
    ::close(report[1]);
    ChildSave save;
    char c = 0;
    while (::read(report[0], &c, 1) == 1 && c != '\n')
        save.temporary += c;
    EXPECT_TRUE(fs::exists(save.temporary)) << "the child stopped before its temporary existed";
    act(child, resume[1]);
    ::waitpid(child, &save.status, 0);
    for (const int fd : {report[0], resume[0], resume[1]})
        ::close(fd);
    return save;
}

TEST(WriteFileReplacing, SignalsThatEndASaveRemoveItsTemporary)
{
    TempDir dir;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string path = dir.Write("t.asc", "old");
        const ChildSave save = SaveInChild(path, 0, [signal](pid_t child, int) { ::kill(child, signal); });
        ASSERT_TRUE(WIFSIGNALED(save.status)) << strsignal(signal);
        EXPECT_EQ(WTERMSIG(save.status), signal);
        EXPECT_FALSE(save.temporary.empty());
        EXPECT_EQ(Temporaries(dir.Folder()), 0) << strsignal(signal);
        EXPECT_EQ(ReadBytes(path), "old");
    }
    // A signal the program ignores stays ignored during a save. The signal is
    // pending before the byte arrives, so it comes first.
    const std::string path = dir.Write("t.asc", "old");
    const ChildSave save = SaveInChild(path, SIGHUP, [](pid_t child, int resume) {
        ::kill(child, SIGHUP);
        EXPECT_EQ(::write(resume, "x", 1), 1);
    });
    ASSERT_TRUE(WIFEXITED(save.status));
    EXPECT_EQ(WEXITSTATUS(save.status), 3);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(Temporaries(dir.Folder()), 0);

    // Once the save is over the process is as it was.
    struct sigaction action {};
    ls::WriteFileReplacing(dir.Path("t.asc"), "new");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGXFSZ}) {
        ::sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << strsignal(signal);
    }
}

} // namespace

namespace {

// A link in a sticky folder that everyone may write to is followed only when
// the user or the folder's owner owns it, whatever the kernel's own
// protected_symlinks says. Links owned by another user need root to make.
TEST(WriteFileReplacing, LinksPlantedInAStickyFolderByAnotherUserAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a link owned by another user needs root";
    constexpr uid_t kStranger = 54321;
    TempDir dir;
    const std::string victim = dir.Write("notes.txt", "the victim's notes");
    const struct {
        const char* folder;
        mode_t mode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool refused;
    } cases[] = {
        {"tmp", 01777, 0, kStranger, true},             // /tmp, a stranger's link
        {"tmp-own", 01777, 0, 0, false},                // the user's own link
        {"tmp-stranger", 01777, kStranger, kStranger, false}, // the folder's owner's link
        {"not-sticky", 0777, 0, kStranger, false},
        {"not-world", 01770, 0, kStranger, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = dir.Path(c.folder);
        fs::create_directories(folder);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        const std::string link = folder + "/plan.csv";
        fs::create_symlink(victim, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
        ASSERT_EQ(FailureOf(link, "the plan"), c.refused ? EACCES : 0);
        EXPECT_EQ(ReadBytes(victim), c.refused ? "the victim's notes" : "the plan");
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        ls::WriteFileReplacing(victim, "the victim's notes");
    }
    // Every link on the way counts: the user's own link to a stranger's.
    const std::string tmp = dir.Path("tmp");
    ASSERT_EQ(::chmod(tmp.c_str(), 01777), 0);
    const std::string own = dir.Path("own-link.csv");
    fs::create_symlink(tmp + "/plan.csv", own);
    EXPECT_EQ(FailureOf(own, "the plan"), EACCES);
    EXPECT_EQ(ReadBytes(victim), "the victim's notes");
    EXPECT_EQ(Temporaries(dir.Folder()), 0);
}

// The replace only renames a new file into place: whatever stands at the
// path (a pipe without a reader, a link) is replaced, never opened or
// followed.
// The files of one run go out together: a failure at any of them, before
// the renames, leaves none written and no temporary behind.
TEST(FileBatch, AFailureAnywhereWritesNoneOfTheFiles)
{
    TempDir dir;
    const std::string kept = dir.Write("kept.txt", "old");
    const struct {
        const char* failing; // the file that cannot be written
        int error;
    } cases[] = {
        {"missing/x.txt", ENOENT},
        {"/dev/full", ENOSPC},
        {"folder", EISDIR},
    };
    fs::create_directory(dir.Path("folder"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        ls::FileBatch batch;
        batch.Add(dir.Path("new.txt"), "new");
        batch.Add(kept, "replaced");
        batch.Add(c.failing[0] == '/' ? c.failing : dir.Path(c.failing), "x");
        try {
            batch.Commit();
            ADD_FAILURE() << "committed";
        } catch (const ls::IoError& error) {
            EXPECT_EQ(error.error(), c.error);
        }
        EXPECT_FALSE(fs::exists(dir.Path("new.txt")));
        EXPECT_EQ(ReadBytes(kept), "old");
        EXPECT_EQ(Temporaries(dir.Folder()), 0);
    }
    ls::FileBatch batch;
    batch.Add(dir.Path("new.txt"), "new");
    batch.Add(kept, "replaced");
    batch.Commit();
    EXPECT_EQ(ReadBytes(dir.Path("new.txt")), "new");
    EXPECT_EQ(ReadBytes(kept), "replaced");
    EXPECT_TRUE(batch.Empty());
}

TEST(SameFile, SameInodeOrSamePathOnceLinksAreResolved)
{
    TempDir dir;
    const std::string file = dir.Write("data.csv", "x");
    dir.Write("copy.csv", "x");
    ASSERT_EQ(::link(file.c_str(), dir.Path("hard.csv").c_str()), 0);
    fs::create_symlink(file, dir.Path("soft.csv"));
    fs::create_symlink(dir.Path("absent.csv"), dir.Path("dangling.csv"));
    fs::create_directory(dir.Path("sub"));
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {file, file, true},
        {file, dir.Path("hard.csv"), true},
        {file, dir.Path("soft.csv"), true},
        {file, dir.Path("sub/../data.csv"), true},
        {file, dir.Path("copy.csv"), false},
        {dir.Path("absent.csv"), dir.Path("sub/../absent.csv"), true},
        {dir.Path("absent.csv"), dir.Path("dangling.csv"), true},
        {dir.Path("absent.csv"), dir.Path("other.csv"), false},
        {file, dir.Path("absent.csv"), false},
        {"/dev/null", "/dev/null", false}, // a device is no file an output destroys
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ls::SameFile(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(ls::SameFile(c.b, c.a), c.same) << c.b << " " << c.a;
    }
}

TEST(ReplaceByRename, ReplacesWhateverStandsThereWithoutOpeningIt)
{
    TempDir dir;
    const std::string elsewhere = dir.Write("elsewhere.txt", "untouched");
    const std::string pipe = dir.Path("pipe.bin");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string link = dir.Path("link.bin");
    fs::create_symlink(elsewhere, link);
    const std::string file = dir.Write("file.bin", "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    for (const std::string& path : {pipe, link, file, dir.Path("new.bin")}) {
        ls::ReplaceByRename(path, "cache bytes");
        EXPECT_TRUE(S_ISREG(ModeOf(path))) << path;
        EXPECT_EQ(ReadBytes(path), "cache bytes") << path;
    }
    EXPECT_EQ(ModeOf(file), S_IFREG | 0640);
    EXPECT_EQ(ReadBytes(elsewhere), "untouched");
    EXPECT_EQ(Temporaries(dir.Folder()), 0);
}

} // namespace
