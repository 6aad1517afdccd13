#pragma once

#include "cli/cli.h"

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

} // namespace ls::cli::testing
