#pragma once

#include "../temp_dir.h"
#include "cli/cli.h"
#include "core/exact/exact_cache.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ls::cli::testing {

// What one in-process run of the command-line tool produced.
struct CliOutcome {
    int code;
    std::string out;
    std::vector<std::string> lines; // `out` split at its line ends
    std::string err;
};

inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

inline CliOutcome RunCli(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int code = Run(args, out, err);
    return {code, out.str(), SplitLines(out.str()), err.str()};
}

// The user's cache folder pointed at a scratch folder for one test, so no
// test reads or writes the real one.
class ScratchCache {
public:
    ScratchCache()
    {
        if (const char* saved = std::getenv("XDG_CACHE_HOME"))
            saved_ = saved;
        ::setenv("XDG_CACHE_HOME", folder_.Folder().c_str(), 1);
    }
    ~ScratchCache()
    {
        if (saved_)
            ::setenv("XDG_CACHE_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }
    ScratchCache(const ScratchCache&) = delete;
    ScratchCache& operator=(const ScratchCache&) = delete;

    // The program's own folder inside XDG_CACHE_HOME.
    std::string CacheFolder() const { return folder_.Path("latinsquare"); }
    // A made-up but sound cache of the 4 x 4 tables.
    void Holds(const ExactTablesFour& tables) const
    {
        std::filesystem::create_directories(CacheFolder());
        std::ofstream(ExactCachePath(CacheFolder()), std::ios::binary) << ExactCacheBytes(tables);
    }
    const TempDir& Folder() const { return folder_; }

private:
    TempDir folder_;
    std::optional<std::string> saved_;
};

} // namespace ls::cli::testing
