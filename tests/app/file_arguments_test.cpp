/*
 * Checks which command line words are rewritten so that Qt takes them as files and not as its own
 * options. Each case gives the full argument list and the list expected back, the program name
 * first.
 */
#include "app/file_arguments.h"

#include "../temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Files named like Qt's options reach the program as files; Qt's options
// that name no file stay options.
TEST(FileArguments, FilesNamedLikeQtOptionsAreKeptFromQt)
{
    TempDir dir;
    dir.Write("-platform", "x");
    dir.Write("-style", "x");
    dir.Write("plain.asc", "x");
    const std::filesystem::path before = std::filesystem::current_path();
    // The cases use bare names, so the folder holding the files must be the current one. That
    // setting belongs to the whole process, hence the restore at the end.
    std::filesystem::current_path(dir.Folder());
    using Words = std::vector<std::string>;
    // "-platform" exists here and gains "./", while "-reverse" has no file and stays an option.
    // After the first "--", which is dropped, every word counts as a file, so a second "--"
    // becomes "./--".
    const struct {
        Words args;
        Words kept;
    } cases[] = {
        {{"latinsquare", "-platform"}, {"latinsquare", "./-platform"}},
        {{"latinsquare", "-platform", "offscreen"}, {"latinsquare", "./-platform", "offscreen"}},
        {{"latinsquare", "-reverse", "plain.asc"}, {"latinsquare", "-reverse", "plain.asc"}},
        {{"latinsquare", "--", "-reverse", "-style"}, {"latinsquare", "./-reverse", "./-style"}},
        {{"latinsquare", "-style", "--", "--"}, {"latinsquare", "./-style", "./--"}},
        {{"latinsquare", "/abs/-x"}, {"latinsquare", "/abs/-x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ls::app::ProtectFileArguments(c.args), c.kept) << c.args[1];
    std::filesystem::current_path(before);
}

} // namespace
