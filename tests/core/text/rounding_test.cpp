#include "core/text/format.h"
#include "core/files/table.h"

#include <gtest/gtest.h>

#include <cmath>

// Both the reports' "#.##" numbers and the table file's eight digits round
// half away from zero on the exact binary value. The hard cases are those
// whose decimal expansion runs on in 9s or 0s past the cut, where a digit
// printed too early would be off by one, and exact halves. The expected texts
// come from the exact decimal expansion of each double.

namespace {

TEST(HalfAwayRounding, TwoDecimalsOfTheReports)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.125, ".13"},                            // an exact half
        {-0.375, "-.38"},
        {1e15 + 0.125, "1000000000000000.13"},
        {std::nextafter(0.125, 0.0), ".12"},       // 0.12499999999999998612...
        {std::nextafter(0.125, 1.0), ".13"},       // 0.12500000000000002775...
        {2.675, "2.67"},                           // 2.67499999999999982236...
        {1.005, "1"},                              // 1.00499999999999989341...
        {0.995, ".99"},                            // 0.99499999999999999555...
        {std::nextafter(0.995, 1.0), "1"},
        {std::nextafter(0.005, 0.0), ""},          // 0.00499999999999999923...
        {-0.005, "-.01"},                          // 0.00500000000000000010...
        {-0.004, ""},
        {std::nextafter(12345678.5, 0.0), "12345678.5"},
        {1e23, "99999999999999991611392"},
        {1e-5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ls::FormatFloat("#.##", c.x, '.'), c.text) << c.x;
}

TEST(HalfAwayRounding, EightDigitsOfTheTableFile)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {12345678.5, " 1.2345679E+0007"},                       // an exact half, odd before it
        {-12345678.5, "-1.2345679E+0007"},
        {std::nextafter(12345678.5, 0.0), " 1.2345678E+0007"},  // 1.23456784999999981...
        {std::nextafter(99999999.5, 0.0), " 9.9999999E+0007"},
        {std::nextafter(0.125, 0.0), " 1.2500000E-0001"},       // 9s after a 9 carry upwards
        {2.675, " 2.6750000E+0000"},
        {1e23, " 1.0000000E+0023"},                             // 9.9999999999999991611...
        {1e-5, " 1.0000000E-0005"},
        // The longest runs after a half in the ninth digit that a search of
        // the doubles found: 16 nines (none with 17) and 17 zeros.
        {3.77906235e305, " 3.7790623E+0305"},                   // 3.779062349999999999999999808...
        {1.41232835e194, " 1.4123284E+0194"},                   // 1.412328350000000000000000321...
        {5.25789935e106, " 5.2578994E+0106"},                   // 5.257899350000000000000000030...
    };
    for (const auto& c : cases)
        EXPECT_EQ(ls::TableNumberText(c.x), c.text) << c.x;
}

} // namespace
