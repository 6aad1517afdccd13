/*
 * Maps each language to its code and back; codes must match exactly, so "EN" gives nothing.
 */
#include "core/text/language.h"

namespace ls {

std::optional<Language> LanguageFromCode(std::string_view code)
{
    if (code == "es")
        return Language::Spanish;
    if (code == "en")
        return Language::English;
    return std::nullopt;
}

std::string_view LanguageCode(Language language)
{
    return language == Language::English ? "en" : "es";
}

} // namespace ls
