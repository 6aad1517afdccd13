#include "cli/cli.h"
#include "cli/standard_output.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A write past the file size limit then fails with EFBIG, which standard
    // output reports like any failed write ("File too large"), as --output
    // does, instead of the signal ending the tool without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    // Static, so that what is buffered still goes out when a fatal error
    // ends the program through exit().
    static ls::cli::StandardOutput buffer(STDOUT_FILENO);
    static std::ostream out(&buffer);
    return ls::cli::Run(args, out, std::cerr, isatty(STDERR_FILENO) == 1);
}
