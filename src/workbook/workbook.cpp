/*
 * Reads the sheet names, or one sheet, of an .xlsx or .ods file into a Sheet whose rows may differ
 * in length. ReadWhole loads the file, Archive serves its zip members from memory within the
 * bounds of Limits, Xml walks a member's tokens, and the reader for each format stores cells
 * through PlaceCell. ReadFrom joins these steps, and CheckChosen afterwards tells whether the
 * wanted sheet was there. Failures travel as an optional WorkbookError, empty on success, so a
 * caller stops at the first one that holds a value.
 */
#include "workbook/workbook.h"

#include "core/text/catalogue.h"

#include <unzip.h>

#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>

namespace ls::workbook {

namespace {

WorkbookError Error(std::string message) { return {std::move(message)}; }

// A name from the workbook as a message quotes it: «» in Spanish, "" in English.
std::string Quoted(const std::string& text, Language language)
{
    return language == Language::English ? '"' + text + '"' : "«" + text + "»";
}

std::string SheetPrefix(const std::string& sheet, Language language)
{
    return Say(language, "Hoja {}", {Quoted(sheet, language)});
}

std::string CellPrefix(const std::string& sheet, int row, int column, Language language)
{
    return Say(language, "Hoja {}, celda {}", {Quoted(sheet, language), CellReference(row, column)});
}

// Lowers the text but not the suffix, so the suffix must be given in lower case: DATA.XLSX ends
// with .xlsx. A shorter text is turned away first, because the index would fall below 0.
bool EndsWith(const std::string& text, const char* suffix)
{
    const std::size_t n = std::char_traits<char>::length(suffix);
    if (text.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// The archive's bytes in memory, for minizip's reader: the file is read
// whole first (a workbook of field data is small; the bound below keeps a
// huge one out).
struct MemoryFile {
    // Not owned; the string must outlive the reader.
    const std::string* bytes = nullptr;
    ZPOS64_T position = 0;
};

// The stream handed to minizip is the opaque pointer itself, the Archive's MemoryFile, so no name
// is looked up and nothing is allocated.
voidpf OpenMemory(voidpf opaque, const void*, int) { return opaque; }
uLong ReadMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* file = static_cast<MemoryFile*>(stream);
    // The inner min keeps the subtraction from wrapping below 0. With 10 bytes, position 8 and a
    // request for 4, left is 2 and 2 bytes are copied; the short count tells minizip that the data
    // has ended.
    const ZPOS64_T left = file->bytes->size() - std::min<ZPOS64_T>(file->position, file->bytes->size());
    const uLong count = static_cast<uLong>(std::min<ZPOS64_T>(size, left));
    std::memcpy(buffer, file->bytes->data() + file->position, count);
    file->position += count;
    return count;
}
// Reports that no bytes were written, as the archive is opened for reading.
uLong WriteMemory(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T TellMemory(voidpf, voidpf stream) { return static_cast<MemoryFile*>(stream)->position; }
// Moves the position relative to the start, the current place or the end. A sum past the end
// returns -1 and leaves the position as it was; the end itself is allowed, since minizip seeks
// there to find the size.
long SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<MemoryFile*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = file->bytes->size();
    if (base + offset > file->bytes->size())
        return -1;
    file->position = base + offset;
    return 0;
}
// The bytes belong to the caller, so closing has nothing to release.
int CloseMemory(voidpf, voidpf) { return 0; }
int ErrorMemory(voidpf, voidpf) { return 0; }

// The archive, with every member's name checked: a name that climbs out of
// the archive (".." or an absolute path) marks a file no spreadsheet program
// writes, and is refused though nothing is ever extracted to disk. Read
// with Debian's minizip, the library libxlsxwriter writes with (QuaZip
// carries its own copy of minizip's symbols, which libxlsxwriter would then
// call in the same program, and fail).
class Archive {
public:
    // Keeps a pointer to the caller's bytes, which must outlive the archive, and a copy of the
    // limits. Nothing is read yet: Open must succeed before Has and Read are of use.
    Archive(const std::string& bytes, const Limits& limits) : limits_(limits)
    {
        memory_.bytes = &bytes;
        functions_.zopen64_file = OpenMemory;
        functions_.zread_file = ReadMemory;
        functions_.zwrite_file = WriteMemory;
        functions_.ztell64_file = TellMemory;
        functions_.zseek64_file = SeekMemory;
        functions_.zclose_file = CloseMemory;
        functions_.zerror_file = ErrorMemory;
        // minizip passes this pointer back to the functions above. It points into this same
        // object, so a copied Archive would still read through the first one; hence the deleted
        // copies.
        functions_.opaque = &memory_;
    }
    ~Archive()
    {
        // The handle is null when Open was not called or could not open the index.
        if (zip_)
            unzClose(zip_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Opens the index and notes the members' sizes by name, for Has and Read to look up. An index
    // of more than 100,000 entries is refused before the walk starts.
    std::optional<WorkbookError> Open()
    {
        // OpenMemory ignores the name; the bytes come through functions_.
        zip_ = unzOpen2_64("", &functions_);
        if (!zip_)
            return Error(Say(limits_.language, "el archivo no es un libro de cálculo: su índice zip no se puede leer"));
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(zip_, &global) != UNZ_OK || global.number_entry > 100'000)
            return Error(Say(limits_.language, "el archivo no es un libro de cálculo: su índice zip está dañado"));
        for (int status = unzGoToFirstFile(zip_); status == UNZ_OK; status = unzGoToNextFile(zip_)) {
            unz_file_info64 info{};
            char name[1024];
            if (unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
                return Error(Say(limits_.language, "el archivo no es un libro de cálculo: su índice zip está dañado"));
            const std::string member(name);
            // The search for ".." covers the whole name, so one like a..b is refused as well.
            if (member.empty() || member[0] == '/' || member[0] == '\\' || member.find("..") != std::string::npos)
                return Error(Say(limits_.language, "el libro contiene un miembro de nombre no válido ({})",
                                 {Quoted(member, limits_.language)}));
            sizes_[member] = {static_cast<long long>(info.compressed_size),
                              static_cast<long long>(info.uncompressed_size)};
        }
        return std::nullopt;
    }

    bool Has(const QString& name) const { return sizes_.count(name.toStdString()) > 0; }
    Language SaidIn() const { return limits_.language; }

    // The member's bytes, inflated within the bounds whatever its directory
    // entry claims: the count is kept while reading.
    std::optional<WorkbookError> Read(const QString& qname, QByteArray& bytes)
    {
        const std::string name = qname.toStdString();
        const auto found = sizes_.find(name);
        if (found == sizes_.end())
            return Error(Say(limits_.language, "al libro le falta {}", {Quoted(name, limits_.language)}));
        // The sizes the index claims can refuse a member before it is opened. A compressed size of
        // 0 skips the ratio, which would divide by 0.
        const auto [compressed, declared] = found->second;
        if (declared > limits_.maxMemberBytes ||
            (compressed > 0 && static_cast<double>(declared) / static_cast<double>(compressed) > limits_.maxRatio))
            return TooLarge(name);
        // The 1 asks for a case-sensitive match, like the lookup in sizes_.
        if (unzLocateFile(zip_, name.c_str(), 1) != UNZ_OK || unzOpenCurrentFile(zip_) != UNZ_OK)
            return Error(Say(limits_.language, "no se puede leer {} del libro", {Quoted(name, limits_.language)}));
        bytes.clear();
        char buffer[65536];
        for (;;) {
            const int got = unzReadCurrentFile(zip_, buffer, sizeof buffer);
            if (got < 0) {
                unzCloseCurrentFile(zip_);
                return Error(Say(limits_.language, "{} del libro está dañado", {Quoted(name, limits_.language)}));
            }
            if (got == 0)
                break;
            bytes.append(buffer, got);
            // The same bounds, now on the bytes really inflated. They are tested after a block is
            // appended, so bytes can pass the limit by at most one buffer of 65536. The ratio
            // counts only above 1 MiB: 2,000,000 bytes out of 10,000 give 200, which is held
            // against maxRatio. With a compressed size of 0 the byte count itself serves as the
            // ratio.
            const double ratio = compressed > 0 ? static_cast<double>(bytes.size()) / static_cast<double>(compressed)
                                                : static_cast<double>(bytes.size());
            if (bytes.size() > limits_.maxMemberBytes || (bytes.size() > (1 << 20) && ratio > limits_.maxRatio)) {
                unzCloseCurrentFile(zip_);
                return TooLarge(name);
            }
        }
        // Closing after the last byte is where minizip reports a checksum mismatch, so this result
        // matters as much as those of the reads.
        if (unzCloseCurrentFile(zip_) != UNZ_OK)
            return Error(Say(limits_.language, "{} del libro está dañado", {Quoted(name, limits_.language)}));
        return std::nullopt;
    }

private:
    WorkbookError TooLarge(const std::string& name) const
    {
        return Error(Say(limits_.language, "{} del libro se descomprime más allá de {} MiB o de {} veces su tamaño",
                         {Quoted(name, limits_.language), std::to_string(limits_.maxMemberBytes / (1024 * 1024)),
                          std::to_string(static_cast<long long>(limits_.maxRatio))}));
    }

    Limits limits_;
    MemoryFile memory_;
    zlib_filefunc64_def functions_{};
    unzFile zip_ = nullptr;
    // Member name to compressed and uncompressed size, as the index states them.
    std::map<std::string, std::pair<long long, long long>> sizes_;
};

// An XML reader that refuses any document type definition: the parts of a
// workbook have none, and a definition is where entity expansion attacks
// live.
class Xml : public QXmlStreamReader {
public:
    explicit Xml(const QByteArray& bytes) : QXmlStreamReader(bytes) {}

    // Moves to the next token. It returns false at the end of the document and on an error alike,
    // so a loop over it must be followed by XmlError to tell the two apart. Raising an error for a
    // definition makes that work for the refusal too.
    bool Next()
    {
        readNext();
        if (tokenType() == DTD) {
            raiseError(QStringLiteral("definición de tipo de documento"));
            return false;
        }
        return !atEnd() && !hasError();
    }
    bool Is(const char* name) const { return name_ == name; }
    void Refresh() { name_ = name().toString().toStdString(); }
    // Matches the name with its prefix as written, such as r:id or table:name. A missing attribute
    // and an empty one both give an empty string.
    std::string Attribute(const char* qualified) const
    {
        for (const QXmlStreamAttribute& a : attributes())
            if (a.qualifiedName() == QLatin1String(qualified))
                return a.value().toString().toStdString();
        return {};
    }

private:
    std::string name_;
};

std::optional<WorkbookError> XmlError(const Xml& xml, const QString& member, Language language)
{
    if (!xml.hasError())
        return std::nullopt;
    // The reason is Qt's own (in English) or the refused definition's
    // ("definición de tipo de documento"), which the catalogue says in English.
    return Error(Say(language, "{} del libro no es XML válido ({})",
                     {Quoted(member.toStdString(), language), Say(language, xml.errorString().toStdString())}));
}

// "C7" -> row 7, column 3; false when it is no cell reference.
bool ParseReference(const std::string& reference, int& row, int& column)
{
    // Letters count in base 26 with A as 1, so AB12 gives column 1 * 26 + 2 = 28 and row 12. The
    // bounds in the two loops stop a long run of letters or digits before the values outgrow an
    // int.
    std::size_t i = 0;
    long long c = 0;
    while (i < reference.size() && std::isalpha(static_cast<unsigned char>(reference[i]))) {
        c = c * 26 + (std::toupper(static_cast<unsigned char>(reference[i])) - 'A' + 1);
        if (c > 1'000'000)
            return false;
        ++i;
    }
    long long r = 0;
    const std::size_t digits = i;
    while (i < reference.size() && std::isdigit(static_cast<unsigned char>(reference[i]))) {
        r = r * 10 + (reference[i] - '0');
        if (r > 100'000'000)
            return false;
        ++i;
    }
    // Refuses a reference without letters or digits, one with something after them, such as A1:B2,
    // and row 0. The outputs are written past this point, so a failed call leaves them as they
    // were.
    if (c == 0 || i == digits || i != reference.size() || r == 0)
        return false;
    row = static_cast<int>(r);
    column = static_cast<int>(c);
    return true;
}

// Reads a number as the formats store it: with a point, without blanks or a plus sign, whatever
// the user's locale. The whole text must be used and the result finite, so an empty text, 3x, inf
// and nan fail. After a failure value may have changed, as 3x sets it to 3.
bool ParseNumber(const std::string& text, double& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [at, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && at == end && std::isfinite(value);
}

// Stores a cell at a row and column counted from 1. The limits are tested before the sheet grows,
// and for an empty cell too, so the readers also call this with a position past a limit just to
// get the message. When two filled cells name the same place, the later one stays.
std::optional<WorkbookError> PlaceCell(Sheet& sheet, int row, int column, Cell cell, const Limits& limits)
{
    if (row > limits.maxRows)
        return Error(SheetPrefix(sheet.name, limits.language) + ": " +
                     Say(limits.language, "tiene más de {} filas; un ensayo de 100 cuadrados de 10 x 10 tiene 10001",
                         {std::to_string(limits.maxRows)}));
    if (column > limits.maxColumns)
        return Error(SheetPrefix(sheet.name, limits.language) + ": " +
                     Say(limits.language, "tiene más de {} columnas", {std::to_string(limits.maxColumns)}));
    // An empty cell takes no room, so cells that are formatted but unfilled at the end of a sheet
    // add no rows or columns.
    if (cell.kind == Cell::Kind::Empty)
        return std::nullopt;
    if (static_cast<int>(sheet.rows.size()) < row)
        sheet.rows.resize(static_cast<std::size_t>(row));
    std::vector<Cell>& cells = sheet.rows[row - 1];
    if (static_cast<int>(cells.size()) < column)
        cells.resize(static_cast<std::size_t>(column));
    cells[column - 1] = std::move(cell);
    return std::nullopt;
}

// ---- Office Open XML (ECMA-376 Part 1, SpreadsheetML) ----

std::optional<WorkbookError> XlsxSheetList(Archive& zip, std::vector<std::pair<std::string, QString>>& sheets)
{
    // Names and paths lie in two members: workbook.xml gives each sheet's name and relationship
    // id, and the rels member maps an id to a path. The list keeps the order of workbook.xml, so
    // its first entry is the sheet read when no name is asked for.
    QByteArray bytes;
    if (auto e = zip.Read(QStringLiteral("xl/workbook.xml"), bytes))
        return e;
    std::vector<std::pair<std::string, std::string>> named; // name, relationship id
    Xml xml(bytes);
    while (xml.Next())
        if (xml.isStartElement()) {
            xml.Refresh();
            if (xml.name() == QLatin1String("sheet"))
                named.emplace_back(xml.Attribute("name"), xml.Attribute("r:id"));
        }
    if (auto e = XmlError(xml, QStringLiteral("xl/workbook.xml"), zip.SaidIn()))
        return e;
    std::map<std::string, std::string> targets;
    if (zip.Has(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        if (auto e = zip.Read(QStringLiteral("xl/_rels/workbook.xml.rels"), bytes))
            return e;
        Xml rels(bytes);
        while (rels.Next())
            if (rels.isStartElement() && rels.name() == QLatin1String("Relationship"))
                targets[rels.Attribute("Id")] = rels.Attribute("Target");
        if (auto e = XmlError(rels, QStringLiteral("xl/_rels/workbook.xml.rels"), zip.SaidIn()))
            return e;
    }
    for (std::size_t k = 0; k < named.size(); ++k) {
        // An id without a target falls back on the sheet's position: the second sheet is looked
        // for as worksheets/sheet2.xml.
        std::string target = targets.count(named[k].second) ? targets[named[k].second]
                                                            : "worksheets/sheet" + std::to_string(k + 1) + ".xml";
        // A leading slash counts from the root of the archive, other targets from xl/. Both
        // /xl/worksheets/sheet1.xml and worksheets/sheet1.xml become xl/worksheets/sheet1.xml, the
        // way the zip index names it.
        if (!target.empty() && target[0] == '/')
            target = target.substr(1);
        else
            target = "xl/" + target;
        sheets.emplace_back(named[k].first, QString::fromStdString(target));
    }
    if (sheets.empty())
        return Error(Say(zip.SaidIn(), "el libro no tiene hojas"));
    return std::nullopt;
}

std::optional<WorkbookError> XlsxSharedStrings(Archive& zip, std::vector<std::string>& strings, const Limits& limits)
{
    const QString member = QStringLiteral("xl/sharedStrings.xml");
    // A workbook can do without shared texts, so a missing member leaves the list empty and is no
    // error.
    if (!zip.Has(member))
        return std::nullopt;
    QByteArray bytes;
    if (auto e = zip.Read(member, bytes))
        return e;
    Xml xml(bytes);
    bool inItem = false, inPhonetic = false;
    std::string text;
    while (xml.Next()) {
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si")) {
                inItem = true;
                text.clear();
            } else if (xml.name() == QLatin1String("rPh")) {
                inPhonetic = true; // phonetic runs are not the cell's text
            } else if (xml.name() == QLatin1String("t") && inItem && !inPhonetic) {
                // Text in several formats comes as several t elements of one item, and they are
                // joined: "Trata" and "miento" give one string.
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("si")) {
                inItem = false;
                // Cells refer to these texts by position, so an empty item is pushed as well;
                // leaving it out would shift the index of the ones after it.
                strings.push_back(text);
                if (static_cast<long long>(strings.size()) > static_cast<long long>(limits.maxRows) * 16)
                    return Error(Say(limits.language, "el libro tiene demasiados textos para un ensayo"));
            } else if (xml.name() == QLatin1String("rPh")) {
                inPhonetic = false;
            }
        }
    }
    return XmlError(xml, member, limits.language);
}

std::optional<WorkbookError> XlsxSheet(Archive& zip, const QString& member, const std::vector<std::string>& strings,
                                       Sheet& sheet, const Limits& limits)
{
    QByteArray bytes;
    if (auto e = zip.Read(member, bytes))
        return e;
    Xml xml(bytes);
    int nextRow = 0;
    while (xml.Next()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const std::string r = xml.Attribute("r");
            // A row without a number follows the one before it. The cut to 9 digits keeps atoi
            // within an int, and max turns 0 or an unreadable number into 1.
            nextRow = r.empty() ? nextRow + 1 : std::max(1, std::atoi(r.substr(0, 9).c_str()));
            // The empty cell is not stored; PlaceCell is called for its message about the row
            // limit.
            if (nextRow > limits.maxRows)
                return PlaceCell(sheet, nextRow, 1, {}, limits);
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        // The cell's own reference, when it has one, replaces both the row taken from the row
        // element and the column.
        int row = nextRow, column = 0;
        const std::string reference = xml.Attribute("r");
        if (!reference.empty() && !ParseReference(reference, row, column))
            return Error(SheetPrefix(sheet.name, limits.language) + ": " +
                         Say(limits.language, "la referencia de celda {} no es válida",
                             {Quoted(reference, limits.language)}));
        if (reference.empty()) {
            column = sheet.rows.size() >= static_cast<std::size_t>(std::max(row, 1))
                         ? static_cast<int>(sheet.rows[row - 1].size()) + 1
                         : 1;
        }
        const std::string type = xml.Attribute("t");
        std::string value, inlineText;
        bool hasValue = false;
        // Runs to the end of this c element. A formula's text is passed over, since v holds its
        // stored result. A cell with neither v nor t, such as one that is just formatted, stays
        // empty.
        while (xml.Next()) {
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("v")) {
                value = xml.readElementText().toStdString();
                hasValue = true;
            } else if (xml.name() == QLatin1String("t")) {
                inlineText += xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
                hasValue = true;
            }
        }
        // Leaves the outer loop so that the XML error is returned, instead of a half-read cell
        // being placed.
        if (xml.hasError())
            break;
        Cell cell;
        if (hasValue) {
            if (type == "s") {
                // The value is an index from 0 into the shared texts: with 3 of them, 0 to 2 are
                // valid. It is tested while still a double, because converting one that does not
                // fit is undefined.
                double index = -1;
                if (!ParseNumber(value, index) || index < 0 || index >= static_cast<double>(strings.size()))
                    return Error(CellPrefix(sheet.name, row, column, limits.language) + ": " +
                                 Say(limits.language, "el texto compartido {} no existe", {value}));
                cell.kind = Cell::Kind::Text;
                cell.text = strings[static_cast<std::size_t>(index)];
            } else if (type == "inlineStr" || type == "str") {
                cell.kind = Cell::Kind::Text;
                // A str cell is the text result of a formula, kept in v; an inlineStr cell keeps
                // its text in t elements.
                cell.text = type == "str" ? value : inlineText;
            } else if (type == "e") {
                // A spreadsheet error such as #DIV/0! stops the reading, so a failed formula is
                // not taken for a lost plot.
                return Error(CellPrefix(sheet.name, row, column, limits.language) + ": " +
                             Say(limits.language, "la celda tiene el error {} de la hoja de cálculo",
                                 {Quoted(value, limits.language)}));
            } else if (type == "b") {
                cell.kind = Cell::Kind::Text;
                cell.text = value == "1" ? "TRUE" : "FALSE";
            } else if (!value.empty()) {
                // Cells without a type, or with one not named above, must hold a number.
                if (!ParseNumber(value, cell.number))
                    return Error(CellPrefix(sheet.name, row, column, limits.language) + ": " +
                                 Say(limits.language, "{} no es un número", {Quoted(value, limits.language)}));
                cell.kind = Cell::Kind::Number;
            }
        }
        if (auto e = PlaceCell(sheet, row, column, std::move(cell), limits))
            return e;
    }
    return XmlError(xml, member, limits.language);
}

// ---- OpenDocument (OASIS ODF 1.2, part 1, chapter 9: tables) ----

std::optional<WorkbookError> OdsSheets(Archive& zip, const std::string& wanted, Sheet* out,
                                       std::vector<std::string>& names, const Limits& limits)
{
    // One pass over content.xml collects table names and fills out from the chosen table. It stops
    // at the end of that table, so names may then lack the later ones; when nothing matches, the
    // pass runs through and CheckChosen can quote the full list.
    QByteArray bytes;
    if (auto e = zip.Read(QStringLiteral("content.xml"), bytes))
        return e;
    Xml xml(bytes);
    bool reading = false, done = false;
    int row = 0;
    while (!done && xml.Next()) {
        if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("table:table")) {
            if (reading)
                done = true;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const auto name = xml.qualifiedName();
        if (name == QLatin1String("table:table")) {
            names.push_back(xml.Attribute("table:name"));
            // An empty wanted picks the first table. A null out picks none, which leaves a plain
            // listing of names.
            reading = out && (wanted.empty() ? names.size() == 1 : names.back() == wanted);
            if (reading) {
                out->name = names.back();
                row = 0;
            }
            continue;
        }
        if (!reading)
            continue;
        if (name == QLatin1String("table:table-row")) {
            const std::string repeated = xml.Attribute("table:number-rows-repeated");
            // The cut to 12 digits keeps the count within a long long; a missing, unreadable or
            // zero count becomes 1.
            const long long times = repeated.empty() ? 1 : std::max(1LL, std::atoll(repeated.substr(0, 12).c_str()));
            // Read the row once; an empty row repeated (the sheet's tail) only moves on.
            ++row;
            int column = 0;
            bool any = false;
            while (xml.Next()) {
                if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("table:table-row"))
                    break;
                if (!xml.isStartElement())
                    continue;
                const auto cellName = xml.qualifiedName();
                // A covered cell lies under a merged one and still takes up its column, so
                // skipping it would shift the cells to its right.
                if (cellName != QLatin1String("table:table-cell") && cellName != QLatin1String("table:covered-table-cell"))
                    continue;
                const std::string columnsRepeated = xml.Attribute("table:number-columns-repeated");
                const long long across =
                    columnsRepeated.empty() ? 1 : std::max(1LL, std::atoll(columnsRepeated.substr(0, 12).c_str()));
                const std::string type = xml.Attribute("office:value-type");
                const std::string value = xml.Attribute("office:value");
                std::string text;
                while (xml.Next()) {
                    if (xml.isEndElement() && xml.qualifiedName() == cellName)
                        break;
                    if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("text:p")) {
                        // A cell's paragraphs are joined with a line break between them.
                        if (!text.empty())
                            text += "\n";
                        text += xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
                    }
                }
                Cell cell;
                // Numbers come from the value attribute and not from the shown text, which may be
                // rounded or use a decimal comma. Other types, dates among them, are taken as the
                // text shown.
                if (type == "float" || type == "percentage" || type == "currency") {
                    if (!ParseNumber(value, cell.number))
                        return Error(CellPrefix(out->name, row, column + 1, limits.language) + ": " +
                                     Say(limits.language, "{} no es un número", {Quoted(value, limits.language)}));
                    cell.kind = Cell::Kind::Number;
                } else if (!text.empty()) {
                    cell.kind = Cell::Kind::Text;
                    cell.text = text;
                }
                if (cell.kind == Cell::Kind::Empty) {
                    // Empty cells just move the column on. The min keeps the cast within an int,
                    // and the cap at one past the limit lets a long empty tail pass while a filled
                    // cell after it is still refused.
                    column += static_cast<int>(std::min<long long>(across, limits.maxColumns + 1LL));
                    if (column > limits.maxColumns)
                        column = limits.maxColumns + 1; // trailing empty cells are no columns
                    continue;
                }
                // Tested before the loop, so a filled cell repeated a million times is refused
                // before a single copy is stored.
                if (column + across > limits.maxColumns)
                    return PlaceCell(*out, row, limits.maxColumns + 1, cell, limits);
                // column is the last position used, hence the increment first: at 2 with across 3,
                // the copies go to columns 3, 4 and 5.
                for (long long k = 0; k < across; ++k)
                    if (auto e = PlaceCell(*out, row, ++column, cell, limits))
                        return e;
                any = true;
            }
            // row already stands on the first of the repeated rows: row 5 with times 3 fills rows
            // 5, 6 and 7, the last being row + times - 1. That last row is held against the limit
            // before the copying starts.
            if (any && times > 1) {
                if (row + times - 1 > limits.maxRows)
                    return PlaceCell(*out, limits.maxRows + 1, 1, {}, limits);
                // Copied by value, because the resize below may move the rows and leave a
                // reference dangling.
                const std::vector<Cell> copy = out->rows[row - 1];
                for (long long k = 1; k < times; ++k) {
                    ++row;
                    out->rows.resize(static_cast<std::size_t>(row));
                    out->rows[row - 1] = copy;
                }
            } else if (times > 1) {
                // One of the rows was counted at the top, so times - 1 are left. An empty tail of
                // a million rows passes thanks to the cap, while a filled row after it goes over
                // the limit in PlaceCell.
                row += static_cast<int>(std::min<long long>(times - 1, limits.maxRows + 1LL));
                if (row > limits.maxRows)
                    row = limits.maxRows + 1; // an empty tail is no rows
            }
        }
    }
    if (auto e = XmlError(xml, QStringLiteral("content.xml"), limits.language))
        return e;
    if (names.empty())
        return Error(Say(limits.language, "el libro no tiene hojas"));
    return std::nullopt;
}

std::optional<WorkbookError> ReadFrom(const std::string& bytes, bool ods, const std::string& wanted, Sheet* out,
                                      std::vector<std::string>& names, const Limits& limits)
{
    Archive zip(bytes, limits);
    if (auto e = zip.Open())
        return e;
    if (ods)
        return OdsSheets(zip, wanted, out, names, limits);
    std::vector<std::pair<std::string, QString>> sheets;
    if (auto e = XlsxSheetList(zip, sheets))
        return e;
    // The names go out before a sheet is chosen, so CheckChosen can list them when the wanted one
    // is missing.
    for (const auto& s : sheets)
        names.push_back(s.first);
    if (!out)
        return std::nullopt;
    const auto chosen = std::find_if(sheets.begin(), sheets.end(),
                                     [&](const auto& s) { return wanted.empty() || s.first == wanted; });
    // No match returns success with out untouched; it is CheckChosen that turns this into an
    // error.
    if (chosen == sheets.end())
        return std::nullopt;
    // The shared texts must be loaded before the sheet, whose cells hold indexes into them.
    std::vector<std::string> strings;
    if (auto e = XlsxSharedStrings(zip, strings, limits))
        return e;
    out->name = chosen->first;
    return XlsxSheet(zip, chosen->second, strings, *out, limits);
}

std::optional<WorkbookError> CheckChosen(const std::string& wanted, const std::vector<std::string>& names,
                                         Language language)
{
    // An empty name stands for the first sheet and needs no check.
    if (wanted.empty() || std::find(names.begin(), names.end(), wanted) != names.end())
        return std::nullopt;
    std::string list;
    for (const std::string& n : names)
        list += (list.empty() ? "" : ", ") + Quoted(n, language);
    return Error(Say(language, "el libro no tiene la hoja {} (tiene {})", {Quoted(wanted, language), list}));
}

} // namespace

// Judges by the ending of the path alone; the file is not opened.
bool IsWorkbookPath(const std::string& path) { return EndsWith(path, ".xlsx") || EndsWith(path, ".ods"); }

std::string CellReference(int row, int column)
{
    // Builds the letters from last to first. There is no digit for 0, hence the c - 1: column 28
    // gives B, then 27 / 26 = 1 gives A, so AB. Column 26 gives Z and ends there, as 25 / 26 is 0.
    std::string letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

// The whole file, within the bound of one member: a larger file is no
// workbook of field data.
std::optional<WorkbookError> ReadWhole(const std::string& path, std::string& bytes, const Limits& limits)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error(Say(limits.language, "no se puede abrir ({})", {std::strerror(errno)}));
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg gives -1 when the size cannot be told, and that is refused with the same message. The
    // test comes before assign, which would otherwise reserve memory for a file of whatever size.
    // An empty file passes here and fails in Archive::Open.
    if (size < 0 || size > limits.maxMemberBytes)
        return Error(Say(limits.language, "el archivo es demasiado grande para un libro de datos de campo"));
    file.seekg(0);
    bytes.assign(static_cast<std::size_t>(size), '\0');
    if (!file.read(bytes.data(), size))
        return Error(Say(limits.language, "no se puede leer el archivo"));
    return std::nullopt;
}

std::optional<WorkbookError> SheetNames(const std::string& path, std::vector<std::string>& names, const Limits& limits)
{
    std::string bytes;
    if (auto e = ReadWhole(path, bytes, limits))
        return e;
    // A path that does not end in .ods is read as .xlsx. The null sheet asks for names alone.
    return ReadFrom(bytes, EndsWith(path, ".ods"), {}, nullptr, names, limits);
}

std::optional<WorkbookError> ReadSheet(const std::string& path, const std::string& sheet, Sheet& out,
                                       const Limits& limits)
{
    std::string bytes;
    if (auto e = ReadWhole(path, bytes, limits))
        return e;
    return ReadSheetFromBytes(bytes, EndsWith(path, ".ods"), sheet, out, limits);
}

// Fills out in place without clearing it, so it should come in empty, and after an error it may
// hold part of the cells. An empty sheet name picks the first sheet. The caller states the format
// through ods, since there is no path to judge by.
std::optional<WorkbookError> ReadSheetFromBytes(const std::string& bytes, bool ods, const std::string& sheet,
                                                Sheet& out, const Limits& limits)
{
    std::vector<std::string> names;
    if (auto e = ReadFrom(bytes, ods, sheet, &out, names, limits))
        return e;
    return CheckChosen(sheet, names, limits.language);
}

} // namespace ls::workbook
