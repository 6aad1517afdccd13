#include "core/text/rounding.h"

#include <charconv>
#include <cmath>

namespace ls {

namespace {

// The digits of |x| with `precision` of them after the first, correctly
// rounded by the library. Independent of the locale.
DecimalDigits ScientificDigits(double x, int precision)
{
    std::string text(precision + 16, '\0');
    const auto end = std::to_chars(text.data(), text.data() + text.size(), std::fabs(x),
                                   std::chars_format::scientific, precision).ptr;
    text.resize(end - text.data());
    const auto e = text.find('e');
    DecimalDigits out;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), out.exponent);
    out.digits = text.substr(0, 1) + (e > 1 ? text.substr(2, e - 2) : std::string());
    return out;
}

// At least `count` + 1 leading digits of |x|, all of them those of the exact
// binary value, and the exact exponent. With 26 digits printed, the digit
// at `count` is exact unless a carry from the 26th place could have reached
// it, which leaves zeros behind it. Only then print the full expansion (a
// double has at most 767 significant digits).
DecimalDigits ExactLeadingDigits(double x, int count)
{
    DecimalDigits out = ScientificDigits(x, 25);
    if (out.digits.find_first_not_of('0', count + 1) == std::string::npos) {
        out = ScientificDigits(x, 770);
        if (out.digits.size() <= static_cast<std::size_t>(count))
            out.digits.resize(count + 1, '0');
    }
    return out;
}

} // namespace

DecimalDigits NearestDigits(double x, int count)
{
    return ScientificDigits(x, count - 1);
}

DecimalDigits HalfAwayDigits(double x, int count)
{
    DecimalDigits out = ExactLeadingDigits(x, count);
    const bool up = out.digits[count] >= '5';
    out.digits.resize(count);
    if (!up)
        return out;
    int k = count - 1;
    while (k >= 0 && out.digits[k] == '9')
        out.digits[k--] = '0';
    if (k >= 0) {
        ++out.digits[k];
    } else {
        out.digits.insert(out.digits.begin(), '1');
        out.digits.resize(count > 0 ? count : 1);
        ++out.exponent;
    }
    return out;
}

DecimalDigits HalfAwayDecimals(double x, int decimals)
{
    if (x == 0.0)
        return {};
    // The place 10^-decimals is this many significant digits down.
    const int count = ExactLeadingDigits(x, 0).exponent + 1 + decimals;
    if (count < 0)
        return {};
    return HalfAwayDigits(x, count);
}

} // namespace ls
