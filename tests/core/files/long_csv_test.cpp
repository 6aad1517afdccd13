/*
 * Checks the reader and writer of CSV files that hold one plot per line, with its row, column,
 * treatment and response, and optionally its square and plot names. Texts are parsed into a table
 * of labels, layout and sample, and often written and read again to show that nothing is lost.
 * Lost plots, field plans without responses and files of several squares take the same path, with
 * the content mode deciding what the responses may be. Refusals are compared by line and message
 * through a shared helper. The last test covers the file reader, which checks the file itself
 * before parsing.
 */
#include "core/files/io_error.h"
#include "core/files/long_csv.h"

#include "../../temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ls {
namespace {

using Rows = std::vector<std::vector<int>>;

// For texts that must be accepted. A refusal is recorded as a test failure with its line and
// message, but the test goes on with whatever the table holds.
LongTable Read(const std::string& text, LongCsvContent content = LongCsvContent::DataAndLayout)
{
    LongTable table;
    const auto error = ReadLongCsv(text, content, table);
    EXPECT_FALSE(error) << (error ? std::to_string(error->line) + ": " + error->message : "");
    return table;
}

// A file the reader refuses: the line it names and its reason.
struct Refusal {
    std::string text;
    int line;
    std::string message;
};

// Each file is refused naming its line, and the table given is left as it was.
template <std::size_t N> void ExpectRefusals(const Refusal (&cases)[N])
{
    for (const Refusal& c : cases) {
        LongTable table;
        // A label set beforehand shows whether a refused read touched the caller's table.
        table.labels = {"kept"};
        const auto error = ReadLongCsv(c.text, LongCsvContent::DataAndLayout, table);
        // The error is dereferenced below, so a text wrongly accepted ends this helper at once and
        // leaves the later cases unchecked.
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_EQ(error->message, c.message) << c.text;
        EXPECT_EQ(table.labels, std::vector<std::string>{"kept"});
    }
}

TEST(LongCsv, ReadsLabelsInOrderOfFirstAppearanceWhateverTheColumnOrder)
{
    // English names in mixed case, an extra column R's write.csv adds, the
    // plots in no particular order, labels in Windows-1252 (0xF1 is ñ, 0xED í).
    const std::string text = "\"\",Treatment,RESPONSE,Column,row\r\n"
                             "1,Ca\xF1" "a,1.5,1,1\r\n"
                             "2,Trigo,2.5,2,1\r\n"
                             "3,Ma\xED" "z,3.5,3,1\r\n"
                             "4,Trigo,4,1,3\r\n"
                             "5,Ma\xED" "z,5,1,2\r\n"
                             "6,Ca\xF1" "a,6,2,2\r\n"
                             "7,Trigo,7,3,2\r\n"
                             "8,Ma\xED" "z,8,2,3\r\n"
                             "9,Ca\xF1" "a, -9e-1 ,3,3\r\n";
    // Row 1 names Caña, Trigo and Maíz in that order, so they become 1, 2 and 3. Row 2, put in
    // column order, is Maíz, Caña, Trigo, which gives {3, 1, 2}.
    const LongTable table = Read(text);
    EXPECT_EQ(table.labels, (std::vector<std::string>{"Caña", "Trigo", "Maíz"}));
    EXPECT_EQ(table.layout.Rows(), (Rows{{1, 2, 3}, {3, 1, 2}, {2, 3, 1}}));
    EXPECT_EQ(table.sample.n, 3);
    EXPECT_EQ(table.sample.y(1, 2), 2.5);
    EXPECT_EQ(table.sample.y(3, 1), 4.0);
    EXPECT_EQ(table.sample.y(3, 3), -0.9);
}

// Treatments given as numbers other than 1 .. n (doses) are labels in
// numeric order, whatever order the plots come in; numbers that read alike
// are one treatment.
TEST(LongCsv, ReadsDosesAsLabelsInNumericOrder)
{
    // The loop below puts doses[0] at plot (1, 1) and shifts the doses by one place per row, which
    // makes a Latin square. In the second case text order would put 10 before 2.5; numeric order
    // puts it last.
    const struct {
        const char* doses[3];
        std::vector<std::string> labels;
    } cases[] = {
        {{"30", "10", "20"}, {"10", "20", "30"}},
        {{"2.5", "0.5", "10"}, {"0.5", "2.5", "10"}},
        {{"-1", "0", "1"}, {"-1", "0", "1"}},
        {{"20", "1e1", "3E1"}, {"1e1", "20", "3E1"}},
    };
    for (const auto& c : cases) {
        std::string text = "fila,columna,tratamiento,respuesta\n";
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                text += std::to_string(i) + "," + std::to_string(j) + "," + c.doses[(i + j - 2) % 3] + "," +
                        std::to_string(i * j) + "\n";
        const LongTable table = Read(text);
        EXPECT_EQ(table.labels, c.labels) << c.doses[0];
        // The first dose of the file takes its place in numeric order.
        const int first = static_cast<int>(std::find(c.labels.begin(), c.labels.end(), c.doses[0]) - c.labels.begin()) + 1;
        EXPECT_EQ(table.layout.At(1, 1), first) << c.doses[0];
    }
    // "10" and "10.0" are one dose, named as the file first names it.
    const LongTable alike = Read("fila,columna,tratamiento,respuesta\n1,1,10,1\n1,2,20,2\n1,3,30,3\n"
                                 "2,1,20,4\n2,2,30,5\n2,3,10.0,6\n3,1,30,7\n3,2,10.0,8\n3,3,20,9\n");
    EXPECT_EQ(alike.labels, (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(alike.layout.At(3, 2), 1);
}

TEST(LongCsv, WhatIsWrittenReadsBack)
{
    // The first row is not 1, 2, 3, 4 on purpose: text labels are renumbered by first appearance,
    // so reading back changes their numbers.
    const TreatmentLayout layout = *TreatmentLayout::FromRows({{2, 1, 4, 3}, {1, 2, 3, 4}, {4, 3, 1, 2}, {3, 4, 2, 1}}).layout;
    LatinSquareSample sample(4);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            sample.SetY(i, j, 0.1 * i + 1.0 / (3 * j));
    for (const auto& labels : {NumberLabels(4), std::vector<std::string>{"a, b", "\"c\"", "d", "e"}}) {
        const LongTable back = Read(LongCsvText(layout, labels, &sample));
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) {
                // These responses are mostly not exact decimals, so equality without a tolerance
                // holds only if enough digits are written.
                EXPECT_EQ(back.sample.y(i, j), sample.y(i, j));
                // Compared through the labels, since the numbers may differ: treatment 2, "c" in
                // its quotes, stands at plot (1, 1) and comes back as treatment 1.
                EXPECT_EQ(back.labels[back.layout.At(i, j) - 1], labels[layout.At(i, j) - 1]);
            }
    }
    // Labels that are just 1 to n keep their own numbers, so here the layout itself must come back
    // equal.
    EXPECT_EQ(Read(LongCsvText(layout, NumberLabels(4), &sample)).layout, layout);
}

TEST(LongCsv, APlanHasEmptyResponsesAndReadsAsALayoutOnly)
{
    const TreatmentLayout layout = TreatmentLayout::Cyclic(3);
    // A null sample makes the writer leave the response field empty, and the comma before it
    // stays.
    const std::string plan = LongCsvText(layout, NumberLabels(3), nullptr);
    EXPECT_EQ(plan, "fila,columna,tratamiento,respuesta\r\n"
                    "1,1,1,\r\n1,2,2,\r\n1,3,3,\r\n"
                    "2,1,2,\r\n2,2,3,\r\n2,3,1,\r\n"
                    "3,1,3,\r\n3,2,1,\r\n3,3,2,\r\n");
    EXPECT_EQ(Read(plan, LongCsvContent::LayoutOnly).layout, layout);
    // Without the response column at all, and with LF line ends.
    EXPECT_EQ(Read("fila,columna,tratamiento\n1,1,1\n1,2,2\n1,3,3\n2,1,2\n2,2,3\n2,3,1\n3,1,3\n3,2,1\n3,3,2\n",
                   LongCsvContent::LayoutOnly)
                  .layout,
              layout);

    // The same plan is refused when data are asked for, at the line of its first plot.
    LongTable table;
    const auto error = ReadLongCsv(plan, LongCsvContent::DataAndLayout, table);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 2);
    EXPECT_EQ(error->message, "ninguna parcela tiene respuesta (es un plan de campo)");

    // The editor opens a plan (all responses empty, read as 0) or a data
    // file; one response in a 3 x 3 plan leaves eight lost plots, more than
    // its two error degrees of freedom allow.
    const LongTable opened = Read(plan, LongCsvContent::DataOrPlan);
    EXPECT_EQ(opened.layout, layout);
    EXPECT_EQ(opened.sample.y(3, 3), 0.0);
    std::string half = plan;
    half.replace(half.find("1,1,1,"), 6, "1,1,1,7");
    EXPECT_EQ(Read(half, LongCsvContent::LayoutOnly).layout, layout);
    const auto halfError = ReadLongCsv(half, LongCsvContent::DataOrPlan, table);
    ASSERT_TRUE(halfError);
    EXPECT_EQ(halfError->line, 4);
    EXPECT_EQ(halfError->message, "hay más parcelas perdidas de las que admite el error: 1 como mucho");
}

TEST(LongCsv, RefusesABadFileNamingItsLine)
{
    const std::string header = "fila,columna,tratamiento,respuesta\n";
    const std::string good = "1,1,1,1\n1,2,2,2\n1,3,3,3\n2,1,2,4\n2,2,3,5\n2,3,1,6\n3,1,3,7\n3,2,1,8\n3,3,2,9\n";
    // Changes the first match in the file. If the text to change is not found,
    // std::string::replace throws, so a mistyped case cannot pass unnoticed.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = header + good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const Refusal cases[] = {
        {"", 1, "el archivo está vacío"},
        {header, 1, "el archivo no tiene parcelas"},
        {"fila,columna,respuesta\n1,1,1\n", 1, "la cabecera no tiene la columna «tratamiento» (ni «treatment»)"},
        {"fila,row,columna,tratamiento,respuesta\n", 1, "la cabecera nombra dos veces la columna «fila»"},
        {replace("2,2,3,5\n", "2,2,3\n"), 6, "el registro tiene 3 campos y la cabecera 4"},
        {replace("2,2,3,5\n", "2,1,3,5\n"), 6, "la parcela de fila 2, columna 1 ya está en la línea 5"},
        {replace("2,2,3,5\n", ""), 9, "el archivo termina sin la parcela de fila 2, columna 2"},
        {replace("2,2,3,5\n", "2,4,3,5\n"), 6,
         "la columna «4» no es un número entero de 1 a 3 (el archivo tiene 9 parcelas como mucho)"},
        {replace("2,2,3,5\n", "dos,2,3,5\n"), 6,
         "la fila «dos» no es un número entero de 1 a 3 (el archivo tiene 9 parcelas como mucho)"},
        {replace("2,2,3,5\n", "2,2,4,5\n"), 6, "hay más de 3 tratamientos: «4» es uno más"},
        {replace("2,2,3,5\n", "2,2, ,5\n"), 6, "falta el tratamiento"},
        {replace("2,2,3,5\n", "2,2,1,5\n"), 7, "La fila 2 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez)."},
        {replace("3,1,3,7\n3,2,1,8\n3,3,2,9\n", "3,1,2,7\n3,2,3,8\n3,3,1,9\n"), 8,
         "La columna 1 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez)."},
        {replace("2,2,3,5\n", "2,2,x,5\n"), 6, "hay más de 3 tratamientos: «x» es uno más"},
        {replace("2,2,3,5\n", "2,2,3,\"5,5\"\n"), 6, "la respuesta «5,5» no es un número"},
        {replace("1,1,1,1\n", "1,1,1,\"1\n"), 2, "a quoted field is not closed"},
    };
    ExpectRefusals(cases);
}

// A 4 x 4 with a plot lost as an empty response and one as "na", and the
// same plots in a file of two squares named by labels.
TEST(LongCsv, ReadsLostPlotsAndSeveralSquaresAndWritesThemBack)
{
    const std::string one = "fila,columna,tratamiento,respuesta\n"
                            "1,1,1,1\n1,2,2,2\n1,3,3,\n1,4,4,4\n"
                            "2,1,2,5\n2,2,3,6\n2,3,4,7\n2,4,1,8\n"
                            "3,1,3,9\n3,2,4, nA \n3,3,1,11\n3,4,2,0\n"
                            "4,1,4,13\n4,2,1,14\n4,3,2,15\n4,4,3,16\n";
    const LongTable single = Read(one);
    // There is one flag for each of the 16 plots, not a list of the lost ones.
    ASSERT_EQ(single.lost.size(), 16u);
    EXPECT_EQ(AllSquares(single).front().LostCount(), 2);
    EXPECT_TRUE(AllSquares(single).front().Lost(1, 3));
    EXPECT_TRUE(AllSquares(single).front().Lost(3, 2));
    EXPECT_FALSE(AllSquares(single).front().Lost(3, 4)); // a zero is an observation
    // A lost plot holds 0 in the sample, the same value as the observed zero at (3, 4). Only the
    // lost flags tell them apart.
    EXPECT_EQ(single.sample.y(1, 3), 0.0);
    EXPECT_FALSE(IsOneCompleteSquare(single));
    EXPECT_TRUE(single.squareNames.empty());

    // The second square gets its own layout: rows 1 and 2 swapped.
    std::string body = one.substr(one.find('\n') + 1);
    // Rows 3 and 4 are shared with the first square, so this one also loses plots (1, 3) and (3,
    // 2), and the two squares lose four together.
    const std::string second = "1,1,2,1\n1,2,3,2\n1,3,4,\n1,4,1,4\n2,1,1,5\n2,2,2,6\n2,3,3,7\n2,4,4,8\n" +
                               body.substr(body.find("3,1,3,9"));
    std::string two = "Square,row,column,treatment,response\n";
    for (const auto& [name, plots] : {std::pair{"vacas A", body}, std::pair{"vacas B", second}})
        for (std::size_t at = 0; at < plots.size();) {
            // The plots end with a line end, so the search succeeds for the last line too.
            const std::size_t end = plots.find('\n', at);
            two += std::string("\"") + name + "\"," + plots.substr(at, end - at) + "\n";
            at = end + 1;
        }
    const LongTable table = Read(two);
    EXPECT_EQ(table.squareNames, (std::vector<std::string>{"vacas A", "vacas B"}));
    // The first square stays in the table's own layout and sample; others holds the squares from
    // the second on.
    ASSERT_EQ(table.others.size(), 1u);
    EXPECT_EQ(table.others[0].layout.At(1, 1), 2);
    EXPECT_EQ(LostCount(AllSquares(table)), 4);
    EXPECT_EQ(table.others[0].sample.y(4, 4), 16.0);

    // Written with NA for the lost plots and the squares first, and read back
    // as the same table.
    const std::string text = LongCsvText(table);
    // The written header is in Spanish even though the file read had English names.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "cuadrado,fila,columna,tratamiento,respuesta\r\n");
    EXPECT_NE(text.find("vacas A,1,3,3,NA\r\n"), std::string::npos);
    const LongTable back = Read(text);
    // Writing the table read back must give the same bytes, which covers the labels, names and
    // numbers that are not compared one by one.
    EXPECT_EQ(LongCsvText(back), text);
    EXPECT_EQ(back.others[0].lost, table.others[0].lost);
    EXPECT_EQ(back.others[0].layout, table.others[0].layout);
}

TEST(LongCsv, RefusesBadFieldDataNamingItsLine)
{
    const std::string header = "cuadrado,fila,columna,tratamiento,respuesta\n";
    const std::string square = "1,1,1,1\n1,2,2,2\n1,3,3,3\n2,1,2,4\n2,2,3,5\n2,3,1,6\n3,1,3,7\n3,2,1,8\n3,3,2,9\n";
    auto named = [&](const std::string& name, std::string plots) {
        std::string text;
        for (std::size_t at = 0; at < plots.size();) {
            const std::size_t end = plots.find('\n', at);
            text += name + "," + plots.substr(at, end - at) + "\n";
            at = end + 1;
        }
        return text;
    };
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string first = named("A", square);
    const Refusal cases[] = {
        {header + first + named("B", "1,1,1,1\n1,2,2,2\n2,1,2,3\n2,2,1,4\n"), 11,
         "el cuadrado «B» tiene 4 parcelas y el primero 9 (3 x 3)"},
        {header + first + named("B", replaced(square, "3,3,2,9\n", "")), 18,
         "el cuadrado «B» está sin la parcela de fila 3, columna 3"},
        {header + first + named("B", replaced(square, "2,2,3,5", "2,2,1,5")), 16,
         "Cuadrado «B»: La fila 2 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez)."},
        {header + first + replaced(named("B", square), "B,2,2", ",2,2"), 15, "falta el cuadrado"},
        {header + first + named("B", replaced(square, "2,2,3,5", "2,1,3,5")), 15,
         "la parcela de fila 2, columna 1 ya está en la línea 14"},
        // Three lost plots of two 3 x 3 squares: 18 - 2 - 2 - 2 - 2 = 10
        // error degrees of freedom with rows and columns shared; all of
        // treatment 3's plots lost.
        {header + replaced(replaced(replaced(first, "1,3,3,3", "1,3,3,NA"), "2,2,3,5", "2,2,3,"), "3,1,3,7",
                           "3,1,3,na") +
             named("B", replaced(replaced(replaced(square, "1,3,3,3", "1,3,3,"), "2,2,3,5", "2,2,3,"), "3,1,3,7",
                                 "3,1,3,")),
         17, "se perdieron todas las parcelas del tratamiento «3»"},
        {header + replaced(first, "1,1,1,1", "1,1,1,x"), 2, "la respuesta «x» no es un número"},
        // One square of three: n = 3 leaves one error degree of freedom to lose.
        {"fila,columna,tratamiento,respuesta\n" + replaced(replaced(square, "1,1,1,1", "1,1,1,"), "2,2,3,5", "2,2,3,"),
         6, "hay más parcelas perdidas de las que admite el error: 1 como mucho"},
    };
    ExpectRefusals(cases);
}

TEST(LongCsv, ASquareOfOrderAHundredFitsAndOneMorePlotDoesNot)
{
    const TreatmentLayout layout = TreatmentLayout::Cyclic(100);
    std::string text = LongCsvText(layout, NumberLabels(100), nullptr);
    EXPECT_EQ(Read(text, LongCsvContent::LayoutOnly).layout, layout);
    text += "101,1,1,\r\n";
    LongTable table;
    const auto error = ReadLongCsv(text, LongCsvContent::LayoutOnly, table);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 10002);
    EXPECT_EQ(error->message, "más de 10000 parcelas");
}

} // namespace
// The rows' and the columns' names travel in nombre_fila and nombre_columna
// (or row_name, column_name): read from the plots that give one, written
// after the response, read back the same.
TEST(LongCsv, RowAndColumnNamesAreReadAndWrittenBack)
{
    const std::string base = "fila,columna,tratamiento,respuesta";
    // Writes the nine plots of a cyclic 3 x 3, with the extra text after each response, so a
    // caller can add a name field that includes its own comma.
    const auto plots = [](const std::string& extra) {
        std::string text;
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                text += std::to_string(i) + "," + std::to_string(j) + "," + std::to_string((i + j - 2) % 3 + 1) +
                        "," + std::to_string(i * 3 + j) + extra + "\n";
        return text;
    };
    LongTable table = Read(base + ",nombre_fila\n" + plots(",Bloque"));
    // Different rows may share a name. Names that are not given leave an empty list, as the two
    // checks below show.
    EXPECT_EQ(table.names.rows, std::vector<std::string>(3, "Bloque"));
    EXPECT_TRUE(table.names.columns.empty());
    EXPECT_TRUE(Read(base + "\n" + plots("")).names.rows.empty());

    std::string text;
    // Opened as binary so that the parser gets the stored bytes. If the file cannot be opened the
    // text stays empty, which Read reports as a failure.
    std::ifstream file(std::string(LATINSQUARE_TEST_DATA) + "/long_csv/row-column-names.csv", std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(file), {});
    table = Read(text);
    EXPECT_EQ(table.names.rows, (std::vector<std::string>{"Bloque 1", "Bloque 2", "Bloque 3"}));
    EXPECT_EQ(table.names.columns, (std::vector<std::string>{"Franja 1", "Franja \"2\"", "Franja 3"}));
    const std::string written = LongCsvText(table);
    EXPECT_EQ(written.substr(0, written.find('\r')), base + ",nombre_fila,nombre_columna");
    // The quotes around the 2 are part of the name, so they are doubled and the field is quoted.
    EXPECT_NE(written.find("\r\n1,2,B,13,Bloque 1,\"Franja \"\"2\"\"\"\r\n"), std::string::npos) << written;
    EXPECT_EQ(Read(written).names, table.names);

    NumericTable named = SampleAsTable(table.sample, "Fila", "Col");
    // An empty name, or a list shorter than the rows, leaves the default name in place: rows 1 and
    // 3 stay Fila 1 and Fila 3.
    NameRowsAndColumns(named, {{"", "Bloque 2"}, {}});
    EXPECT_EQ(named.RowName(1), "Fila 1");
    EXPECT_EQ(named.RowName(2), "Bloque 2");
    // One name that differs from the default brings back the full list of rows, defaults included.
    // The columns have only default names, so their list is empty.
    EXPECT_EQ(NamesOf(named, "Fila", "Col"), (PlotNames{{"Fila 1", "Bloque 2", "Fila 3"}, {}}));
    EXPECT_EQ(NamesOf(SampleAsTable(table.sample, "Fila", "Col"), "Fila", "Col"), PlotNames{});

    // A row given two names is refused, naming both lines.
    LongTable untouched;
    std::string twice = base + ",row_name\n" + plots(",A");
    twice.replace(twice.rfind(",A"), 2, ",B");
    const auto refused = ReadLongCsv(twice, LongCsvContent::DataAndLayout, untouched);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->line, 10);
    EXPECT_EQ(refused->message, "la fila 3 se llama «A» en la línea 8 y «B» en esta");
}

} // namespace ls

namespace {

// The file reader: only a regular file of at most kMaxCsvBytes is parsed,
// and the table comes back only when the parser takes it.
TEST(ReadLongCsvFile, ReadsParsesOrSaysWhyNot)
{
    TempDir dir;
    const std::string good = std::string(LATINSQUARE_TEST_DATA) + "/long_csv/worked-example.csv";
    // The result keeps two questions apart: read tells whether the file could be taken in whole,
    // and error tells why the parser refused its text. A table is present only when both went
    // well.
    const ls::LongCsvFile read = ls::ReadLongCsvFile(good, ls::LongCsvContent::DataAndLayout);
    EXPECT_EQ(read.read, ls::WholeFile::Read);
    EXPECT_FALSE(read.error);
    ASSERT_TRUE(read.table);
    EXPECT_EQ(read.table->sample.n, 3);

    const ls::LongCsvFile refused = ls::ReadLongCsvFile(
        std::string(LATINSQUARE_TEST_DATA) + "/long_csv/not-latin.csv", ls::LongCsvContent::DataAndLayout);
    EXPECT_EQ(refused.read, ls::WholeFile::Read);
    ASSERT_TRUE(refused.error);
    EXPECT_GT(refused.error->line, 0);
    EXPECT_FALSE(refused.table);

    // One byte over the limit, as a sparse file: refused before parsing.
    const std::string large = dir.Path("large.csv");
    std::filesystem::resize_file(dir.Write("large.csv", "fila"), ls::kMaxCsvBytes + 1);
    const ls::LongCsvFile tooLarge = ls::ReadLongCsvFile(large, ls::LongCsvContent::DataAndLayout);
    EXPECT_EQ(tooLarge.read, ls::WholeFile::TooLarge);
    // No parser error either: the text was never parsed, so there is no line to name.
    EXPECT_FALSE(tooLarge.error);
    EXPECT_FALSE(tooLarge.table);

    // Opening a pipe to read normally waits for a writer, and there is none here. The reader must
    // recognise the pipe and return, or this test would hang.
    ASSERT_EQ(::mkfifo(dir.Path("pipe.csv").c_str(), 0600), 0);
    const ls::LongCsvFile pipe = ls::ReadLongCsvFile(dir.Path("pipe.csv"), ls::LongCsvContent::DataAndLayout);
    EXPECT_EQ(pipe.read, ls::WholeFile::NotRegular);
    EXPECT_FALSE(pipe.table);

    // A missing file is reported by an exception, not by a value of read.
    EXPECT_THROW(ls::ReadLongCsvFile(dir.Path("missing.csv"), ls::LongCsvContent::DataAndLayout), ls::IoError);
}

} // namespace
