#pragma once

// Decimal digits of a double, for the number texts of the reports and the
// table file.

#include <string>

namespace ls {

// |x| = d0.d1d2... x 10^exponent, with the digits in `digits`.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// The first `count` (>= 1) significant digits of |x| rounded to nearest,
// ties to even, as the C++ library prints them. x finite and not zero.
DecimalDigits NearestDigits(double x, int count);

// The first `count` (>= 0) significant digits of |x| rounded half away
// from zero on its exact binary value: always `count` digits, or for a count
// of 0 either "1" one place up or none. x finite and not zero.
DecimalDigits HalfAwayDigits(double x, int count);

// |x| rounded half away from zero on its exact binary value to `decimals`
// places: its digits down to the place 10^-decimals, or none when it rounds
// to zero. x finite.
DecimalDigits HalfAwayDecimals(double x, int decimals);

} // namespace ls
