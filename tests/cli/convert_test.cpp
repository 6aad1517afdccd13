/*
 * Drives the convert command through RunCli with argument lists and checks the exit code, the
 * error text, standard output and the bytes of the files written. The conversions run between a
 * table .asc file, a table CSV, the long CSV asked for with --long, a workbook and standard
 * output, which is named "-". Expected exit codes follow one scheme: 0 for success, 1 when the
 * system refuses a path, 2 for wrong arguments, 3 for input whose content or kind is refused.
 * Fixtures come from TestData, and outputs go into a TempDir that each test makes for itself where
 * it needs files.
 */
#include "cli/cli.h"
#include "cli_run.h"

#include "../temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace {

using ls::cli::testing::RunCli;
using RunResult = ls::cli::testing::CliOutcome;

// The table CSV form of worked-example.asc: the empty first field of the header stands over the
// row names, and lines end in CRLF. It is both the output expected from the fixture and an input
// for another test, so a change here affects both.
const char* const kWorkedCsv = ",Col 1,Col 2,Col 3\r\n"
                               "Fila 1,12.5,13,11.25\r\n"
                               "Fila 2,9.75,14,10.5\r\n"
                               "Fila 3,15.25,12,13.5\r\n";

TEST(Convert, AscToCsvAndBack)
{
    TempDir dir;
    const std::string csv = dir.Path("t.csv");
    RunResult r = RunCli({"convert", TestData("table/worked-example.asc"), csv});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(csv), kWorkedCsv);

    const std::string asc = dir.Path("t.asc");
    r = RunCli({"convert", csv, asc});
    EXPECT_EQ(r.code, 0) << r.err;
    std::string expected = ReadBytes(TestData("table/worked-example.asc"));
    // A table CSV has no place for the comment that opens an .asc file, so the way back writes a
    // new one naming the output path as it was given. Only the text before the first CR is
    // swapped; from there on the result must equal the fixture byte for byte.
    expected.replace(0, expected.find('\r'), "Exported by NTabED component: " + asc);
    EXPECT_EQ(ReadBytes(asc), expected);

    // CSV to CSV keeps 17 digits; .ASC in capitals is still a table file.
    dir.Write("p.csv", ",a\r\nr,0.10000000000000001\r\n");
    r = RunCli({"convert", dir.Path("p.csv"), dir.Path("q.CSV")});
    EXPECT_EQ(r.code, 0) << r.err;
    // 0.1 and 0.10000000000000001 read as the same double, so only a comparison of the bytes can
    // tell 17 significant digits from a shortened number.
    EXPECT_EQ(ReadBytes(dir.Path("q.CSV")), ",a\r\nr,0.10000000000000001\r\n");
}

TEST(Convert, AscToAscNormalisesLikeASave)
{
    TempDir dir;
    const std::string in = dir.Write("in.asc", "kept comment\r\n2\r\n1\r\ntrue true true\r\n"
                                               "  \"a  \"   b\r\n3 \"r \" 12.5 -4e-2\r\n");
    const RunResult r = RunCli({"convert", in, dir.Path("out.asc")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    // The comment of an .asc input is carried over, not replaced by the export line. The names
    // lose their padding and their quotes, 12.5 becomes 1.2500000E+0001 with a blank where a minus
    // would stand, and -4e-2 becomes -4.0000000E-0002.
    EXPECT_EQ(ReadBytes(dir.Path("out.asc")), "kept comment\r\n"
                                                "2\t;nr. of columns\r\n"
                                                "1\t;nr. of rows\r\n"
                                                "TRUE TRUE TRUE\t;row attributes, column names, row names\r\n"
                                                "\ta\tb\r\n"
                                                "3\tr\t 1.2500000E+0001\t-4.0000000E-0002\r\n");
}

TEST(Convert, AFileNamedWithALineBreakReadsBack)
{
    TempDir dir;
    const std::string csv = dir.Write("in.csv", kWorkedCsv);
    // The output path goes into the comment on the first line of the file. A raw line break there
    // would push the counts one line down, and the file could no longer be read.
    const std::string asc = dir.Path("new\nline.asc");
    RunResult r = RunCli({"convert", csv, asc});
    ASSERT_EQ(r.code, 0) << r.err;
    r = RunCli({"convert", asc, "-"});
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.lines.empty());
    // The first conversion wrote the comment with '?' for the line break. The second keeps it
    // because its input is an .asc file, so the path shown is the file's and not "-".
    EXPECT_EQ(r.lines[0], "Exported by NTabED component: " + dir.Path("new?line.asc"));
}

TEST(Convert, StandardOutputIsUtf8WithLf)
{
    TempDir dir;
    dir.Write("in.csv", ",Año\r\nFila 1,1\r\n");
    const RunResult r = RunCli({"convert", dir.Path("in.csv"), "-"});
    EXPECT_EQ(r.code, 0) << r.err;
    // With "-" the table takes the .asc form and the comment names "-" itself. The CSV gives no
    // row attributes, so 0 is written, and "Fila 1" needs quotes because it holds a blank.
    EXPECT_EQ(r.out, "Exported by NTabED component: -\n"
                     "1\t;nr. of columns\n"
                     "1\t;nr. of rows\n"
                     "TRUE TRUE TRUE\t;row attributes, column names, row names\n"
                     "\tAño\n"
                     "0\t\"Fila 1\"\t 1.0000000E+0000\n");
}

TEST(Convert, RefusedInputWritesNothing)
{
    TempDir dir;
    const struct {
        std::string in;
        int code;
        std::string err;
    } cases[] = {
        {TestData("table/lf-only.asc"), 3, "latinsquare-cli: Hay un error en el archivo, o no es un archivo ASCII.\n"},
        {TestData("table/header-columns-too-many.asc"), 3,
         "latinsquare-cli: Hay un error en el archivo, o no es un archivo ASCII.\n"},
        {dir.Write("rows.csv", ",a,b\r\nr1,1,2\r\nr2,1\r\n"), 3,
         "latinsquare-cli: " + dir.Path("rows.csv") + ": line 3: the row has 2 fields, the header 3\n"},
        {dir.Write("word.csv", ",a\r\nr1,uno\r\n"), 3,
         "latinsquare-cli: " + dir.Path("word.csv") + ": line 2: the value of column 1 is not a number\n"},
        {dir.Path("pipe.csv"), 3, "latinsquare-cli: " + dir.Path("pipe.csv") + ": not a regular file\n"},
        {dir.Write("huge.csv", ",a\r\nr1,1\nr2," + std::string(64 << 20, '1')), 3,
         "latinsquare-cli: " + dir.Path("huge.csv") + ": line 3: the file is over 64 MiB\n"},
        {dir.Path("missing.asc"), 1, "latinsquare-cli: " + dir.Path("missing.asc") + ": No such file or directory\n"},
        {dir.Path("missing.csv"), 1, "latinsquare-cli: " + dir.Path("missing.csv") + ": No such file or directory\n"},
    };
    // The table above holds only the path of the pipe, so the pipe must be made before the loop;
    // otherwise the case would end as a missing file with code 1. Opening a pipe that has no
    // writer can block, so the command has to look at the kind of file first.
    ASSERT_EQ(::mkfifo(dir.Path("pipe.csv").c_str(), 0600), 0);
    for (const auto& c : cases) {
        for (const char* out : {"out.asc", "out.csv"}) {
            const RunResult r = RunCli({"convert", c.in, dir.Path(out)});
            EXPECT_EQ(r.code, c.code) << c.in;
            EXPECT_EQ(r.err, c.err) << c.in;
            EXPECT_FALSE(std::filesystem::exists(dir.Path(out))) << c.in;
        }
    }
}

// A table read only in part: the cells its reader could not reach hold no
// observation, so they are lost plots, never 0s. The long forms keep them
// (NA, or empty responses when nothing was read: a plan); the .asc table
// and the table CSV cannot hold them and are refused with the reason, as
// analyse goes to least squares or refuses.
TEST(Convert, APartlyReadTableKeepsItsUnreadCellsAsLostPlots)
{
    TempDir dir;
    const struct {
        const char* file;
        const char* where;
        // Counts the stopping cell and those after it, row by row in a 3 x 3 table. A stop at row
        // 2, column 2 leaves 2 + 3 = 5; a bad attribute in row 2 loses that whole row too, so 6; a
        // stop in the column names loses all 9.
        int unread;
        // The last case expects eight blanks: nine empty responses joined by single blanks.
        const char* responses; // the long CSV's respuesta column, row by row
    } cases[] = {
        {"body-decimal-comma.asc", "row 2, column 2 (line 7): not a number", 5, "12.5 13 11.25 9.75 NA NA NA NA NA"},
        {"body-attribute-not-number.asc", "row 2, attribute (line 7): not a number", 6,
         "12.5 13 11.25 NA NA NA NA NA NA"},
        {"body-ends-early.asc", "row 3, column 2 (line 8): the file ends before it", 2,
         "12.5 13 11.25 9.75 14 10.5 15.25 NA NA"},
        {"body-ends-in-column-names.asc", "column name 3 (line 5): the file ends before it", 9, "        "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string in = TestData(std::string("table/") + c.file);
        const std::string warning = std::string("latinsquare-cli: warning: the table was read only in part: ") +
                                    c.where + "; the " + std::to_string(c.unread) +
                                    " cells from there on were not read and are lost plots\n";
        // The forms that cannot hold a lost plot refuse, writing nothing.
        for (const auto& [out, reason] : std::vector<std::pair<std::string, std::string>>{
                 {"out.csv", "cells that could not be read are lost plots, which a table CSV cannot hold (its "
                             "every cell is a number); write a long .csv (--long) to keep them"},
                 {"out.asc", "it has lost plots or several squares, which an .asc table cannot hold; write a long "
                             ".csv (cuadrado,fila,columna,tratamiento,respuesta) to keep them"},
                 {"-", "it has lost plots or several squares, which an .asc table cannot hold; write a long "
                       ".csv (cuadrado,fila,columna,tratamiento,respuesta) to keep them"}}) {
            const RunResult r = RunCli({"convert", in, out == "-" ? out : dir.Path(out)});
            EXPECT_EQ(r.code, 3) << out;
            EXPECT_EQ(r.err, warning + "latinsquare-cli: " + in + ": " + reason + "\n");
            EXPECT_EQ(r.out, "");
            // For "-" this checks that no file of that name was made in the folder.
            EXPECT_FALSE(std::filesystem::exists(dir.Path(out)));
        }
        // The long CSV keeps them lost.
        const std::string longCsv = dir.Path("long.csv");
        const RunResult r = RunCli({"convert", in, longCsv, "--long"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, warning);
        const std::vector<std::string> lines = ls::cli::testing::SplitLines(ReadBytes(longCsv));
        // A header and nine plots; the loop below starts at 1 to pass over the header.
        ASSERT_EQ(lines.size(), 10u);
        std::string responses;
        for (std::size_t k = 1; k < lines.size(); ++k) {
            std::string line = lines[k];
            // A CR left at the line end would otherwise count as part of the response when no name
            // columns follow it.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // fila,columna,tratamiento,respuesta[,names]
            std::size_t at = 0;
            // Steps past three commas to the start of the response: in "2,2,1,NA" at goes 2, 4, 6.
            // When the response is the last field the next find gives npos, and substr then stops
            // at the end of the line.
            for (int comma = 0; comma < 3; ++comma)
                at = line.find(',', at) + 1;
            responses += (k > 1 ? " " : "") + line.substr(at, line.find(',', at) - at);
        }
        EXPECT_EQ(responses, c.responses);
        // A workbook for the field crew likewise.
        const RunResult book = RunCli({"convert", in, dir.Path("plan.xlsx")});
        EXPECT_EQ(book.code, 0) << book.err;
        EXPECT_TRUE(std::filesystem::exists(dir.Path("plan.xlsx")));
        // The folder is shared by all the cases, so a workbook left here would let the next case
        // pass its exists check without writing one.
        std::filesystem::remove(dir.Path("plan.xlsx"));
    }
    // The long CSV analyses as the table does: least squares on the plots
    // read. A 4 x 4 whose file ends before its last cell.
    const std::string in = dir.Write("cut.asc", "cut\r\n4\t;nr. of columns\r\n4\t;nr. of rows\r\n"
                                                "FALSE FALSE FALSE\t;flags\r\n"
                                                "11 14 9 16\r\n15 10 17 12\r\n13 18 11 8\r\n10 12 19 ");
    // The file holds 15 of its 16 values. The blank after 19 closes that number, so only the last
    // cell is lost, and the warning uses its wording for a single cell.
    const RunResult cut = RunCli({"convert", in, dir.Path("cut.csv"), "--long"});
    ASSERT_EQ(cut.code, 0) << cut.err;
    EXPECT_NE(cut.err.find("that cell was not read and is a lost plot"), std::string::npos) << cut.err;
    for (const char* test : {"anova", "bennett"}) {
        const RunResult fromTable = RunCli({"analyse", in, "--test", test, "--p-values"});
        const RunResult fromLong = RunCli({"analyse", dir.Path("cut.csv"), "--test", test, "--p-values"});
        // Without this, two refused runs with equally empty output would pass as equal reports.
        ASSERT_EQ(fromTable.code, 0) << fromTable.err;
        EXPECT_EQ(fromLong.code, 0) << fromLong.err;
        EXPECT_EQ(fromLong.out, fromTable.out) << test;
        // Equal reports alone would not show that the lost plot was noticed, so the text must name
        // it as well.
        EXPECT_NE(fromLong.out.find("1 parcela perdida"), std::string::npos) << fromLong.out;
    }
}

// The system's own reason is passed on with the path. An existing directory stays in place, and a
// missing parent folder is an error.
TEST(Convert, UnwritableTargetKeepsWhatWasThere)
{
    TempDir dir;
    std::filesystem::create_directory(dir.Path("folder.csv"));
    RunResult r = RunCli({"convert", TestData("table/worked-example.asc"), dir.Path("folder.csv")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "latinsquare-cli: " + dir.Path("folder.csv") + ": Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("folder.csv")));

    r = RunCli({"convert", TestData("table/worked-example.asc"), dir.Path("none/out.asc")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "latinsquare-cli: " + dir.Path("none/out.asc") + ": No such file or directory\n");
}

TEST(Convert, UsageErrors)
{
    // Nothing here creates these files, yet the code expected is 2 and not the 1 of a missing
    // file: the count of arguments, the extensions and the options are judged before the input is
    // opened.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"convert"},
             {"convert", "a.asc"},
             {"convert", "a.asc", "b.asc", "c.asc"},
             {"convert", "a.txt", "b.asc"},
             {"convert", "a.asc", "b"},
             {"convert", "a.asc", "b.csv", "--force"},
         }) {
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.code, 2) << args.size();
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

} // namespace
