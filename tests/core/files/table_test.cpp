/*
 * Checks the numeric table and its tab-separated text format from three sides: the table in
 * memory, the text a save produces, and what a load makes of good, damaged or oversized input.
 * Most tests build a table or a byte string, pass it through the save or load code and compare the
 * outcome with a table or text written out by hand. The low-level token and number readers are
 * also driven directly, because names and values in a file depend on their exact rules. Trouble in
 * a file's content comes back as a result code with a stop position, whereas a file that cannot be
 * read or written throws. Tests that touch the disk work in their own temporary folder.
 */
#include "core/text/codepage.h"
#include "core/files/io_error.h"
#include "core/files/table.h"
#include "core/files/table_tokens.h"

#include "../../temp_dir.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <optional>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using ls::LoadResult;
using ls::NumericTable;

const char* const kWorkedExample =
    "Exported by NTabED component: C:\\datos\\prueba.asc\r\n"
    "3\t;nr. of columns\r\n"
    "3\t;nr. of rows\r\n"
    "TRUE TRUE TRUE\t;row attributes, column names, row names\r\n"
    "\t\"Col 1\"\t\"Col 2\"\t\"Col 3\"\r\n"
    "0\t\"Fila 1\"\t 1.2500000E+0001\t 1.3000000E+0001\t 1.1250000E+0001\r\n"
    "0\t\"Fila 2\"\t 9.7500000E+0000\t 1.4000000E+0001\t 1.0500000E+0001\r\n"
    "0\t\"Fila 3\"\t 1.5250000E+0001\t 1.2000000E+0001\t 1.3500000E+0001\r\n";

// The worked example as the editor holds it: created empty, then filled in.
NumericTable WorkedExample()
{
    // The array is laid out row by row, but SetValue takes the column first, so values[k - 1][j -
    // 1] goes to column j of row k: 11.25 lands in column 3 of row 1. One loop can name both
    // columns and rows only because the table is square.
    NumericTable table(3, 3);
    const double values[3][3] = {{12.5, 13, 11.25}, {9.75, 14, 10.5}, {15.25, 12, 13.5}};
    for (int k = 1; k <= 3; ++k) {
        table.SetColumnName(k, "Col " + std::to_string(k));
        table.SetRowName(k, "Fila " + std::to_string(k));
        for (int j = 1; j <= 3; ++j)
            table.SetValue(j, k, values[k - 1][j - 1]);
    }
    return table;
}

// Loads from memory, so a test can state its input inline. The table is an output that is filled
// even when the load stops halfway.
LoadResult LoadBytes(NumericTable& table, const std::string& bytes) { return ls::LoadTableFromBytes(table, bytes); }

std::string Header(int columns, int rows, const std::string& flags = "FALSE FALSE FALSE")
{
    return "comment\r\n" + std::to_string(columns) + "\t;nr. of columns\r\n" + std::to_string(rows) +
           "\t;nr. of rows\r\n" + flags + "\r\n";
}

TEST(NumericTable, DefaultsResizeAndOutsideReads)
{
    NumericTable table(2, 3);
    EXPECT_EQ(table.ColumnName(2), "C-2");
    EXPECT_EQ(table.RowName(3), "R-3");
    table.SetValue(2, 3, 7.5);
    table.SetRowAttribute(3, 9);
    table.SetColumnName(1, "primera");

    // Growing must keep names, values and attributes at their column and row, and give the new
    // cells their defaults. Storage laid out by width would have to be rearranged here, which is
    // why the value at (2, 3) is checked again.
    table.Resize(4, 5);
    EXPECT_EQ(table.ColumnName(1), "primera");
    EXPECT_EQ(table.ColumnName(4), "C-4");
    EXPECT_EQ(table.RowName(5), "R-5");
    EXPECT_EQ(table.Value(2, 3), 7.5);
    EXPECT_EQ(table.RowAttribute(3), 9);
    EXPECT_EQ(table.Value(4, 5), 0.0);

    table.Resize(2, 3);
    table.Resize(3, 3); // a column that comes back is new again
    EXPECT_EQ(table.ColumnName(3), "C-3");
    EXPECT_EQ(table.Value(2, 3), 7.5);

    // Indices start at 1, so 0 is outside just as 4 is in this 3 by 3 table. Reads outside give 0
    // or an empty name.
    EXPECT_EQ(table.Value(0, 1), 0.0);
    EXPECT_EQ(table.Value(4, 1), 0.0);
    EXPECT_EQ(table.ColumnName(0), "");
    EXPECT_EQ(table.RowName(4), "");
    EXPECT_EQ(table.RowAttribute(-1), 0);
    // Writes outside are ignored and do not enlarge the table. The comparison below proves it,
    // since the expected table is built directly at 3 by 3; it also shows that the earlier resizes
    // left no trace.
    table.SetValue(9, 9, 1.0);
    table.SetRowName(9, "fuera");
    EXPECT_EQ(table, [] { NumericTable t(3, 3); t.SetColumnName(1, "primera"); t.SetValue(2, 3, 7.5); t.SetRowAttribute(3, 9); return t; }());
}

TEST(NumericTable, NamesAreCutToFiftyCharacters)
{
    NumericTable table(1, 1);
    std::string accented;
    for (int k = 0; k < 60; ++k)
        accented += "é"; // two bytes each in UTF-8
    // The limit counts characters, not bytes: 60 accented letters are 120 bytes, and the 50 that
    // stay are 100 bytes. A cut at byte 50 would keep only 25 letters.
    table.SetColumnName(1, accented);
    EXPECT_EQ(table.ColumnName(1), accented.substr(0, 100));
    // A name of exactly 50 characters is at the limit and stays whole.
    table.SetRowName(1, std::string(50, 'x'));
    EXPECT_EQ(table.RowName(1), std::string(50, 'x'));
}

TEST(TableNumberText, SixteenCharactersEightDigits)
{
    // The 16 characters are a sign or blank, one digit, the point, seven decimals, E, the
    // exponent's sign and four exponent digits. Negative zero is written with a blank, like plain
    // zero.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.5, " 1.2500000E+0001"},
        {-0.04, "-4.0000000E-0002"},
        {0.0, " 0.0000000E+0000"},
        {-0.0, " 0.0000000E+0000"},
        {9.75, " 9.7500000E+0000"},
        {2.0 / 3.0, " 6.6666667E-0001"},
        {0.1, " 1.0000000E-0001"},
        {123456785.0, " 1.2345679E+0008"},  // exactly halfway: away from zero, not to even
        {-123456785.0, "-1.2345679E+0008"},
        {99999999.5, " 1.0000000E+0008"},   // the carry moves the exponent
        {1.00000005, " 1.0000000E+0000"},   // stored a hair below the half
        {1e100, " 1.0000000E+0100"},
        {DBL_MAX, " 1.7976931E+0308"},
        {5e-324, " 4.9406565E-0324"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ls::TableNumberText(c.value), c.text) << c.value;
}

TEST(SaveTable, WorkedExampleByteForByte)
{
    NumericTable table = WorkedExample();
    EXPECT_EQ(ls::TableFileText(table, "C:\\datos\\prueba.asc"), kWorkedExample);

    TempDir dir;
    const std::string path = dir.Path("prueba.asc");
    ls::SaveTable(table, path);
    std::string expected = kWorkedExample;
    expected.replace(0, expected.find('\r'), "Exported by NTabED component: " + path);
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(SaveTable, ControlCharactersOfThePathBecomeQuestionMarks)
{
    NumericTable table = WorkedExample();
    // A line break kept from the path would add a line to the header and push the counts out of
    // place, so the text is also loaded again below. Each control character gives one question
    // mark, DEL (0x7f) included: the CR, tab and DEL in a row become three.
    const std::string text = ls::TableFileText(table, "/d/new\nline\r\t\x7f.asc");
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Exported by NTabED component: /d/new?line???.asc");
    NumericTable loaded;
    EXPECT_EQ(LoadBytes(loaded, text).code, ls::kTableOk);
    EXPECT_EQ(loaded.Comment, "Exported by NTabED component: /d/new?line???.asc");
}

TEST(SaveTable, LoadGivesTheTableBack)
{
    NumericTable table(4, 3);
    // Listed row by row, four to a row: row 2, column 3 is index 1 * 4 + 2 = 6, the value
    // 123456785. The extremes test four-digit exponents and the smallest denormal.
    const double values[] = {12.5, -0.04, 1.0 / 3.0, 1e-300, -1e300, 5e-324, 123456785.0, 0.0, 7.0, -2.5, 1e-5, 42.0};
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j)
            table.SetValue(j, i, values[(i - 1) * 4 + (j - 1)]);
    table.SetColumnName(1, "  Año 1  ");
    table.SetColumnName(2, "€uro");
    table.SetColumnName(3, "with \"quote\" inside");
    table.SetRowName(1, "Fila 1");
    table.SetRowName(2, "");
    table.SetRowAttribute(2, 7);
    table.SetRowAttribute(3, 255);

    TempDir dir;
    const std::string path = dir.Path("t.asc");
    ls::SaveTable(table, path);
    EXPECT_EQ(table.ColumnName(1), "Año 1"); // the save stores the stripped name back

    // Copied after the save, so it already holds the stripped names that the save put back into
    // the table.
    NumericTable expected = table;
    expected.Comment = "Exported by NTabED component: " + path;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 4; ++j) {
            // The file keeps eight significant digits, so the loaded 1/3 is 0.33333333 and not the
            // original double. The expected value is therefore read from the number's own text.
            // Parsing starts at the second character because std::from_chars skips no blank, and
            // the sign is put back by hand.
            const std::string text = ls::TableNumberText(table.Value(j, i));
            double rounded = 0;
            std::from_chars(text.data() + 1, text.data() + text.size(), rounded);
            expected.SetValue(j, i, text[0] == '-' ? -rounded : rounded);
        }

    NumericTable loaded;
    const LoadResult result = ls::LoadTable(loaded, path);
    EXPECT_EQ(result.code, ls::kTableOk);
    EXPECT_FALSE(result.partial);
    EXPECT_EQ(loaded, expected);

    // A loaded comment is line 1 again, whatever path the table goes to next.
    const std::string other = dir.Path("other.asc");
    ls::SaveTable(loaded, other);
    EXPECT_EQ(ReadBytes(other).substr(0, ReadBytes(other).find('\r')), expected.Comment);
}

TEST(SaveTable, NameForms)
{
    // Outside quotes a quote character is written doubled, and a stretch with white space is
    // wrapped in quotes. For a"b c the field is a, then two quotes for the literal one, then a
    // quote that opens the stretch b c, then the closing quote.
    const struct {
        const char* name;
        const char* field; // Windows-1252 bytes
        const char* readBack;
    } cases[] = {
        {"  Fila 1  ", "\"Fila 1\"", "Fila 1"},
        {"bare", "bare", "bare"},
        {"a\"b", "a\"\"b", "a\"b"},
        {"x \"y\"", "\"x \"\"\"y\"\"", "x \"y\""}, // only the stretch with the blank is quoted
        {"a\"b c", "a\"\"\"b c\"", "a\"b c"},
        // White space just after a quote: a quote in the middle of the token opens the quoted stretch.
        {"a \"b\" c", "\"a \"\"\"b\"\"\" c\"", "a \"b\" c"},
        {"\" x", "\"\"\" x\"", "\" x"},
        {"a \"\" b", "\"a \"\"\"\"\"\" b\"", "a \"\" b"},
        {"a\"\t", "a\"\"\"\t\"", "a\"\t"},
        {"\"a b\"", "\"\"\"a b\"\"\"", "\"a b\""},
        {"", "\"", ""}, // a lone quote reads as an empty name
        {"   ", "\"", ""},
        {"a\tb", "\"a\tb\"", "a\tb"},
        {"\vx", "x", "x"}, // the reader skips white space before a token, so the save drops it
        {"Café €", "\"Caf\xE9 \x80\"", "Café €"},
        {"日本", "??", "??"},
    };
    // One column for each case puts all the forms on a single line, so the test also shows that no
    // form runs over into its neighbour.
    NumericTable table(static_cast<int>(std::size(cases)), 1);
    std::string line5;
    for (int j = 1; j <= table.NrOfColumns(); ++j) {
        table.SetColumnName(j, cases[j - 1].name);
        line5 += std::string("\t") + cases[j - 1].field;
    }
    const std::string text = ls::TableFileText(table, "x.asc");
    const auto start = text.find("names\r\n") + 7;
    EXPECT_EQ(text.substr(start, text.find("\r\n", start) - start), line5);

    NumericTable loaded;
    ASSERT_EQ(LoadBytes(loaded, text).code, ls::kTableOk);
    for (int j = 1; j <= table.NrOfColumns(); ++j) {
        EXPECT_EQ(loaded.ColumnName(j), cases[j - 1].readBack) << cases[j - 1].name;
        // What the save left in the table is what reads back, in the file's code page.
        EXPECT_EQ(loaded.ColumnName(j), ls::Cp1252ToUtf8(ls::Utf8ToCp1252(table.ColumnName(j))))
            << cases[j - 1].name;
    }
    // The row name comes right after the long line of column names, so it reads back correctly
    // only if the reader was still in step at the end of that line.
    EXPECT_EQ(loaded.RowName(1), "R-1");
}

TEST(TableTokens, NameStateMachine)
{
    // Outside quotes a doubled quote stands for one literal quote, as in a""b. Within a quoted
    // name it adds nothing, so "a ""b"" c" gives a b c. Text may follow a closing quote directly
    // and still belongs to the token: "a b"c is a bc.
    const struct {
        const char* input;
        const char* token;
        const char* next; // the token after it
    } cases[] = {
        {"\"Fila 1\"\tx", "Fila 1", "x"},
        {"bare x", "bare", "x"},
        {" \t\r\n name", "name", ""},
        {"a\"\"b x", "a\"b", "x"},
        {"\"\"x y", "\"x", "y"},
        {"\" x", "", "x"},
        {"ab\" c\" x", "ab c", "x"},                  // a quote inside a token opens quotes before white space
        {"ab\"\"\" c\" x", "ab\" c", "x"},
        {"\"a \"\"b\"\" c\"\tx", "a b c", "x"}, // a quoted name with inner doubled quotes stays one token
        {"\"a b\"c d", "a bc", "d"},
        {"\"a\tb\" c", "a\tb", "c"},
        {"\"unterminated", "unterminated", ""},
    };
    for (const auto& c : cases) {
        ls::table_detail::TableBytes in{std::string_view(c.input)};
        std::string token;
        EXPECT_TRUE(ls::table_detail::ReadNameToken(in, token, 50)) << c.input;
        EXPECT_EQ(token, c.token) << c.input;
        // The second read shows that the first one consumed its own token and no more. Its return
        // value is not checked, because some inputs have nothing left; next then has to stay
        // empty.
        std::string next;
        ls::table_detail::ReadNameToken(in, next, 50);
        EXPECT_EQ(next, c.next) << c.input;
    }
    // NUL is white space like every other control character.
    ls::table_detail::TableBytes in(std::string_view("x\0y", 3));
    std::string token;
    // The view above is given its length of 3 explicitly. Built from the literal alone it would
    // end at the NUL, and the test would pass without the reader ever meeting that character.
    ls::table_detail::ReadNameToken(in, token, 50);
    EXPECT_EQ(token, "x");

    ls::table_detail::TableBytes empty(std::string_view(" \r\n"));
    // With only white space left there is no token and the result is false. That differs from a
    // lone quote, which gives true and an empty name.
    EXPECT_FALSE(ls::table_detail::ReadNameToken(empty, token, 50));
    const std::string longName(80, 'n');
    ls::table_detail::TableBytes long_(longName);
    // The last argument limits the stored token, so 80 letters come back as the first 50.
    ls::table_detail::ReadNameToken(long_, token, 50);
    EXPECT_EQ(token, std::string(50, 'n'));
}

TEST(TableTokens, Numbers)
{
    // A leading plus is accepted, although std::from_chars refuses one. The text with + 1 skips
    // its leading blank, since the number parser takes no white space. A value too small for a
    // double, such as 1e-400, becomes 0.
    const struct {
        const char* text;
        double value;
    } good[] = {
        {"1", 1}, {"+1.5", 1.5}, {"-2.", -2}, {".5", 0.5}, {"1e3", 1000}, {"1E-3", 0.001},
        {"00012", 12}, {" 1.2500000E+0001" + 1, 12.5}, {"1e-400", 0.0}, {"4.9406565E-0324", 5e-324},
    };
    for (const auto& c : good) {
        // Starts at -1 so that an expected 0, as for 1e-400, has to be written by the call.
        double value = -1;
        EXPECT_TRUE(ls::table_detail::ParseNumber(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Too large is an error, unlike too small. The whole text must be a number, so a trailing
    // blank or a second point refuses it, and so do inf and nan, which std::from_chars would take.
    const char* bad[] = {"1,5", "14,0", "1.5e", "e5", ".", "", "-", "inf", "nan", "0x10", "1e400",
                         "-1e400", "--1", "1.2.3", "1e+", "1 ", "1d0", "١"};
    for (const char* text : bad) {
        double value = 0;
        EXPECT_FALSE(ls::table_detail::ParseNumber(text, value)) << text;
    }
}

// The stop is compared only when the load breaks off in the body; the other cases leave it empty.
// Row 0 means the line of column names, and column 0 the row's attribute. A file that ends before
// row 3 begins reports the last line it has: {3, 0, 7, true}.
struct FixtureCase {
    const char* file;
    int code;
    ls::LoadStop stop; // of a partial load
};

TEST(LoadTable, FixturesGiveTheirCodes)
{
    const FixtureCase cases[] = {
        {"worked-example.asc", ls::kTableOk, {}},
        {"header-flags-lowercase.asc", ls::kTableOk, {}},
        {"flags-false.asc", ls::kTableOk, {}},
        {"flags-mixed.asc", ls::kTableOk, {}},
        {"row-attributes.asc", ls::kTableOk, {}},
        {"odd-names.asc", ls::kTableOk, {}},
        {"nul-separators.asc", ls::kTableOk, {}},
        {"header-columns-not-integer.asc", ls::kBadColumnCount, {}},
        {"header-columns-zero.asc", ls::kBadColumnCount, {}},
        {"header-columns-too-many.asc", ls::kBadColumnCount, {}},
        {"header-columns-huge.asc", ls::kBadColumnCount, {}},
        {"lf-in-first-line.asc", ls::kBadColumnCount, {}}, // the bad count replaces the LF's code
        {"empty.asc", ls::kBadColumnCount, {}},
        {"binary.asc", ls::kBadColumnCount, {}},
        {"header-rows-not-integer.asc", ls::kBadRowCount, {}},
        {"header-rows-too-many.asc", ls::kBadRowCount, {}},
        {"header-flags-tab.asc", ls::kBadFlag, {}},
        {"header-flags-missing.asc", ls::kBadFlag, {}},
        {"lf-only.asc", ls::kBadFirstLine, {}},
        {"body-attribute-not-number.asc", ls::kBadRowAttribute, {2, 0, 7, false}},
        {"body-ends-before-attribute.asc", ls::kBadRowAttribute, {3, 0, 7, true}},
        {"body-decimal-comma.asc", ls::kBadValue, {2, 2, 7, false}},
        {"body-ends-early.asc", ls::kBadValue, {3, 2, 8, true}},
        {"body-ends-in-column-names.asc", ls::kBadValue, {0, 3, 5, true}},
    };
    for (const auto& c : cases) {
        const std::string path = TestData(std::string("table/") + c.file);
        // Only these two codes arise after the header. ReadTableHeader does not look at the body,
        // so it accepts files for which LoadTable then gives one of them.
        const bool bodyError = c.code == ls::kBadRowAttribute || c.code == ls::kBadValue;
        EXPECT_EQ(ls::ReadTableHeader(path).code, bodyError ? ls::kTableOk : c.code) << c.file;

        // The table holds a marker value beforehand, so a refused header that cleared or resized
        // it would show in the comparison with the copy.
        NumericTable table(2, 2);
        table.SetValue(1, 1, 99);
        const NumericTable before = table;
        const LoadResult result = ls::LoadTable(table, path);
        EXPECT_EQ(result.code, c.code) << c.file;
        EXPECT_EQ(result.partial, bodyError) << c.file;
        if (bodyError) {
            EXPECT_EQ(result.stop.row, c.stop.row) << c.file;
            EXPECT_EQ(result.stop.column, c.stop.column) << c.file;
            EXPECT_EQ(result.stop.line, c.stop.line) << c.file;
            EXPECT_EQ(result.stop.endOfFile, c.stop.endOfFile) << c.file;
        } else if (c.code != ls::kTableOk) {
            EXPECT_EQ(table, before) << c.file; // a refused header changes nothing
        }
    }
}

// A file cut anywhere in its last value, or just before its line end,
// loses that cell: it is never read as the shorter number left
// ("1.3500000E+0" for 1.3500000E+0001, 1.35 for 13.5).
TEST(LoadTable, AFileCutInItsLastValueLosesThatCell)
{
    const std::string whole = ReadBytes(TestData("table/worked-example.asc"));
    // Guards the loop below: the last 18 bytes must be the 16-character field and its CR LF,
    // otherwise the cuts would fall in other places than the checks assume.
    ASSERT_EQ(whole.substr(whole.size() - 18), " 1.3500000E+0001\r\n");
    for (std::size_t cut = 0; cut <= 18; ++cut) {
        SCOPED_TRACE(cut);
        // A new table for each cut, so the 0 expected in the lost cell cannot hide a value from
        // the round before.
        NumericTable table;
        const LoadResult result = LoadBytes(table, whole.substr(0, whole.size() - cut));
        if (cut <= 1) { // the CR still ends the value
            EXPECT_EQ(result.code, ls::kTableOk);
            EXPECT_EQ(table.Value(3, 3), 13.5);
            continue;
        }
        // A cut of 2 leaves every digit but nothing that ends the number, and it is still refused.
        // A cut of 16 leaves a blank and the digit 1; a cut of 17 leaves only the blank, and from
        // there the value counts as missing.
        EXPECT_TRUE(result.partial);
        EXPECT_EQ(result.code, ls::kBadValue);
        EXPECT_EQ(result.stop.row, 3);
        EXPECT_EQ(result.stop.column, 3);
        EXPECT_EQ(result.stop.line, 8);
        // Cut to the blank before it, the value is missing, not cut.
        EXPECT_EQ(result.stop.cut, cut < 17);
        EXPECT_EQ(result.stop.endOfFile, cut >= 17);
        EXPECT_EQ(table.Value(3, 3), 0.0);
        // The value just before the lost one was complete and is kept.
        EXPECT_EQ(table.Value(2, 3), 12.0);
    }
}

TEST(LoadTable, WorkedExampleAndHeader)
{
    const ls::TableHeader header = ls::ReadTableHeader(TestData("table/worked-example.asc"));
    EXPECT_EQ(header.comment, "Exported by NTabED component: C:\\datos\\prueba.asc");
    EXPECT_EQ(header.columns, 3);
    EXPECT_EQ(header.rows, 3);
    EXPECT_TRUE(header.rowAttributes && header.columnNames && header.rowNames);

    NumericTable loaded;
    ASSERT_EQ(ls::LoadTable(loaded, TestData("table/worked-example.asc")).code, ls::kTableOk);
    NumericTable expected = WorkedExample();
    expected.Comment = header.comment;
    EXPECT_EQ(loaded, expected);
}

TEST(LoadTable, PartialLoadKeepsWhatWasRead)
{
    NumericTable table;
    // The load stops at row 2, column 2. What stands before that point in reading order is kept,
    // including the name of row 2, which precedes its values; everything after it has its default.
    ls::LoadTable(table, TestData("table/body-decimal-comma.asc"));
    EXPECT_EQ(table.Value(3, 1), 11.25);
    EXPECT_EQ(table.Value(1, 2), 9.75);
    EXPECT_EQ(table.Value(2, 2), 0.0);
    EXPECT_EQ(table.Value(3, 2), 0.0);
    EXPECT_EQ(table.Value(1, 3), 0.0);
    EXPECT_EQ(table.RowName(2), "Fila 2");
    EXPECT_EQ(table.RowName(3), "R-3");

    // Loading into the same table shows that nothing survives from the load before. That one left
    // row 2 with the name "Fila 2" and 9.75 in column 1; this one stops at the attribute of row 2,
    // ahead of its name, so both must be back at their defaults.
    ls::LoadTable(table, TestData("table/body-attribute-not-number.asc"));
    EXPECT_EQ(table.Value(3, 1), 11.25);
    EXPECT_EQ(table.RowName(2), "R-2");
    EXPECT_EQ(table.Value(1, 2), 0.0);
}

TEST(LoadTable, FlagsAttributesAndOddNames)
{
    NumericTable table;
    ls::LoadTable(table, TestData("table/flags-false.asc"));
    EXPECT_EQ(table.ColumnName(2), "C-2");
    EXPECT_EQ(table.RowName(2), "R-2");
    // Values run row by row: 2 is column 2 of row 1, and 3 is column 1 of row 2.
    EXPECT_EQ(table.Value(2, 1), 2.0);
    EXPECT_EQ(table.Value(1, 2), 3.0);

    ls::LoadTable(table, TestData("table/flags-mixed.asc"));
    ASSERT_EQ(table.NrOfColumns(), 4);
    ASSERT_EQ(table.NrOfRows(), 3);
    EXPECT_EQ(table.ColumnName(4), "D");
    EXPECT_EQ(table.RowName(3), "r3"); // without attributes a row starts with its name
    EXPECT_EQ(table.RowAttribute(3), 0);
    EXPECT_EQ(table.Value(4, 3), 12.0);

    ls::LoadTable(table, TestData("table/row-attributes.asc"));
    const int attributes[] = {2, 4, 255, 0, 232, 7}; // rounded half to even, modulo 256
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(table.RowAttribute(i), attributes[i - 1]) << i;
        EXPECT_EQ(table.Value(1, i), i);
    }
    EXPECT_EQ(table.RowName(5), "e");

    ls::LoadTable(table, TestData("table/odd-names.asc"));
    EXPECT_EQ(table.ColumnName(1), "Café €");
    EXPECT_EQ(table.ColumnName(2), "a\"b");
    // The limit of 50 characters holds for names read from a file as well as for those set in the
    // program.
    EXPECT_EQ(table.ColumnName(3), std::string(50, 'L'));
    EXPECT_EQ(table.RowName(1), "x y\"");
    EXPECT_EQ(table.RowName(2), "");
    EXPECT_EQ(table.Value(3, 2), 6.0);
}

TEST(LoadTable, HostileSizesStayBounded)
{
    NumericTable table;
    // A first line of 10 MB without any line break.
    EXPECT_EQ(LoadBytes(table, std::string(10'000'000, 'x')).code, ls::kBadFirstLine);
    // A 10 MB value.
    LoadResult result = LoadBytes(table, Header(2, 1) + "1 " + std::string(10'000'000, '7'));
    EXPECT_EQ(result.code, ls::kBadValue);
    EXPECT_EQ(result.stop.column, 2);
    EXPECT_EQ(result.stop.line, 5);
    EXPECT_EQ(table.Value(1, 1), 1.0);
    // The largest table accepted, announced by a file that holds one value.
    result = LoadBytes(table, Header(1000, 1000) + "5\r\n");
    EXPECT_EQ(result.code, ls::kBadValue);
    EXPECT_TRUE(result.stop.endOfFile);
    // The table takes the announced size before the body is read, so a very short file can still
    // ask for a million cells. The limit on the counts is what bounds this.
    EXPECT_EQ(table.NrOfColumns(), 1000);
    EXPECT_EQ(table.Value(1, 1), 5.0);
    // Ten million blank lines before a missing value.
    result = LoadBytes(table, Header(1, 1) + std::string(10'000'000, '\n'));
    EXPECT_EQ(result.stop.line, 10'000'004);
}

TEST(LoadTable, NumberTokensOfAnyLengthAreNumbers)
{
    // Long enough that a reader with a fixed token buffer, or one that dropped the tail of a
    // token, would give a wrong number.
    const std::string zeros(1500, '0');
    std::string digits;
    for (int k = 0; k < 1200; ++k)
        digits += static_cast<char>('1' + k % 9);
    // 2^53 + 1 lies halfway between two doubles: a non-zero digit far behind decides.
    const std::string halfway = "9007199254740993." + zeros;
    // The halfway pair differs only in its last digit. 9007199254740993 followed by zeros is a tie
    // and goes to the even neighbour ending in 992; a 1 after the 1500 zeros lifts it above the
    // tie, to 994.
    const struct {
        std::string token;
        std::optional<double> value; // none: as std::from_chars reads the whole token
    } good[] = {
        {"1." + zeros, 1.0},
        {"-" + zeros, -0.0},
        {"+" + zeros + "42", 42.0},
        {"0." + zeros + "1", 0.0},
        {"1e" + zeros + "5", 1e5},
        {"1E-" + zeros + "3", 1e-3},
        {halfway, 9007199254740992.0},
        {halfway + "1", 9007199254740994.0},
        {"0." + std::string(200, '0') + digits + "e250", std::nullopt},
        {digits.substr(0, 300) + "." + digits, std::nullopt},
        {"-." + digits + "E-5", std::nullopt},
    };
    for (const auto& c : good) {
        ASSERT_GT(c.token.size(), 1000u);
        double expected = c.value.value_or(0.0);
        if (!c.value) {
            // std::from_chars takes a leading minus but not a plus, so a plus is stepped over.
            const char* first = c.token.data() + (c.token[0] == '+' ? 1 : 0);
            ASSERT_EQ(std::from_chars(first, c.token.data() + c.token.size(), expected).ec, std::errc());
        }
        NumericTable table;
        const LoadResult result = LoadBytes(table, Header(1, 1) + c.token + "\r\n");
        EXPECT_EQ(result.code, ls::kTableOk) << c.token.substr(0, 40);
        EXPECT_EQ(table.Value(1, 1), expected) << c.token.substr(0, 40);
        // Negative zero compares equal to zero, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(table.Value(1, 1)), std::signbit(expected)) << c.token.substr(0, 40);
    }
    // Length must not loosen the rules: these break the grammar or the range as short tokens
    // could, some of them only in the last character. The first has 1200 digits before e400, far
    // beyond the largest double.
    const std::string bad[] = {digits + "e400", "1." + zeros + "x", zeros + "e", zeros + "e+", "-" + zeros + ".5.",
                               "e" + zeros, zeros + "e1e1", zeros + ",5", "--" + zeros};
    for (const std::string& token : bad) {
        NumericTable table;
        EXPECT_EQ(LoadBytes(table, Header(1, 1) + token + "\r\n").code, ls::kBadValue)
            << token.substr(token.size() - 10);
    }
}

TEST(LoadTable, UnreadableFilesThrow)
{
    TempDir dir;
    NumericTable table;
    // A missing file is an exception, not a result code, since there is no content to judge.
    EXPECT_THROW(ls::ReadTableHeader(dir.Path("missing.asc")), ls::IoError);
    EXPECT_THROW(ls::LoadTable(table, dir.Path("missing.asc")), ls::IoError);
    // A pipe with no writer and an endless device are refused at once, not waited on.
    ASSERT_EQ(::mkfifo(dir.Path("pipe.asc").c_str(), 0600), 0);
    // Unlike a missing file, these give the code for a bad first line and do not throw.
    for (const std::string& path : {dir.Path("pipe.asc"), std::string("/dev/zero")}) {
        EXPECT_EQ(ls::ReadTableHeader(path).code, ls::kBadFirstLine) << path;
        EXPECT_EQ(ls::LoadTable(table, path).code, ls::kBadFirstLine) << path;
    }
    try {
        ls::LoadTable(table, dir.Folder().string());
        ADD_FAILURE() << "a folder was read as a table";
    } catch (const ls::IoError& error) {
        // On Linux a folder can be opened for reading and only the read itself fails, so the error
        // names the read as the failed operation.
        EXPECT_EQ(error.operation(), ls::IoError::Operation::Read);
    }
}

TEST(SaveTable, FailureLeavesThePreviousFile)
{
    TempDir dir;
    // 400 values of 16 characters each take over 6400 bytes, so the 1000-byte limit set below is
    // reached in the middle of the write.
    NumericTable table(20, 20);
    const std::string old = "the previous file\r\n";

    // A folder that does not exist.
    EXPECT_THROW(ls::SaveTable(table, dir.Path("missing/t.asc")), ls::IoError);

    // A target that is a folder.
    std::filesystem::create_directory(dir.Path("folder.asc"));
    EXPECT_THROW(ls::SaveTable(table, dir.Path("folder.asc")), ls::IoError);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder.asc")));

    // A write that fails halfway: the file size limit stands in for a full disk.
    const std::string path = dir.Write("t.asc", old);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which can then be reported as an error.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int error = 0;
    try {
        ls::SaveTable(table, path);
    } catch (const ls::IoError& e) {
        error = e.error();
    }
    // Limit and handler are restored before anything is checked, so that neither a report of this
    // test nor a later test runs under them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(ReadBytes(path), old);

    // Nothing but the old file and the folder is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Folder()))
        ++entries;
    // The two are t.asc and folder.asc; a temporary file left by any of the failed saves would
    // make it three.
    EXPECT_EQ(entries, 2);
}

} // namespace
