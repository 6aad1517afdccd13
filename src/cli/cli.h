#pragma once

#include "core/text/language.h"

#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ls {
class FileBatch;
}

namespace ls::cli {

enum ExitCode : int {
    kExitOk = 0,
    kExitIo = 1,
    kExitUsage = 2,
    kExitRefused = 3,
};

// A usage error: the message is printed, then the usage text, exit 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A part of the program that failed on its own (a module that cannot be
// loaded): the message is printed, exit 1.
struct ProgramError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The words after the command: positional arguments and options, each an
// option name after two dashes, with its value where it takes one.
class Arguments {
public:
    // `valued` lists the options that take a value, `flags` those that do
    // not, `repeatable` the valued options that may be given more than once.
    Arguments(const std::vector<std::string>& words, const std::vector<std::string>& valued,
              const std::vector<std::string>& flags = {}, const std::vector<std::string>& repeatable = {});

    const std::vector<std::string>& Positional() const { return positional_; }
    std::optional<std::string> Option(const std::string& name) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> Repeated(const std::string& name) const;
    bool Flag(const std::string& name) const;

    // Parsed option values; throw UsageError when malformed or out of [low, high].
    int IntOption(const std::string& name, int fallback, int low, int high) const;
    // Strictly between low and high.
    double OpenRangeOption(const std::string& name, double fallback, double low, double high) const;

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;
    std::vector<std::pair<std::string, std::string>> repeated_;
    std::vector<std::string> flags_;
};

struct Context {
    std::ostream& out;
    std::ostream& err;
    char decimalSeparator;
    // When set, every warning printed is also kept here (for --format json).
    std::vector<std::string>* warnings = nullptr;
    // Standard error is a terminal: a long computation may show its progress.
    bool errIsTerminal = false;
    // The files the command writes, kept until it has ended well: Run
    // writes them all together then (FileBatch), so a run that fails leaves
    // none of them behind.
    FileBatch* files = nullptr;
    // The sheet of a workbook to read (--sheet); the first when empty.
    std::string sheet;
    // --language: the reports', the readers' and the help's language. The
    // tool's own diagnostics are the same in both.
    Language language = Language::Spanish;
};

// Adds a file to the run's output (Context::files): written by Run, once
// the command has ended with exit 0 and standard output has taken all.
void KeepFile(const Context& context, const std::string& path, std::string bytes);

// Refuses (UsageError, exit 2) an output that is the same file as one of
// the inputs, or as another output: writing it would destroy the data the
// run reads, or one output would overwrite the other. Each output is named
// by its option ("--output", "OUT").
struct NamedPath {
    std::string role;
    std::string path;
};
void RefuseSameFiles(const std::vector<NamedPath>& inputs, const std::vector<NamedPath>& outputs);

// Writes report lines to standard output (UTF-8, LF) or, with --output, to a
// Windows-1252 file with CR LF line ends (UTF-8 after a byte-order mark when
// Windows-1252 cannot hold them), kept for the end of the run (KeepFile). Returns the exit code; a failure of
// standard output is reported by Run once the command ends.
int EmitLines(const Context& context, const std::vector<std::string>& lines,
              const std::optional<std::string>& output);

// Whether a file name ends in `extension` (lower case, ".png"), whatever the
// case of the name's ASCII letters.
bool HasExtension(const std::string& path, const char* extension);

// Prints "latinsquare-cli: <message>" on standard error.
void Complain(const Context& context, const std::string& message);
// Prints "latinsquare-cli: warning: <message>" and keeps the message.
void Warn(const Context& context, const std::string& message);
// A piece of the input as the messages quote it: in single quotes, at most
// 60 characters, control characters as '?'.
std::string Quote(std::string_view input);

// Runs the whole program; main() only forwards to it. When `out` is a
// StandardOutput, a failed write is reported with its system reason.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool errIsTerminal = false);

// The commands, each in its own file.
int Analyse(const Arguments& args, const Context& context);
int Exact(const Arguments& args, const Context& context);
int Power(const Arguments& args, const Context& context);
int Convert(const Arguments& args, const Context& context);
int Design(const Arguments& args, const Context& context);
int Plan(const Arguments& args, const Context& context);

// The synopsis and what the commands do, as --help prints them in the
// language. A usage error follows its message (the tool's diagnostics are
// English in both languages) with the English text.
std::string UsageText(Language language = Language::English);


} // namespace ls::cli
