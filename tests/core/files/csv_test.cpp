/*
 * Checks the conversion between numeric tables and CSV text in both directions. Written tables are
 * compared byte for byte and then read back; malformed, badly encoded or oversized texts must give
 * an error with a line and a message. A read fills the table passed in and returns that error, or
 * nothing on success. The formula test works one level lower, on the writer of a single field and
 * the parser of a single record.
 */
#include "core/files/csv.h"

#include <gtest/gtest.h>

namespace {

using ls::NumericTable;

TEST(Csv, WritesRfc4180WithSeventeenDigits)
{
    NumericTable table(2, 2);
    table.SetColumnName(1, "a,b");
    table.SetColumnName(2, "say \"hi\"");
    table.SetRowName(1, "two\nlines");
    table.SetRowName(2, "Año");
    // SetValue takes the column first and the row second: 12.5 at (2, 1) comes out as the second
    // number of the first row.
    table.SetValue(1, 1, 0.1);
    table.SetValue(2, 1, 12.5);
    table.SetValue(1, 2, -1e-300);
    table.SetValue(2, 2, 0.0);
    EXPECT_EQ(ls::TableCsvText(table), ",\"a,b\",\"say \"\"hi\"\"\"\r\n"
                                       "\"two\nlines\",0.10000000000000001,12.5\r\n"
                                       "Año,-1e-300,0\r\n");

    // Seventeen significant digits are enough to restore a double exactly, so the tables can be
    // compared without a tolerance.
    NumericTable back;
    ASSERT_FALSE(ls::ReadCsvTable(ls::TableCsvText(table), back));
    EXPECT_EQ(back, table);
}

TEST(Csv, ReadsWhatSpreadsheetsWrite)
{
    NumericTable table;
    // A BOM, LF line ends, blanks around numbers, empty lines at the end.
    ASSERT_FALSE(ls::ReadCsvTable("\xEF\xBB\xBF,x,y\n r1 , 1 ,2.5e1\n\"r 2\",-3,+4\n\n\n", table));
    ASSERT_EQ(table.NrOfColumns(), 2);
    ASSERT_EQ(table.NrOfRows(), 2);
    EXPECT_EQ(table.ColumnName(1), "x");
    // Blanks are dropped around numbers but kept in names.
    EXPECT_EQ(table.RowName(1), " r1 ");
    EXPECT_EQ(table.RowName(2), "r 2");
    EXPECT_EQ(table.Value(2, 1), 25.0);
    EXPECT_EQ(table.Value(2, 2), 4.0);

    // Bytes that are not UTF-8 are taken as Windows-1252.
    ASSERT_FALSE(ls::ReadCsvTable(",Caf\xE9\r\n\x80,1\r\n", table));
    EXPECT_EQ(table.ColumnName(1), "Café");
    EXPECT_EQ(table.RowName(1), "€");
}

TEST(Csv, RefusalsNameTheLine)
{
    const struct {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {",a,b\r\nr1,1,2\r\nr2,1\r\n", 3, "the row has 2 fields, the header 3"},
        {",a\r\n\"multi\nline\",1\r\nr2,1,2\r\n", 4, "the row has 3 fields, the header 2"},
        {",a\r\nr1,x\r\n", 2, "the value of column 1 is not a number"},
        {",a\r\nr1,1,5\r\n", 2, "the row has 3 fields, the header 2"},
        {",a\r\nr1,\"1,5\"\r\n", 2, "the value of column 1 is not a number"},
        {",a\r\nr1,\r\n", 2, "the value of column 1 is not a number"},
        {",a\r\nr1,nan\r\n", 2, "the value of column 1 is not a number"},
        {",a\r\n\"r1,1\r\n", 2, "a quoted field is not closed"},
        {",a\r\n\"r1\"x,1\r\n", 2, "text after the closing quote of a field"},
        {",a\r\nr\"1,1\r\n", 2, "a quote inside a field that does not begin with one"},
        {"", 1, "the file holds no table"},
        {"\r\n\r\n", 1, "the file holds no table"},
        {"only\r\n", 1, "the header names no column"},
        {",a,b\r\n", 1, "the table has no rows"},
    };
    for (const auto& c : cases) {
        NumericTable table(1, 1);
        const NumericTable before = table;
        const auto error = ls::ReadCsvTable(c.text, table);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_EQ(error->message, c.message) << c.text;
        EXPECT_EQ(table, before);
    }
}

TEST(Csv, SizeLimits)
{
    NumericTable table;
    std::string wide, row = "r";
    for (int k = 0; k < 1000; ++k) {
        wide += ",c";
        row += ",1";
    }
    EXPECT_FALSE(ls::ReadCsvTable(wide + "\r\n" + row + "\r\n", table));
    EXPECT_EQ(table.NrOfColumns(), 1000);
    const auto tooWide = ls::ReadCsvTable(wide + ",c\r\n", table);
    ASSERT_TRUE(tooWide);
    EXPECT_EQ(tooWide->message, "more than 1000 columns");

    std::string tall = ",a\r\n";
    for (int k = 0; k < 1001; ++k)
        tall += "r,1\r\n";
    const auto tooTall = ls::ReadCsvTable(tall, table);
    ASSERT_TRUE(tooTall);
    EXPECT_EQ(tooTall->line, 1002);
    EXPECT_EQ(tooTall->message, "more than 1000 rows");
}

} // namespace

namespace {

// A cell a spreadsheet would run as a formula goes out after an apostrophe
// and comes back without it; a text's own apostrophe stays its own.
TEST(Csv, FormulaCellsAreWrittenDisarmedAndReadBackUnchanged)
{
    // An apostrophe goes before text that begins with =, +, @, a tab, a carriage return, or a
    // minus sign that does not start a number. Text with apostrophes already before such a
    // beginning gets one more, so the reader can take off exactly one and restore it.
    const struct {
        std::string text;
        std::string written;
    } cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+SUM(A1:A2)", "'+SUM(A1:A2)"},
        {"+7", "'+7"},
        {"@SUM(1)", "'@SUM(1)"},
        {"-A1", "'-A1"},
        {"-", "'-"},
        {"\tT", "'\tT"},
        {"\rT", "\"'\rT\""},
        {"'=A1", "''=A1"},
        {"''+1x", "'''+1x"},
        // Numbers and other text as they are.
        {"-5", "-5"},
        {"-1.5e3", "-1.5e3"},
        {"'quoted", "'quoted"},
        {"a=b", "a=b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ls::csv_detail::Field(c.text), c.written) << c.text;
        const std::string record = c.written + "," + c.written + "\r\n";
        ls::csv_detail::CsvParser parser(record);
        std::vector<std::string> fields;
        int line = 0;
        ASSERT_TRUE(parser.Next(fields, line)) << c.text;
        EXPECT_EQ(fields, (std::vector<std::string>{c.text, c.text})) << c.text;
    }
}

TEST(Csv, Utf8WithAStrayByteIsRefusedAtItsLine)
{
    NumericTable table;
    // The two bytes of Ñ mark the text as UTF-8, so 0xFF is an error instead of a Windows-1252
    // letter. The literal is split because the hexadecimal escape would otherwise take the a of
    // ame as another digit.
    const auto error = ls::ReadCsvTable(",A\r\n\xC3\x91" "ame,1\r\nB\xFF,2\r\n", table);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 3);
    EXPECT_EQ(error->message, "byte 0xFF no v\xC3\xA1lido en UTF-8");
    // Without any character of several bytes the bytes are Windows-1252.
    ASSERT_FALSE(ls::ReadCsvTable(",A\r\n\xD1" "ame,1\r\n", table));
    EXPECT_EQ(table.RowName(1), "\xC3\x91" "ame");
}

} // namespace
