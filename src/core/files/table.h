#pragma once

#include "core/square/numeric_table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

// Result codes of the reader.
enum TableCode : int {
    kTableOk = 0,
    kBadColumnCount = -1, // not an integer, or outside 1..kMaxTableCount
    kBadRowCount = -2,    // likewise
    kBadFlag = -3,
    kBadFirstLine = -4, // a LF inside line 1; from LoadTable also: no memory
    kBadRowAttribute = -5,
    kBadValue = -6,
};

// Larger header counts are refused, so a hostile header cannot make the
// reader allocate without bound.
constexpr int kMaxTableCount = 1000;

struct TableHeader {
    int code = kTableOk;
    std::string comment;
    int columns = 0;
    int rows = 0;
    bool rowAttributes = false; // flag 1
    bool columnNames = false;   // flag 2
    bool rowNames = false;      // flag 3
};

// Where a load stopped early: the row and column (from 1) whose token could
// not be read, and the line of the file it stood on (from 1). Column 0 means
// the row attribute or the row name; row 0 the column names.
struct LoadStop {
    int row = 0;
    int column = 0;
    int line = 0;
    bool endOfFile = false; // the file ended before the token
    // The file ended inside the token, with no white space after it: the
    // file was cut there, and the token may be part of a longer number
    // ("1.0538000E+0" of "1.0538000E+0001"), so its cell is not read.
    bool cut = false;
};

struct LoadResult {
    int code = kTableOk;
    bool partial = false; // the header was accepted but the body was not read whole
    LoadStop stop;
};

// The cells a load that stopped at `stop` never read, in a table of the
// file's size, set to not a number: they hold no observation, so they are
// lost plots, never a 0 that an analysis would take for one. A stop in the
// column names leaves every cell unread; one at a row's attribute or name
// (column 0) leaves that whole row unread. Returns how many there were.
int MarkUnreadAsLost(NumericTable& table, const LoadStop& stop);

// Reads and checks the four header lines. Throws IoError when the file cannot be opened.
TableHeader ReadTableHeader(const std::string& path);

// Replaces the table with the file's content; on a header error returns its
// code and leaves the table as it was. The file is read once, header and
// body in one pass. Throws IoError when the file cannot be opened or read.
LoadResult LoadTable(NumericTable& table, const std::string& path);

// The same readers over the bytes of a whole file.
TableHeader ReadTableHeaderFromBytes(std::string_view bytes);
LoadResult LoadTableFromBytes(NumericTable& table, std::string_view bytes);

// Writes the table file, normalising the table's names as it goes. The file
// is written whole to a temporary beside the target and renamed over it, so
// a failure leaves any previous file untouched. Throws IoError.
void SaveTable(NumericTable& table, const std::string& path);

// The file text SaveTable would write (Windows-1252, CR LF).
std::string TableFileText(NumericTable& table, const std::string& path);

// One value in the file's 16-character form, " 1.2500000E+0001". A value that
// is not finite comes out as " NAN", " INF" or "-INF", which no reader takes
// for a number, so a later load stops there and says so.
std::string TableNumberText(double value);

} // namespace ls
