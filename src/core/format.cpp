/*
 * Turns doubles into text with a caller-chosen decimal separator, and pads text to a width. Both
 * number writers deal with NaN and infinities first, because the digit handling after that expects
 * plain digits from std::to_chars. One keeps up to 15 significant digits and switches to exponent
 * form for very large or small values; the other keeps at most the decimals its picture asks for
 * and drops zeros that carry nothing.
 */
#include "core/format.h"

#include "core/text.h"

#include <cmath>
#include <charconv>
#include <string>

namespace ls {

namespace {

std::string NonFinite(double x)
{
    if (std::isnan(x))
        return "NAN";
    return x < 0 ? "-INF" : "INF";
}

// The significant digits of |x| rounded to `digits` places, trailing zeros
// removed, and the decimal exponent of the first digit.
void SignificantDigits(double x, int digits, std::string& mantissa, int& exponent)
{
    // With 15 digits, 1234.5 prints as "1.23450000000000e+03". Skipping index 1 drops the point,
    // which is there only when `digits` is at least 2, and stoi accepts the signed, zero-padded
    // exponent. The result is "12345" and 3.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific,
                                   digits - 1).ptr;
    const std::string text(buffer, end);
    const auto e = text.find('e');
    mantissa = text.substr(0, 1) + text.substr(2, e - 2);
    exponent = std::stoi(text.substr(e + 1));
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
}

} // namespace

std::string FloatToStr(double x, char decimalSeparator)
{
    if (!std::isfinite(x))
        return NonFinite(x);
    // Negative zero compares equal too, so it loses its sign here.
    if (x == 0.0)
        return "0";

    std::string digits;
    int exponent = 0;
    SignificantDigits(x, 15, digits, exponent);
    std::string out = x < 0 ? "-" : "";

    // Plain notation covers exponents -5 to 14. 1200 gives "12" and 3, so two zeros are appended;
    // 1234.5 is split after four digits; 0.00012 gives "12" and -4, so three zeros follow the
    // separator.
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            if (static_cast<int>(digits.size()) <= exponent + 1) {
                out += digits + std::string(exponent + 1 - digits.size(), '0');
            } else {
                out += digits.substr(0, exponent + 1);
                out += decimalSeparator;
                out += digits.substr(exponent + 1);
            }
        } else {
            out += '0';
            out += decimalSeparator;
            out += std::string(-exponent - 1, '0') + digits;
        }
        return out;
    }

    // Exponent form has no plus sign and no padding: 1.5e20 becomes "1.5E20" and 1e-7 becomes
    // "1E-7".
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += decimalSeparator;
        out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
}

std::string FormatFloat(std::string_view picture, double x, char decimalSeparator)
{
    if (!std::isfinite(x))
        return NonFinite(x);

    const auto point = picture.find('.');
    // Only the number of characters after the first point matters: "0.00" and "#.##" both mean two
    // decimals, and a picture without a point means none.
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(picture.size() - point - 1);

    // Print the exact binary value with far more digits than kept, then round
    // half away from zero by hand: the library rounds half to even. to_chars
    // ignores the process locale, which the desktop program sets from the
    // environment.
    const int extra = 60;
    // The largest double has 309 digits before the point, so 400 leaves room for any whole part.
    std::string text(400 + decimals + extra, '\0');
    const auto end = std::to_chars(text.data(), text.data() + text.size(), std::fabs(x), std::chars_format::fixed,
                                   decimals + extra).ptr;
    text.resize(end - text.data());
    const auto dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = text.substr(dot + 1, decimals);
    // The first dropped digit decides alone. 0.125 to two decimals goes up to .13, while 1.005,
    // stored slightly below that value, goes down.
    const bool roundUp = text[dot + 1 + decimals] >= '5';

    if (roundUp) {
        std::string number = whole + fraction;
        // The carry runs over the digits without the point: 9.96 to one decimal is "99", becomes
        // "00" and then "100". Splitting from the right afterwards gives "10" and "0", even though
        // the number has grown by a digit.
        int k = static_cast<int>(number.size()) - 1;
        while (k >= 0 && number[k] == '9')
            number[k--] = '0';
        if (k >= 0)
            ++number[k];
        else
            number.insert(number.begin(), '1');
        whole = number.substr(0, number.size() - decimals);
        fraction = number.substr(number.size() - decimals);
    }

    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    const auto firstDigit = whole.find_first_not_of('0');
    // A whole part of zero disappears, so 0.5 is written ".5".
    whole = firstDigit == std::string::npos ? "" : whole.substr(firstDigit);

    // A value that rounds to zero gives an empty string, and returning before the sign is added
    // keeps a lone "-" from appearing.
    if (whole.empty() && fraction.empty())
        return "";
    std::string out = x < 0 ? "-" : "";
    out += whole;
    if (!fraction.empty()) {
        out += decimalSeparator;
        out += fraction;
    }
    return out;
}

std::string PadRight(std::string_view text, int width)
{
    std::string out(text);
    // The width is compared with CharacterCount, not the byte size. Longer text is returned whole,
    // never cut.
    const int length = CharacterCount(text);
    if (length < width)
        out.append(width - length, ' ');
    return out;
}

} // namespace ls
