#include "core/text/text.h"

namespace ls {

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
        if (!IsUtf8Continuation(text[k]) && seen++ == count) {
            text.resize(k);
            break;
        }
    }
    return text;
}

bool IsUtf8(std::string_view bytes)
{
    std::size_t k = 0;
    while (k < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[k]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                                 : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        if (length == 0 || k + length > bytes.size())
            return false;
        for (std::size_t c = 1; c < length; ++c)
            if (!IsUtf8Continuation(bytes[k + c]))
                return false;
        k += length;
    }
    return true;
}

std::string StripBlanks(std::string_view text, std::string_view blanks)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

} // namespace ls
