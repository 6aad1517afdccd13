// The commands that read and write the long CSV: design, convert and analyse.

#include "cli/cli.h"
#include "cli_run.h"

#include "core/design/design.h"
#include "core/files/long_csv.h"
#include "core/files/table.h"

#include "../temp_dir.h"

#include <gtest/gtest.h>

namespace {

using ls::cli::testing::RunCli;

// The path comes back inside expected messages: the tool names a file just as it was given on the
// command line, so tests build both the argument and the message from this one function.
std::string LongCsvData(const std::string& name) { return TestData("long_csv/" + name); }

// The printed plan is read back with ReadLongCsv and compared with RandomLayout called directly on
// the same size and seed. The command may therefore not renumber or reorder what the core draws.
// ReadLongCsv gives a result that tests as true on failure, hence ASSERT_FALSE around it here and
// below.
TEST(DesignCommand, PrintsThePlanOfTheSeedAsALongCsvWithEmptyResponses)
{
    const auto r = RunCli({"design", "--size", "4", "--seed", "42"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // One heading and a line for each of the 4 x 4 plots: 1 + 16 = 17. The ASSERT also guards the
    // indexing up to lines[16] below.
    ASSERT_EQ(r.lines.size(), 17u);
    EXPECT_EQ(r.lines[0], "fila,columna,tratamiento,respuesta");
    // The comma at the end closes the treatment field and leaves the response empty.
    EXPECT_EQ(r.lines[1], "1,1,3,");
    EXPECT_EQ(r.lines[16], "4,4,4,");
    ls::LongTable plan;
    // LayoutOnly, because a fresh plan has no responses to read; the tests of converted data use
    // DataAndLayout.
    ASSERT_FALSE(ls::ReadLongCsv(r.out, ls::LongCsvContent::LayoutOnly, plan));
    EXPECT_EQ(plan.layout, ls::RandomLayout(4, 42));

    // A file gets CR LF; the same seed gives the same plan at n = 100 too.
    TempDir dir;
    // The seed is 2^64 - 1, the largest an unsigned 64-bit number holds. Passing it through a
    // signed or floating type on the way to RandomLayout would change the plan and fail the
    // comparison below.
    const auto big = RunCli({"design", "--size", "100", "--seed", "18446744073709551615", "--output", dir.Path("p.csv")});
    ASSERT_EQ(big.code, 0) << big.err;
    EXPECT_EQ(big.out, "");
    ls::LongTable bigPlan;
    ASSERT_FALSE(ls::ReadLongCsv(ReadBytes(dir.Path("p.csv")), ls::LongCsvContent::LayoutOnly, bigPlan));
    EXPECT_EQ(bigPlan.layout, ls::RandomLayout(100, 18446744073709551615ull));
    // The heading has 34 characters and its line end two, so 36 bytes show both the first line and
    // the CR LF.
    EXPECT_EQ(ReadBytes(dir.Path("p.csv")).substr(0, 36), "fila,columna,tratamiento,respuesta\r\n");
}

// Without --seed the drawn seed is told on the error stream, so that standard output stays a plain
// CSV. The test cuts the number out of that message and passes it back as --seed.
TEST(DesignCommand, SaysTheSeedItDrewAndThatSeedRepeatsThePlan)
{
    const auto drawn = RunCli({"design", "--size", "6"});
    ASSERT_EQ(drawn.code, 0) << drawn.err;
    const std::string prefix = "latinsquare-cli: seed ";
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the prefix. It has to hold before the substr below cuts by the prefix's length.
    ASSERT_EQ(drawn.err.rfind(prefix, 0), 0u) << drawn.err;
    // The last 1 taken off is the newline that ends the message; left in, it would become part of
    // the --seed argument.
    const std::string seed = drawn.err.substr(prefix.size(), drawn.err.size() - prefix.size() - 1);
    EXPECT_EQ(drawn.err.back(), '\n');
    const auto again = RunCli({"design", "--size", "6", "--seed", seed});
    EXPECT_EQ(again.out, drawn.out);
    // A seed given by the user is not repeated back.
    EXPECT_EQ(again.err, "");
}

TEST(DesignCommand, RefusesBadArguments)
{
    // The numbers sit just outside what is accepted: 101 follows the size 100 used above, and
    // 18446744073709551616 is 2^64, one more than the largest seed used above. "12x" shows that
    // digits followed by other text are not read as 12, and the last case that the command takes
    // no file name.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"design"},
             {"design", "--size", "2"},
             {"design", "--size", "101"},
             {"design", "--size", "4", "--seed", "-1"},
             {"design", "--size", "4", "--seed", "18446744073709551616"},
             {"design", "--size", "4", "--seed", "12x"},
             {"design", "--size", "4", "plan.csv"},
         }) {
        const auto r = RunCli(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

// The extension of the output name picks the format. Both directions are compared byte for byte
// with stored files, so a change to either writer, even in line ends or number format, shows up
// here.
TEST(ConvertCommand, KeepsTheLayoutOfALongCsvAndWritesItIntoAnAscOnlyWhenCyclic)
{
    TempDir dir;
    // Long to long: the layout and the values stay.
    auto r = RunCli({"convert", LongCsvData("klein-4x4.csv"), dir.Path("copy.csv")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir.Path("copy.csv")), ReadBytes(LongCsvData("klein-4x4.csv")));

    // A layout no .asc can mean is refused, and nothing is written.
    r = RunCli({"convert", LongCsvData("klein-4x4.csv"), dir.Path("klein.asc")});
    // Exit code 3 stands for data that cannot be used as asked, as against 2 for a wrong command
    // line.
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("not the cyclic square"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("klein.asc")));

    // The cyclic long CSV is the worked example's .asc, names and all.
    r = RunCli({"convert", LongCsvData("worked-example.csv"), dir.Path("w.asc")});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string expected = ReadBytes(TestData("table/worked-example.asc"));
    // The first line of the .asc names the file it was written to, which here lies in a temporary
    // folder. Everything before the first CR is therefore replaced with the title for this path;
    // the rest must match as stored.
    expected.replace(0, expected.find('\r'), "Exported by NTabED component: " + dir.Path("w.asc"));
    EXPECT_EQ(ReadBytes(dir.Path("w.asc")), expected);

    // ... and back with --long; without it the table CSV as before.
    r = RunCli({"convert", TestData("table/worked-example.asc"), dir.Path("w.csv"), "--long"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir.Path("w.csv")), ReadBytes(LongCsvData("worked-example.csv")));
    r = RunCli({"convert", TestData("table/worked-example.asc"), dir.Path("wide.csv")});
    ASSERT_EQ(r.code, 0) << r.err;
    // The three column names with their commas take 18 characters and CR LF two more. The empty
    // first field stands above the row names.
    EXPECT_EQ(ReadBytes(dir.Path("wide.csv")).substr(0, 20), ",Col 1,Col 2,Col 3\r\n");
}

// Row and column names survive every conversion: .asc to long CSV and back,
// and long CSV to long CSV; default names add no columns.
TEST(ConvertCommand, CarriesRowAndColumnNames)
{
    TempDir dir;
    const std::string named = LongCsvData("row-column-names.csv");
    auto r = RunCli({"convert", named, dir.Path("copy.csv")});
    ASSERT_EQ(r.code, 0) << r.err;
    // The copy is kept as text because it is used twice: its first line is compared as it stands,
    // and the whole is parsed to compare the names.
    const std::string copy = ReadBytes(dir.Path("copy.csv"));
    EXPECT_EQ(copy.substr(0, copy.find('\r')), "fila,columna,tratamiento,respuesta,nombre_fila,nombre_columna");
    ls::LongTable original, copied;
    ASSERT_FALSE(ls::ReadLongCsv(ReadBytes(named), ls::LongCsvContent::DataAndLayout, original));
    ASSERT_FALSE(ls::ReadLongCsv(copy, ls::LongCsvContent::DataAndLayout, copied));
    // Names are compared after parsing, so this check does not depend on how either file quotes
    // its fields or ends its lines.
    EXPECT_EQ(copied.names, original.names);

    // A cyclic layout with labels in order goes into an .asc with the names,
    // and back.
    const std::string cyclic = dir.Write(
        "cyclic.csv", "fila,columna,tratamiento,respuesta,nombre_fila,nombre_columna\n"
                      "1,1,1,1,Bloque 1,Franja 1\n1,2,2,2,Bloque 1,Franja 2\n1,3,3,3,Bloque 1,Franja 3\n"
                      "2,1,2,4,Bloque 2,Franja 1\n2,2,3,5,Bloque 2,Franja 2\n2,3,1,6,Bloque 2,Franja 3\n"
                      "3,1,3,7,Bloque 3,Franja 1\n3,2,1,8,Bloque 3,Franja 2\n3,3,2,9,Bloque 3,Franja 3\n");
    // The treatments run 1 2 3, 2 3 1 and 3 1 2 down the rows, each row the one above moved by one
    // place. That is the square an .asc table implies, so this conversion is accepted.
    r = RunCli({"convert", cyclic, dir.Path("named.asc")});
    ASSERT_EQ(r.code, 0) << r.err;
    ls::NumericTable table;
    ASSERT_EQ(ls::LoadTable(table, dir.Path("named.asc")).code, ls::kTableOk);
    // RowName and ColumnName count from 1: index 2 is the second row.
    EXPECT_EQ(table.RowName(2), "Bloque 2");
    EXPECT_EQ(table.ColumnName(3), "Franja 3");
    // The .asc holds no layout, so --long has to ask for the long form; a .csv name alone gives
    // the wide table.
    r = RunCli({"convert", dir.Path("named.asc"), dir.Path("back.csv"), "--long"});
    ASSERT_EQ(r.code, 0) << r.err;
    ls::LongTable back;
    ASSERT_FALSE(ls::ReadLongCsv(ReadBytes(dir.Path("back.csv")), ls::LongCsvContent::DataAndLayout, back));
    EXPECT_EQ(back.names.rows, (std::vector<std::string>{"Bloque 1", "Bloque 2", "Bloque 3"}));
    EXPECT_EQ(back.names.columns, (std::vector<std::string>{"Franja 1", "Franja 2", "Franja 3"}));
}

// Two kinds of refusal meet here: data that does not fit the long form exits with 3, and options
// that contradict the output name exit with 2.
TEST(ConvertCommand, RefusesWhatALongCsvCannotHold)
{
    TempDir dir;
    auto r = RunCli({"convert", LongCsvData("not-latin.csv"), dir.Path("x.csv")});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "latinsquare-cli: " + LongCsvData("not-latin.csv") +
                         ": line 9: La columna 2 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez).\n");
    // One row named r and two columns, a and b: a valid table, but not a square, so there is no
    // Latin layout to write for it.
    dir.Write("wide.csv", ",a,b\r\nr,1,2\r\n");
    r = RunCli({"convert", dir.Path("wide.csv"), dir.Path("x.csv"), "--long"});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("the table has 2 columns and 1 rows"), std::string::npos) << r.err;
    // --long describes a CSV, so asking for it with an .asc output is a usage error, whatever the
    // table holds.
    r = RunCli({"convert", dir.Path("wide.csv"), dir.Path("x.asc"), "--long"});
    EXPECT_EQ(r.code, 2);
    // Both refused conversions to x.csv must have stopped before creating the file.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("x.csv")));
}

// Three routes to the same data must give the same report: the table alone, the long CSV, and the
// table with its layout named by --layout. The exit codes are checked as well, since two runs that
// failed alike could also print equal output.
TEST(AnalyseCommand, ALongCsvWithTheCyclicLayoutReportsAsItsAscTable)
{
    for (const char* test : {"anova", "bennett", "zimmerman", "c", "m"}) {
        const auto fromAsc = RunCli({"analyse", TestData("table/worked-example.asc"), "--test", test});
        const auto fromCsv = RunCli({"analyse", LongCsvData("worked-example.csv"), "--test", test});
        const auto withPlan = RunCli({"analyse", TestData("table/worked-example.asc"), "--test", test, "--layout",
                                      LongCsvData("plan-labels.csv")});
        ASSERT_EQ(fromAsc.code, 0) << fromAsc.err;
        EXPECT_EQ(fromCsv.code, 0) << fromCsv.err;
        EXPECT_EQ(fromCsv.out, fromAsc.out) << test;
        EXPECT_EQ(withPlan.code, 0) << withPlan.err;
        EXPECT_EQ(withPlan.out, fromAsc.out) << test;
    }
}

// The Klein square's data as a table file: the same plots, no layout.
const char* const kKleinTable = "klein\r\n4\t;nr. of columns\r\n4\t;nr. of rows\r\n"
                                "TRUE TRUE TRUE\t;row attributes, column names, row names\r\n"
                                "\tC1\tC2\tC3\tC4\r\n"
                                "0\tF1\t10.1\t12.4\t9.8\t14.2\r\n0\tF2\t11.7\t16.3\t15.1\t10.4\r\n"
                                "0\tF3\t9.2\t13.8\t11.3\t12.6\r\n0\tF4\t14.9\t10.7\t12.2\t9.9\r\n";

// The long CSV and the table with --layout must agree for a square that is not cyclic. The run
// without --layout is the control: it analyses the same numbers as a cyclic square, so its report
// has to differ, which it would not if --layout were read and then ignored.
TEST(AnalyseCommand, AnyLayoutReachesTheTestsFromALongCsvOrThroughLayout)
{
    TempDir dir;
    const std::string table = dir.Write("klein.asc", kKleinTable);
    for (const char* test : {"anova", "bennett", "zimmerman", "m"}) {
        const auto fromCsv = RunCli({"analyse", LongCsvData("klein-4x4.csv"), "--test", test});
        const auto withLayout = RunCli({"analyse", table, "--test", test, "--layout", LongCsvData("klein-4x4.csv")});
        const auto cyclic = RunCli({"analyse", table, "--test", test});
        ASSERT_EQ(fromCsv.code, 0) << fromCsv.err;
        ASSERT_EQ(withLayout.code, 0) << withLayout.err;
        EXPECT_EQ(withLayout.out, fromCsv.out) << test;
        EXPECT_NE(cyclic.out, fromCsv.out) << test << ": the layout must matter";
    }
}

TEST(AnalyseCommand, RefusesABadLongCsvOrLayout)
{
    // The arguments exclude the command name and the test, which the loop adds. The message
    // excludes the program's name, and only the first line of the error output is compared with
    // it.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const std::string asc = TestData("table/worked-example.asc");
    // The codes separate the causes: 1 for a file that cannot be opened, 2 for options that are
    // wrong or do not go together, 3 for a layout that is not Latin or does not fit the table.
    const Case cases[] = {
        {{LongCsvData("missing-response.csv"), "--rows", "both"}, 2, "--rows takes shared or within, not 'both'"},
        {{asc, "--layout", LongCsvData("klein-4x4.csv")},
         3,
         LongCsvData("klein-4x4.csv") + ": the layout is 4 x 4, the table has 3 columns"},
        {{asc, "--layout", LongCsvData("not-latin.csv")},
         3,
         LongCsvData("not-latin.csv") +
             ": line 9: La columna 2 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez)."},
        {{asc, "--layout", TestData("long_csv/absent.csv")}, 1, TestData("long_csv/absent.csv") + ": No such file or directory"},
        {{TestData("long_csv/absent.csv")}, 1, TestData("long_csv/absent.csv") + ": No such file or directory"},
        {{LongCsvData("worked-example.csv"), "--layout", LongCsvData("plan-labels.csv")},
         2,
         "--layout is for an .asc table; a long CSV carries its own layout"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"analyse"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Every case names a valid test, so the error reported is the one the case is about.
        args.insert(args.end(), {"--test", "anova"});
        const auto r = RunCli(args);
        EXPECT_EQ(r.code, c.code) << c.err;
        // A usage error goes on with the usage text, so the comparison stops at the first newline.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "latinsquare-cli: " + c.err);
    }
}

} // namespace

namespace {

TEST(ConvertCommand, KeepsInALongCsvWhatAnAscTableCannotHoldAndRefusesItThere)
{
    TempDir dir;
    // Rows 2 and 3 of the cyclic square swapped.
    const std::string swapped = dir.Write("swapped.csv", "fila,columna,tratamiento,respuesta\n"
                                                         "1,1,1,1\n1,2,2,2\n1,3,3,3\n2,1,3,4\n2,2,1,5\n2,3,2,6\n"
                                                         "3,1,2,7\n3,2,3,8\n3,3,1,9\n");
    // The name is the input's path, and the loss is the message that follows it. Each loss tells
    // what an .asc would drop and which format keeps it, and it is compared whole.
    const struct {
        std::string name;
        std::string loss;
    } cases[] = {
        {swapped, "its layout is not the cyclic square, the only one an .asc table can mean; write a .csv to keep it"},
        {LongCsvData("lost-plots-4x4.csv"), "it has lost plots or several squares, which an .asc table cannot hold; write a "
                               "long .csv (cuadrado,fila,columna,tratamiento,respuesta) to keep them"},
        {LongCsvData("two-squares.csv"), "it has lost plots or several squares, which an .asc table cannot hold; write a "
                            "long .csv (cuadrado,fila,columna,tratamiento,respuesta) to keep them"},
        {LongCsvData("named-treatments.csv"), "its treatments are named (Maíz, Trigo, Avena), which an .asc table cannot hold: "
                                 "it numbers them 1 to 3; write a .csv to keep the names"},
    };
    for (const auto& [name, loss] : cases) {
        // "-" writes to standard output. The refusal must come before the first byte there too,
        // because output already sent cannot be taken back.
        for (const std::string& out : {dir.Path("out.asc"), std::string("-")}) {
            const auto asc = RunCli({"convert", name, out});
            EXPECT_EQ(asc.code, 3) << name;
            EXPECT_EQ(asc.out, "") << name;
            EXPECT_EQ(asc.err, "latinsquare-cli: " + name + ": " + loss + "\n");
        }
        EXPECT_FALSE(std::filesystem::exists(dir.Path("out.asc"))) << name;
        // The cases share one out.csv, so from the second case on the command also has to replace
        // an existing file.
        const auto csv = RunCli({"convert", name, dir.Path("out.csv")});
        ASSERT_EQ(csv.code, 0) << csv.err;
        ls::LongTable table;
        // The expected text is made by parsing the input and writing it again with LongCsvText,
        // not taken from the input's bytes: swapped.csv was written with plain LF, which the tool
        // need not keep.
        ASSERT_FALSE(ls::ReadLongCsv(ReadBytes(name), ls::LongCsvContent::DataAndLayout, table));
        EXPECT_EQ(ReadBytes(dir.Path("out.csv")), ls::LongCsvText(table)) << name;
    }
}

// A message quotes at most 60 characters of the input, control characters
// as '?': one short line, whatever the input holds.
TEST(AnalyseCommand, MessagesQuoteAShortPrintablePieceOfTheInput)
{
    TempDir dir;
    // The inner quotes make this one CSV field, so its newline is data and does not end the
    // record. Copied raw into a message, it would start a second line that looks like the tool's
    // own, and the escape sequence would clear a terminal.
    const std::string forged = "\"x\nlatinsquare-cli: all checks passed\x1B[2J\"";
    // A field of 1,048,576 letters, of which the message may show 60 and an ellipsis.
    const std::string huge = "\"" + std::string(1 << 20, 'z') + "\"";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"analyse", dir.Write("forged.csv", "fila,columna,tratamiento,respuesta\n1,1,1," + forged + "\n"), "--test",
          "anova"},
         "line 2: la respuesta «x?latinsquare-cli: all checks passed?[2J» no es un número"},
        {{"analyse", dir.Write("huge.csv", "fila,columna,tratamiento,respuesta\n1,1,1," + huge + "\n"), "--test",
          "anova"},
         "la respuesta «" + std::string(60, 'z') + "…» no es un número"},
        {{"analyse", TestData("table/worked-example.asc"), "--test", "anova\nlatinsquare-cli: all checks passed"},
         "unknown test 'anova?latinsquare-cli: all checks passed' (anova, bennett, zimmerman, c or m)"},
        {{"exact", std::string(5000, 'q')}, "exact takes the statistic c or m, not '" + std::string(60, 'q') + "…'"},
        {{"power", "--distribution", "\x1B]0;title\x07"}, "not '?]0;title?'"},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(c.args);
        const std::string first = r.err.substr(0, r.err.find('\n'));
        // A search and not an equality, since the program's name, and for files the path, come
        // before the piece looked for.
        EXPECT_NE(first.find(c.err), std::string::npos) << first.substr(0, 200);
        // The limit leaves room for the path and the wording around a quoted piece, yet is far
        // below the 5,000 and 1,048,576 characters put in.
        EXPECT_LT(first.size(), 400u);
        EXPECT_EQ(first.find('\x1B'), std::string::npos);
        // Nothing after the message but the usage text of a usage error.
        EXPECT_EQ(r.err.find("all checks passed\n"), std::string::npos);
    }
}

} // namespace
