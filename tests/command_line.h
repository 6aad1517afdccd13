#pragma once

// Runs the command-line tool as a separate process, so each run starts with
// fresh generators and its own environment.

#include "temp_dir.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

struct CommandOutcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuoted(const std::string& word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `program` (the tool, or a copy of it); `environment` holds
// "NAME=value" to set and "-NAME" to remove. Standard output goes to
// `standardOutput` when given (then `out` stays empty).
inline CommandOutcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                                 const std::vector<std::string>& environment = {},
                                 const std::string& standardOutput = {})
{
    TempDir scratch;
    // env takes its removals before its settings.
    std::string removals;
    std::string settings;
    for (const std::string& setting : environment) {
        if (setting.rfind('-', 0) == 0)
            removals += " -u " + ShellQuoted(setting.substr(1));
        else
            settings += " " + ShellQuoted(setting);
    }
    std::string command = "env" + removals + settings;
    command += " " + ShellQuoted(program);
    for (const std::string& arg : args)
        command += " " + ShellQuoted(arg);
    command += " >" + ShellQuoted(standardOutput.empty() ? scratch.Path("out") : standardOutput) + " 2>" +
               ShellQuoted(scratch.Path("err"));
    const int status = std::system(command.c_str());
    CommandOutcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadBytes(scratch.Path("out"));
    outcome.err = ReadBytes(scratch.Path("err"));
    return outcome;
}

inline CommandOutcome RunCliProcess(const std::vector<std::string>& args,
                                    const std::vector<std::string>& environment = {},
                                    const std::string& standardOutput = {})
{
    return RunProgram(LATINSQUARE_CLI, args, environment, standardOutput);
}
