#include "core/files/file_kind.h"

#include <algorithm>
#include <cctype>

namespace ls {

namespace {

// The extensions are ASCII, so comparing the last bytes in ASCII case is
// exact for any UTF-8 name.
bool EndsWith(std::string_view path, std::string_view extension)
{
    return path.size() >= extension.size() &&
           std::equal(extension.begin(), extension.end(), path.end() - static_cast<std::ptrdiff_t>(extension.size()),
                      [](char e, char p) { return std::tolower(static_cast<unsigned char>(p)) == e; });
}

} // namespace

bool IsTablePath(std::string_view path)
{
    return EndsWith(path, ".asc");
}

bool IsLongCsvPath(std::string_view path)
{
    return EndsWith(path, ".csv");
}

} // namespace ls
