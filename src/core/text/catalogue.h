#pragma once

// The message catalogue of the core and the command-line tool.
//
// A text is written in the code in Spanish, exactly as the Spanish report
// prints it, and passed through Say with the language of the request:
//
//     lines.push_back(Say(language, "Fuentes de Variación"));
//     lines.push_back(Say(language, "La fila {} no tiene parcelas observadas: se ajusta sin ella.",
//                         {std::to_string(row)}));
//
// Spanish gives the text itself (the figures filled in); English gives the
// catalogue's entry for that Spanish text, kept in english/<area>.inc as
//
//     {"Fuentes de Variación", "Source of variation"},
//
// one file per area of the program so that work on one area does not touch
// another's entries. In a pattern "{}" takes the next figure and "{N}" the
// N-th (from 1), so an English sentence may put them in another order;
// "{{" and "}}" stand for braces. scripts/check-catalogue (run by ctest)
// fails on a literal passed to Say that has no English entry, so no
// Spanish is left in an English report.

#include "core/text/language.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ls {

// The text in the language, or the Spanish itself where the catalogue has
// no entry (never empty for a text that is not).
std::string Say(Language language, std::string_view spanish);
// The pattern in the language with its places filled by `figures`.
std::string Say(Language language, std::string_view spanishPattern, std::initializer_list<std::string_view> figures);
std::string Say(Language language, std::string_view spanishPattern, const std::vector<std::string>& figures);

// The places of a pattern filled: "{}" the next figure, "{N}" the N-th
// (from 1), "{{" and "}}" one brace; a place with no figure stays empty.
std::string FillPattern(std::string_view pattern, const std::vector<std::string>& figures);

// Entries of the catalogue that contradict one another (the same Spanish
// text with two English ones), or whose English has places the Spanish has
// not: a list of what is wrong, empty when nothing is.
std::vector<std::string> CatalogueProblems();

} // namespace ls
