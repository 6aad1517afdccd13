#pragma once

#include <stdexcept>
#include <string>

namespace ls {

// A file that could not be opened, created, read or written. Carries the
// operating system's error number so each front end can word the reason in
// its own language.
class IoError : public std::runtime_error {
public:
    enum class Operation { Open, Create, Read, Write, Rename };

    IoError(Operation operation, std::string path, int error);

    Operation operation() const { return operation_; }
    const std::string& path() const { return path_; }
    int error() const { return error_; }

private:
    Operation operation_;
    std::string path_;
    int error_;
};

} // namespace ls
