/*
 * Turns doubles into report text and pads text to column widths. The general and four-digit forms
 * end up in GeneralFormat, which lays out the digits of NearestDigits; the picture form lays out
 * those of HalfAwayDecimals, so the two families can round a tie differently. Values that are not
 * finite are caught before the rounding functions, which take only finite ones.
 */
#include "core/text/format.h"

#include "core/text/catalogue.h"
#include "core/text/rounding.h"
#include "core/text/text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ls {

namespace {

// A figure that is not a number is one that the data leave undefined (0/0);
// a report says so in words.
std::string NonFinite(double x, Language language)
{
    if (std::isnan(x))
        return Say(language, "no definido");
    return x < 0 ? "-INF" : "INF";
}

} // namespace

std::string FloatToStr(double x, char decimalSeparator, Language language)
{
    return GeneralFormat(x, 15, decimalSeparator, language);
}

std::string GeneralFormat(double x, int significant, char decimalSeparator, Language language)
{
    if (!std::isfinite(x))
        return NonFinite(x, language);
    // NearestDigits takes no zero, and negative zero ends here too, so it gets no sign.
    if (x == 0.0)
        return "0";

    auto [digits, exponent] = NearestDigits(x, significant);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = x < 0 ? "-" : "";

    // The exponent is that of the rounded digits: 9.99996e-6 to four digits becomes 1.000e-5 and
    // is written as 0.00001.
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            // 1200 comes as "12" with exponent 3 and gets two zeros; 1234.5 comes as "12345" and
            // is split after four digits.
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
            // 0.00012 has exponent -4, hence three zeros before "12".
            out += std::string(-exponent - 1, '0') + digits;
        }
        return out;
    }

    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += decimalSeparator;
        out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
}

std::string FourSignificant(double x, char decimalSeparator, Language language)
{
    // An infinity is passed on as NaN so that it reads as undefined, not as INF.
    return std::isfinite(x) ? GeneralFormat(x, 4, decimalSeparator) : NonFinite(std::nan(""), language);
}

std::string FourDecimals(double x, char decimalSeparator, Language language)
{
    if (!std::isfinite(x))
        return NonFinite(std::nan(""), language);
    const double rounded = std::round(x * 1e4) / 1e4;
    return FloatToStr(rounded == 0.0 ? 0.0 : rounded, decimalSeparator);
}

std::string PValueInColumn(double p, char decimalSeparator, Language language)
{
    // A NaN fails this comparison and gets its words from FourSignificant.
    if (p < 1e-4)
        return std::string("< 0") + decimalSeparator + "0001";
    return FourSignificant(p, decimalSeparator, language);
}

std::string FormatFloat(std::string_view picture, double x, char decimalSeparator)
{
    if (!std::isfinite(x))
        return NonFinite(x, Language::Spanish);

    const auto point = picture.find('.');
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(picture.size() - point - 1);

    // The library rounds half to even; the picture rounds half away from zero.
    const DecimalDigits rounded = HalfAwayDecimals(x, decimals);
    std::string whole;
    std::string fraction;
    // The place counts down to the last decimal, and places without a stored digit give '0': with
    // two decimals, 0.05 has the digit "5" and exponent -2, so whole is "0" and fraction "05".
    for (int place = std::max(rounded.exponent, 0); place >= -decimals; --place) {
        const int k = rounded.exponent - place;
        const bool stored = k >= 0 && k < static_cast<int>(rounded.digits.size());
        (place >= 0 ? whole : fraction) += stored ? rounded.digits[k] : '0';
    }

    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    const auto firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? "" : whole.substr(firstDigit);

    // Tested before the sign is written, so -0.001 under "#.##" gives an empty text and not a lone
    // "-".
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

std::string TableFigure(double x, char decimalSeparator)
{
    std::string text = FormatFloat("#.##", x, decimalSeparator);
    return text.empty() ? std::string("0") : text;
}

std::string TableCell(std::string_view text, int width)
{
    std::string cell = PadRight(text, width);
    // Equal sizes mean that PadRight added nothing, so a text that exactly fills the width gets
    // the blank too.
    if (cell.size() == text.size())
        cell += ' ';
    return cell;
}

std::string PadRight(std::string_view text, int width)
{
    std::string out(text);
    // Counted in characters, not bytes: "año" takes 4 bytes but gets two blanks at width 5.
    const int length = CharacterCount(text);
    if (length < width)
        out.append(width - length, ' ');
    return out;
}

} // namespace ls
