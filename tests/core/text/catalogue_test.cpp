/*
 * Checks how figures fill the places of a text pattern, what Say gives for a text without an
 * entry, and the mapping between languages and their codes.
 */
#include "core/text/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ls {
namespace {

TEST(Catalogue, FillsPlacesInOrderByNumberAndKeepsBraces)
{
    struct Case {
        const char* pattern;
        std::vector<std::string> figures;
        const char* expected;
    };
    // Numbered places count from 1, so {2} takes "5". A place with no figure left turns empty, a
    // figure with no place is dropped, and braces that form no place stay as written.
    const Case cases[] = {
        {"La fila {} no tiene parcelas", {"3"}, "La fila 3 no tiene parcelas"},
        {"{} de {}", {"2", "5"}, "2 de 5"},
        {"{2} of {1}", {"2", "5"}, "5 of 2"},
        {"{{literal}} {}", {"x"}, "{literal} x"},
        {"missing {} {}", {"a"}, "missing a "},
        {"not a place {x} {", {}, "not a place {x} {"},
        {"", {"a"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillPattern(c.pattern, c.figures), c.expected) << c.pattern;
}

TEST(Catalogue, SpanishIsTheTextItselfAndAnUnknownTextFallsBackToIt)
{
    EXPECT_EQ(Say(Language::Spanish, "Texto sin entrada {}", {"7"}), "Texto sin entrada 7");
    EXPECT_EQ(Say(Language::English, "Texto sin entrada {}", {"7"}), "Texto sin entrada 7");
    EXPECT_EQ(Say(Language::English, ""), "");
}

TEST(Catalogue, EntriesAgreeWithOneAnother)
{
    // Each problem becomes a failure of its own, so one run reports them all; an empty list
    // passes.
    const std::vector<std::string> problems = CatalogueProblems();
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
}

TEST(Language, CodesGoBothWays)
{
    EXPECT_EQ(LanguageFromCode("es"), Language::Spanish);
    EXPECT_EQ(LanguageFromCode("en"), Language::English);
    EXPECT_EQ(LanguageFromCode("EN"), std::nullopt);
    EXPECT_EQ(LanguageFromCode("fr"), std::nullopt);
    EXPECT_EQ(LanguageCode(Language::English), "en");
    EXPECT_EQ(LanguageCode(Language::Spanish), "es");
}

} // namespace
} // namespace ls
