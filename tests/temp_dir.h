/*
 * Gives tests real files to work on: a folder tied to its object's scope, full paths inside it for
 * writing and reading back raw bytes, and paths under LATINSQUARE_TEST_DATA.
 */
#pragma once

// A fresh folder for one test, removed with everything in it afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDir {
public:
    TempDir()
    {
        std::string pattern = testing::TempDir() + "latinsquare-test-XXXXXX";
        // mkdtemp replaces the six X's in place, so pattern then holds the created folder's name.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same folder twice.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Folder() const { return path_; }

    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        // The temporary stream closes at the semicolon, so the bytes are flushed before the path
        // is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline std::string TestData(const std::string& name) { return std::string(LATINSQUARE_TEST_DATA) + "/" + name; }
