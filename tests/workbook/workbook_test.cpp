/*
 * Checks that a workbook gives the same analysis as a CSV with the same plots, and that unusable
 * workbooks are refused with a message naming the fault. Most tests go through RunCli and compare
 * exit code and output, with the CSV run as the reference instead of stored figures. Input comes
 * from the test data folder, from sheets written on the spot with libxlsxwriter, or from zip
 * members packed by hand with minizip when the content must be malformed. ReadSheet is called
 * directly where cells or the error itself matter. Generated files live in a TempDir that each
 * test declares first.
 */
#include "workbook/workbook.h"

#include "../cli/cli_run.h"
#include "../temp_dir.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <string>
#include <vector>

namespace ls::workbook {
namespace {

using cli::testing::RunCli;

std::string Data(const std::string& name) { return std::string(LATINSQUARE_TEST_DATA) + "/" + name; }

// Workbooks that LibreOffice Calc 7.4 made from the long CSVs of the tests
// (soffice --headless --convert-to xlsx|ods): each analysed as its CSV is,
// byte for byte, with lost plots, several squares and named treatments.
TEST(Workbook, LibreOfficeWorkbooksAnalyseAsTheirCsv)
{
    // The csv path carries its folder and extension, while the stem is bare because the loop adds
    // both: "two-squares" becomes workbook/two-squares.xlsx and workbook/two-squares.ods.
    const struct {
        const char* csv;
        const char* stem;
    } files[] = {
        {"long_csv/worked-example.csv", "worked-example"},   {"long_csv/five-lost-plots.csv", "five-lost-plots"},
        {"long_csv/two-squares.csv", "two-squares"},         {"long_csv/named-treatments.csv", "named-treatments"},
        {"long_csv/two-squares-lost-plot.csv", "two-squares-lost-plot"},
        {"workbook/dosis-5x5-perdidas.csv", "dosis-5x5-perdidas"},
    };
    // Six files by two tests by two formats make 24 workbook runs against 12 CSV runs.
    for (const auto& f : files)
        for (const char* test : {"anova", "bennett"}) {
            std::vector<std::string> extra{"--test", test, "--decimal-separator", "."};
            if (std::string(test) == "anova")
                extra.push_back("--summary");
            std::vector<std::string> args{"analyse", Data(f.csv)};
            args.insert(args.end(), extra.begin(), extra.end());
            const auto csv = RunCli(args);
            // The reference run must succeed first, otherwise two failed runs with equal output
            // would pass as agreement.
            ASSERT_EQ(csv.code, 0) << f.csv << csv.err;
            for (const char* kind : {".xlsx", ".ods"}) {
                // Only the input path, the second argument, is replaced, so every option stays the
                // same as in the CSV run.
                args[1] = Data(std::string("workbook/") + f.stem + kind);
                const auto book = RunCli(args);
                EXPECT_EQ(book.code, 0) << args[1] << ": " << book.err;
                EXPECT_EQ(book.out, csv.out) << args[1] << " " << test;
            }
        }
}

// A sheet as a crew fills it in, written by libxlsxwriter: numbers as
// numbers and as text with a decimal comma, a lost plot empty and one NA.
std::string FilledSheet(TempDir& dir, const std::vector<std::vector<std::string>>& rows, const char* title = nullptr)
{
    // The file name is fixed, so a second call with the same TempDir replaces the earlier sheet.
    // Use the returned path before calling again.
    const std::string path = dir.Path("campo.xlsx");
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Ensayo");
    // libxlsxwriter counts rows from 0. A title takes row 0 and pushes the header and data down by
    // one.
    int r = 0;
    if (title)
        worksheet_write_string(sheet, static_cast<lxw_row_t>(r++), 0, title, nullptr);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string& cell = row[c];
            // An empty string writes no cell at all, yet the column index still advances, so later
            // values keep their place. A value such as "n:13" loses its two-character prefix and
            // is stored as the number 13.
            if (cell.empty())
                continue;
            // "n:" marks a number stored as a number; anything else is text.
            if (cell.rfind("n:", 0) == 0)
                worksheet_write_number(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                       std::stod(cell.substr(2)), nullptr);
            else
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), cell.c_str(),
                                       nullptr);
        }
        ++r;
    }
    // Closing is what writes the file and frees the workbook, so the path is of no use before it.
    // EXPECT is needed here because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
}

TEST(Workbook, TextNumbersLostPlotsAndRefusalsByCell)
{
    TempDir dir;
    const std::vector<std::vector<std::string>> rows = {
        {"fila", "columna", "tratamiento", "respuesta"},
        {"n:1", "n:1", "n:1", "12,5"}, {"n:1", "n:2", "n:2", "n:13"},  {"n:1", "n:3", "n:3", "11.25"},
        {"n:2", "n:1", "n:2", "n:9.75"}, {"n:2", "n:2", "n:3", ""},     {"n:2", "n:3", "n:1", "n:10.5"},
        {"n:3", "n:1", "n:3", "n:15.25"}, {"n:3", "n:2", "n:1", "NA"}, {"n:3", "n:3", "n:2", "n:13.5"},
        {"n:4", "n:4", "n:4", ""}, // a row the reader must refuse: plot (4, 4) in a 3 x 3
    };
    // Drops the plot (4, 4), leaving the header and the nine plots of the 3 x 3.
    std::vector<std::vector<std::string>> good(rows.begin(), rows.end() - 1);
    // The same nine plots as plain text. The text cells "12,5" and "11.25" of the sheet must read
    // as the 12.5 and 11.25 written here.
    const std::string csv = dir.Write("campo.csv", "fila,columna,tratamiento,respuesta\n1,1,1,12.5\n1,2,2,13\n"
                                                  "1,3,3,11.25\n2,1,2,9.75\n2,2,3,\n2,3,1,10.5\n3,1,3,15.25\n"
                                                  "3,2,1,NA\n3,3,2,13.5\n");
    // Nine plots of a 3 x 3 with two lost leave too few for a fit; compare
    // with Bennett's test, which runs on the observed plots, and the refusal.
    for (const char* test : {"anova", "bennett"}) {
        const auto fromCsv = RunCli({"analyse", csv, "--test", test});
        const auto fromBook = RunCli({"analyse", FilledSheet(dir, good), "--test", test});
        // The exit code is compared with the CSV run and not with 0, so a refusal counts as
        // agreement when both inputs get it.
        EXPECT_EQ(fromBook.code, fromCsv.code) << test << fromBook.err;
        EXPECT_EQ(fromBook.out, fromCsv.out) << test;
    }

    // The cell or row named is the one a user sees, counted from 1. A title puts text in A1;
    // "doce" is the fourth column of the first row under the header, so D2; the plot (4, 4)
    // follows a header and nine plots, so row 11.
    const struct {
        std::vector<std::vector<std::string>> rows;
        const char* title;
        const char* message;
    } refused[] = {
        {good, "Ensayo de maíz, campaña 2026", "Hoja «Ensayo», celda A1: «Ensayo de maíz, campaña 2026» no es un número"},
        {{rows[0], {"n:1", "n:1", "n:1", "doce"}}, nullptr, "Hoja «Ensayo», celda D2: «doce» no es un número"},
        {rows, nullptr, "Hoja «Ensayo», fila 11:"},
    };
    for (const auto& r : refused) {
        const auto run = RunCli({"analyse", FilledSheet(dir, r.rows, r.title), "--test", "anova"});
        EXPECT_EQ(run.code, 3) << r.message;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        // A refused sheet must leave no partial result in the output.
        EXPECT_TRUE(run.out.empty());
    }
    // The square as a table, as an .asc holds it: the cyclic layout.
    const auto table = RunCli({"analyse",
                               FilledSheet(dir, {{"n:12.5", "n:13", "11,25"}, {"n:9.75", "n:14", "n:10.5"},
                                                 {"n:15.25", "n:12", "n:13.5"}}),
                               "--test", "anova"});
    // Without a header the position gives row and column, and the treatment follows from the
    // cyclic layout. "11,25" is text among numeric cells and must still count as a number.
    EXPECT_EQ(table.code, 0) << table.err;
    EXPECT_EQ(table.out, RunCli({"analyse", Data("long_csv/worked-example.csv"), "--test", "anova"}).out);

    const auto missing = RunCli({"analyse", FilledSheet(dir, good), "--test", "anova", "--sheet", "Otra"});
    EXPECT_EQ(missing.code, 3);
    // The refusal also lists the sheets that do exist.
    EXPECT_NE(missing.err.find("no tiene la hoja «Otra» (tiene «Ensayo»)"), std::string::npos) << missing.err;
}

// The plan sheet for the field crew: the long form, header bold and frozen,
// responses empty; filled in, it analyses as the CSV does.
TEST(Workbook, PlanSheetsRoundTrip)
{
    TempDir dir;
    const std::string plan = dir.Path("plan.xlsx");
    // The seed is fixed so that the CSV plan made below has the same layout.
    ASSERT_EQ(RunCli({"design", "--size", "4", "--seed", "11", "--output", plan}).code, 0);
    Sheet sheet;
    ASSERT_FALSE(ReadSheet(plan, "", sheet));
    // A header and 4 x 4 = 16 plots. This must stop the test on failure, because the lines below
    // index these rows.
    ASSERT_EQ(sheet.rows.size(), 17u);
    EXPECT_EQ(sheet.rows[0][3].text, "respuesta");
    const auto csvPlan = RunCli({"design", "--size", "4", "--seed", "11"});
    // Row by row the same records as the CSV plan, the responses empty.
    for (std::size_t r = 1; r < 17; ++r) {
        const std::string line = csvPlan.lines[r];
        // Cells hold doubles, and std::to_string would print 1 as "1.000000", hence the casts. A
        // plot 1, 2, 3 gives "1,2,3,", where the last comma stands before the empty response.
        const std::string fromSheet = std::to_string(static_cast<int>(sheet.rows[r][0].number)) + "," +
                                      std::to_string(static_cast<int>(sheet.rows[r][1].number)) + "," +
                                      std::to_string(static_cast<int>(sheet.rows[r][2].number)) + ",";
        EXPECT_EQ(fromSheet, line);
        // An empty response may be absent from the row or present as an empty cell. The size is
        // tested first so that index 3 is not read past the end.
        EXPECT_TRUE(sheet.rows[r].size() < 4 || sheet.rows[r][3].kind == Cell::Kind::Empty);
    }
    // Data converted to a workbook and read back analyse as the CSV.
    const std::string csv = Data("long_csv/two-squares-lost-plot.csv");
    const std::string book = dir.Path("datos.xlsx");
    ASSERT_EQ(RunCli({"convert", csv, book}).code, 0);
    EXPECT_EQ(RunCli({"analyse", book, "--test", "anova"}).out, RunCli({"analyse", csv, "--test", "anova"}).out);
    // An output format that cannot be written exits with 2, unlike the 3 of a refused input.
    EXPECT_EQ(RunCli({"convert", csv, dir.Path("x.ods")}).code, 2) << "workbooks are written as .xlsx";
}

// Writes a zip of the given members (name, bytes) with minizip.
std::string Zip(TempDir& dir, const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& members)
{
    // Member names go in exactly as given, which lets a test store a path with "../" in it.
    const std::string path = dir.Path(name);
    zipFile zip = zipOpen64(path.c_str(), 0);
    for (const auto& [member, bytes] : members) {
        zipOpenNewFileInZip64(zip, member.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory, the index by which a reader finds the members.
    zipClose(zip, nullptr);
    return path;
}

const std::string kWorkbookXml =
    "<?xml version=\"1.0\"?><workbook xmlns:r=\"r\"><sheets><sheet name=\"Hoja1\" r:id=\"rId1\"/></sheets></workbook>";
// The Id matches the r:id of the sheet above, and the target is relative to xl/, so the sheet must
// be packed as xl/worksheets/sheet1.xml.
const std::string kRelsXml = "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"rId1\" "
                             "Target=\"worksheets/sheet1.xml\"/></Relationships>";

// Hostile workbooks are refused by the bounds, not by running out of time
// or memory; nothing is ever extracted.
TEST(Workbook, HostileWorkbooksAreRefusedInBoundedTime)
{
    TempDir dir;
    std::string millionRows = "<worksheet><sheetData>";
    // 30,000 rows of one cell each, well past the limit of 20000.
    for (int r = 1; r <= 30'000; ++r)
        millionRows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>1</v></c></row>";
    millionRows += "</sheetData></worksheet>";
    // XFE is column 24 x 676 + 6 x 26 + 5 = 16385, one past the limit. A single cell is enough,
    // since its reference alone sets the width.
    const std::string wideColumns = "<worksheet><sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData></worksheet>";
    // The entity expands to only four short words, so the refusal cannot come from size.
    const std::string entities =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&lol2;</t></is></c></row></sheetData></worksheet>";
    // 40 MiB of spaces deflate to a tiny fraction of that, so the size of the zip says little and
    // the bound has to count unpacked bytes.
    const std::string bomb(40 * 1024 * 1024, ' ');
    // The broken file has the signature of a zip entry but no central directory. The .ods holds
    // one row with a repeat count of a thousand million, which must be refused by that count and
    // not by building the rows.
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {Zip(dir, "bomb.xlsx", {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml},
                                {"xl/worksheets/sheet1.xml", "<worksheet>" + bomb + "</worksheet>"}}),
         "se descomprime más allá de"},
        {Zip(dir, "rows.xlsx", {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml},
                                {"xl/worksheets/sheet1.xml", millionRows}}),
         "tiene más de 20000 filas"},
        {Zip(dir, "wide.xlsx", {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml},
                                {"xl/worksheets/sheet1.xml", wideColumns}}),
         "tiene más de 16384 columnas"},
        {Zip(dir, "entities.xlsx", {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml},
                                    {"xl/worksheets/sheet1.xml", entities}}),
         "no es XML válido"},
        {Zip(dir, "climb.xlsx", {{"../../etc/evil.xml", "x"}, {"xl/workbook.xml", kWorkbookXml}}),
         "miembro de nombre no válido"},
        {dir.Write("broken.xlsx", std::string("PK\x03\x04", 4) + std::string(200, '\x01')), "índice zip"},
        {Zip(dir, "odd.ods", {{"content.xml", "<office:document-content xmlns:office=\"o\" xmlns:table=\"t\">"
                                              "<office:body><office:spreadsheet><table:table table:name=\"A\">"
                                              "<table:table-row table:number-rows-repeated=\"1000000000\">"
                                              "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
                                              "</table:table-row></table:table></office:spreadsheet></office:body>"
                                              "</office:document-content>"}}),
         "tiene más de 20000 filas"},
    };
    for (const auto& c : cases) {
        Sheet sheet;
        const auto error = ReadSheet(c.path, "", sheet);
        // Must stop the test when there is no error, because the next line dereferences it.
        ASSERT_TRUE(error) << c.path;
        EXPECT_NE(error->message.find(c.message), std::string::npos) << c.path << ": " << error->message;
        // The same file through the command line must end as a normal refusal with code 3.
        const auto run = RunCli({"analyse", c.path, "--test", "anova"});
        EXPECT_EQ(run.code, 3) << c.path;
    }
}

} // namespace
} // namespace ls::workbook
