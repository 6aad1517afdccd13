/*
 * Turns long CSV text into squares with layout, treatments and responses, and such squares back
 * into text. Reading runs in one direction: the bytes become UTF-8, the header says where each
 * column stands, the records become plots, and the plots are grouped by square, numbered, placed
 * on a grid and checked. The steps refer to the plots by pointer and index, so the list of plots
 * must stay in place until the table is built. Errors inside travel as thrown CsvError and become
 * a return value at the public functions. Writing builds a list of lines first and joins them into
 * the file text afterwards.
 */
#include "core/files/long_csv.h"

#include "core/files/table_tokens.h"
#include "core/text/catalogue.h"
#include "core/text/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace ls {

namespace {

using csv_detail::CsvParser;

// The values index both kRoleNames and Header::field, so a new role needs an entry in each at the
// same position. kRoleCount is the size of those arrays and also RoleOf's answer for a name it
// does not know.
enum Role { kRow, kColumn, kTreatment, kResponse, kSquare, kRowName, kColumnName, kRoleCount };

// The Spanish and the English name of each column, as the header may give them.
constexpr std::array<std::array<const char*, 2>, kRoleCount> kRoleNames{{
    {"fila", "row"},
    {"columna", "column"},
    {"tratamiento", "treatment"},
    {"respuesta", "response"},
    {"cuadrado", "square"},
    {"nombre_fila", "row_name"},
    {"nombre_columna", "column_name"},
}};

// A column's name in a header the program writes.
std::string HeaderName(int role, Language language)
{
    return kRoleNames[role][language == Language::English ? 1 : 0];
}

// The response is missing here because whether it may be absent depends on the content asked for,
// which ReadHeader tests itself.
bool IsOptional(int role) { return role == kSquare || role == kRowName || role == kColumnName; }

// A piece of the file as a message quotes it: cut and made printable, so
// that a huge or hostile field neither floods the message nor breaks it.
// Spanish quotes it in «», English in "".
std::string Quoted(std::string_view text, Language language)
{
    if (language == Language::English)
        return '"' + InputExcerpt(text) + '"';
    return "«" + InputExcerpt(text) + "»";
}

// Changes only the bytes A to Z, so the result does not depend on the locale and the bytes of a
// longer UTF-8 character pass through untouched.
std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Accepts the names of both languages whatever the language of the messages: " Fila " and "ROW"
// both give kRow. A name that matches nothing gives kRoleCount.
int RoleOf(std::string_view name)
{
    const std::string lower = LowerAscii(StripBlanks(name, " \t"));
    for (int role = 0; role < kRoleCount; ++role)
        if (lower == kRoleNames[role][0] || lower == kRoleNames[role][1])
            return role;
    return kRoleCount;
}

struct Header {
    // Each role needs its own -1 here: an element left out would start as 0, which means the first
    // column of the file.
    std::array<int, kRoleCount> field{-1, -1, -1, -1, -1, -1, -1}; // where each column stands, or -1
    std::size_t fields = 0;
};

// Columns with unknown names are skipped but still count in `fields`, because every record must
// have as many fields as the header.
Header ReadHeader(const std::vector<std::string>& names, int line, LongCsvContent content, Language language)
{
    Header header;
    header.fields = names.size();
    for (std::size_t k = 0; k < names.size(); ++k) {
        const int role = RoleOf(names[k]);
        if (role == kRoleCount)
            continue;
        // Two spellings of one role collide as well: a header with both "fila" and "row" names the
        // same column twice.
        if (header.field[role] >= 0)
            throw CsvError{line, Say(language, "la cabecera nombra dos veces la columna {}",
                                     {Quoted(kRoleNames[role][language == Language::English ? 1 : 0], language)})};
        header.field[role] = static_cast<int>(k);
    }
    // The response column is required only for DataAndLayout; a layout or a plan can do without
    // it, and its plots then read as having an empty response.
    for (int role = 0; role < kRoleCount; ++role) {
        if (header.field[role] >= 0 || IsOptional(role) ||
            (role == kResponse && content != LongCsvContent::DataAndLayout))
            continue;
        // Each language names its own column first and the other's after.
        const int own = language == Language::English ? 1 : 0;
        throw CsvError{line, Say(language, "la cabecera no tiene la columna {} (ni {})",
                                 {Quoted(kRoleNames[role][own], language), Quoted(kRoleNames[role][1 - own], language)})};
    }
    return header;
}

// One record as read, before the order of the square is known.
struct Plot {
    std::string square, row, column, treatment, response, rowName, columnName;
    int line = 0;
};

// `lastLine` comes in as the header's line and moves on with each record, so it names a real line
// even when no plot follows. Afterwards PlacePlots uses it to report a plot missing at the end.
std::vector<Plot> ReadPlots(CsvParser& parser, const Header& header, int& lastLine, Language language)
{
    std::vector<Plot> plots;
    std::vector<std::string> fields;
    int line = 0;
    // An absent column reads as empty text, just like an empty field, so callers that must tell
    // the two apart look at the header. The lambda indexes the current record without a bounds
    // check and relies on the field count having been compared first.
    auto field = [&](Role role) {
        return header.field[role] < 0 ? std::string() : StripBlanks(fields[header.field[role]], " \t");
    };
    while (parser.Next(fields, line)) {
        if (fields.size() != header.fields)
            throw CsvError{line, Say(language, "el registro tiene {} campos y la cabecera {}",
                                     {std::to_string(fields.size()), std::to_string(header.fields)})};
        // Tested before the plot is added, so a file of exactly kMaxLongCsvPlots plots is accepted
        // and the next record is refused.
        if (plots.size() == kMaxLongCsvPlots)
            throw CsvError{line, Say(language, "más de {} parcelas", {std::to_string(kMaxLongCsvPlots)})};
        // The values fill Plot by position: their order must follow the order of its members,
        // since most are strings and a swap would still compile.
        plots.push_back({field(kSquare), field(kRow), field(kColumn), field(kTreatment), field(kResponse),
                         field(kRowName), field(kColumnName), line});
        lastLine = line;
    }
    if (plots.empty())
        throw CsvError{lastLine, Say(language, "el archivo no tiene parcelas")};
    return plots;
}

// The shortest text that reads back as the same double: 9.8 stays 9.8 for
// the spreadsheet, and nothing is lost.
std::string ShortestNumber(double value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The whole text must be the number: "3.0", "3x", "+3" and empty text are refused, while "03"
// reads as 3. On false `value` may have been changed all the same, as "3.0" leaves 3 in it, so use
// it only after true.
bool WholeNumber(const std::string& text, int& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The order of the square: the smallest n with n * n >= the plots, so one
// plot too many or too few still names the plot at fault.
int OrderOf(std::size_t plots)
{
    // 15 and 16 plots give 4, 17 give 5. The result never leaves more plots than cells, which
    // PlacePlots counts on.
    int n = 1;
    while (static_cast<std::size_t>(n) * n < plots)
        ++n;
    return n;
}

// The plots of one square, with how errors are to name it: nothing in a
// file of one square, «name» in a file of several.
struct SquarePlots {
    std::string name;
    std::vector<const Plot*> plots;
    std::string Named(const char* before, Language language) const
    {
        return name.empty() ? "" : before + Quoted(name, language);
    }
};

// Squares come out in the order they first appear, and the plots of one square need not be
// adjacent in the file. Without a square column every plot has the empty name and falls into one
// group. The groups hold pointers into `plots`, which must outlive them and not grow.
std::vector<SquarePlots> GroupBySquare(const std::vector<Plot>& plots, bool named, Language language)
{
    std::vector<SquarePlots> squares;
    std::map<std::string, std::size_t> indexOf;
    for (const Plot& plot : plots) {
        if (named && plot.square.empty())
            throw CsvError{plot.line, Say(language, "falta el cuadrado")};
        // The map keeps a position in `squares`, not a pointer, because adding a square can move
        // the vector's elements.
        const auto [it, added] = indexOf.emplace(plot.square, squares.size());
        if (added)
            squares.push_back({plot.square, {}});
        squares[it->second].plots.push_back(&plot);
    }
    if (squares.size() == 1 && !named)
        squares.front().name.clear();
    return squares;
}

// Returns the index from 1 to n or throws, so callers need no check of their own. The message
// gives n * n as the most plots there can be because n was derived from the count: a file of 15
// plots is read as 4 x 4 and reported as holding at most 16.
int PlaceIndex(const std::string& text, bool row, int n, int line, const SquarePlots& square, Language language)
{
    int value = 0;
    if (WholeNumber(text, value) && value >= 1 && value <= n)
        return value;
    const std::string quoted = Quoted(text, language);
    const std::string most = std::to_string(n * n);
    const std::string size = std::to_string(n);
    if (square.name.empty())
        throw CsvError{line, row ? Say(language, "la fila {} no es un número entero de 1 a {} (el archivo tiene {} "
                                                 "parcelas como mucho)", {quoted, size, most})
                                 : Say(language, "la columna {} no es un número entero de 1 a {} (el archivo tiene {} "
                                                 "parcelas como mucho)", {quoted, size, most})};
    const std::string name = Quoted(square.name, language);
    throw CsvError{line, row ? Say(language, "la fila {} no es un número entero de 1 a {} (el cuadrado {} tiene {} "
                                             "parcelas como mucho)", {quoted, size, name, most})
                             : Say(language, "la columna {} no es un número entero de 1 a {} (el cuadrado {} tiene {} "
                                             "parcelas como mucho)", {quoted, size, name, most})};
}

// Where the plots stand: the line of each cell, row by row, and the cell of
// each plot, in the plots' order. Every cell holds exactly one plot.
struct Placement {
    std::vector<int> lineAt;
    std::vector<std::size_t> cellOf;
};

Placement PlacePlots(const SquarePlots& square, int n, int lastLine, Language language)
{
    Placement placement;
    std::vector<int>& lineAt = placement.lineAt;
    // Zero marks a cell without a plot; it cannot be mistaken for a line, since lines count from
    // 1.
    lineAt.assign(static_cast<std::size_t>(n) * n, 0);
    placement.cellOf.reserve(square.plots.size());
    for (const Plot* p : square.plots) {
        const Plot& plot = *p;
        const int i = PlaceIndex(plot.row, true, n, plot.line, square, language);
        const int j = PlaceIndex(plot.column, false, n, plot.line, square, language);
        // Cells are numbered from 0, row by row: with n = 4, row 2 and column 3 give 1 * 4 + 2 =
        // 6. The way back, used throughout this code, is 6 / 4 + 1 = 2 and 6 % 4 + 1 = 3.
        const std::size_t cell = static_cast<std::size_t>(i - 1) * n + (j - 1);
        int& line = lineAt[cell];
        if (line != 0)
            throw CsvError{plot.line, Say(language, "la parcela de fila {}, columna {} ya está en la línea {}",
                                          {std::to_string(i), std::to_string(j), std::to_string(line)})};
        line = plot.line;
        placement.cellOf.push_back(cell);
    }
    // Duplicates have been refused by now, so a cell still at 0 means the square has too few
    // plots. Only the first such cell is reported. In a named square the error points at that
    // square's last plot, because other squares may follow it in the file.
    for (std::size_t k = 0; k < lineAt.size(); ++k) {
        if (lineAt[k] != 0)
            continue;
        const std::string i = std::to_string(k / n + 1);
        const std::string j = std::to_string(k % n + 1);
        if (square.name.empty())
            throw CsvError{lastLine, Say(language, "el archivo termina sin la parcela de fila {}, columna {}", {i, j})};
        throw CsvError{square.plots.back()->line,
                       Say(language, "el cuadrado {} está sin la parcela de fila {}, columna {}",
                           {Quoted(square.name, language), i, j})};
    }
    return placement;
}

// The treatment number of each record, and the labels of the numbers.
std::vector<int> NumberTreatments(const std::vector<Plot>& plots, int n, std::vector<std::string>& labels,
                                  Language language)
{
    std::vector<int> numbers(plots.size());
    bool allNumbers = true;
    for (std::size_t k = 0; k < plots.size(); ++k) {
        if (plots[k].treatment.empty())
            throw CsvError{plots[k].line, Say(language, "falta el tratamiento")};
        // Once one treatment is no whole number the rest are not converted, so `numbers` may be
        // half filled. That does no harm, since the code below then assigns every element anew.
        allNumbers = allNumbers && WholeNumber(plots[k].treatment, numbers[k]);
    }
    // Only the range is tested here, not that each number occurs; a treatment that is missing or
    // repeated is left to the check of the layout. Text such as "01" also counts as 1 and takes
    // the label "1".
    const bool oneToN = allNumbers && std::all_of(numbers.begin(), numbers.end(), [n](int t) { return t >= 1 && t <= n; });
    if (oneToN) {
        labels = NumberLabels(n);
        return numbers;
    }
    // Other numbers (doses 10, 20, 30) are labels, numbered in numeric
    // order; any other text numbers its labels in the order they first
    // appear.
    std::vector<std::size_t> order(plots.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<double> value(plots.size());
    // The test fills `value` as it goes. It stops at the first text that is no finite number, and
    // the values are then not used.
    const bool numeric = std::all_of(order.begin(), order.end(), [&](std::size_t k) {
        return table_detail::ParseNumber(plots[k].treatment, value[k]) && std::isfinite(value[k]);
    });
    // Stable, so plots with equal values keep their file order and the first spelling in the file
    // becomes the label: "10.0" ahead of "10" gives the label "10.0". Doses 30, 10, 20 become
    // treatments 3, 1, 2.
    if (numeric)
        std::stable_sort(order.begin(), order.end(), [&value](std::size_t a, std::size_t b) { return value[a] < value[b]; });
    std::map<std::string, int> numberOf;
    labels.clear();
    for (const std::size_t k : order) {
        // Numbers that read alike ("10", "10.0") are one treatment.
        const std::string key = numeric ? ShortestNumber(value[k]) : plots[k].treatment;
        auto [it, added] = numberOf.emplace(key, static_cast<int>(labels.size()) + 1);
        if (added) {
            // Tested before adding, so n labels fit and one more is refused. With numeric labels
            // the plots are visited by value: for n = 3 and doses 10 to 40 in tens, the error
            // names the first plot with 40, wherever it stands in the file.
            if (static_cast<int>(labels.size()) == n)
                throw CsvError{plots[k].line, Say(language, "hay más de {} tratamientos: {} es uno más",
                                                  {std::to_string(n), Quoted(plots[k].treatment, language)})};
            labels.push_back(plots[k].treatment);
        }
        numbers[k] = it->second;
    }
    return numbers;
}

// The first plot of the offending row or column that repeats a treatment.
int LineOfProblem(const LayoutProblem& problem, const std::vector<std::vector<int>>& grid,
                  const std::vector<int>& lineAt, int n)
{
    // Indexed by treatment number, with element 0 unused.
    std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
    for (int k = 1; k <= n; ++k) {
        // A row of 0 means that the problem lies in a column. For row 2 holding 1, 3, 3, 2, the
        // walk finds 3 already seen at column 3 and returns the line of that plot.
        const int i = problem.row ? problem.row : k;
        const int j = problem.row ? k : problem.column;
        // Every cell holds a treatment numbered 1 to n.
        const int t = grid[i - 1][j - 1];
        if (seen[t])
            return lineAt[static_cast<std::size_t>(i - 1) * n + (j - 1)];
        seen[t] = true;
    }
    // Reached when the row or column repeats nothing, so that the error still has a line of the
    // square.
    return lineAt.front();
}

// Takes "NA" in any case, and empty text, which also stands for an absent response column. Blanks
// around the text were removed when the plot was read.
bool IsLost(const std::string& response) { return response.empty() || LowerAscii(response) == "na"; }

// Called only for plots that are not lost, so an empty response does not arrive here as a bad
// number.
double ResponseOf(const Plot& plot, Language language)
{
    double value = 0;
    if (!table_detail::ParseNumber(plot.response, value))
        throw CsvError{plot.line, Say(language, "la respuesta {} no es un número", {Quoted(plot.response, language)})};
    return value;
}

// One square read: its layout checked, its plots placed.
struct ReadSquare {
    // Points at the group the square came from, which must stay alive: element k of its plots
    // belongs with element k of placement.cellOf.
    const SquarePlots* plots = nullptr;
    Placement placement;
    FieldSquare square;
};

// Whether the responses are read: not for a layout, nor for a plan (a file
// whose responses are all empty), which the editor opens with every plot
// lost, so that the plan saves again with empty responses, not zeros.
bool ReadsResponses(const std::vector<Plot>& plots, LongCsvContent content, Language language)
{
    if (content == LongCsvContent::LayoutOnly)
        return false;
    // Looks at the plots of all squares together, so one square without responses among others
    // with some is data, not a plan. A file with "NA" on every plot counts as a plan too.
    const bool plan = std::all_of(plots.begin(), plots.end(), [](const Plot& p) { return IsLost(p.response); });
    if (plan && content == LongCsvContent::DataAndLayout)
        throw CsvError{plots.front().line, Say(language, "ninguna parcela tiene respuesta (es un plan de campo)")};
    return !plan;
}

// Needs the layout and the placement already set, since the order comes from the square and each
// response goes to the cell its plot was given.
void ReadResponses(ReadSquare& read, Language language)
{
    FieldSquare& square = read.square;
    const int n = square.Size();
    square.sample = LatinSquareSample(n);
    square.lost.assign(static_cast<std::size_t>(n) * n, false);
    for (std::size_t k = 0; k < read.plots->plots.size(); ++k) {
        const Plot& plot = *read.plots->plots[k];
        const std::size_t cell = read.placement.cellOf[k];
        if (IsLost(plot.response))
            square.lost[cell] = true;
        else
            square.sample.SetY(static_cast<int>(cell / n) + 1, static_cast<int>(cell % n) + 1, ResponseOf(plot, language));
    }
    // An empty vector stands for no lost plot, so a complete square is held in that one form. Code
    // that reads `lost` directly must expect either no elements or n * n.
    if (square.LostCount() == 0)
        square.lost.clear();
}

// Enough must be left to estimate every treatment and the error: at least
// one plot of each treatment, and at least one error degree of freedom with
// rows and columns shared, the fit that leaves the most.
void CheckLostPlots(const std::vector<ReadSquare>& squares, const std::vector<std::string>& labels, Language language)
{
    const int n = squares.front().square.Size();
    // One less than the error degrees of freedom of the complete squares, so that at least one
    // remains. With 6 degrees of freedom the limit is 5 and the sixth lost plot is refused; with 1
    // the limit is 0 and no plot may be lost.
    const int limit = CompleteErrorDf(n, static_cast<int>(squares.size()), {Blocking::Shared, Blocking::Shared}) - 1;
    std::vector<int> observed(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> lastLostLine(static_cast<std::size_t>(n) + 1, 0);
    int lost = 0;
    for (const ReadSquare& read : squares)
        for (std::size_t k = 0; k < read.plots->plots.size(); ++k) {
            const std::size_t cell = read.placement.cellOf[k];
            const int t = read.square.layout.At(static_cast<int>(cell / n) + 1, static_cast<int>(cell % n) + 1);
            if (!read.square.Lost(static_cast<int>(cell / n) + 1, static_cast<int>(cell % n) + 1)) {
                ++observed[t];
                continue;
            }
            // Squares may be interleaved in the file, so the plots do not come here in line order;
            // the maximum keeps the last line on which the treatment was lost, for the error
            // below.
            lastLostLine[t] = std::max(lastLostLine[t], read.plots->plots[k]->line);
            if (++lost > limit)
                throw CsvError{read.plots->plots[k]->line,
                               Say(language, "hay más parcelas perdidas de las que admite el error: {} como mucho",
                                   {std::to_string(limit)})};
        }
    // Counts over all squares: a treatment lost throughout one square passes as long as another
    // square has a plot of it.
    for (int t = 1; t <= n; ++t)
        if (observed[t] == 0)
            throw CsvError{lastLostLine[t], Say(language, "se perdieron todas las parcelas del tratamiento {}",
                                                {Quoted(labels[t - 1], language)})};
}

ReadSquare ReadOneSquare(const SquarePlots& plots, int n, int lastLine, const std::vector<int>& treatmentOf,
                         const std::vector<Plot>& all, Language language)
{
    ReadSquare read;
    read.plots = &plots;
    read.placement = PlacePlots(plots, n, lastLine, language);
    std::vector<std::vector<int>> grid(n, std::vector<int>(n));
    for (std::size_t k = 0; k < plots.plots.size(); ++k) {
        const std::size_t cell = read.placement.cellOf[k];
        // `treatmentOf` follows the plots of the whole file, while the group knows only its own.
        // Subtracting the start of `all` from the plot's pointer gives the position in the file,
        // which holds only while the group points into that same vector.
        grid[cell / n][cell % n] = treatmentOf[static_cast<std::size_t>(plots.plots[k] - all.data())];
    }
    // Placement comes first because this check needs a full grid: PlacePlots has made sure that
    // each cell was filled exactly once.
    TreatmentLayout::Checked checked = TreatmentLayout::FromRows(grid, language);
    if (!checked.layout)
        throw CsvError{LineOfProblem(checked.problem, grid, read.placement.lineAt, n),
                       plots.name.empty() ? checked.problem.message
                                          : Say(language, "Cuadrado {}: {}",
                                                {Quoted(plots.name, language), checked.problem.message})};
    read.square.layout = std::move(*checked.layout);
    // Gives the square a sample of the right order even when no responses are read, as for a
    // layout or a plan.
    read.square.sample = LatinSquareSample(n);
    return read;
}

// The name of each row (or column) 1 .. n from the plots that give one; a
// row named twice otherwise is refused. Empty when the column is absent.
std::vector<std::string> NamesBy(const std::vector<Plot>& plots, bool given, int n, bool rows, Language language)
{
    if (!given)
        return {};
    // One list serves all squares, so row 2 must have the same name in each square that names it.
    // An empty entry means no name so far; plots that leave the field blank neither set a name nor
    // contradict one, and a row nobody names stays empty.
    std::vector<std::string> names(static_cast<std::size_t>(n));
    std::vector<int> lineOf(static_cast<std::size_t>(n), 0);
    for (const Plot& plot : plots) {
        const std::string& name = rows ? plot.rowName : plot.columnName;
        int index = 0;
        // Every plot's row and column were checked when it was placed.
        WholeNumber(rows ? plot.row : plot.column, index);
        if (name.empty())
            continue;
        std::string& known = names[static_cast<std::size_t>(index - 1)];
        if (known.empty()) {
            known = name;
            lineOf[static_cast<std::size_t>(index - 1)] = plot.line;
        } else if (known != name) {
            const std::vector<std::string> figures{std::to_string(index), Quoted(known, language),
                                                   std::to_string(lineOf[static_cast<std::size_t>(index - 1)]),
                                                   Quoted(name, language)};
            throw CsvError{plot.line, rows ? Say(language, "la fila {} se llama {} en la línea {} y {} en esta", figures)
                                           : Say(language, "la columna {} se llama {} en la línea {} y {} en esta",
                                                 figures)};
        }
    }
    return names;
}

// The order of the steps matters: the order n comes from the first square's plot count, treatments
// are numbered before any grid can be filled, and responses need the placed plots.
LongTable ParseLongCsv(std::string_view text, LongCsvContent content, Language language)
{
    CsvParser parser(text);
    std::vector<std::string> fields;
    int line = 1;
    if (!parser.Next(fields, line))
        throw CsvError{1, Say(language, "el archivo está vacío")};
    const Header header = ReadHeader(fields, line, content, language);
    int lastLine = line;
    const std::vector<Plot> plots = ReadPlots(parser, header, lastLine, language);
    const std::vector<SquarePlots> groups = GroupBySquare(plots, header.field[kSquare] >= 0, language);

    const int n = OrderOf(groups.front().plots.size());
    // Compares orders, not counts. Beside a first square of 16 plots, one of 15 also gives 4 and
    // passes, and PlacePlots then names the missing plot; one of 17 gives 5 and is refused here.
    for (const SquarePlots& group : groups)
        if (OrderOf(group.plots.size()) != n)
            throw CsvError{group.plots.front()->line,
                           Say(language, "el cuadrado {} tiene {} parcelas y el primero {} ({} x {})",
                               {Quoted(group.name, language), std::to_string(group.plots.size()),
                                std::to_string(n * n), std::to_string(n), std::to_string(n)})};
    LongTable table;
    // Numbered once over the whole file, so that a label has the same number in every square and
    // the squares together have at most n treatments.
    const std::vector<int> treatments = NumberTreatments(plots, n, table.labels, language);
    std::vector<ReadSquare> squares;
    for (const SquarePlots& group : groups)
        squares.push_back(ReadOneSquare(group, n, lastLine, treatments, plots, language));
    if (ReadsResponses(plots, content, language)) {
        for (ReadSquare& read : squares)
            ReadResponses(read, language);
        // Runs after all squares are read, because the limit and the plots left per treatment are
        // counted over them together.
        CheckLostPlots(squares, table.labels, language);
    } else if (content == LongCsvContent::DataOrPlan) {
        // Marks every plot of a plan as lost, which the writer recognises and turns back into
        // empty responses. A file read for its layout alone gets no lost plots.
        for (ReadSquare& read : squares)
            read.square.lost.assign(static_cast<std::size_t>(n) * n, true);
    }
    // Filled even for a single square when the column is present, so the square's name is kept and
    // the writer puts the column back.
    if (header.field[kSquare] >= 0)
        for (const SquarePlots& group : groups)
            table.squareNames.push_back(group.name);
    // Must follow ReadOneSquare: NamesBy uses each plot's row and column as an index without
    // checking the range again.
    table.names.rows = NamesBy(plots, header.field[kRowName] >= 0, n, true, language);
    table.names.columns = NamesBy(plots, header.field[kColumnName] >= 0, n, false, language);
    // The first square lives in the table's own members and the rest in `others`, which is why the
    // loop starts at 1. The squares are emptied by the moves and must not be read afterwards.
    table.sample = std::move(squares.front().square.sample);
    table.layout = std::move(squares.front().square.layout);
    table.lost = std::move(squares.front().square.lost);
    for (std::size_t k = 1; k < squares.size(); ++k)
        table.others.push_back(std::move(squares[k].square));
    return table;
}

} // namespace

std::optional<CsvError> ReadLongCsv(std::string_view bytes, LongCsvContent content, LongTable& table,
                                    Language language)
{
    // Declared outside the parse because AsUtf8 may return a view into it, which the parser reads
    // until the end.
    std::string converted;
    try {
        // The assignment happens only once the parse has returned, so on an error the caller's
        // table is as it was.
        table = ParseLongCsv(csv_detail::AsUtf8(bytes, converted, language), content, language);
    } catch (const CsvError& error) {
        return error;
    }
    return std::nullopt;
}

LongCsvFile ReadLongCsvFile(const std::string& path, LongCsvContent content, Language language)
{
    LongCsvFile file;
    std::string bytes;
    file.read = ReadWholeFile(path, kMaxCsvBytes, bytes);
    // A file too large or not regular comes back with neither error nor table, so callers have to
    // look at `read` before the other two.
    if (file.read != WholeFile::Read)
        return file;
    LongTable table;
    file.error = ReadLongCsv(bytes, content, table, language);
    if (!file.error)
        file.table = std::move(table);
    return file;
}

// Looks at the first record alone and asks for row, column and treatment, in either language and
// any order. A missing response or a column named twice still gives true, and the full reader then
// reports what is wrong. Text that cannot be decoded or split gives false instead of an error.
bool HasLongCsvHeader(std::string_view bytes)
{
    std::string converted;
    try {
        CsvParser parser(csv_detail::AsUtf8(bytes, converted));
        std::vector<std::string> fields;
        int line = 0;
        if (!parser.Next(fields, line))
            return false;
        std::array<bool, kRoleCount> named{};
        for (const std::string& field : fields)
            if (const int role = RoleOf(field); role < kRoleCount)
                named[role] = true;
        return named[kRow] && named[kColumn] && named[kTreatment];
    } catch (const CsvError&) {
        return false;
    }
}

// Gives the header and then one line per plot, row by row, without line ends: 17 lines for a 4 x 4
// layout. Without a sample the response is empty but its comma stays, so each record has the
// header's four fields.
std::vector<std::string> LongCsvLines(const TreatmentLayout& layout, const std::vector<std::string>& labels,
                                      const LatinSquareSample* sample, Language language)
{
    const int n = layout.Size();
    std::vector<std::string> lines{HeaderName(kRow, language) + ',' + HeaderName(kColumn, language) + ',' +
                                   HeaderName(kTreatment, language) + ',' + HeaderName(kResponse, language)};
    lines.reserve(static_cast<std::size_t>(n) * n + 1);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const int t = layout.At(i, j);
            const std::string label = t <= static_cast<int>(labels.size()) ? labels[t - 1] : std::to_string(t);
            lines.push_back(std::to_string(i) + ',' + std::to_string(j) + ',' + csv_detail::Field(label) + ',' +
                            (sample ? ShortestNumber(sample->y(i, j)) : std::string()));
        }
    return lines;
}

namespace {

// Ends every line with CR LF, the last one included.
std::string AsFileText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// A treatment beyond the end of the list is written as its number, so an empty list gives "1" to
// "n".
std::string Label(const std::vector<std::string>& labels, int t)
{
    return csv_detail::Field(t <= static_cast<int>(labels.size()) ? labels[t - 1] : std::to_string(t));
}

} // namespace

std::string LongCsvText(const TreatmentLayout& layout, const std::vector<std::string>& labels,
                        const LatinSquareSample* sample, Language language)
{
    return AsFileText(LongCsvLines(layout, labels, sample, language));
}

std::vector<std::string> LongCsvLines(const std::vector<FieldSquare>& squares,
                                      const std::vector<std::string>& squareNames,
                                      const std::vector<std::string>& labels, bool responses,
                                      const PlotNames& names, Language language)
{
    // Nothing observed yet: the file is a plan, its responses left empty as
    // in a drawn design (a plan of "NA" on every plot would read as data
    // whose every plot was lost).
    int plots = 0;
    for (const FieldSquare& square : squares)
        plots += square.Size() * square.Size();
    // Without the test on `plots` an empty list of squares would count as a plan, its 0 lost plots
    // being equal to its 0 plots.
    if (responses && plots > 0 && LostCount(squares) == plots)
        responses = false;
    // Several squares always get the column, even without names, since their plots would otherwise
    // repeat the same rows and columns and be refused on reading.
    const bool named = !squareNames.empty() || squares.size() > 1;
    const bool rowNames = !names.rows.empty();
    const bool columnNames = !names.columns.empty();
    // Brings its own leading comma, because names go at the end of the line. A row or column
    // without a name gives the comma alone, which keeps the number of fields equal to the
    // header's.
    const auto nameOf = [](const std::vector<std::string>& list, int k) {
        return "," + csv_detail::Field(k <= static_cast<int>(list.size()) ? list[k - 1] : std::string());
    };
    // The columns named here must stay in the order in which the lines below write their values:
    // square, row, column, treatment, response, row name, column name.
    std::string header = named ? HeaderName(kSquare, language) + ',' : std::string();
    for (const int role : {kRow, kColumn, kTreatment})
        header += HeaderName(role, language) + ',';
    header += HeaderName(kResponse, language);
    if (rowNames)
        header += ',' + HeaderName(kRowName, language);
    if (columnNames)
        header += ',' + HeaderName(kColumnName, language);
    std::vector<std::string> lines{header};
    for (std::size_t s = 0; s < squares.size(); ++s) {
        const FieldSquare& square = squares[s];
        // A square without a name of its own is called by its position from 1.
        const std::string prefix =
            !named ? std::string()
                   : csv_detail::Field(s < squareNames.size() ? squareNames[s] : std::to_string(s + 1)) + ',';
        const int n = square.Size();
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                std::string response;
                if (responses)
                    response = square.Lost(i, j) ? "NA" : ShortestNumber(square.sample.y(i, j));
                lines.push_back(prefix + std::to_string(i) + ',' + std::to_string(j) + ',' +
                                Label(labels, square.layout.At(i, j)) + ',' + response +
                                (rowNames ? nameOf(names.rows, i) : "") + (columnNames ? nameOf(names.columns, j) : ""));
            }
    }
    return lines;
}

std::string LongCsvText(const std::vector<FieldSquare>& squares, const std::vector<std::string>& squareNames,
                        const std::vector<std::string>& labels, bool responses, const PlotNames& names,
                        Language language)
{
    return AsFileText(LongCsvLines(squares, squareNames, labels, responses, names, language));
}

// Asks for responses, yet a table whose plots are all lost still comes out as a plan with empty
// ones, because LongCsvLines decides that from the squares.
std::string LongCsvText(const LongTable& table, Language language)
{
    return LongCsvText(AllSquares(table), table.squareNames, table.labels, true, table.names, language);
}

std::vector<FieldSquare> AllSquares(const LongTable& table)
{
    // The table's own square comes first and the others follow in order, so that position k
    // matches squareNames[k]. These are copies: changing them leaves the table alone.
    std::vector<FieldSquare> squares{{table.sample, table.layout, table.lost}};
    squares.insert(squares.end(), table.others.begin(), table.others.end());
    return squares;
}

bool IsOneCompleteSquare(const LongTable& table)
{
    // Searches for a true element instead of testing for an empty vector, because `lost` may also
    // be full size with nothing lost.
    return table.others.empty() && std::find(table.lost.begin(), table.lost.end(), true) == table.lost.end();
}

} // namespace ls
