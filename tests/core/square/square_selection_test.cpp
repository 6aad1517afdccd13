#include "core/square/square_selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace ls {
namespace {

// A 3 x 3 square whose every plot reads `value`.
FieldSquare Square(double value)
{
    return {SampleFromRows(std::vector<std::vector<double>>(3, std::vector<double>(3, value))),
            TreatmentLayout::Cyclic(3),
            {}};
}

double FirstPlot(const FieldSquare& square) { return square.sample.y(1, 1); }

TEST(SquareSelection, TheShownSquaresEditsAreKeptWhenAnotherIsShown)
{
    SquareSelection squares({Square(1), Square(2), Square(3)});
    EXPECT_EQ(squares.Shown(), 0);
    ASSERT_TRUE(squares.SwitchTo(2, Square(10)));
    EXPECT_EQ(squares.Shown(), 2);
    EXPECT_EQ(FirstPlot(squares.ShownSquare()), 3);
    ASSERT_TRUE(squares.SwitchTo(0, Square(30)));
    EXPECT_EQ(FirstPlot(squares.ShownSquare()), 10);
    // Every square as edited, the shown one as the window now holds it.
    std::vector<double> firsts;
    for (const FieldSquare& square : squares.With(Square(100)))
        firsts.push_back(FirstPlot(square));
    EXPECT_EQ(firsts, (std::vector<double>{100, 2, 30}));
    // With() keeps nothing: the shown square is still the one last kept.
    EXPECT_EQ(FirstPlot(squares.ShownSquare()), 10);
    squares.Keep(Square(40));
    EXPECT_EQ(FirstPlot(squares.Squares()[0]), 40);
}

TEST(SquareSelection, ASwitchToTheShownSquareOrToNoneChangesNothing)
{
    SquareSelection squares({Square(1), Square(2)});
    for (const int index : {0, -1, 2}) {
        EXPECT_FALSE(squares.SwitchTo(index, Square(9))) << index;
        EXPECT_EQ(squares.Shown(), 0);
        EXPECT_EQ(FirstPlot(squares.Squares()[0]), 1) << index;
    }
    // No squares: the window's own square is all there is.
    const SquareSelection none;
    ASSERT_EQ(none.With(Square(5)).size(), 1u);
    EXPECT_EQ(FirstPlot(none.With(Square(5)).front()), 5);
}

} // namespace
} // namespace ls
