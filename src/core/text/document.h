#pragma once

// A report as blocks (headings, lines of text, tables, charts) that reads
// both as the fixed-pitch lines of the report pane and as an HTML page.

#include "core/text/language.h"
#include "core/text/provenance.h"

#include <string>
#include <vector>

namespace ls {

struct DocumentBlock {
    enum class Kind {
        Heading,      // text[0]
        Paragraphs,   // one paragraph per line; empty lines only separate
        Preformatted, // lines kept as they stand, in a fixed-pitch font
        Table,        // header, rows; widths pad every column but the last
        Chart,        // svg: an SVG picture, only in the HTML page
    };
    Kind kind = Kind::Paragraphs;
    std::vector<std::string> text;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> widths;
    std::string svg;
};

using Document = std::vector<DocumentBlock>;

DocumentBlock Heading(std::string text);
DocumentBlock Paragraphs(std::vector<std::string> lines);
DocumentBlock Preformatted(std::vector<std::string> lines);
DocumentBlock Table(std::vector<std::string> header, std::vector<std::vector<std::string>> rows,
                    std::vector<int> widths);
// The picture's markup from its "<svg" on (an XML prolog is dropped).
DocumentBlock SvgFigure(const std::string& svg);

// Fields padded to their widths, the last one as it stands.
std::string TableRow(const std::vector<std::string>& fields, const std::vector<int>& widths);

// The fixed-pitch lines of the report pane (charts leave no line).
std::vector<std::string> TextLines(const Document& document);

// One self-contained UTF-8 HTML page: the title, the blocks in order, the
// tables as HTML tables and the charts as inline SVG.
// The page says its language (lang) for screen readers and hyphenation.
// With a provenance, the page names the program and the moment in its head
// (generator, created) and ends with the sentence that says them.
std::string HtmlPage(const std::string& title, const Document& document, Language language = Language::Spanish,
                     const Provenance* provenance = nullptr);

// Text with &, <, > and " written as entities, without its control
// characters (C0, DEL, C1), each byte that is not UTF-8 as U+FFFD.
std::string HtmlEscaped(const std::string& text);

} // namespace ls
