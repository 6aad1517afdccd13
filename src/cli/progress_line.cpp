/*
 * Turns the progress shares a computation reports into a percentage on one terminal line, which
 * the destructor blanks out again.
 */
#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>

namespace ls::cli {

ProgressLine::ProgressLine(std::ostream& err, bool terminal, std::string what, Clock clock)
    : err_(err), terminal_(terminal), what_(std::move(what)), clock_(std::move(clock)), start_(clock_())
{
    // Without a terminal the hook is left unset, so Show is not called and shown_ stays 0.
    if (terminal_)
        progress_.report = [this](double done) { Show(done); };
}

ProgressLine::~ProgressLine()
{
    if (shown_ == 0)
        return;
    err_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
}

void ProgressLine::Show(double done)
{
    if (clock_() - start_ <= kProgressDelay)
        return;
    const int percent = static_cast<int>(std::floor(done * 100.0));
    if (percent == percent_)
        return;
    percent_ = percent;
    const std::string text = "latinsquare-cli: " + what_ + ": " + std::to_string(percent) + "%";
    err_ << '\r' << text;
    // Going from "100%" to "9%" pads two blanks over the old tail.
    if (text.size() < shown_)
        err_ << std::string(shown_ - text.size(), ' ');
    err_ << std::flush;
    shown_ = std::max(shown_, text.size());
}

} // namespace ls::cli
