#include "core/codepage.h"
#include "core/input_file.h"
#include "core/table.h"
#include "core/table_tokens.h"
#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <new>

namespace ls {

using table_detail::IsDigit;
using table_detail::IsWhite;
using table_detail::TableBytes;

namespace {

// Nothing the format holds needs more; longer runs are taken as garbage, so
// reading stays bounded in memory whatever the file holds.
constexpr std::size_t kMaxCommentBytes = 64 * 1024;
constexpr std::size_t kMaxNumberToken = 1000;

struct Token {
    std::string text;
    bool present = false; // false: the bytes ended before a token began
    bool tooLong = false;
    int line = 0;
};

// Skips white space, then reads up to (not including) the next white space.
Token ReadToken(TableBytes& in)
{
    Token token;
    while (IsWhite(in.Peek()))
        in.Get();
    token.line = in.Line();
    while (in.Peek() >= 0 && !IsWhite(in.Peek())) {
        const int c = in.Get();
        if (token.text.size() < kMaxNumberToken)
            token.text += static_cast<char>(c);
        else
            token.tooLong = true;
        token.present = true;
    }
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

LoadResult ReadBody(TableBytes& in, const TableHeader& header, NumericTable& table)
{
    LoadResult result;
    std::unique_ptr<NumericTable> loaded;
    try {
        loaded = std::make_unique<NumericTable>(header.columns, header.rows);
    } catch (const std::bad_alloc&) {
        result.code = kBadFirstLine;
        result.partial = true;
        result.stop.line = in.Line();
        return result;
    }
    loaded->Comment = header.comment;

    auto stop = [&](int code, int row, int column, int line, bool endOfFile) {
        result.code = code;
        result.partial = true;
        result.stop = LoadStop{row, column, line, endOfFile};
    };
    auto readName = [&](int row, int column, std::string& name) {
        if (table_detail::ReadNameToken(in, name, NumericTable::kMaxNameLength))
            return true;
        stop(kBadValue, row, column, in.Line(), true);
        return false;
    };

    std::string name;
    if (header.columnNames) {
        for (int j = 1; j <= header.columns && result.code == kTableOk; ++j)
            if (readName(0, j, name))
                loaded->SetColumnName(j, Cp1252ToUtf8(name));
    }
    for (int i = 1; i <= header.rows && result.code == kTableOk; ++i) {
        if (header.rowAttributes) {
            const Token token = ReadToken(in);
            double number = 0;
            if (!token.present || token.tooLong || !table_detail::ParseNumber(token.text, number)) {
                stop(kBadRowAttribute, i, 0, token.line, !token.present);
                break;
            }
            // Nearest integer, halves to even, then modulo 256 as a byte keeps it.
            double byte = std::fmod(std::nearbyint(number), 256.0);
            if (byte < 0)
                byte += 256.0;
            loaded->SetRowAttribute(i, static_cast<std::uint8_t>(byte));
        }
        if (header.rowNames) {
            if (!readName(i, 0, name))
                break;
            loaded->SetRowName(i, Cp1252ToUtf8(name));
        }
        for (int j = 1; j <= header.columns; ++j) {
            const Token token = ReadToken(in);
            double number = 0;
            if (!token.present || token.tooLong || !table_detail::ParseNumber(token.text, number)) {
                stop(kBadValue, i, j, token.line, !token.present);
                break;
            }
            loaded->SetValue(j, i, number);
        }
    }
    table = std::move(*loaded);
    return result;
}

} // namespace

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
