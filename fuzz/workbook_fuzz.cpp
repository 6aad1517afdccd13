// The workbook reader: any bytes, read as an .xlsx or an .ods (the first
// byte chooses), give a sheet within the bounds or a refusal with its
// reason; a sheet read goes on to the long form, which gives a table or a
// refusal. Small bounds here keep each run short; the bounds themselves are
// what the tests check. The first byte's second bit says the refusals in
// English.
#include "workbook/workbook.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool ods = (data[0] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    ls::workbook::Limits limits;
    limits.language = (data[0] & 2) != 0 ? ls::Language::English : ls::Language::Spanish;
    limits.maxMemberBytes = 8 * 1024 * 1024;
    limits.maxRows = 2000;
    limits.maxColumns = 200;
    ls::workbook::Sheet sheet;
    if (const auto error = ls::workbook::ReadSheetFromBytes(bytes, ods, {}, sheet, limits)) {
        if (error->message.empty())
            std::abort();
        return 0;
    }
    if (static_cast<int>(sheet.rows.size()) > limits.maxRows)
        std::abort();
    for (const auto& row : sheet.rows)
        if (static_cast<int>(row.size()) > limits.maxColumns)
            std::abort();
    ls::LongTable table;
    if (const auto error = ls::workbook::SheetAsLongTable(sheet, ls::LongCsvContent::DataOrPlan, table, limits.language))
        if (error->message.empty())
            std::abort();
    return 0;
}
