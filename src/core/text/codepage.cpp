/*
 * Converts text between Windows-1252 bytes and UTF-8 by way of Unicode code points. Reading takes
 * each byte through ByteToCodePoint and AppendUtf8; writing decodes one UTF-8 sequence at a time
 * and hands its code point to CodePointToByte. Both directions share kHighControls, so a change to
 * that table alters reading and writing together. FitsCp1252 runs the writing direction and
 * compares question marks.
 */
#include "core/text/codepage.h"

#include "core/text/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ls {

namespace {

// Unicode code points of the bytes 0x80..0x9F; the undefined ones map to themselves.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t ByteToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

int CodePointToByte(char32_t cp)
{
    // 0x80..0x9F is left out here because those code points go through the table: U+0081 is found
    // at index 1 and gives 0x81, but U+0080 is absent and gives '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (std::size_t k = 0; k < kHighControls.size(); ++k)
        if (kHighControls[k] == cp)
            return static_cast<int>(0x80 + k);
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes suffice for the table's code points: 0x20AC gives 0xE2 0x82 0xAC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes)
        AppendUtf8(out, ByteToCodePoint(b));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t k = 0;
    while (k < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[k]);
        int length = 1;
        char32_t cp = lead;
        if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            cp = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0x80) {
            out += '?'; // a stray continuation byte: not valid UTF-8
            ++k;
            continue;
        }
        // A sequence cut off by the end of the text fails here, before the loop can read past it.
        bool valid = k + length <= utf8.size();
        for (int c = 1; valid && c < length; ++c) {
            const auto next = static_cast<unsigned char>(utf8[k + c]);
            if (!IsUtf8Continuation(utf8[k + c]))
                valid = false;
            else
                cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += '?';
            // Only the lead is consumed, so the bytes after it are read afresh: 0xC3 0x41 gives
            // '?' and 'A'.
            ++k;
            continue;
        }
        out += static_cast<char>(CodePointToByte(cp));
        k += length;
    }
    return out;
}

bool FitsCp1252(std::string_view utf8)
{
    // Only a character that turns into a '?' it was not is lost.
    const std::string bytes = Utf8ToCp1252(utf8);
    // U+03C0 turns into a '?' and makes the counts 1 and 0, while a '?' already in the text counts
    // on both sides.
    const auto questions = [](std::string_view text) { return std::count(text.begin(), text.end(), '?'); };
    return questions(bytes) == questions(utf8);
}

} // namespace ls
