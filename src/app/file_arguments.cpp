#include "app/file_arguments.h"

#include <sys/stat.h>

namespace ls::app {

namespace {

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Only a relative word that begins with '-' can be taken for an option.
std::string AsPath(const std::string& word) { return word.rfind('-', 0) == 0 ? "./" + word : word; }

} // namespace

std::vector<std::string> ProtectFileArguments(const std::vector<std::string>& args)
{
    std::vector<std::string> kept;
    bool filesOnly = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& word = args[k];
        if (k == 0)
            kept.push_back(word);
        else if (!filesOnly && word == "--")
            filesOnly = true;
        else
            kept.push_back(filesOnly || Exists(word) ? AsPath(word) : word);
    }
    return kept;
}

} // namespace ls::app
