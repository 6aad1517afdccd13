/*
 * Pins down the texts that numbers take in reports, with the decimal separator passed in as an
 * argument. The tables put the same value through the point and comma forms, or through several
 * formats side by side, so that the differences between the formats can be read along a row. The
 * last test covers the padding that lines up columns.
 */
#include "core/text/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <cmath>

namespace {

struct FloatCase {
    double x;
    const char* dot;
    const char* comma;
};

// Fifteen significant digits without trailing zeros, which turns 0.1 + 0.2 into 0.3. The exponent
// form starts at 1E15 upwards and is in use at 1E-6, while 1e-5 is still written out.
TEST(FloatToStr, GeneralFormat)
{
    const FloatCase cases[] = {
        {0.05, "0.05", "0,05"},
        {7.2, "7.2", "7,2"},
        {12.0, "12", "12"},
        {0.0, "0", "0"},
        {-1.5, "-1.5", "-1,5"},
        {1e-6, "1E-6", "1E-6"},
        {2.5e20, "2.5E20", "2,5E20"},
        {1e-5, "0.00001", "0,00001"},
        {1e15, "1E15", "1E15"},
        {999999999999999.0, "999999999999999", "999999999999999"},
        {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        {1.0 / 6.0, "0.166666666666667", "0,166666666666667"},
        {-2.5e-7, "-2.5E-7", "-2,5E-7"},
        {123456.789, "123456.789", "123456,789"},
        {0.1 + 0.2, "0.3", "0,3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ls::FloatToStr(c.x, '.'), c.dot) << c.x;
        EXPECT_EQ(ls::FloatToStr(c.x, ','), c.comma) << c.x;
    }
}

// The figures of the "Valores p" block and of the summary: four significant
// digits or four decimals, "no definido" where a figure is not finite, and
// "< 0,0001" for a p-value in a column of them.
TEST(BlockFigures, FourDigitsOrNotDefined)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x;
        const char* significant;
        const char* decimals;
        // The limit applies to the value before rounding: 0.0000999 shows as 0,0001 with four
        // decimals, yet here it is "< 0,0001".
        const char* column;
    } cases[] = {
        {0.626404494382022, "0,6264", "0,6264", "0,6264"},
        {0.970029015449488, "0,97", "0,97", "0,97"},
        {1.0, "1", "1", "1"},
        {0.000123456, "0,0001235", "0,0001", "0,0001235"},
        {0.0000999, "0,0000999", "0,0001", "< 0,0001"},
        {7.61143618286475e-7, "7,611E-7", "0", "< 0,0001"},
        {-10.78375, "-10,78", "-10,7838", nullptr}, // a difference, no p-value
        {12345.678, "12350", "12345,678", "12350"},
        {0.0, "0", "0", "< 0,0001"},
        {nan, "no definido", "no definido", "no definido"},
        {inf, "no definido", "no definido", "no definido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ls::FourSignificant(c.x, ','), c.significant);
        EXPECT_EQ(ls::FourDecimals(c.x, ','), c.decimals);
        // Null marks a figure that has no p-value form, so there is no text to compare.
        if (c.column) {
            EXPECT_EQ(ls::PValueInColumn(c.x, ','), c.column);
        }
    }
    EXPECT_EQ(ls::PValueInColumn(1e-9, '.'), "< 0.0001");
}

// The picture drops a leading zero and trailing zeros, so 0.5 gives .5 and a value that rounds to
// 0 gives an empty text, without a minus sign for -0.001. The exact half 100.125 rounds away from
// zero to 100.13.
TEST(FormatFloat, TwoDecimalPicture)
{
    const FloatCase cases[] = {
        {0.0, "", ""},
        {0.004, "", ""},
        {0.005, ".01", ",01"},
        {0.5, ".5", ",5"},
        {0.25, ".25", ",25"},
        {3.10, "3.1", "3,1"},
        {3.004, "3", "3"},
        {-1.5, "-1.5", "-1,5"},
        {100.125, "100.13", "100,13"},
        {19.0, "19", "19"},
        {2.375, "2.38", "2,38"},
        {9.995, "9.99", "9,99"}, // 9.995 is stored a hair below the half
        {99.999, "100", "100"},
        {-0.001, "", ""},
        {123456789012.0, "123456789012", "123456789012"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ls::FormatFloat("#.##", c.x, '.'), c.dot) << c.x;
        EXPECT_EQ(ls::FormatFloat("#.##", c.x, ','), c.comma) << c.x;
    }
}

TEST(PadRight, CountsCharactersNotBytes)
{
    EXPECT_EQ(ls::PadRight("3", 2), "3 ");
    EXPECT_EQ(ls::PadRight("12.5", 7), "12.5   ");
    EXPECT_EQ(ls::PadRight("-123.456", 7), "-123.456");
    // Eight characters but nine bytes in UTF-8: counting bytes would add one blank instead of two.
    EXPECT_EQ(ls::PadRight("Análisis", 10), "Análisis  ");
    EXPECT_EQ(ls::PadRight("", 0), "");
}

} // namespace
