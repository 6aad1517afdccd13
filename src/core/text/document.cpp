/*
 * Builds report blocks and renders a list of them in two ways. The functions that return a
 * DocumentBlock set the kind and the fields it uses, and the renderers switch on the kind to pick
 * those fields out again. TextLines flattens the blocks into lines with TableRow; HtmlPage wraps
 * the markup that Html makes of each block, sending text through HtmlEscaped but inserting a
 * chart's SVG as it stands. A new kind therefore needs a case in both switches.
 */
#include "core/text/document.h"

#include "core/text/format.h"
#include "core/text/text.h"

namespace ls {

DocumentBlock Heading(std::string text)
{
    DocumentBlock block;
    block.kind = DocumentBlock::Kind::Heading;
    block.text.push_back(std::move(text));
    return block;
}

DocumentBlock Paragraphs(std::vector<std::string> lines)
{
    DocumentBlock block;
    block.kind = DocumentBlock::Kind::Paragraphs;
    block.text = std::move(lines);
    return block;
}

DocumentBlock Preformatted(std::vector<std::string> lines)
{
    DocumentBlock block = Paragraphs(std::move(lines));
    block.kind = DocumentBlock::Kind::Preformatted;
    return block;
}

DocumentBlock Table(std::vector<std::string> header, std::vector<std::vector<std::string>> rows,
                    std::vector<int> widths)
{
    DocumentBlock block;
    block.kind = DocumentBlock::Kind::Table;
    block.header = std::move(header);
    block.rows = std::move(rows);
    block.widths = std::move(widths);
    return block;
}

DocumentBlock SvgFigure(const std::string& svg)
{
    DocumentBlock block;
    block.kind = DocumentBlock::Kind::Chart;
    const std::size_t start = svg.find("<svg");
    // Without an "<svg" the picture is empty, and the page still gets a figure element with
    // nothing in it.
    block.svg = start == std::string::npos ? std::string() : svg.substr(start);
    return block;
}

std::string TableRow(const std::vector<std::string>& fields, const std::vector<int>& widths)
{
    std::string line;
    // The last field and any field beyond the widths stay unpadded, so no padding trails the line:
    // "A" and "12" with widths 4 and 6 give "A   12". A column must be wider than its longest
    // field, since PadRight adds nothing to one that fills it.
    for (std::size_t k = 0; k < fields.size(); ++k)
        line += k + 1 < fields.size() && k < widths.size() ? PadRight(fields[k], widths[k]) : fields[k];
    return line;
}

std::vector<std::string> TextLines(const Document& document)
{
    std::vector<std::string> lines;
    for (const DocumentBlock& block : document) {
        switch (block.kind) {
        case DocumentBlock::Kind::Heading:
        case DocumentBlock::Kind::Paragraphs:
        case DocumentBlock::Kind::Preformatted:
            // Empty paragraph lines are kept here as separators, while Html drops them.
            lines.insert(lines.end(), block.text.begin(), block.text.end());
            break;
        case DocumentBlock::Kind::Table:
            lines.push_back(TableRow(block.header, block.widths));
            for (const std::vector<std::string>& row : block.rows)
                lines.push_back(TableRow(row, block.widths));
            break;
        case DocumentBlock::Kind::Chart:
            break;
        }
    }
    return lines;
}

std::string HtmlEscaped(const std::string& text)
{
    std::string escaped;
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t length = Utf8CharacterAt(text, k);
        // A byte of no character is the replacement character a browser
        // would show for it, so the page stays UTF-8 and no two bytes left
        // apart by a control come together as a character of their own.
        if (length == 0) {
            escaped += "\xEF\xBF\xBD";
            ++k;
            continue;
        }
        const std::string_view character(text.data() + k, length);
        // Moving on before the tests below lets the continue go straight to the next character
        // without looping on this one.
        k += length;
        // Control characters (C0, DEL, and C1 as UTF-8 0xC2 0x80..0x9F) are
        // left out: a label with a terminal escape or a BEL reaches nobody
        // through the page.
        const auto lead = static_cast<unsigned char>(character[0]);
        // Tab and line feed count as controls too: "a\tb" becomes "ab", and the line breaks of a
        // pre block have to be added by Html after escaping.
        if ((length == 1 && (lead < 0x20 || lead == 0x7F)) ||
            (length == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0))
            continue;
        // A multi-byte character starts with a byte of 0xC2 or more, which matches no case, so it
        // is copied whole. The apostrophe is left as it is, so an attribute that holds escaped
        // text must be in double quotes.
        switch (character[0]) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped.append(character);
        }
    }
    return escaped;
}

namespace {

// The tag goes in unescaped; the callers pass the literals "th" and "td".
std::string Cells(const std::vector<std::string>& fields, const char* tag)
{
    std::string row = "<tr>";
    for (const std::string& field : fields)
        row += std::string("<") + tag + ">" + HtmlEscaped(field) + "</" + tag + ">";
    return row + "</tr>\n";
}

std::string Html(const DocumentBlock& block)
{
    std::string html;
    switch (block.kind) {
    case DocumentBlock::Kind::Heading:
        // Needs at least one line in text; Heading stores exactly one.
        return "<h2>" + HtmlEscaped(block.text.front()) + "</h2>\n";
    case DocumentBlock::Kind::Paragraphs:
        // A line of nothing but spaces makes no paragraph, since p elements are already set apart
        // by the browser.
        for (const std::string& line : block.text)
            if (line.find_first_not_of(' ') != std::string::npos)
                html += "<p>" + HtmlEscaped(line) + "</p>\n";
        return html;
    case DocumentBlock::Kind::Preformatted:
        html = "<pre>";
        for (const std::string& line : block.text)
            html += HtmlEscaped(line) + "\n";
        return html + "</pre>\n";
    case DocumentBlock::Kind::Table:
        html = "<table>\n<thead>" + Cells(block.header, "th") + "</thead>\n<tbody>\n";
        for (const std::vector<std::string>& row : block.rows)
            html += Cells(row, "td");
        return html + "</tbody>\n</table>\n";
    case DocumentBlock::Kind::Chart:
        return "<figure>\n" + block.svg + "\n</figure>\n";
    }
    // Reached only by a kind outside the enumerators, as every case above returns.
    return html;
}

} // namespace

std::string HtmlPage(const std::string& title, const Document& document, Language language,
                     const Provenance* provenance)
{
    std::string head = "<!DOCTYPE html>\n<html lang=\"" + std::string(LanguageCode(language)) +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n";
    // Without a provenance neither the head nor the footer carries a moment, so the same title,
    // document and language give the same page each time. IsoTime needs no escaping, as its format
    // yields digits, '-', ':', 'T' and 'Z'.
    if (provenance)
        head += "<meta name=\"generator\" content=\"" + HtmlEscaped(ProgramAndVersion(*provenance)) +
                "\">\n<meta name=\"dcterms.created\" content=\"" + IsoTime(*provenance) + "\">\n";
    std::string page = head + "<title>" + HtmlEscaped(title) +
                       "</title>\n<style>\n"
                       "body { font-family: sans-serif; margin: 2em auto; max-width: 60em; padding: 0 1em; }\n"
                       "h1 { font-size: 1.4em; } h2 { font-size: 1.15em; margin-top: 1.5em; }\n"
                       "table { border-collapse: collapse; margin: 0.5em 0; }\n"
                       "th, td { border: 1px solid #999; padding: 0.2em 0.6em; text-align: right; }\n"
                       "th { background: #eee; } th:first-child, td:first-child { text-align: left; }\n"
                       "pre { font-family: monospace; }\n"
                       "figure { margin: 1em 0; } figure svg { max-width: 100%; height: auto; }\n"
                       "</style>\n</head>\n<body>\n<h1>" +
                       HtmlEscaped(title) + "</h1>\n";
    for (const DocumentBlock& block : document)
        page += Html(block);
    if (provenance)
        page += "<footer><p>" + HtmlEscaped(ProvenanceLine(*provenance, language)) + "</p></footer>\n";
    return page + "</body>\n</html>\n";
}

} // namespace ls
