// What every command shares: standard output, the files it writes, signals
// and limits that end a write.

#include "../command_line.h"
#include "../temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string kTable = TestData("table/worked-example.asc");

TEST(StandardOutput, AFailedWriteSaysWhyAndExitsOne)
{
    const std::vector<std::vector<std::string>> commands = {
        {"exact", "c"},
        {"analyse", kTable, "--test", "anova"},
        {"analyse", kTable, "--test", "m", "--format", "json"},
        {"design", "--size", "4", "--seed", "7"},
        {"convert", kTable, "-"},
        {"power", "--trials", "1"},
        {"--help"},
        {"--version"},
    };
    for (const auto& args : commands) {
        const CommandOutcome r = RunCliProcess(args, {}, "/dev/full");
        EXPECT_EQ(r.exitCode, 1) << args.front();
        EXPECT_EQ(r.err, "latinsquare-cli: standard output: No space left on device\n") << args.front();
    }
}

TEST(OutputOption, DevicesAndStandardOutputAreWrittenInto)
{
    TempDir dir;
    // /dev/stdout, reached through a link of the test's own: the output lands
    // in the file the shell opened for standard output.
    const std::string link = dir.Path("stdout.txt");
    fs::create_symlink("/dev/stdout", link);
    CommandOutcome r = RunCliProcess({"exact", "c", "--output", link});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 48), "Distribuci\xF3n exacta de C para cuadrados de 3x3\r\n");
    EXPECT_TRUE(fs::is_symlink(link));

    const std::string fifo = dir.Path("pipe.asc");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string copy = dir.Path("copy.asc");
    const pid_t reader = ::fork();
    if (reader == 0) {
        const std::string command = "timeout 20 cat " + ShellQuoted(fifo) + " > " + ShellQuoted(copy);
        ::_exit(std::system(command.c_str()) == 0 ? 0 : 1);
    }
    r = RunCliProcess({"convert", kTable, fifo});
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(copy).substr(0, 30), "Exported by NTabED component: ");
    struct stat info {};
    ::lstat(fifo.c_str(), &info);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The tool in a child process whose files may not grow beyond `limit` bytes,
// its standard output into the file `out` when one is named.
CommandOutcome RunUnderFileSizeLimit(const std::vector<std::string>& args, rlim_t limit, const std::string& out = {})
{
    TempDir scratch;
    const std::string err = scratch.Path("err");
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        if (!out.empty())
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::vector<char*> argv{const_cast<char*>(LATINSQUARE_CLI)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(LATINSQUARE_CLI, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    CommandOutcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    outcome.err = ReadBytes(err);
    return outcome;
}

TEST(OutputOption, AFileSizeLimitIsAWriteErrorThatKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.Write("c.txt", "the old table\r\n");
    const CommandOutcome r = RunUnderFileSizeLimit({"exact", "c", "--output", path}, 1000);
    EXPECT_EQ(r.exitCode, 1); // not ended by SIGXFSZ
    EXPECT_EQ(r.err, "latinsquare-cli: " + path + ": File too large\n");
    EXPECT_EQ(ReadBytes(path), "the old table\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Folder()))
        ++entries;
    EXPECT_EQ(entries, 1); // no temporary left
}

// Standard output into a file that reaches the limit fails as --output does,
// with the system's reason, instead of ending the tool by SIGXFSZ.
TEST(StandardOutput, AFileSizeLimitIsAWriteError)
{
    TempDir dir;
    const CommandOutcome r = RunUnderFileSizeLimit({"exact", "c"}, 1000, dir.Path("out.txt"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "latinsquare-cli: standard output: File too large\n");
}

} // namespace

namespace {

// --output naming the tool's own standard output (or error) writes through
// that descriptor: a log it is appended to keeps its old lines.
TEST(OutputOption, TheToolsOwnStandardStreamsAreAppendedToNotTruncated)
{
    TempDir dir;
    const std::string expected = RunCliProcess({"exact", "c", "--output", dir.Path("table.txt")}).err.empty()
                                     ? ReadBytes(dir.Path("table.txt"))
                                     : "";
    ASSERT_FALSE(expected.empty());
    const struct {
        const char* output;
        const char* redirect;
    } cases[] = {
        {"/dev/stdout", ">>"},
        {"/dev/stderr", "2>>"},
        {"/proc/self/fd/1", ">>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string log = dir.Write("log.txt", "an old line\n");
        const std::string command = ShellQuoted(LATINSQUARE_CLI) + " exact c --output " + c.output + " " +
                                    c.redirect + ShellQuoted(log);
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ReadBytes(log), "an old line\n" + expected);
    }
}

// After the rename the folder is synced, so a save reported done survives a
// crash: strace shows an fsync of the folder after the rename.
TEST(OutputOption, TheFolderIsSyncedAfterTheRename)
{
    if (std::system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    TempDir dir;
    const std::string trace = dir.Path("trace");
    // The leak checker of a sanitizer build cannot run under ptrace.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                "strace -f -qq -e trace=openat,rename,fsync -o " + ShellQuoted(trace) + " " +
                                ShellQuoted(LATINSQUARE_CLI) + " exact c --output " +
                                ShellQuoted(dir.Path("table.txt"));
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string calls = ReadBytes(trace);
    const auto renamed = calls.find("rename(");
    ASSERT_NE(renamed, std::string::npos) << calls;
    // The folder opened after the rename, then synced.
    const std::string folder = "openat(AT_FDCWD, \"" + dir.Folder().string() + "\", O_RDONLY|O_CLOEXEC|O_DIRECTORY";
    const auto opened = calls.find(folder, renamed);
    ASSERT_NE(opened, std::string::npos) << calls;
    const auto line = calls.find('\n', opened);
    const std::string fd = calls.substr(calls.rfind("= ", line) + 2, line - calls.rfind("= ", line) - 2);
    EXPECT_NE(calls.find("fsync(" + fd + ")", opened), std::string::npos) << calls;
}

} // namespace
