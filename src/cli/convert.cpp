/*
 * Turns one file of square data into another form. FormatOf sorts the two names into formats,
 * ReadInput fills an Input from the first, and Convert asks WhatFormatLoses what the target cannot
 * hold before writing. Such a loss ends the command with a message and kExitRefused, so no output
 * is produced. Workbook output branches off early into ConvertToWorkbook, which works on long CSV
 * lines and reads its input its own way. Files go to KeepFile, while an OUT of "-" is written
 * straight to the output stream.
 */
#include "cli/cli.h"
#include "cli/table_input.h"

#include "core/text/codepage.h"
#include "core/text/text.h"
#include "core/files/csv.h"
#include "core/files/file_kind.h"
#include "core/files/format_capabilities.h"
#include "core/files/long_csv.h"
#include "workbook/workbook.h"

#include <sstream>
#include "core/files/table.h"
#include "core/files/text_file.h"
#include "core/square/grid.h"

#include <optional>

namespace ls::cli {

namespace {

// StandardOutput is chosen by Convert for an OUT of "-"; FormatOf does not return it. It carries
// the same table text as Asc, so the same losses are refused for both.
enum class Format { Asc, Csv, Workbook, StandardOutput };

// Goes by the name alone, without opening the file. The role, "IN" or "OUT", both names the
// argument in the messages and decides whether .ods is accepted.
Format FormatOf(const std::string& path, const char* role)
{
    if (IsTablePath(path))
        return Format::Asc;
    if (IsLongCsvPath(path))
        return Format::Csv;
    // An .ods name is a workbook only as IN. As OUT it falls through to the next test, which has
    // its own message, so the order of the two tests matters.
    if (HasExtension(path, ".xlsx") || (HasExtension(path, ".ods") && std::string(role) == "IN"))
        return Format::Workbook;
    if (HasExtension(path, ".ods"))
        throw UsageError("OUT " + Quote(path) + ": workbooks are written as .xlsx (LibreOffice opens them)");
    throw UsageError(std::string(role) + " " + Quote(path) + " must end in .asc, .csv, .xlsx or .ods");
}

// Standard output carries UTF-8 text with LF line ends.
std::string TerminalText(const std::string& fileText)
{
    const std::string utf8 = Cp1252ToUtf8(fileText);
    std::string out;
    out.reserve(utf8.size());
    // A CR goes only when an LF follows at once: "a\r\nb" becomes "a\nb", while a lone CR stays.
    // Scanning bytes works because CR and LF never occur inside a longer UTF-8 character.
    for (std::size_t k = 0; k < utf8.size(); ++k)
        if (!(utf8[k] == '\r' && k + 1 < utf8.size() && utf8[k + 1] == '\n'))
            out += utf8[k];
    return out;
}

// What was read: a table, and its layout when the file carried one.
struct Input {
    NumericTable table;
    // Empty for an .asc file and for a table CSV. Convert relies on this to tell a table that
    // implies its layout from data that states one.
    std::optional<LongTable> withLayout;
};

// On kExitOk the table is filled, whatever the format; withLayout is set only for a workbook or a
// long CSV. Any other code comes from the reader that failed and is passed on unchanged.
int ReadInput(const std::string& in, Format inFormat, const Context& context, Input& input)
{
    if (inFormat == Format::Asc) // the cells it could not read are lost plots, never 0s
        return LoadTableForCli(in, context, input.table);
    if (inFormat == Format::Workbook) {
        LongTable table;
        if (const int code = ReadLongCsvForCli(in, LongCsvContent::DataAndLayout, context, table); code != kExitOk)
            return code;
        input.table = SampleAsTable(table.sample, "Fila", "Col");
        // "Fila" and "Col" are only the names to start from; the names carried by the input are
        // applied over them here.
        NameRowsAndColumns(input.table, table.names);
        // Moved last, because the two calls above still read the sample and the names from it.
        input.withLayout = std::move(table);
        return kExitOk;
    }
    std::string bytes;
    if (const int code = ReadCsvFileForCli(in, context, bytes); code != kExitOk)
        return code;
    // Both kinds of CSV share one extension, so the header decides. The bytes are read once and
    // given to whichever parser fits.
    if (HasLongCsvHeader(bytes)) {
        LongTable table;
        if (const int code = ParseLongCsvForCli(in, bytes, LongCsvContent::DataAndLayout, context, table);
            code != kExitOk)
            return code;
        input.table = SampleAsTable(table.sample, "Fila", "Col");
        NameRowsAndColumns(input.table, table.names);
        input.withLayout = std::move(table);
        return kExitOk;
    }
    if (const auto error = ReadCsvTable(bytes, input.table, context.language))
        return RefuseCsv(in, *error, context);
    return kExitOk;
}

// A table without a layout as a long CSV: the cyclic layout a table means.
std::optional<LongTable> AsCyclicLongTable(const std::string& in, const Context& context, const NumericTable& table)
{
    // The column count stands for the size of the square from here on. The check below sees the
    // row count too and must come first, as the layout and the labels are built from n alone.
    const int n = table.NrOfColumns();
    if (WhatFormatLoses(TableFormat::LongCsv, {table.NrOfRows(), n})) {
        Complain(context, in + ": a long CSV holds a square of 1 to " + std::to_string(kLargestLongSquare) +
                              " rows and columns; the table has " + std::to_string(n) + " columns and " +
                              std::to_string(table.NrOfRows()) + " rows");
        // The refusal has been printed by now, so callers only have to return kExitRefused.
        return std::nullopt;
    }
    LongTable cyclic;
    // Set before the cells are placed: FieldSquareFromTable needs the layout to know which
    // treatment each cell belongs to.
    cyclic.layout = TreatmentLayout::Cyclic(n);
    // A cell without a number (one the reader could not read) is a lost plot.
    FieldSquare square = FieldSquareFromTable(table, cyclic.layout);
    cyclic.sample = std::move(square.sample);
    cyclic.lost = std::move(square.lost);
    cyclic.labels = NumberLabels(n);
    cyclic.names = NamesOf(table, "Fila", "Col");
    return cyclic;
}

// Why an .asc table (or its text on standard output) cannot hold the data.
std::string AscLossText(FormatLoss loss, const std::vector<std::string>& labels)
{
    switch (loss) {
    case FormatLoss::FieldData:
        return "it has lost plots or several squares, which an .asc table cannot hold; "
               "write a long .csv (cuadrado,fila,columna,tratamiento,respuesta) to keep them";
    case FormatLoss::Layout:
        return "its layout is not the cyclic square, the only one an .asc table can mean; write a .csv to keep it";
    default: {
        // Labels are used in this case only. For A, B and C the list reads "A, B, C", with no
        // comma before the first, and the message says the table numbers them 1 to 3.
        std::string names;
        for (const std::string& label : labels)
            names += (names.empty() ? "" : ", ") + label;
        // The names are the file's own text: a short printable piece of it.
        return "its treatments are named (" + InputExcerpt(names) + "), which an .asc table cannot hold: it numbers them 1 to " +
               std::to_string(labels.size()) + "; write a .csv to keep the names";
    }
    }
}

// Why a table CSV cannot hold the table: cells without a number.
std::string TableCsvLossText()
{
    return "cells that could not be read are lost plots, which a table CSV cannot hold (its every cell is a "
           "number); write a long .csv (--long) to keep them";
}

// Splits at LF and drops one CR before it. "a\r\nb\n" gives "a" and "b": a final line end adds no
// empty line, and a last line without one is kept.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    // The test to > from keeps text[to - 1] inside the current line. For an LF at position 0 there
    // is no byte before it to look at.
    for (std::size_t to; (to = text.find('\n', from)) != std::string::npos; from = to + 1)
        lines.push_back(text.substr(from, to > from && text[to - 1] == '\r' ? to - from - 1 : to - from));
    if (from < text.size())
        lines.push_back(text.substr(from));
    return lines;
}

// A workbook for the field crew: the long form of the data, or of the plan
// with its respuesta column left empty when the input holds no responses.
int ConvertToWorkbook(const std::string& in, Format inFormat, const std::string& out, const Context& context)
{
    // Both branches end in the same long CSV lines, so the workbook is built in one place whatever
    // was read.
    std::vector<std::string> lines;
    if (inFormat == Format::Asc) {
        Input input;
        if (const int code = ReadInput(in, inFormat, context, input); code != kExitOk)
            return code;
        const auto cyclic = AsCyclicLongTable(in, context, input.table);
        if (!cyclic)
            return kExitRefused;
        lines = Lines(LongCsvText(*cyclic, context.language));
    } else {
        LongTable table;
        // The first read demands responses, and failing may only mean that the input is a plan.
        // Its messages therefore go to a stream that is not printed; the second read uses the real
        // context and reports what is wrong.
        std::ostringstream quiet;
        // The values follow the order of Context's members, so a member added there in the middle
        // must be added here too. The sheet is passed on so that both reads look at the same one.
        const Context silent{quiet, quiet, context.decimalSeparator, nullptr, false, context.files, context.sheet, context.language};
        if (ReadLongCsvForCli(in, LongCsvContent::DataAndLayout, silent, table) == kExitOk) {
            lines = Lines(LongCsvText(table, context.language));
        } else {
            // A plan: its layout, its squares, their names; no responses.
            if (const int code = ReadLongCsvForCli(in, LongCsvContent::LayoutOnly, context, table); code != kExitOk)
                return code;
            lines = LongCsvLines(AllSquares(table), table.squareNames, table.labels, false, table.names, context.language);
        }
    }
    KeepFile(context, out, workbook::LongWorkbookBytes(lines, context.language));
    return kExitOk;
}

} // namespace

// Settles every question about the names and options first, then reads, then looks for losses, and
// writes last. A refusal at any stage leaves nothing kept for OUT.
int Convert(const Arguments& args, const Context& context)
{
    if (args.Positional().size() != 2)
        throw UsageError("convert takes two files, IN and OUT");
    const std::string& in = args.Positional()[0];
    const std::string& out = args.Positional()[1];
    const Format inFormat = FormatOf(in, "IN");
    const Format outFormat = out == "-" ? Format::StandardOutput : FormatOf(out, "OUT");
    const bool wantLong = args.Flag("long");
    // A copy, because the context is const and the sheet has to be set. The streams and the
    // FileBatch are still shared, so a file kept through the copy joins the same run.
    Context reading = context;
    reading.sheet = args.Option("sheet").value_or("");
    // Returns before --long is looked at: a workbook holds the long form anyway, so the flag is no
    // error there.
    if (outFormat == Format::Workbook)
        return ConvertToWorkbook(in, inFormat, out, reading);
    if (wantLong && outFormat != Format::Csv)
        throw UsageError("--long writes a long CSV: OUT must end in .csv");
    // "-" names no file, so there is nothing to compare it with.
    if (outFormat != Format::StandardOutput)
        RefuseSameFiles({{"IN", in}}, {{"OUT", out}});

    Input input;
    if (const int code = ReadInput(in, inFormat, reading, input); code != kExitOk)
        return code;

    // Only a CSV can keep the layout. An .asc file and standard output both carry the bare table,
    // so the data must already be what such a table means.
    if (outFormat != Format::Csv && input.withLayout) {
        if (const auto loss = WhatFormatLoses(TableFormat::Asc, ContentOf(*input.withLayout))) {
            Complain(context, in + ": " + AscLossText(*loss, input.withLayout->labels));
            return kExitRefused;
        }
    }
    // A table read in part holds lost plots: only the long forms keep them.
    if (!input.withLayout && !wantLong && outFormat != Format::Csv) {
        if (const auto loss = WhatFormatLoses(TableFormat::Asc, ContentOf(input.table))) {
            Complain(context, in + ": " + AscLossText(*loss, {}));
            return kExitRefused;
        }
    }
    // With --long this test is skipped, because the step below turns the table into the long form.
    if (!input.withLayout && !wantLong && outFormat == Format::Csv &&
        WhatFormatLoses(TableFormat::TableCsv, ContentOf(input.table))) {
        Complain(context, in + ": " + TableCsvLossText());
        return kExitRefused;
    }
    // Filling withLayout is all it takes to get a long CSV, since the switch below looks only at
    // that. Input that brought its own layout is written long even without the flag.
    if (wantLong && !input.withLayout) {
        input.withLayout = AsCyclicLongTable(in, context, input.table);
        if (!input.withLayout)
            return kExitRefused;
    }

    switch (outFormat) {
    case Format::Asc:
        KeepFile(context, out, TableFileText(input.table, out));
        break;
    case Format::Csv:
        if (const auto& table = input.withLayout)
            KeepFile(context, out, LongCsvText(*table, context.language));
        else
            KeepFile(context, out, TableCsvText(input.table));
        break;
    case Format::StandardOutput:
        // Written at once, unlike the files, which wait for the end of the run.
        context.out << TerminalText(TableFileText(input.table, out));
        break;
    case Format::Workbook: // written above, before the input is read as a table
        break;
    }
    return kExitOk;
}

} // namespace ls::cli
