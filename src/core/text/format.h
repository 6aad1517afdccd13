#pragma once

#include "core/text/language.h"

#include <string>
#include <string_view>

namespace ls {

// Number texts of the reports. The decimal separator is the caller's (the
// user's locale), never the process locale; no thousands separators.

// General format: 15 significant digits, trailing zeros dropped, fixed
// notation for 1e-5 <= |x| < 1e15, otherwise mantissa "E" exponent (1E-6, 2.5E20);
// a figure that is not a number is "no definido" in the language.
std::string FloatToStr(double x, char decimalSeparator, Language language = Language::Spanish);
// The same with `significant` digits.
std::string GeneralFormat(double x, int significant, char decimalSeparator, Language language = Language::Spanish);

// The figures of the blocks added below a test's report: ratios, statistics
// and p-values to four significant digits, figures in the data's units to
// four decimals; "no definido" (in the language) for a figure the data leave
// undefined or one that cannot be computed.
std::string FourSignificant(double x, char decimalSeparator, Language language = Language::Spanish);
std::string FourDecimals(double x, char decimalSeparator, Language language = Language::Spanish);
// A p-value in a column of figures: four significant digits, or "< 0.0001"
// (with the caller's separator) below that, where the digits would fill the
// column without telling more.
std::string PValueInColumn(double p, char decimalSeparator, Language language = Language::Spanish);

// Picture formatting for pictures of the form "#.##" (any number of '#'
// after the point): rounds half away from zero, no leading zero, no trailing
// zeros, empty text for a value that rounds to zero.
std::string FormatFloat(std::string_view picture, double x, char decimalSeparator);

// Appends blanks up to width characters (UTF-8 code points); never cuts.
std::string PadRight(std::string_view text, int width);

// A figure of the analysis of variance table: the "#.##" picture, but "0"
// where the picture leaves nothing (a sum of squares of 0, or one that
// rounds to 0), since a blank cell reads as a figure that is missing.
std::string TableFigure(double x, char decimalSeparator);
// A table cell `width` characters wide, or the text and one blank when the
// text is wider, so that a long figure never runs into the next.
std::string TableCell(std::string_view text, int width);

} // namespace ls
