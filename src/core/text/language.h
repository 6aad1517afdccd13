#pragma once

#include <optional>
#include <string_view>

namespace ls {

// The language of the reports and messages. Spanish is the program's own:
// the texts are written in it in the code, byte for byte as every stored
// report and script knows them; English comes from the catalogue
// (core/text/catalogue.h). The language is a value passed with the request,
// like the decimal separator, never a setting of the process.
enum class Language { Spanish, English };

// "es" and "en" (the names of the command line's --language and of the
// desktop program's settings); nothing for any other text.
std::optional<Language> LanguageFromCode(std::string_view code);
std::string_view LanguageCode(Language language);

} // namespace ls
