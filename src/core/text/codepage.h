#pragma once

#include <string>
#include <string_view>

namespace ls {

// Files are single-byte Windows-1252 text; the program works in UTF-8.
// Characters Windows-1252 cannot hold are written as '?'; the five bytes it
// leaves undefined are read as the C1 control characters of the same value.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);
// Whether Windows-1252 holds every character of the UTF-8 text, so that
// Utf8ToCp1252 writes no '?' in place of one.
bool FitsCp1252(std::string_view utf8);

} // namespace ls
