#include "core/files/long_csv.h"

#include <gtest/gtest.h>

namespace ls {
namespace {

using Rows = std::vector<std::vector<int>>;

LongTable Read(const std::string& text, LongCsvContent content = LongCsvContent::DataAndLayout)
{
    LongTable table;
    const auto error = ReadLongCsv(text, content, table);
    EXPECT_FALSE(error) << (error ? std::to_string(error->line) + ": " + error->message : "");
    return table;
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
    const LongTable table = Read(text);
    EXPECT_EQ(table.labels, (std::vector<std::string>{"Caña", "Trigo", "Maíz"}));
    EXPECT_EQ(table.layout.Rows(), (Rows{{1, 2, 3}, {3, 1, 2}, {2, 3, 1}}));
    EXPECT_EQ(table.sample.n, 3);
    EXPECT_EQ(table.sample.y(1, 2), 2.5);
    EXPECT_EQ(table.sample.y(3, 1), 4.0);
    EXPECT_EQ(table.sample.y(3, 3), -0.9);
}

TEST(LongCsv, WhatIsWrittenReadsBack)
{
    const TreatmentLayout layout = *TreatmentLayout::FromRows({{2, 1, 4, 3}, {1, 2, 3, 4}, {4, 3, 1, 2}, {3, 4, 2, 1}}).layout;
    LatinSquareSample sample(4);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            sample.SetY(i, j, 0.1 * i + 1.0 / (3 * j));
    for (const auto& labels : {NumberLabels(4), std::vector<std::string>{"a, b", "\"c\"", "d", "e"}}) {
        const LongTable back = Read(LongCsvText(layout, labels, &sample));
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j) {
                EXPECT_EQ(back.sample.y(i, j), sample.y(i, j));
                EXPECT_EQ(back.labels[back.layout.At(i, j) - 1], labels[layout.At(i, j) - 1]);
            }
    }
    EXPECT_EQ(Read(LongCsvText(layout, NumberLabels(4), &sample)).layout, layout);
}

TEST(LongCsv, APlanHasEmptyResponsesAndReadsAsALayoutOnly)
{
    const TreatmentLayout layout = TreatmentLayout::Cyclic(3);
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

    LongTable table;
    const auto error = ReadLongCsv(plan, LongCsvContent::DataAndLayout, table);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 2);
    EXPECT_EQ(error->message, "falta la respuesta (aún no se admiten parcelas sin observación)");

    // The editor opens a plan (all responses empty, read as 0) or a data
    // file (all given), but not a file in between.
    const LongTable opened = Read(plan, LongCsvContent::DataOrPlan);
    EXPECT_EQ(opened.layout, layout);
    EXPECT_EQ(opened.sample.y(3, 3), 0.0);
    std::string half = plan;
    half.replace(half.find("1,1,1,"), 6, "1,1,1,7");
    EXPECT_EQ(Read(half, LongCsvContent::LayoutOnly).layout, layout);
    const auto halfError = ReadLongCsv(half, LongCsvContent::DataOrPlan, table);
    ASSERT_TRUE(halfError);
    EXPECT_EQ(halfError->line, 3);
}

TEST(LongCsv, RefusesABadFileNamingItsLine)
{
    const std::string header = "fila,columna,tratamiento,respuesta\n";
    const std::string good = "1,1,1,1\n1,2,2,2\n1,3,3,3\n2,1,2,4\n2,2,3,5\n2,3,1,6\n3,1,3,7\n3,2,1,8\n3,3,2,9\n";
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = header + good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        int line;
        std::string message;
    };
    const Case cases[] = {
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
        {replace("2,2,3,5\n", "2,2,4,5\n"), 6, "el tratamiento 4 no está entre 1 y 3"},
        {replace("2,2,3,5\n", "2,2, ,5\n"), 6, "falta el tratamiento"},
        {replace("2,2,3,5\n", "2,2,1,5\n"), 7, "La fila 2 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez)."},
        {replace("3,1,3,7\n3,2,1,8\n3,3,2,9\n", "3,1,2,7\n3,2,3,8\n3,3,1,9\n"), 8,
         "La columna 1 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez)."},
        {replace("2,2,3,5\n", "2,2,x,5\n"), 6, "hay más de 3 tratamientos: «x» es uno más"},
        {replace("2,2,3,5\n", "2,2,3,\"5,5\"\n"), 6, "la respuesta «5,5» no es un número"},
        {replace("2,2,3,5\n", "2,2,3,\n"), 6, "falta la respuesta (aún no se admiten parcelas sin observación)"},
        {replace("1,1,1,1\n", "1,1,1,\"1\n"), 2, "a quoted field is not closed"},
    };
    for (const Case& c : cases) {
        LongTable table;
        table.labels = {"kept"};
        const auto error = ReadLongCsv(c.text, LongCsvContent::DataAndLayout, table);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_EQ(error->message, c.message) << c.text;
        EXPECT_EQ(table.labels, std::vector<std::string>{"kept"});
    }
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
} // namespace ls
