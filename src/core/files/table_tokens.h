#pragma once

// The byte reader and name tokens shared by the table file's reader and
// writer (the writer checks that every name it writes reads back as one token).

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace ls::table_detail {

// White space of the table file: every byte up to and including the blank.
inline bool IsWhite(int c) { return c >= 0 && c <= 32; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes of a table file, held in memory or streamed from an open file in
// fixed-size chunks, with the number of the line being read. A line ends at
// CR LF, CR or LF. Get and Peek return -1 at the end.
class TableBytes {
public:
    explicit TableBytes(std::string_view bytes);
    // Does not take ownership; throws IoError(Read) when reading fails.
    TableBytes(std::FILE* file, std::string path);

    int Peek()
    {
        if (next_ == end_ && !Refill())
            return -1;
        return static_cast<unsigned char>(*next_);
    }

    int Get()
    {
        const int c = Peek();
        if (c < 0)
            return c;
        ++next_;
        if (c == '\n' || (c == '\r' && Peek() != '\n'))
            ++line_;
        lastWasLineEnd_ = c == '\n' || c == '\r';
        return c;
    }

    // The line of the next byte; at the end, the last line the bytes hold.
    int Line();

private:
    bool Refill();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::vector<char> buffer_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    long long line_ = 1;
    bool lastWasLineEnd_ = false;
};

// Reads one name token with the name state machine, keeping at most `keep`
// bytes of it. Returns false when the bytes end before the token begins.
bool ReadNameToken(TableBytes& in, std::string& token, std::size_t keep);

// A number token: optional sign, digits with an optional point and fraction,
// an optional exponent; "." is the only decimal point, whatever the locale.
bool ParseNumber(std::string_view text, double& value);

} // namespace ls::table_detail
