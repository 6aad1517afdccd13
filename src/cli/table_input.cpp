/*
 * Reads the tool's input tables and turns what goes wrong into a message and an exit code. A
 * numeric table goes through LoadTableForCli, which accepts a partial read with a warning. Long
 * tables go through ReadLongCsvForCli, which takes either the workbook reader or the CSV steps,
 * first the bytes and then the parsing; those steps can also be called on their own. CSV content
 * errors end in RefuseCsv, so they all name the file and the line.
 */
#include "cli/table_input.h"

#include "workbook/workbook.h"

#include "core/files/csv.h"
#include "core/files/input_file.h"
#include "core/files/io_error.h"
#include "core/text/catalogue.h"

#include <cstring>

namespace ls::cli {


std::string DescribeLoadStop(const LoadResult& result)
{
    const LoadStop& stop = result.stop;
    // Tested before the position, which has no part in this message.
    if (result.code == kBadFirstLine)
        return "there was no memory for the table";
    std::string where;
    if (stop.row == 0)
        where = "column name " + std::to_string(stop.column);
    else if (stop.column == 0)
        where = "row " + std::to_string(stop.row) + (result.code == kBadRowAttribute ? ", attribute" : ", name");
    else
        where = "row " + std::to_string(stop.row) + ", column " + std::to_string(stop.column);
    where += " (line " + std::to_string(stop.line) + "): ";
    where += stop.endOfFile ? "the file ends before it"
             : stop.cut    ? "the file ends inside it, without its line end"
                           : "not a number";
    return where;
}

int LoadTableForCli(const std::string& path, const Context& context, NumericTable& table)
{
    try {
        if (ReadTableHeader(path).code != kTableOk) {
            Complain(context, Say(context.language, "Hay un error en el archivo, o no es un archivo ASCII."));
            return kExitRefused;
        }
        // The load works on a copy, so a refusal or an IoError leaves the caller's table as it
        // was.
        NumericTable loaded = table;
        const LoadResult result = LoadTable(loaded, path);
        // The file may have changed since its header was checked.
        if (result.code != kTableOk && !result.partial) {
            Complain(context, Say(context.language, "Hay un error en el archivo, o no es un archivo ASCII."));
            return kExitRefused;
        }
        // A partial table is still accepted, but its unread cells must be marked as lost plots
        // first, or they would pass for data. With kBadFirstLine no cell is marked and only the
        // warning is given.
        if (result.partial && result.code != kBadFirstLine) {
            const int lost = MarkUnreadAsLost(loaded, result.stop);
            const std::string where = DescribeLoadStop(result);
            Warn(context, "the table was read only in part: " + where + "; " +
                              (lost == 1 ? std::string("that cell was not read and is a lost plot")
                                         : "the " + std::to_string(lost) +
                                               " cells from there on were not read and are lost plots"));
        } else if (result.partial)
            Warn(context, "the table was read only in part: " + DescribeLoadStop(result));
        table = std::move(loaded);
        return kExitOk;
    } catch (const IoError& error) {
        Complain(context, error.path() + ": " + std::strerror(error.error()));
        return kExitIo;
    }
}

int ReadCsvFileForCli(const std::string& path, const Context& context, std::string& bytes)
{
    // An oversized file is refused like a malformed one, with the error built from the bytes
    // handed back. Only a path that is not a regular file leaves the switch.
    switch (ReadWholeFile(path, kMaxCsvBytes, bytes)) {
    case WholeFile::Read:
        return kExitOk;
    case WholeFile::TooLarge:
        return RefuseCsv(path, CsvTooLarge(bytes), context);
    case WholeFile::NotRegular:
        break;
    }
    Complain(context, path + ": not a regular file");
    return kExitRefused;
}

int RefuseCsv(const std::string& path, const CsvError& error, const Context& context)
{
    Complain(context, path + ": line " + std::to_string(error.line) + ": " + error.message);
    return kExitRefused;
}

int ParseLongCsvForCli(const std::string& path, std::string_view bytes, LongCsvContent content,
                       const Context& context, LongTable& table)
{
    // A returned error means refusal; an empty result means the table was read.
    if (const auto error = ReadLongCsv(bytes, content, table, context.language))
        return RefuseCsv(path, *error, context);
    return kExitOk;
}

int ReadLongCsvForCli(const std::string& path, LongCsvContent content, const Context& context, LongTable& table)
{
    if (workbook::IsWorkbookPath(path)) {
        workbook::Sheet sheet;
        workbook::Limits limits;
        limits.language = context.language;
        auto error = workbook::ReadSheet(path, context.sheet, sheet, limits);
        // Converts the sheet only if it was read, so the one check below covers both steps and
        // reports whichever failed first.
        if (!error)
            error = workbook::SheetAsLongTable(sheet, content, table, context.language);
        if (error) {
            Complain(context, path + ": " + error->message);
            return kExitRefused;
        }
        return kExitOk;
    }
    std::string bytes;
    if (const int code = ReadCsvFileForCli(path, context, bytes); code != kExitOk)
        return code;
    return ParseLongCsvForCli(path, bytes, content, context, table);
}

} // namespace ls::cli
