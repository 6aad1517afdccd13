#include "core/files/table_tokens.h"

#include "core/files/io_error.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>

namespace ls::table_detail {

namespace {
constexpr std::size_t kChunkSize = 64 * 1024;
}

TableBytes::TableBytes(std::string_view bytes) : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

TableBytes::TableBytes(std::FILE* file, std::string path)
    : file_(file), path_(std::move(path)), buffer_(kChunkSize)
{
}

bool TableBytes::Refill()
{
    if (!file_)
        return false;
    const std::size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (n == 0) {
        if (std::ferror(file_))
            throw IoError(IoError::Operation::Read, path_, errno);
        file_ = nullptr; // at the end: never ask the file again
        return false;
    }
    next_ = buffer_.data();
    end_ = next_ + n;
    return true;
}

int TableBytes::Line()
{
    long long line = line_;
    if (Peek() < 0 && lastWasLineEnd_ && line > 1)
        --line;
    return line > INT_MAX ? INT_MAX : static_cast<int>(line);
}

// A decimal number: optional sign, digits with an optional point and
// fraction, an optional exponent. The point is always "."; the process
// locale plays no part. A number too small for a double reads as zero; one
// too large for it is not a number the table can hold.
bool ParseNumber(std::string_view t, double& value)
{
    if (t.empty())
        return false;
    std::size_t k = 0;
    const bool negative = t[k] == '-';
    if (t[k] == '+' || t[k] == '-')
        ++k;
    std::size_t digits = 0;
    bool nonZeroSeen = false;
    long long integerDigits = 0; // from the first non-zero digit
    long long fractionZeros = 0; // zeros after the point before the first non-zero digit
    for (; k < t.size() && IsDigit(t[k]); ++k, ++digits) {
        nonZeroSeen = nonZeroSeen || t[k] != '0';
        if (nonZeroSeen)
            ++integerDigits;
    }
    if (k < t.size() && t[k] == '.') {
        for (++k; k < t.size() && IsDigit(t[k]); ++k, ++digits) {
            if (nonZeroSeen)
                continue;
            if (t[k] == '0')
                ++fractionZeros;
            else
                nonZeroSeen = true;
        }
    }
    if (digits == 0)
        return false;
    long long exponent = 0;
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
        ++k;
        bool negativeExponent = false;
        if (k < t.size() && (t[k] == '+' || t[k] == '-'))
            negativeExponent = t[k++] == '-';
        if (k == t.size() || !IsDigit(t[k]))
            return false;
        for (; k < t.size() && IsDigit(t[k]); ++k)
            exponent = std::min(exponent * 10 + (t[k] - '0'), 1'000'000LL);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (k != t.size())
        return false;

    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    const char* last = t.data() + t.size();
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc() && end == last)
        return true;
    if (ec != std::errc::result_out_of_range || !nonZeroSeen)
        return false;
    // Out of range: the decimal exponent of the first non-zero digit tells
    // whether the number was too large or too small.
    const long long magnitude = exponent + (integerDigits > 0 ? integerDigits - 1 : -fractionZeros - 1);
    if (magnitude >= 0)
        return false;
    value = negative ? -0.0 : 0.0;
    return true;
}

bool ReadNameToken(TableBytes& in, std::string& token, std::size_t keep)
{
    enum class State { Before, AfterQuote, InsideQuotes, InToken };
    token.clear();
    // A quote that opens the token and meets white space ends it: that is
    // the empty name. A quote later in the token opens a quoted stretch
    // whatever follows, so white space just after a quote has a form too.
    bool started = false;
    auto append = [&](int c) {
        if (token.size() < keep)
            token += static_cast<char>(c);
    };
    State state = State::Before;
    for (int c = in.Get(); c >= 0; c = in.Get()) {
        const bool white = IsWhite(c);
        const bool quote = c == '"';
        switch (state) {
        case State::Before:
            if (quote)
                state = State::AfterQuote;
            else if (!white) {
                append(c);
                state = State::InToken;
            }
            break;
        case State::AfterQuote:
            if (white && !started)
                return true;
            append(c);
            state = quote ? State::InToken : State::InsideQuotes;
            break;
        case State::InsideQuotes:
            if (quote)
                state = State::InToken;
            else
                append(c);
            break;
        case State::InToken:
            if (white)
                return true;
            if (quote)
                state = State::AfterQuote;
            else
                append(c);
            break;
        }
        started = started || state == State::InToken || state == State::InsideQuotes;
    }
    return state != State::Before;
}

} // namespace ls::table_detail
