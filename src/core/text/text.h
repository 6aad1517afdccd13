#pragma once

// Small helpers on the program's UTF-8 text.

#include <string>
#include <string_view>
#include <vector>

namespace ls {

// A byte that continues a UTF-8 character instead of starting one.
inline bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Number of UTF-8 code points of a text.
int CharacterCount(std::string_view text);

// The first `count` UTF-8 characters of a text; all of it when it is shorter.
std::string CutToCharacters(std::string text, int count);

// The length of the well-formed UTF-8 character that begins at bytes[at],
// 0 when none does there.
std::size_t Utf8CharacterAt(std::string_view bytes, std::size_t at);

// Whether the bytes are well-formed UTF-8: shortest lead bytes, complete
// sequences, no lead byte beyond U+10FFFF's.
bool IsUtf8(std::string_view bytes);

// What the bytes hold of UTF-8: whether any character of two bytes or more
// is well formed, and where the first byte is that belongs to no character
// (npos when every byte does). Text with characters of both kinds is UTF-8
// damaged in places, not text of a single-byte code page.
struct Utf8Survey {
    bool multibyte = false;
    std::size_t firstBad = std::string_view::npos;
};
Utf8Survey SurveyUtf8(std::string_view bytes);

// A piece of the user's input as a message quotes it: at most
// kExcerptCharacters characters ("…" marks a cut), every control character
// (a line break, a terminal escape) and every byte that is not UTF-8 shown
// as '?', so that a message stays one short line whatever the input holds.
constexpr std::size_t kExcerptCharacters = 60;
std::string InputExcerpt(std::string_view text);
// The same without the cut, for a whole message line.
std::string OneLine(std::string_view text);
// Each line of a report as OneLine makes it: a label or a name from a file
// with a line break, a CR, a terminal escape or a BEL in it can neither
// forge a line of the report nor reach the terminal.
std::vector<std::string> PrintableLines(std::vector<std::string> lines);

// The text without any of the `blanks` characters at its start and its end.
std::string StripBlanks(std::string_view text, std::string_view blanks = " ");

} // namespace ls
