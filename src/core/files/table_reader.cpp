#include "core/text/codepage.h"
#include "core/files/input_file.h"
#include "core/files/table.h"
#include "core/files/table_tokens.h"
#include "core/text/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

namespace ls {

using table_detail::IsDigit;
using table_detail::IsWhite;
using table_detail::TableBytes;

namespace {

// Nothing the format holds needs more, so reading stays bounded in memory
// whatever the file holds: a longer first line is taken as garbage, and a
// longer number token is read on in a short form of the same value.
constexpr std::size_t kMaxCommentBytes = 64 * 1024;
constexpr std::size_t kMaxNumberToken = 1000;

// A number token of any length, taken a character at a time, as a short
// text of the same value: at most kKeptDigits significant digits, a final 1
// standing for any non-zero digits dropped after them (no halfway point
// between two doubles has more than 767 significant digits, so rounding
// comes out the same), and the decimal exponent of the first digit. Text
// that is no number in the file's notation gives text that is none either.
class LongNumber {
public:
    void Add(char c)
    {
        const bool digit = IsDigit(c);
        switch (part_) {
        case Part::Start:
            part_ = Part::Integer;
            if (c == '+' || c == '-') {
                negative_ = c == '-';
                return;
            }
            [[fallthrough]];
        case Part::Integer:
        case Part::Fraction:
            if (digit)
                AddDigit(c);
            else if (c == '.' && part_ == Part::Integer)
                part_ = Part::Fraction;
            else if ((c == 'e' || c == 'E') && anyDigit_)
                part_ = Part::ExponentSign;
            else
                part_ = Part::Invalid;
            return;
        case Part::ExponentSign:
            part_ = Part::Exponent;
            if (c == '+' || c == '-') {
                negativeExponent_ = c == '-';
                return;
            }
            [[fallthrough]];
        case Part::Exponent:
            if (!digit) {
                part_ = Part::Invalid;
                return;
            }
            exponentDigit_ = true;
            exponent_ = std::min(exponent_ * 10 + (c - '0'), kLargestExponent);
            return;
        case Part::Invalid:
            return;
        }
    }

    std::string Text() const
    {
        if (part_ == Part::Invalid || !anyDigit_ || ((part_ == Part::ExponentSign || part_ == Part::Exponent) &&
                                                     !exponentDigit_))
            return "not a number";
        const std::string sign = negative_ ? "-" : "";
        if (digits_.empty())
            return sign + "0";
        const long long exponent = firstDigitExponent_ + (negativeExponent_ ? -exponent_ : exponent_);
        return sign + "0." + digits_ + (dropped_ ? "1" : "") + "e" + std::to_string(exponent);
    }

private:
    enum class Part { Start, Integer, Fraction, ExponentSign, Exponent, Invalid };
    static constexpr std::size_t kKeptDigits = 800;
    static constexpr long long kLargestExponent = 1'000'000'000'000LL;

    void AddDigit(char c)
    {
        anyDigit_ = true;
        if (digits_.empty() && c == '0') {
            if (part_ == Part::Fraction)
                --firstDigitExponent_;
            return;
        }
        if (part_ == Part::Integer)
            ++firstDigitExponent_;
        if (digits_.size() < kKeptDigits)
            digits_ += c;
        else
            dropped_ = dropped_ || c != '0';
    }

    Part part_ = Part::Start;
    bool negative_ = false;
    bool anyDigit_ = false;
    std::string digits_; // significant digits, from the first that is not 0
    bool dropped_ = false;
    long long firstDigitExponent_ = 0; // the value is 0.digits_ x 10^(this + exponent)
    bool negativeExponent_ = false;
    bool exponentDigit_ = false;
    long long exponent_ = 0;
};

struct Token {
    std::string text;
    bool present = false; // false: the bytes ended before a token began
    bool tooLong = false; // then `text` is the short form of a number token
    int line = 0;
};

// Skips white space, then reads up to (not including) the next white space.
// A token too long to keep is read on as a number of bounded size.
Token ReadToken(TableBytes& in)
{
    Token token;
    while (IsWhite(in.Peek()))
        in.Get();
    token.line = in.Line();
    LongNumber longNumber;
    while (in.Peek() >= 0 && !IsWhite(in.Peek())) {
        const char c = static_cast<char>(in.Get());
        if (token.text.size() < kMaxNumberToken) {
            token.text += c;
        } else if (!token.tooLong) {
            token.tooLong = true;
            for (const char kept : token.text)
                longNumber.Add(kept);
        }
        if (token.tooLong)
            longNumber.Add(c);
        token.present = true;
    }
    if (token.tooLong)
        token.text = longNumber.Text();
    return token;
}

// An integer in the usual notation within 1..kMaxTableCount.
bool ParseCount(const Token& token, int& count)
{
    if (!token.present || token.tooLong)
        return false;
    std::string_view text = token.text;
    if (text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || !IsDigit(text.front()))
        return false; // a negative count is never accepted
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxTableCount)
        return false;
    count = static_cast<int>(value);
    return true;
}

// Skips to the end of the current line and past its line break.
void SkipLine(TableBytes& in)
{
    int c = in.Get();
    while (c >= 0 && c != '\r' && c != '\n')
        c = in.Get();
    if (c == '\r' && in.Peek() == '\n')
        in.Get();
}

// Line 4, upper-cased, with each run of blanks kept as one blank: only its
// first three words matter, so a bounded prefix holds all that is needed.
std::string ReadFlagLine(TableBytes& in)
{
    std::string line;
    int c = in.Get();
    for (; c >= 0 && c != '\r' && c != '\n'; c = in.Get()) {
        if (line.size() >= 64 || (c == ' ' && !line.empty() && line.back() == ' '))
            continue;
        line += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    if (c == '\r' && in.Peek() == '\n')
        in.Get();
    return line;
}

bool TakeFlag(std::string& text, bool& flag)
{
    if (text.rfind("TRUE", 0) == 0) {
        flag = true;
        text.erase(0, 4);
    } else if (text.rfind("FALSE", 0) == 0) {
        flag = false;
        text.erase(0, 5);
    } else {
        return false;
    }
    text = StripBlanks(text);
    return true;
}

TableHeader ReadHeader(TableBytes& in)
{
    TableHeader header;

    // Line 1 runs up to its CR: a LF inside it marks a file with LF-only line
    // ends, which is not a table file.
    std::string comment;
    bool badFirstLine = false;
    for (int c = in.Get(); c >= 0 && c != '\r'; c = in.Get()) {
        if (c == '\n')
            badFirstLine = true;
        if (comment.size() < kMaxCommentBytes)
            comment += static_cast<char>(c);
        else
            badFirstLine = true;
    }
    header.comment = Cp1252ToUtf8(comment);
    if (badFirstLine)
        header.code = kBadFirstLine;

    const Token columns = ReadToken(in);
    // A file with no CR at all has been swallowed by line 1; it stays a bad first line.
    if (!columns.present && header.code == kBadFirstLine)
        return header;
    if (!ParseCount(columns, header.columns)) {
        header.code = kBadColumnCount;
        return header;
    }
    SkipLine(in);
    if (header.code != kTableOk)
        return header;

    if (!ParseCount(ReadToken(in), header.rows)) {
        header.code = kBadRowCount;
        return header;
    }
    SkipLine(in);

    std::string flags = ReadFlagLine(in);
    flags = StripBlanks(flags);
    if (!TakeFlag(flags, header.rowAttributes) || !TakeFlag(flags, header.columnNames) ||
        !TakeFlag(flags, header.rowNames))
        header.code = kBadFlag;
    return header;
}

// Where reading stopped: the table keeps what came before.
void Stop(LoadResult& result, int code, LoadStop stop)
{
    result.code = code;
    result.partial = true;
    result.stop = stop;
}

// A name token for the cell (row, column), where 0 stands for the name column or row.
bool ReadCellName(TableBytes& in, LoadResult& result, int row, int column, std::string& name)
{
    if (table_detail::ReadNameToken(in, name, NumericTable::kMaxNameLength))
        return true;
    Stop(result, kBadValue, LoadStop{row, column, in.Line(), true});
    return false;
}

// A number token for the cell (row, column); anything else stops with `code`.
bool ReadCellNumber(TableBytes& in, LoadResult& result, int code, int row, int column, double& number)
{
    const Token token = ReadToken(in);
    // Every token the writer puts ends with white space, the last with its
    // line end: one the file ends inside may have lost its last digits.
    const bool cut = token.present && in.Peek() < 0;
    if (token.present && !cut && table_detail::ParseNumber(token.text, number))
        return true;
    Stop(result, code, LoadStop{row, column, token.line, !token.present, cut});
    return false;
}

// The nearest integer, halves to even, then modulo 256 as a byte keeps it.
std::uint8_t AttributeByte(double number)
{
    double byte = std::fmod(std::nearbyint(number), 256.0);
    if (byte < 0)
        byte += 256.0;
    return static_cast<std::uint8_t>(byte);
}

bool ReadColumnNames(TableBytes& in, int columns, NumericTable& table, LoadResult& result)
{
    std::string name;
    for (int j = 1; j <= columns; ++j) {
        if (!ReadCellName(in, result, 0, j, name))
            return false;
        table.SetColumnName(j, Cp1252ToUtf8(name));
    }
    return true;
}

// Row i: its attribute and name when the header says so, then its values.
bool ReadRow(TableBytes& in, const TableHeader& header, int i, NumericTable& table, LoadResult& result)
{
    double number = 0;
    if (header.rowAttributes) {
        if (!ReadCellNumber(in, result, kBadRowAttribute, i, 0, number))
            return false;
        table.SetRowAttribute(i, AttributeByte(number));
    }
    if (header.rowNames) {
        std::string name;
        if (!ReadCellName(in, result, i, 0, name))
            return false;
        table.SetRowName(i, Cp1252ToUtf8(name));
    }
    for (int j = 1; j <= header.columns; ++j) {
        if (!ReadCellNumber(in, result, kBadValue, i, j, number))
            return false;
        table.SetValue(j, i, number);
    }
    return true;
}

// The table is built apart and handed over whole, so a table too large to
// allocate leaves the caller's as it was.
LoadResult ReadBody(TableBytes& in, const TableHeader& header, NumericTable& table)
{
    LoadResult result;
    std::unique_ptr<NumericTable> loaded;
    try {
        loaded = std::make_unique<NumericTable>(header.columns, header.rows);
    } catch (const std::bad_alloc&) {
        Stop(result, kBadFirstLine, LoadStop{0, 0, in.Line(), false});
        return result;
    }
    loaded->Comment = header.comment;
    const bool namesRead = !header.columnNames || ReadColumnNames(in, header.columns, *loaded, result);
    for (int i = 1; namesRead && i <= header.rows; ++i)
        if (!ReadRow(in, header, i, *loaded, result))
            break;
    table = std::move(*loaded);
    return result;
}

} // namespace

int MarkUnreadAsLost(NumericTable& table, const LoadStop& stop)
{
    const double lost = std::numeric_limits<double>::quiet_NaN();
    int count = 0;
    for (int i = std::max(stop.row, 1); i <= table.NrOfRows(); ++i)
        for (int j = i == stop.row ? std::max(stop.column, 1) : 1; j <= table.NrOfColumns(); ++j, ++count)
            table.SetValue(j, i, lost);
    return count;
}

TableHeader ReadTableHeaderFromBytes(std::string_view bytes)
{
    TableBytes in(bytes);
    return ReadHeader(in);
}

LoadResult LoadTableFromBytes(NumericTable& table, std::string_view bytes)
{
    TableBytes in(bytes);
    const TableHeader header = ReadHeader(in);
    if (header.code != kTableOk)
        return LoadResult{header.code, false, {}};
    return ReadBody(in, header, table);
}

// A device or a pipe is no table file: its first line might never end.
TableHeader ReadTableHeader(const std::string& path)
{
    const InputFile file(path);
    TableHeader header;
    if (!file.IsRegular()) {
        header.code = kBadFirstLine;
        return header;
    }
    TableBytes in(file.get(), path);
    header = ReadHeader(in);
    return header;
}

LoadResult LoadTable(NumericTable& table, const std::string& path)
{
    const InputFile file(path);
    if (!file.IsRegular())
        return LoadResult{kBadFirstLine, false, {}};
    TableBytes in(file.get(), path);
    const TableHeader header = ReadHeader(in);
    if (header.code != kTableOk)
        return LoadResult{header.code, false, {}};
    return ReadBody(in, header, table);
}

} // namespace ls
