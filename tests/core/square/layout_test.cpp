/*
 * Checks how a treatment layout is built, validated and searched for wrong cells. FromRows hands
 * back a layout when the rows form a Latin square and otherwise a problem with row, column and
 * message, so the layout has to be tested before it is used. CellsBreakingTheSquare works on plain
 * rows instead and can point at several cells at once. Rows and columns count from 1.
 */
#include "core/square/layout.h"

#include <gtest/gtest.h>

namespace ls {
namespace {

TEST(TreatmentLayout, CyclicSquareMatchesTheTableFileConvention)
{
    const auto layout = TreatmentLayout::Cyclic(4);
    EXPECT_EQ(layout.Rows(), (std::vector<std::vector<int>>{{1, 2, 3, 4}, {2, 3, 4, 1}, {3, 4, 1, 2}, {4, 1, 2, 3}}));
    EXPECT_TRUE(layout.IsCyclic());
}

TEST(TreatmentLayout, AcceptsAnyLatinSquareAndKeepsIt)
{
    const std::vector<std::vector<int>> rows{{2, 1, 3}, {3, 2, 1}, {1, 3, 2}};
    const auto checked = TreatmentLayout::FromRows(rows);
    ASSERT_TRUE(checked.layout);
    EXPECT_EQ(checked.layout->Rows(), rows);
    // At(3, 2) is 3, so swapped indexes would show here.
    EXPECT_EQ(checked.layout->At(2, 3), 1);
    EXPECT_FALSE(checked.layout->IsCyclic());
}

TEST(TreatmentLayout, NamesTheFirstLineThatBreaksTheLatinProperty)
{
    struct Case {
        std::vector<std::vector<int>> rows;
        // 0 means that the problem is not tied to a row, or not to a column.
        int row, column;
        const char* message;
    };
    // Rows are judged before columns: in the first case column 2 (2, 2, 1) is broken as well, yet
    // row 2 is named. In the second case the three rows are good, so the search gets as far as
    // column 1.
    const Case cases[] = {
        {{{1, 2, 3}, {2, 2, 1}, {3, 1, 2}}, 2, 0, "La fila 2 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez)."},
        {{{1, 2, 3}, {1, 3, 2}, {3, 1, 2}}, 0, 1, "La columna 1 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez)."},
        {{{1, 2, 4}, {2, 3, 1}, {3, 1, 2}}, 1, 0, "La fila 1 del diseño no es latina (cada tratamiento de 1 a 3 una sola vez)."},
        {{{1, 2, 3}, {2, 3}, {3, 1, 2}}, 2, 0, "La fila 2 del diseño no tiene 3 tratamientos."},
        {{}, 0, 0, "El diseño está vacío."},
    };
    for (const auto& c : cases) {
        const auto checked = TreatmentLayout::FromRows(c.rows);
        EXPECT_FALSE(checked.layout);
        EXPECT_EQ(checked.problem.row, c.row);
        EXPECT_EQ(checked.problem.column, c.column);
        EXPECT_EQ(checked.problem.message, c.message);
    }
}

TEST(TreatmentLayout, MarksEveryCellThatBreaksTheSquare)
{
    using Cells = std::vector<std::pair<int, int>>;
    EXPECT_EQ(CellsBreakingTheSquare(TreatmentLayout::Cyclic(5).Rows()), Cells{});
    // A 2 typed over the 3 of cell (1, 3) repeats the 2 of (1, 2) in its row
    // and the 2 of (3, 3) in its column; 0 and 7 are no treatments of 1..3.
    EXPECT_EQ(CellsBreakingTheSquare({{1, 2, 2}, {2, 3, 1}, {3, 1, 2}}), (Cells{{1, 2}, {1, 3}, {3, 3}}));
    EXPECT_EQ(CellsBreakingTheSquare({{1, 2, 3}, {2, 0, 1}, {3, 1, 7}}), (Cells{{2, 2}, {3, 3}}));
}

} // namespace
} // namespace ls
