/*
 * Runs the command line tool through RunCli and holds what it prints, writes and refuses in
 * Spanish and in English. A run gives back its exit code, its two streams and its output split
 * into lines; the tests compare these with fixed texts, or one language's run with the other's.
 * Commands() feeds the two broad sweeps, while the narrower tests build their own argument lists,
 * often lengthened by With. The tests share no mutable state of their own: files are written to a
 * TempDir made inside each test, and the data under kData is only read.
 */
#include "../language_check.h"
#include "../temp_dir.h"
#include "cli_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ls::cli::testing::RunCli;
using ls::testing::SpanishLeft;

// The build supplies this directory as a macro, so the tests do not depend on the directory they
// are started from. Paths are made by appending a part that begins with a slash.
const std::string kData = LATINSQUARE_TEST_DATA;

// Takes its list by value, so the shared lists it extends stay as they were. The new words go
// last, which matters when the list ends in an option still waiting for its value: the first word
// added becomes that value.
std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<std::string> more)
{
    args.insert(args.end(), more);
    return args;
}

// Used only to say in a failure message which command was run; it quotes nothing, so an empty
// argument shows up as two spaces in a row.
std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const auto& word : words)
        text += word + ' ';
    return text;
}

// Binary mode keeps carriage returns on every platform, and the comparison of converted files cuts
// its text at them. A file that cannot be opened reads as an empty string.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The commands whose output the language changes, each as a user would
// run it; the decimal point is fixed so the locale of the test machine
// does not matter.
const std::vector<std::vector<std::string>>& Commands()
{
    // Built once, on the first call, and then returned by reference. No entry may carry
    // --language, because the sweeps add it and a second one is a usage error.
    static const std::vector<std::vector<std::string>> commands{
        {"design", "--size", "3", "--seed", "7"},
        {"design", "--size", "4", "--squares", "2", "--seed", "3"},
        {"design", "--size", "3", "--williams", "--seed", "2"},
        {"plan", "--size", "4", "--sd", "1", "--difference", "1.5"},
        {"plan", "--size", "5", "--sd", "2", "--means", "1,2,3,4,5", "--rows", "shared", "--squares", "1"},
        {"plan", "--size", "3", "--sd", "100", "--effect-size", "0.001", "--columns", "shared"},
        {"plan", "--size", "4", "--sd", "1", "--difference", "1.5", "--format", "csv"},
        {"plan", "--size", "3", "--sd", "1", "--difference", "2", "--williams"},
        {"plan", "--size", "4", "--sd", "1", "--difference", "2", "--williams", "--squares", "2"},
        {"exact", "c"},
        {"exact", "m", "--size", "4"},
        {"power", "--trials", "50"},
        {"power", "--trials", "50", "--size", "4", "--distribution", "normal", "--critical", "report"},
        {"power", "--trials", "50", "--distribution", "exponential"},
        {"power", "--trials", "50", "--distribution", "triangular", "--format", "csv", "--critical", "report"},
        {"--help"},
    };
    return commands;
}

// The option is tried before the command, after it, joined by an equals sign and together with
// --help. An empty value and a missing one are different errors: the first is quoted back as '',
// the second says that the option needs a value.
TEST(LanguageOption, AnUnknownOrMalformedLanguageIsAUsageError)
{
    // Each reason is the text between the program's name and the end of the first line of the
    // error stream. These messages are expected in English although the tool's default language is
    // Spanish.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--language", "fr", "design", "--size", "3"}, "--language takes es (Spanish) or en (English), not 'fr'"},
        {{"design", "--size", "3", "--language=EN"}, "--language takes es (Spanish) or en (English), not 'EN'"},
        {{"plan", "--size", "4", "--sd", "1", "--difference", "1", "--language", ""},
         "--language takes es (Spanish) or en (English), not ''"},
        {{"design", "--size", "3", "--language"}, "option '--language' needs a value"},
        {{"--language", "en", "power", "--language", "es"}, "option '--language' is given more than once"},
        {{"--language", "fr", "--help"}, "--language takes es (Spanish) or en (English), not 'fr'"},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.code, 2) << Joined(c.args);
        // A refused command must leave standard output empty, so that a script piping it receives
        // no partial result.
        EXPECT_EQ(r.out, "") << Joined(c.args);
        // Searching backwards from position 0 can match only at the start, so this is a "begins
        // with" test; the usage text that follows the first line is left free.
        EXPECT_EQ(r.err.rfind(std::string("latinsquare-cli: ") + c.reason + "\n", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << Joined(c.args);
    }
}

// Comparing the default with an explicit es shows only that the two agree; a change that altered
// both would pass. The fixed first lines after the loop catch that.
TEST(LanguageOption, SpanishIsTheDefaultAndKeepsItsBytes)
{
    for (const auto& args : Commands()) {
        const auto plain = RunCli(With(args, {"--decimal-separator", "."}));
        const auto spanish = RunCli(With(args, {"--language", "es", "--decimal-separator", "."}));
        EXPECT_EQ(plain.code, 0) << Joined(args) << plain.err;
        EXPECT_EQ(spanish.code, 0) << Joined(args);
        EXPECT_EQ(spanish.out, plain.out) << Joined(args);
    }
    // The texts scripts and stored files know, as they always were.
    EXPECT_EQ(RunCli({"design", "--size", "3", "--seed", "7"}).lines.front(), "fila,columna,tratamiento,respuesta");
    EXPECT_EQ(RunCli({"power", "--trials", "50"}).lines.front(),
              "Iniciado análisis de potencia (Cuadrado tamaño 3), 50 pruebas...");
    // Without --critical the header ends in an f column, and with the approximation that column is
    // gone, so both forms of the header are held.
    EXPECT_EQ(RunCli({"power", "--trials", "50", "--format", "csv"}).lines.front(), "diferencia,zimmerman,bennett,c,m,f");
    EXPECT_EQ(RunCli({"power", "--trials", "50", "--format", "csv", "--critical", "approximation"}).lines.front(),
              "diferencia,zimmerman,bennett,c,m");
    EXPECT_EQ(RunCli({"plan", "--size", "4", "--sd", "1", "--difference", "1", "--format", "csv"}).lines.front(),
              "cuadrados,gl_tratamientos,gl_error,lambda,f_critica,potencia");
}

// Every English output, line by line, has no Spanish left; the help names
// the long CSV's Spanish columns on purpose (the reader takes them).
TEST(LanguageOption, NoSpanishIsLeftInTheEnglishOutputs)
{
    // SpanishLeft gives back the Spanish it found in a line apart from the words passed as
    // allowed, so an empty list is the pass. The check goes line by line so that a failure shows
    // the offending one.
    for (const auto& args : Commands()) {
        const auto r = RunCli(With(args, {"--language", "en", "--decimal-separator", "."}));
        // A failed run could print nothing and so pass the language check with no lines to look
        // at; stopping here prevents that.
        ASSERT_EQ(r.code, 0) << Joined(args) << r.err;
        for (const auto& line : r.lines)
            EXPECT_EQ(SpanishLeft(line, {"fila", "columna", "tratamiento", "respuesta", "cuadrado"}),
                      std::vector<std::string>{})
                << Joined(args) << ": " << line;
    }
}

TEST(LanguageOption, DesignWritesTheSamePlanUnderEnglishColumnNames)
{
    // Both runs use seed 7, so the same square is drawn and any difference can come only from the
    // language.
    const auto spanish = RunCli({"design", "--size", "3", "--seed", "7"});
    const auto english = RunCli({"design", "--size", "3", "--seed", "7", "--language", "en"});
    ASSERT_EQ(english.code, 0) << english.err;
    // The rows of treatments are 2 3 1, 1 2 3 and 3 1 2. Each record ends in a comma because the
    // response is still empty in a plan.
    const std::vector<std::string> expected{"row,column,treatment,response", "1,1,2,", "1,2,3,", "1,3,1,",
                                            "2,1,1,", "2,2,2,", "2,3,3,", "3,1,3,", "3,2,1,", "3,3,2,"};
    EXPECT_EQ(english.lines, expected);
    // The header is the one line allowed to differ, so the comparison starts at the second line of
    // each.
    EXPECT_EQ(std::vector<std::string>(spanish.lines.begin() + 1, spanish.lines.end()),
              std::vector<std::string>(expected.begin() + 1, expected.end()));

    const auto williams = RunCli({"design", "--size", "3", "--williams", "--seed", "2", "--language", "en"});
    ASSERT_EQ(williams.code, 0) << williams.err;
    // With an odd size such as 3 the Williams design takes two squares: 2 x 9 plots and the header
    // make 19 lines. This must hold before the lines are indexed below.
    ASSERT_EQ(williams.lines.size(), 19u);
    EXPECT_EQ(williams.lines[0], "square,row,column,treatment,response,row_name,column_name");
    EXPECT_EQ(williams.lines[1], "1,1,1,3,,Period 1,Subject 1");
    // The last 20 characters are exactly the expected ending, so the line's square, row, column
    // and treatment are not pinned. The two commas together are the empty response.
    EXPECT_EQ(williams.lines[18].substr(williams.lines[18].size() - 20), ",,Period 3,Subject 3");
}

// A plan written in English reads back as the Spanish one: the same analysis
// from a file filled in by an English-speaking field crew.
TEST(LanguageOption, AnEnglishLongCsvReadsBackAsTheSpanishOne)
{
    const TempDir folder;
    const std::string in = kData + "/long_csv/two-squares-lost-plot.csv";
    const auto english = RunCli({"convert", in, folder.Path("en.csv"), "--language", "en"});
    const auto spanish = RunCli({"convert", in, folder.Path("es.csv")});
    ASSERT_EQ(english.code, 0) << english.err;
    ASSERT_EQ(spanish.code, 0) << spanish.err;
    const std::string text = FileText(folder.Path("en.csv"));
    const std::string spanishText = FileText(folder.Path("es.csv"));
    // Records end in a carriage return and a line feed, so the text before the first carriage
    // return is the header.
    EXPECT_EQ(text.substr(0, text.find('\r')), "square,row,column,treatment,response");
    EXPECT_EQ(spanishText.substr(0, spanishText.find('\r')), "cuadrado,fila,columna,tratamiento,respuesta");
    // From that first carriage return on, the two files must agree byte for byte, line ends
    // included. Without one, substr would throw and the test would still fail.
    EXPECT_EQ(text.substr(text.find('\r')), spanishText.substr(spanishText.find('\r')));
    // No --language is given here, so the English column names must be accepted by a Spanish run
    // too. The reference is the original input, not es.csv, so the conversion must also keep
    // everything the analysis reports.
    const auto fromEnglish = RunCli({"analyse", folder.Path("en.csv"), "--test", "anova", "--decimal-separator", "."});
    const auto fromSpanish = RunCli({"analyse", in, "--test", "anova", "--decimal-separator", "."});
    ASSERT_EQ(fromEnglish.code, 0) << fromEnglish.err;
    EXPECT_EQ(fromEnglish.out, fromSpanish.out);
}

TEST(LanguageOption, ThePlanReportInEnglish)
{
    const auto r =
        RunCli({"plan", "--size", "4", "--sd", "1", "--difference", "1.5", "--language", "en", "--decimal-separator", "."});
    ASSERT_EQ(r.code, 0) << r.err;
    // The figures can be checked by hand. With S squares the error df is 9S - 3, so 6, 15, 24 and
    // so on. The extreme treatments lie 0.75 either side of the mean, so the sum of tau^2 is 1.125
    // and lambda is S x 4 x 1.125 = 4.5S. Power first passes 0.8 at three squares, with 0.8212,
    // hence the answer of 3.
    const std::vector<std::string> expected{
        "Planning: power of the F test for treatments",
        "Latin squares of 4 x 4; rows within each square; columns within each square",
        "Alpha: 0.05   Error standard deviation: 1",
        "Effect: smallest difference between two treatments 1.5 (the others midway)",
        "Target power: 0.8",
        "",
        "  Squares  Treat. df   Error df        Lambda  Critical F      Power",
        "        1          3          6           4.5       4.757     0.2310",
        "        2          3         15             9       3.287     0.5862",
        "        3          3         24          13.5       3.009     0.8212",
        "        4          3         33            18       2.892     0.9335",
        "        5          3         42          22.5       2.827     0.9779",
        "        6          3         51            27       2.786     0.9932",
        "",
        "Squares needed for a power of 0.8: 3",
        "Smallest difference detectable with 3 squares at power 0.8: 1.463",
        "",
        "Lambda = treatment sum of squares of the effect in the design / sigma^2 (S\u00b7n\u00b7sum of tau^2 in complete "
        "squares); power = P(F'(treatment df, error df, lambda) > critical F).",
    };
    EXPECT_EQ(r.lines, expected);
    // The table's figures are the Spanish report's, under its own header.
    const auto spanish = RunCli({"plan", "--size", "4", "--sd", "1", "--difference", "1.5", "--decimal-separator", "."});
    // Indices 7 to 12 are the table's six rows; the seven lines before them are the title, the
    // settings, a blank and the column heads. Using at() makes a shorter Spanish report an
    // exception rather than a read past the end.
    for (std::size_t k = 7; k <= 12; ++k)
        EXPECT_EQ(spanish.lines.at(k), expected[k]);

    const auto oneSquare = RunCli({"plan", "--size", "3", "--sd", "100", "--difference", "0.01", "--squares", "1",
                                   "--language", "en", "--decimal-separator", "."});
    ASSERT_EQ(oneSquare.code, 0) << oneSquare.err;
    EXPECT_EQ(oneSquare.lines.at(9), "Not even 1000 squares reach a power of 0.8");
    EXPECT_EQ(oneSquare.lines.at(10).rfind("Smallest difference detectable with 1 square at power 0.8: ", 0), 0u);

    // JSON keys are the same in both languages, and so is every figure.
    const std::vector<std::string> json{"plan", "--size", "4", "--sd", "1", "--difference", "1.5", "--format", "json"};
    // No decimal separator is fixed here, as JSON numbers are written with a point whatever the
    // locale.
    EXPECT_EQ(RunCli(With(json, {"--language", "en"})).out, RunCli(json).out);
}

// The log has 21 blocks, one for each difference. In the line by line comparison only a block's
// heading is translated: the Spanish one loses its first 20 bytes and what remains, the difference
// itself, must follow the English wording. Every other line from index 10 up to the notes must be
// identical.
TEST(LanguageOption, ThePowerLogInEnglishHasTheSpanishFigures)
{
    const std::vector<std::string> study{"power", "--trials", "50", "--critical", "report", "--decimal-separator", "."};
    const auto english = RunCli(With(study, {"--language", "en"}));
    const auto spanish = RunCli(study);
    ASSERT_EQ(english.code, 0) << english.err;
    // Nine lines before the rows, seven for each row, the notes (heading,
    // Z's, B's) and a blank line.
    constexpr std::size_t kRows = 9 + 21 * 7;
    // kRows is 9 + 147 = 156, so both logs have 160 lines. These checks keep the fixed indices
    // below within range.
    ASSERT_EQ(english.lines.size(), kRows + 4);
    ASSERT_EQ(spanish.lines.size(), kRows + 4);
    const std::vector<std::string> head{
        "Power study started (square of size 3), 50 trials...",
        "Data drawn from the uniform distribution",
        "Tests decided as their reports decide them: the F test of the classical analysis of variance is added",
        "Computing the critical values...",
        "Test C: its exact table",
        "Test M: its exact table",
        "Test Z: exact randomization of each trial's square (all its permutations)",
        "Starting the trials...",
        "",
        "Powers at difference = 0 : ",
    };
    // Ten lines are compared: the nine before the rows and the heading of the first row, whose
    // figures start at index 10.
    EXPECT_EQ(std::vector<std::string>(english.lines.begin(), english.lines.begin() + 10), head);
    EXPECT_EQ(english.lines[kRows], "Notes:");
    EXPECT_EQ(english.lines[kRows + 1], "Z cannot reject H0 at alpha = 0.05 on the 3x3 square: the smallest attainable "
                                        "p-value is 1/2, so its power is 0 at every difference.");
    // Only the opening of B's note is held, so the rest of its wording can change without touching
    // this test.
    EXPECT_EQ(english.lines[kRows + 2].rfind("B is conservative by construction: ", 0), 0u);
    EXPECT_EQ(english.lines.back(), "");
    // Every line of figures (C, M, B, Z, F) is the Spanish log's.
    for (std::size_t k = 10; k < kRows; ++k)
        if (spanish.lines[k].rfind("Potencias", 0) != 0)
            EXPECT_EQ(english.lines[k], spanish.lines[k]) << k;
        else
            EXPECT_EQ(english.lines[k], "Powers at difference = " + spanish.lines[k].substr(20)) << k;

    const auto csv = RunCli(With(study, {"--language", "en", "--format", "csv"}));
    const auto spanishCsv = RunCli(With(study, {"--format", "csv"}));
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.lines.front(), "difference,zimmerman,bennett,c,m,f");
    // The CSV is compared within its own format, all but the header, so the figures are held there
    // as well as in the log.
    EXPECT_EQ(std::vector<std::string>(csv.lines.begin() + 1, csv.lines.end()),
              std::vector<std::string>(spanishCsv.lines.begin() + 1, spanishCsv.lines.end()));
}

TEST(LanguageOption, HelpInEachLanguage)
{
    const auto spanish = RunCli({"--help"});
    const auto english = RunCli({"--help", "--language", "en"});
    ASSERT_EQ(spanish.code, 0);
    ASSERT_EQ(english.code, 0);
    EXPECT_EQ(spanish.lines.front(), "uso:");
    EXPECT_EQ(english.lines.front(), "usage:");
    // One synopsis, the same options in both, from the first line to the last.
    const std::string last = "  latinsquare-cli --help | --version";
    const auto end = std::find(english.lines.begin(), english.lines.end(), last);
    ASSERT_NE(end, english.lines.end());
    // The slice leaves out the "usage:" line and includes the closing synopsis line, hence the + 1
    // at both ends.
    const std::vector<std::string> synopsis(english.lines.begin() + 1, end + 1);
    // Keeps the iterator range taken from the Spanish help below inside its lines, should that
    // help ever be the shorter.
    ASSERT_GE(spanish.lines.size(), synopsis.size() + 1);
    EXPECT_EQ(std::vector<std::string>(spanish.lines.begin() + 1, spanish.lines.begin() + 1 + synopsis.size()),
              synopsis);
    EXPECT_NE(spanish.out.find("\"Valores p\""), std::string::npos);
    EXPECT_NE(english.out.find("\"P-values\""), std::string::npos);
    EXPECT_NE(english.out.find("--language es|en"), std::string::npos);
    // The line break is part of the expected text: the Spanish help wraps between the option and
    // its values, so rewrapping that passage means changing this line.
    EXPECT_NE(spanish.out.find("--language\nes|en"), std::string::npos);
}

} // namespace

namespace {

// The search resumes after the text just put in, so a replacement that contains the sought text,
// such as "a" by "aa", does not loop. The sought text must not be empty: an empty string is found
// everywhere and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

const char* const kSquare3 = "1,1,1,1\n1,2,2,1\n1,3,3,1\n2,1,2,1\n2,2,3,1\n2,3,1,1\n3,1,3,1\n";

// What the long CSV reader says of a bad file, in each language, word for
// word: the Spanish as it always was, the English with its own quotes.
TEST(LanguageOption, TheLongCsvReaderRefusesInTheLanguage)
{
    const std::string header = "row,column,treatment,response\n";
    const struct {
        std::string text;
        const char* spanish;
        const char* english;
    } cases[] = {
        {"fila,columna,tratamiento\n1,1,1\n", "line 1: la cabecera no tiene la columna «respuesta» (ni «response»)",
         "line 1: the header has no column \"response\" (nor \"respuesta\")"},
        {header + "1,1,1\n", "line 2: el registro tiene 3 campos y la cabecera 4",
         "line 2: the record has 3 fields and the header 4"},
        {header + kSquare3 + "3,2,1,1\n4,3,2,1\n",
         "line 10: la fila «4» no es un número entero de 1 a 3 (el archivo tiene 9 parcelas como mucho)",
         "line 10: the row \"4\" is not a whole number from 1 to 3 (the file has at most 9 plots)"},
        {header + kSquare3 + "3,2,1,x\n3,3,2,1\n", "line 9: la respuesta «x» no es un número",
         "line 9: the response \"x\" is not a number"},
        {header + kSquare3 + "1,1,1,1\n3,3,2,1\n", "line 9: la parcela de fila 1, columna 1 ya está en la línea 2",
         "line 9: the plot of row 1, column 1 is already on line 2"},
        {header + kSquare3 + "3,2,2,1\n3,3,1,1\n",
         "line 9: La columna 2 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez).",
         "line 9: Column 2 of the layout is not Latin (each treatment from 1 to 3 exactly once)."},
        {header + kSquare3 + "3,2,1,1\n3,3,4,1\n", "line 10: hay más de 3 tratamientos: «4» es uno más",
         "line 10: there are more than 3 treatments: \"4\" is one more"},
        {header + kSquare3 + "3,2,1,\n3,3,2,NA\n",
         "line 10: hay más parcelas perdidas de las que admite el error: 1 como mucho",
         "line 10: more plots are lost than the error allows: 1 at most"},
        {"square," + header + "A,1,1,1,1\nA,1,2,2,1\nA,1,3,3,1\nA,2,1,2,1\nA,2,2,3,1\nA,2,3,1,1\nA,3,1,3,1\nA,3,2,1,1\n"
                              "A,3,3,2,1\nB,1,1,1,1\n",
         "line 11: el cuadrado «B» tiene 1 parcelas y el primero 9 (3 x 3)",
         "line 11: the square \"B\" has 1 plots and the first 9 (3 x 3)"},
        {header + kSquare3 + "3,2,1,\n3,3,2,1\n", "", ""}, // one lost plot: read, no refusal
        {header + "1,1,\xc3\xb1,1\n1,2,\xff,1\n", "line 3: byte 0xFF no válido en UTF-8",
         "line 3: byte 0xFF is not valid UTF-8"},
        {"row,column,treatment,response,row_name\n1,1,1,1,a\n1,2,2,1,b\n1,3,3,1,a\n2,1,2,1,\n2,2,3,1,\n2,3,1,1,\n"
         "3,1,3,1,\n3,2,1,1,\n3,3,2,1,\n",
         "line 3: la fila 1 se llama «a» en la línea 2 y «b» en esta",
         "line 3: the row 1 is named \"a\" on line 2 and \"b\" on this one"},
    };
    const TempDir folder;
    const std::string path = folder.Path("bad.csv");
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tool opens it. Each case overwrites the one before, and binary mode keeps the raw
        // bytes and line feeds as given.
        std::ofstream(path, std::ios::binary) << c.text;
        const auto spanish = RunCli({"analyse", path, "--test", "bennett", "--decimal-separator", "."});
        const auto english = RunCli({"analyse", path, "--test", "bennett", "--decimal-separator", ".", "--language", "en"});
        // An empty message marks a file that must be accepted; it shows that the limit on lost
        // plots does not refuse the first one.
        if (std::string(c.spanish).empty()) {
            EXPECT_EQ(spanish.code, 0) << spanish.err;
            EXPECT_EQ(english.code, 0) << english.err;
            continue;
        }
        // Bad data ends with code 3, apart from the 2 of a usage error, so a script can tell the
        // two.
        EXPECT_EQ(spanish.code, 3) << c.text;
        EXPECT_EQ(english.code, 3) << c.text;
        // The whole error stream is compared: a refused file gives one line, with no usage text
        // after it.
        EXPECT_EQ(spanish.err, "latinsquare-cli: " + path + ": " + c.spanish + "\n");
        EXPECT_EQ(english.err, "latinsquare-cli: " + path + ": " + c.english + "\n");
    }
}

TEST(LanguageOption, AWorkbookIsNamedAndRefusedInTheLanguage)
{
    const TempDir folder;
    const std::string english = folder.Path("plan-en.xlsx");
    const std::string spanish = folder.Path("plan-es.xlsx");
    ASSERT_EQ(RunCli({"design", "--size", "3", "--seed", "1", "--output", english, "--language", "en"}).code, 0);
    ASSERT_EQ(RunCli({"design", "--size", "3", "--seed", "1", "--output", spanish}).code, 0);
    // The English plan sheet, its sheet named "Trial", lays out a table as
    // the Spanish one does.
    const std::string table = kData + "/table/worked-example.asc";
    // Both analyses run in the default language, so only the workbook given as the layout differs
    // and the reports must match exactly.
    const auto readEnglish = RunCli({"analyse", table, "--layout", english, "--test", "anova"});
    const auto readSpanish = RunCli({"analyse", table, "--layout", spanish, "--test", "anova"});
    ASSERT_EQ(readEnglish.code, 0) << readEnglish.err;
    ASSERT_EQ(readSpanish.code, 0) << readSpanish.err;
    EXPECT_EQ(readEnglish.out, readSpanish.out);

    // The same workbook that served as a layout is refused as data, since its response cells are
    // still empty.
    const auto r = RunCli({"analyse", english, "--test", "anova", "--language", "en"});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "latinsquare-cli: " + english +
                         ": Sheet \"Trial\", row 2: no plot has a response (it is a field plan)\n");
    const auto s = RunCli({"analyse", spanish, "--test", "anova"});
    EXPECT_EQ(s.err, "latinsquare-cli: " + spanish +
                         ": Hoja «Ensayo», fila 2: ninguna parcela tiene respuesta (es un plan de campo)\n");

    const std::string twoSheets = kData + "/workbook/two-sheets.xlsx";
    const auto missing = RunCli({"analyse", twoSheets, "--sheet", "Nope", "--test", "anova", "--language", "en"});
    EXPECT_EQ(missing.code, 3);
    // The sheet names in the list come from the workbook itself, so they stay in Spanish within
    // the English message; only the words and quotes around them change.
    EXPECT_EQ(missing.err, "latinsquare-cli: " + twoSheets +
                               ": the workbook has no sheet \"Nope\" (it has \"Ensayo 2025\", \"Ensayo 2026\")\n");
}

// Whatever a data file holds, what the tool says of it in English has no
// Spanish: every data file of the tests, read as convert reads it (the
// reader alone, without an analysis). The file's own name is left out, and
// the names of the long CSV's columns, which the reader takes in Spanish too.
TEST(LanguageOption, NoSpanishInWhatIsSaidOfAnyDataFile)
{
    const TempDir folder;
    // Counts the files really tried, because an empty or misplaced data folder would otherwise let
    // the test pass without checking anything.
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kData)) {
        const std::string path = entry.path().string();
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() ||
            (extension != ".csv" && extension != ".asc" && extension != ".xlsx" && extension != ".ods"))
            continue;
        ++files;
        // The exit code is not checked: the point is the wording, whether a file is converted or
        // refused. Each run reuses the same output name.
        const auto r = RunCli({"convert", path, folder.Path("out.csv"), "--language", "en"});
        // A path may itself contain Spanish words, which would be reported as if the tool had said
        // them.
        const std::string said = Replaced(r.err, path, "FILE");
        EXPECT_EQ(SpanishLeft(said, {"fila", "columna", "tratamiento", "respuesta", "cuadrado"}),
                  std::vector<std::string>{})
            << said;
    }
    EXPECT_GT(files, 40);
}

} // namespace

namespace {

// The texts an SVG picture shows (its <text> contents), one line each.
std::string PictureTexts(const std::string& svg)
{
    // Takes whatever lies between a '>' and the next '<', in any element, so "<text>Hola</text>"
    // gives "Hola". Entities are not decoded, so a title is found only if it is written literally
    // in the picture.
    std::string texts;
    for (std::size_t open = svg.find('>'); open != std::string::npos; open = svg.find('>', open + 1)) {
        const std::size_t close = svg.find('<', open + 1);
        if (close == std::string::npos)
            break;
        const std::string text = svg.substr(open + 1, close - open - 1);
        // Skips the line breaks and indentation between tags, which are not text a reader sees.
        if (text.find_first_not_of(" \t\r\n") != std::string::npos)
            texts += text + '\n';
    }
    return texts;
}

// The charts the tool draws speak the language of the run, and one run
// after another in the same process switches them both ways.
TEST(LanguageOption, ChartsSpeakTheLanguageOfTheRun)
{
    const TempDir folder;
    const std::string data = kData + "/long_csv/worked-example.csv";
    struct Chart {
        std::vector<std::string> command;
        const char* spanishTitle;
        const char* englishTitle;
    };
    // Each command ends in its chart option without a value; the path that With adds first
    // completes it, so the chart option must stay last.
    const Chart charts[] = {
        {{"analyse", data, "--test", "anova", "--summary", "--residual-chart"},
         "Gráfica normal Q-Q de los residuos",
         "Normal Q-Q plot of the residuals"},
        {{"power", "--trials", "20", "--size", "3", "--critical", "approximation", "--chart"},
         "Prueba de Bennett",
         "Bennett's test"},
        {{"plan", "--size", "4", "--sd", "1", "--difference", "1.5", "--chart"}, "Número de cuadrados", "Number of squares"},
    };
    for (const Chart& chart : charts) {
        // English comes both before and after Spanish, so a text cached from an earlier run would
        // show up. The third run writes over the first one's file.
        for (const char* language : {"en", "es", "en"}) {
            const std::string path = folder.Path(std::string("chart-") + language + ".svg");
            const auto r = RunCli(With(chart.command, {path, "--language", language, "--decimal-separator", "."}));
            ASSERT_EQ(r.code, 0) << Joined(chart.command) << r.err;
            const std::string texts = PictureTexts(FileText(path));
            if (std::string(language) == "en") {
                EXPECT_NE(texts.find(chart.englishTitle), std::string::npos) << Joined(chart.command) << texts;
                // No words are excused here, unlike in the checks of printed output: a chart has
                // no reason to name the long CSV's Spanish columns.
                EXPECT_EQ(SpanishLeft(texts), std::vector<std::string>{}) << Joined(chart.command) << texts;
            } else {
                EXPECT_NE(texts.find(chart.spanishTitle), std::string::npos) << Joined(chart.command) << texts;
            }
        }
    }
}

} // namespace
