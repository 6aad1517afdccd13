// Every data file analysed with every test, its p-values and its summary:
// the reports hold no line a paper could not use. The table of the analysis
// of variance and the tests' own lines keep the program's number forms
// ("#.##" without a leading zero); the blocks added after them ("Valores p",
// the least-squares blocks, "Resumen", "Diagnóstico") give every p-value to
// four significant digits and every number with a leading zero.

#include "../data_files.h"
#include "cli_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

using ls::cli::testing::RunCli;

std::vector<std::string> DataFiles() { return ls::testing::TestDataFiles({"table", "long_csv"}); }

// Where the blocks the program adds begin: the first of their headings.
bool StartsAnAddedBlock(const std::string& line)
{
    for (const char* heading : {"Valores p", "Resumen", "Diagnóstico", "Estimaciones de las parcelas perdidas",
                                "Medias de mínimos cuadrados", "Comparaciones de Tukey"})
        if (line.rfind(heading, 0) == 0)
            return true;
    return false;
}

// The significant digits of a number text such as "0.0004567", "1.234E-7".
int SignificantDigits(const std::string& number)
{
    std::string mantissa = number.substr(0, number.find_first_of("Ee"));
    mantissa.erase(std::remove_if(mantissa.begin(), mantissa.end(), [](char c) { return c < '0' || c > '9'; }),
                   mantissa.end());
    const std::size_t first = mantissa.find_first_not_of('0');
    return first == std::string::npos ? 1 : static_cast<int>(mantissa.size() - first);
}

// The character (code point, its first byte) at place k of a line, or a
// blank past its end.
char CharacterAt(const std::string& line, int k)
{
    int place = 0;
    for (std::size_t b = 0; b < line.size(); ++b) {
        if ((static_cast<unsigned char>(line[b]) & 0xC0) == 0x80)
            continue;
        if (place++ == k)
            return line[b];
    }
    return ' ';
}

void CheckReport(const std::vector<std::string>& lines)
{
    static const std::regex alphaZero("alpha = 0(?![.,0-9])");
    static const std::regex pValue("p = ([0-9][0-9.,]*(E[-+]?[0-9]+)?)");
    static const std::regex bareFraction("(^|[ (=:;])[.,][0-9]");
    static const std::regex tableLine("^(Filas|Columnas|Tratamientos|Cuadrados|Error) ");
    bool added = false;
    bool letters = false;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(std::regex_search(line, alphaZero));
        added = added || StartsAnAddedBlock(line);
        // The table's cells are never blank: a 0 prints as 0.
        if (!added && std::regex_search(line, tableLine)) {
            ASSERT_GE(line.size(), 47u);
            for (const std::size_t column : {16u, 28u, 40u})
                EXPECT_NE(line[column], ' ') << "column " << column;
            if (line.rfind("Error", 0) != 0 && line.size() >= 67) {
                EXPECT_NE(line[53], ' ');
                EXPECT_NE(line[66], ' ');
            }
        }
        if (!added)
            continue;
        EXPECT_FALSE(std::regex_search(line, bareFraction));
        for (auto it = std::sregex_iterator(line.begin(), line.end(), pValue); it != std::sregex_iterator(); ++it)
            EXPECT_LE(SignificantDigits((*it)[1]), 4) << (*it)[1];
        // The adjusted p-values of the comparison tables, the last column.
        if (line.find(" - ") != std::string::npos && line.find("  ") != std::string::npos &&
            line.rfind("no definido") == std::string::npos) {
            const std::string last = line.substr(line.find_last_of(' ') + 1);
            if (!last.empty() && (last[0] == '0' || last[0] == '1')) {
                EXPECT_LE(SignificantDigits(last), 4) << last;
            }
        }
        // Under the heading with letters every mean has its letters.
        if (line.rfind("Tratamiento     Media           Error estándar", 0) == 0) {
            letters = line.find("Grupo") != std::string::npos;
            continue;
        }
        // The sentence under the table ends it.
        if (letters && (line.empty() || line.find(" letra en común ") != std::string::npos))
            letters = false;
        if (letters) {
            EXPECT_NE(CharacterAt(line, 48), ' ');
        }
    }
}

TEST(ReportForms, EveryDataFileWithEveryTestHoldsOnlyLinesAPaperCanUse)
{
    const ls::cli::testing::ScratchCache cache;
    const std::vector<std::string> files = DataFiles();
    ASSERT_GE(files.size(), 30u);
    int reports = 0;
    for (const std::string& file : files)
        for (const char* test : {"anova", "bennett", "zimmerman", "c", "m"}) {
            SCOPED_TRACE(file + " --test " + test);
            std::vector<std::string> args{"analyse", file, "--test", test, "--p-values", "--decimal-separator", "."};
            if (std::string(test) == "anova")
                args.push_back("--summary");
            const auto r = RunCli(args);
            if (r.code != 0)
                continue; // refused with its reason; nothing reported
            CheckReport(r.lines);
            ++reports;
        }
    EXPECT_GT(reports, 40);
}

// The checks catch what they look for: a table of lines that must fail.
TEST(ReportForms, TheChecksCatchTheFormsTheyForbid)
{
    const std::vector<std::vector<std::string>> bad = {
        {"**** EXCEPCION : La hipótesis se rechaza con alpha = 0"},
        {"Valores p", "Prueba, F(2,2) de Tratamientos: p = 0.626404494382022"},
        {"Valores p", "Filas, F(2,2): p = .5646"},
        {"Columnas        2                                                 1      "},
        {"Resumen", "Tratamiento     Media           Error estándar  Grupo", "1               17.5            0"},
        {"Valores p", "", "Comparaciones de Tukey (intervalos simultáneos al 95%)",
         "1 - 2     -0.4167       -10.7838      9.9504        0,000190795089345053"},
    };
    for (const auto& lines : bad) {
        SCOPED_TRACE(lines.back());
        testing::TestPartResultArray failures;
        {
            testing::ScopedFakeTestPartResultReporter reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            CheckReport(lines);
        }
        EXPECT_GT(failures.size(), 0);
    }
}

} // namespace
