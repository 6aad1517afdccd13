#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace ls::testing {

// Every file of the given folders of tests/data, by path, sorted, so that
// the tests that run over all of them do so in the same order each time.
inline std::vector<std::string> TestDataFiles(std::initializer_list<const char*> folders)
{
    std::vector<std::string> files;
    for (const char* folder : folders)
        for (const auto& entry : std::filesystem::directory_iterator(std::string(LATINSQUARE_TEST_DATA) + "/" + folder))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace ls::testing
