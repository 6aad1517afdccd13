/*
 * Turns a Spanish text into the language asked for and fills its places with figures. The entries
 * of all areas are gathered in one constant table, sorted on first use and searched by the exact
 * Spanish text; a text that is not found comes back in Spanish, not as an error. Say joins the two
 * steps, Lookup for the wording and FillPattern for the figures. CatalogueProblems checks the same
 * sorted table, using Places to compare the figures that the two wordings of an entry take.
 */
#include "core/text/catalogue.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace ls {
namespace {

struct Entry {
    std::string_view spanish;
    std::string_view english;
};

// One file per area of the program; each holds lines {"Spanish", "English"},.
constexpr Entry kEnglish[] = {
    {"", ""},
#include "core/text/english/analysis.inc"
#include "core/text/english/carryover.inc"
#include "core/text/english/cli.inc"
#include "core/text/english/comparisons.inc"
#include "core/text/english/crossover.inc"
#include "core/text/english/design.inc"
#include "core/text/english/files.inc"
#include "core/text/english/linear_model.inc"
#include "core/text/english/pipeline.inc"
#include "core/text/english/planning.inc"
#include "core/text/english/power.inc"
#include "core/text/english/provenance.inc"
#include "core/text/english/report.inc"
#include "core/text/english/square.inc"
#include "core/text/english/statistics.inc"
#include "core/text/english/summary.inc"
#include "core/text/english/workbook.inc"
};

// The entries sorted by their Spanish text, made once: the table above is
// constant, so this is a constant too (no state the process can change).
const std::vector<Entry>& SortedEntries()
{
    // A local static is initialised once even when several threads arrive together, and later
    // calls only read it.
    static const std::vector<Entry> sorted = [] {
        std::vector<Entry> entries(std::begin(kEnglish), std::end(kEnglish));
        // Stable, so entries with the same Spanish text keep the order in which they were
        // included, and Lookup finds the first of them.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.spanish < b.spanish; });
        return entries;
    }();
    return sorted;
}

// The result may be a view of the argument itself, so it is valid only as long as the caller's
// text; Say copies it at once.
std::string_view Lookup(Language language, std::string_view spanish)
{
    if (language == Language::Spanish || spanish.empty())
        return spanish;
    const auto& entries = SortedEntries();
    auto found = std::lower_bound(entries.begin(), entries.end(), spanish,
                                  [](const Entry& entry, std::string_view text) { return entry.spanish < text; });
    // lower_bound gives the first entry not less than the text, which may be a different one. Only
    // an exact match counts: one changed accent or blank in the code is enough to lose the
    // English.
    if (found == entries.end() || found->spanish != spanish)
        return spanish;
    return found->english;
}

// The places of a pattern, as FillPattern reads them: the figure each takes
// (0-based), in order of appearance.
std::vector<int> Places(std::string_view pattern)
{
    std::vector<int> places;
    // Only "{}" advances this, as in FillPattern: "{2} {} {}" gives 1, 0, 1.
    int next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A doubled brace is text, and both characters are skipped so that the second does not
        // open a place. A closing pair needs no such test, because a brace that closes no place is
        // passed over anyway.
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            ++i;
            continue;
        }
        if (pattern[i] != '{')
            continue;
        std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos)
            break;
        std::string_view inside = pattern.substr(i + 1, close - i - 1);
        if (inside.empty())
            places.push_back(next++);
        else if (std::all_of(inside.begin(), inside.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            places.push_back(std::stoi(std::string(inside)) - 1);
        i = close;
    }
    return places;
}

} // namespace

std::string FillPattern(std::string_view pattern, const std::vector<std::string>& figures)
{
    std::string text;
    // Only a guess at the final length, to save reallocations; longer figures still fit.
    text.reserve(pattern.size() + 16 * figures.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Comes before the search for places, so "{{}}" prints "{}" and takes no figure.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            text += c;
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t close = pattern.find('}', i);
            std::string_view inside =
                close == std::string_view::npos ? std::string_view() : pattern.substr(i + 1, close - i - 1);
            bool numbered = !inside.empty()
                            && std::all_of(inside.begin(), inside.end(),
                                           [](char d) { return std::isdigit(static_cast<unsigned char>(d)); });
            if (close != std::string_view::npos && (inside.empty() || numbered)) {
                // "{0}" wraps round to the largest index, which the next test rejects, so it
                // prints nothing. Figures are appended and not scanned again, so braces inside a
                // figure stay as they are.
                std::size_t index = numbered ? std::stoul(std::string(inside)) - 1 : next++;
                if (index < figures.size())
                    text += figures[index];
                i = close;
                continue;
            }
        }
        // Also takes an opening brace that is never closed or holds something other than digits:
        // it is copied as it stands, and reading goes on with the next character.
        text += c;
    }
    return text;
}

// Does not go through FillPattern, so braces come out as written: "{{" stays doubled here.
std::string Say(Language language, std::string_view spanish)
{
    return std::string(Lookup(language, spanish));
}

std::string Say(Language language, std::string_view spanishPattern, std::initializer_list<std::string_view> figures)
{
    return FillPattern(Lookup(language, spanishPattern), std::vector<std::string>(figures.begin(), figures.end()));
}

std::string Say(Language language, std::string_view spanishPattern, const std::vector<std::string>& figures)
{
    return FillPattern(Lookup(language, spanishPattern), figures);
}

std::vector<std::string> CatalogueProblems()
{
    std::vector<std::string> problems;
    const auto& entries = SortedEntries();
    // Equal Spanish texts are neighbours after sorting, so comparing each entry with the one
    // before is enough. A repeated entry with the same English is accepted.
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].spanish == entries[i - 1].spanish && entries[i].english != entries[i - 1].english)
            problems.push_back("two English texts for \"" + std::string(entries[i].spanish) + "\"");
    for (const Entry& entry : entries) {
        // The table's own empty entry has no English and would otherwise be reported.
        if (entry.spanish.empty())
            continue;
        if (entry.english.empty())
            problems.push_back("no English for \"" + std::string(entry.spanish) + "\"");
        std::vector<int> spanish = Places(entry.spanish);
        std::vector<int> english = Places(entry.english);
        // Sorted because English may take the figures in another order, though it must take the
        // same ones equally often. "{} de {}" and "{2} of {1}" both become 0, 1 and agree; "{1} of
        // {1}" becomes 0, 0 and is reported.
        std::sort(spanish.begin(), spanish.end());
        std::sort(english.begin(), english.end());
        if (spanish != english)
            problems.push_back("the figures of \"" + std::string(entry.spanish) + "\" differ in English");
    }
    return problems;
}

} // namespace ls
