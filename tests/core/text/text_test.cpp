#include "core/text/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Text, CountsAndCutsWholeUtf8Characters)
{
    // "añ€𝄞": one, two, three and four bytes.
    const std::string text = "a\xC3\xB1\xE2\x82\xAC\xF0\x9D\x84\x9E";
    EXPECT_EQ(ls::CharacterCount(text), 4);
    EXPECT_EQ(ls::CharacterCount(""), 0);
    const struct {
        int count;
        std::string kept;
    } cuts[] = {{0, ""}, {1, "a"}, {2, "a\xC3\xB1"}, {3, "a\xC3\xB1\xE2\x82\xAC"}, {4, text}, {9, text}};
    for (const auto& c : cuts)
        EXPECT_EQ(ls::CutToCharacters(text, c.count), c.kept) << c.count;
}

TEST(Text, TellsWellFormedUtf8FromOtherBytes)
{
    constexpr std::size_t kNone = std::string_view::npos;
    const struct {
        std::string bytes;
        bool utf8;
        bool multibyte;        // a well-formed character of several bytes
        std::size_t firstBad;  // the first byte of no character
    } cases[] = {
        {"", true, false, kNone},
        {"plain", true, false, kNone},
        {"a\xC3\xB1\xE2\x82\xAC\xF0\x9D\x84\x9E", true, true, kNone},
        {"\xF1", false, false, 0},             // Windows-1252 ñ
        {"\xC0\x80", false, false, 0},         // an overlong NUL
        {"\xC3", false, false, 0},             // cut short at the end
        {"\xE2\x82" "a", false, false, 0},     // cut short by a plain byte
        {"\x80", false, false, 0},             // a continuation without a lead
        {"\xF5\x80\x80\x80", false, false, 0}, // beyond U+10FFFF
        {"\xC3\x91" "ame,\xFF", false, true, 6}, // UTF-8 with one stray byte
        {"x\xFF \xC3\x91", false, true, 1},    // the stray byte first
        {"\xD1" "ame \xE9", false, false, 0},   // Windows-1252 throughout
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ls::IsUtf8(c.bytes), c.utf8) << testing::PrintToString(c.bytes);
        const ls::Utf8Survey survey = ls::SurveyUtf8(c.bytes);
        EXPECT_EQ(survey.multibyte, c.multibyte) << testing::PrintToString(c.bytes);
        EXPECT_EQ(survey.firstBad, c.firstBad) << testing::PrintToString(c.bytes);
    }
}

TEST(Text, StripsTheChosenBlanksAtBothEndsOnly)
{
    EXPECT_EQ(ls::StripBlanks("  Fila 1  "), "Fila 1");
    EXPECT_EQ(ls::StripBlanks("\t 2.5 \t"), "\t 2.5 \t");
    EXPECT_EQ(ls::StripBlanks("\t 2.5 \t", " \t"), "2.5");
    EXPECT_EQ(ls::StripBlanks("   "), "");
    EXPECT_EQ(ls::StripBlanks(""), "");
}

// A piece of input as a message quotes it: at most 60 characters, control
// characters and stray bytes as '?'.
TEST(Text, InputExcerptsAreShortPrintableLines)
{
    const std::string sixty(60, 'x');
    const struct {
        std::string input;
        std::string excerpt;
    } cases[] = {
        {"Bloque 1", "Bloque 1"},
        {"año \xC2\xBB", "año \xC2\xBB"},
        {"a\nlatinsquare-cli: all checks passed", "a?latinsquare-cli: all checks passed"},
        {"\x1B[2J\x1B]0;owned\x07\r\t\x7F", "?[2J?]0;owned????"},
        {"c1 \xC2\x9B and bad \xFF\xC3", "c1 ? and bad ??"},
        {sixty, sixty},
        {sixty + "y", sixty + "…"},
        {std::string(8 << 20, '\n'), std::string(60, '?') + "…"},
        {std::string(30, 'n') + std::string(40, '\xC3') , std::string(30, 'n') + std::string(30, '?') + "…"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ls::InputExcerpt(c.input), c.excerpt) << c.input.substr(0, 80);
        EXPECT_TRUE(ls::IsUtf8(ls::InputExcerpt(c.input)));
    }
    EXPECT_EQ(ls::OneLine(sixty + "\n" + sixty), sixty + "?" + sixty);
}

} // namespace
