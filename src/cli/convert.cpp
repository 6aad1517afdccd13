#include "cli/cli.h"
#include "cli/table_input.h"

#include "core/codepage.h"
#include "core/csv.h"
#include "core/input_file.h"
#include "core/table.h"
#include "core/text_file.h"

#include <climits>

namespace ls::cli {

namespace {

enum class Format { Asc, Csv, StandardOutput };

bool EndsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    if (text.size() < tail.size())
        return false;
    for (std::size_t k = 0; k < tail.size(); ++k) {
        char c = text[text.size() - tail.size() + k];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[k])
            return false;
    }
    return true;
}

Format FormatOf(const std::string& path, const char* role)
{
    if (EndsWith(path, ".asc"))
        return Format::Asc;
    if (EndsWith(path, ".csv"))
        return Format::Csv;
    throw UsageError(std::string(role) + " '" + path + "' must end in .asc or .csv");
}

// A CSV file larger than this is no table of at most 1000 x 1000 cells.
constexpr std::size_t kMaxCsvBytes = 64 * 1024 * 1024;

// The line, counted as the CSV reader counts them, of the first byte after `bytes`.
int LineAfter(const std::string& bytes)
{
    long long line = 1;
    for (std::size_t k = 0; k < bytes.size(); ++k)
        line += bytes[k] == '\n' || (bytes[k] == '\r' && (k + 1 == bytes.size() || bytes[k + 1] != '\n'));
    return line > INT_MAX ? INT_MAX : static_cast<int>(line);
}

// Standard output carries UTF-8 text with LF line ends.
std::string TerminalText(const std::string& fileText)
{
    const std::string utf8 = Cp1252ToUtf8(fileText);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t k = 0; k < utf8.size(); ++k)
        if (!(utf8[k] == '\r' && k + 1 < utf8.size() && utf8[k + 1] == '\n'))
            out += utf8[k];
    return out;
}

} // namespace

int Convert(const Arguments& args, const Context& context)
{
    if (args.Positional().size() != 2)
        throw UsageError("convert takes two files, IN and OUT");
    const std::string& in = args.Positional()[0];
    const std::string& out = args.Positional()[1];
    const Format inFormat = FormatOf(in, "IN");
    const Format outFormat = out == "-" ? Format::StandardOutput : FormatOf(out, "OUT");

    NumericTable table;
    if (inFormat == Format::Asc) {
        if (const int code = LoadTableForCli(in, context, table); code != kExitOk)
            return code;
    } else {
        std::string bytes;
        switch (ReadWholeFile(in, kMaxCsvBytes, bytes)) {
        case WholeFile::Read:
            break;
        case WholeFile::TooLarge:
            Complain(context, in + ": line " + std::to_string(LineAfter(bytes)) + ": the file is over 64 MiB");
            return kExitRefused;
        case WholeFile::NotRegular:
            Complain(context, in + ": not a regular file");
            return kExitRefused;
        }
        if (const auto error = ReadCsvTable(bytes, table)) {
            Complain(context, in + ": line " + std::to_string(error->line) + ": " + error->message);
            return kExitRefused;
        }
    }

    switch (outFormat) {
    case Format::Asc:
        SaveTable(table, out);
        break;
    case Format::Csv:
        WriteFileReplacing(out, TableCsvText(table));
        break;
    case Format::StandardOutput:
        context.out << TerminalText(TableFileText(table, out));
        break;
    }
    return kExitOk;
}

} // namespace ls::cli
