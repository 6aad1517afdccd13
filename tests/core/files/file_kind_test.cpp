/*
 * Checks that a path is classed as a table file or a long CSV file by its ending alone, without
 * regard to ASCII case.
 */
#include "core/files/file_kind.h"

#include <gtest/gtest.h>

namespace {

TEST(FileKind, ByTheLastLettersOfTheNameInAnyCase)
{
    struct Case {
        const char* path;
        bool table;
        bool longCsv;
    };
    // The last extension decides, so ensayo.asc.csv is long CSV only. A bare .csv counts, csv
    // without its dot does not, and a path may be neither kind.
    const Case cases[] = {
        {"ensayo.asc", true, false},      {"ENSAYO.ASC", true, false},  {"/datos/a.b/Ensayo.Asc", true, false},
        {"ensayo.csv", false, true},      {"Maíz.CSV", false, true},    {".csv", false, true},
        {"ensayo.asc.csv", false, true},  {"ensayo.csv.asc", true, false},
        {"ensayo.txt", false, false},     {"ensayoasc", false, false},  {"ensayo.as", false, false},
        {"csv", false, false},            {"", false, false},           {"ensayo.ascx", false, false},
        {"ensayo.\xC3\xA1sc", false, false}, // an accented letter is not the ASCII extension
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ls::IsTablePath(c.path), c.table) << c.path;
        EXPECT_EQ(ls::IsLongCsvPath(c.path), c.longCsv) << c.path;
    }
}

} // namespace
