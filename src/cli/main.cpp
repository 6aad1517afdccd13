#include "cli/cli.h"
#include "cli/standard_output.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Static, so that what is buffered still goes out when a fatal error
    // ends the program through exit().
    static ls::cli::StandardOutput buffer(STDOUT_FILENO);
    static std::ostream out(&buffer);
    return ls::cli::Run(args, out, std::cerr);
}
