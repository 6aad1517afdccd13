/*
 * Walks UTF-8 text to count, cut, check and clean it. Utf8CharacterAt is the base of the checking
 * functions: it gives the length of the character at a position or 0, and on 0 a caller must stop
 * or step over one byte itself, or its loop would not move on. CharacterCount and CutToCharacters
 * do not check; they count the bytes that are not continuations.
 */
#include "core/text/text.h"

namespace ls {

std::size_t Utf8CharacterAt(std::string_view bytes, std::size_t k)
{
    const auto lead = static_cast<unsigned char>(bytes[k]);
    // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 and up would pass U+10FFFF, so they
    // give 0 as continuation bytes do.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                                 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || k + length > bytes.size())
        return 0;
    for (std::size_t c = 1; c < length; ++c)
        if (!IsUtf8Continuation(bytes[k + c]))
            return 0;
    return length;
}

namespace {

// C0 controls, DEL and the C1 controls (U+0080 to U+009F, 0xC2 0x80..0x9F).
bool IsControl(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

// The text with every control character and every byte that is not part of
// a UTF-8 character as '?', cut after `most` characters ("…" then marks the
// cut).
std::string Printable(std::string_view text, std::size_t most)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t k = 0; k < text.size(); ++characters) {
        // Tested only while text remains: with a most of 3, "abc" stays whole and "abcd" becomes
        // "abc…". The npos of OneLine is never reached.
        if (characters == most)
            return out + "…";
        const std::size_t length = Utf8CharacterAt(text, k);
        // The length test comes first because IsControl reads the first byte, which an empty piece
        // does not have.
        if (length == 0 || IsControl(text.substr(k, length))) {
            out += '?';
            k += length == 0 ? 1 : length;
        } else {
            out.append(text.substr(k, length));
            k += length;
        }
    }
    return out;
}

} // namespace

int CharacterCount(std::string_view text)
{
    int count = 0;
    for (char c : text)
        if (!IsUtf8Continuation(c))
            ++count;
    return count;
}

std::string CutToCharacters(std::string text, int count)
{
    int seen = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Cuts where the character after the last kept one starts, so the kept one stays whole:
        // "año" cut to 2 keeps three bytes.
        if (!IsUtf8Continuation(text[k]) && seen++ == count) {
            text.resize(k);
            break;
        }
    }
    return text;
}

bool IsUtf8(std::string_view bytes)
{
    for (std::size_t k = 0; k < bytes.size();) {
        const std::size_t length = Utf8CharacterAt(bytes, k);
        if (length == 0)
            return false;
        k += length;
    }
    return true;
}

Utf8Survey SurveyUtf8(std::string_view bytes)
{
    Utf8Survey survey;
    for (std::size_t k = 0; k < bytes.size();) {
        const std::size_t length = Utf8CharacterAt(bytes, k);
        if (length == 0 && survey.firstBad == std::string_view::npos)
            survey.firstBad = k;
        survey.multibyte = survey.multibyte || length > 1;
        // The scan goes on past a bad byte to look for a multi-byte character, and ends once both
        // answers are known.
        if (survey.multibyte && survey.firstBad != std::string_view::npos)
            break;
        k += length == 0 ? 1 : length;
    }
    return survey;
}

std::string InputExcerpt(std::string_view text) { return Printable(text, kExcerptCharacters); }

std::string OneLine(std::string_view text) { return Printable(text, std::string_view::npos); }

std::vector<std::string> PrintableLines(std::vector<std::string> lines)
{
    // A line break inside a line becomes '?', so the number of lines does not change.
    for (std::string& line : lines)
        line = OneLine(line);
    return lines;
}

std::string StripBlanks(std::string_view text, std::string_view blanks)
{
    const auto first = text.find_first_not_of(blanks);
    // With nothing but blanks, substr would throw on npos.
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

} // namespace ls
