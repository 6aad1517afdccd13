#pragma once

#include <string>
#include <vector>

namespace ls::app {

// The program's arguments (the program's name first) with every file name
// kept out of Qt's reach. Qt takes the words that look like its own options
// (-platform, -style, -reverse...) before the program sees them, so a file
// named like one would vanish without a word. A word that names an existing
// file, and every word after "--", goes on as a path no option looks like
// ("./-platform"); "--" itself is dropped.
std::vector<std::string> ProtectFileArguments(const std::vector<std::string>& args);

} // namespace ls::app
