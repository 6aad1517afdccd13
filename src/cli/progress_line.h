#pragma once

#include "core/parallel/progress.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

namespace ls::cli {

// A line on standard error that shows how far a long computation has come,
// so that a run of many seconds shows some sign of life: written only when
// standard error is a terminal and only once the run has taken longer than
// kProgressDelay, rewritten in place ("\r") as the share grows, and blanked
// out when the run ends, so that nothing of it stays in the terminal and
// nothing at all reaches a file or a pipe.
class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kProgressDelay{2000};

    ProgressLine(std::ostream& err, bool terminal, std::string what, Clock clock = std::chrono::steady_clock::now);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The hook to hand the computation; it lives as long as this line.
    const Progress& Hook() const { return progress_; }

private:
    void Show(double done);

    std::ostream& err_;
    bool terminal_;
    std::string what_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::size_t shown_ = 0; // length of the text on the line, 0 before any
    int percent_ = -1;
    Progress progress_;
};

} // namespace ls::cli
