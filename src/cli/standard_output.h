#pragma once

#include <streambuf>

namespace ls::cli {

// The tool's standard output: a buffer written straight to a file
// descriptor, which keeps the system's reason when a write fails, so the
// tool can say why instead of failing in silence.
class StandardOutput : public std::streambuf {
public:
    explicit StandardOutput(int fd);
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // The errno value of the first failed write, or 0.
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    int fd_;
    int error_ = 0;
    char buffer_[8192];
};

} // namespace ls::cli
