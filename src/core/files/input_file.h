#pragma once

#include <cstdio>
#include <string>

namespace ls {

// A file opened for reading by the table and CSV readers. Opening never
// blocks (a named pipe with no writer would) and only regular files are read:
// a device or a pipe can be endless, and no reader may wait on it.
class InputFile {
public:
    // Throws IoError when the file cannot be opened or is a folder.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False for anything but a regular file; then get() is null.
    bool IsRegular() const { return file_ != nullptr; }
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_ = nullptr;
};

enum class WholeFile { Read, TooLarge, NotRegular };

// The whole file when it is a regular file of at most `limit` bytes; for a
// larger one, its first `limit` bytes. Throws IoError when it cannot be
// opened or read.
WholeFile ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes);

} // namespace ls
