#include "cli/cli.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return ls::cli::Run(args, std::cout, std::cerr);
}
