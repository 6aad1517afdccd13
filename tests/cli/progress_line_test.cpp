/*
 * Drives the progress line with a hand-moved clock and a string stream, so its delay, repeated
 * percentages and final erasure are checked exactly and without waiting.
 */
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A clock the test moves by hand.
struct HandClock {
    Clock::time_point now{};
    ls::cli::ProgressLine::Clock Reader()
    {
        // The reader refers to this object, so the clock must outlive the line that uses it.
        return [this] { return now; };
    }
};

TEST(ProgressLine, ShowsOnATerminalOnlyAfterTwoSecondsAndLeavesNothingBehind)
{
    HandClock clock;
    std::ostringstream err;
    {
        // The inner scope ends the line's life before the final check, because the erasure is
        // written on destruction.
        const ls::cli::ProgressLine line(err, true, "randomization p-value", clock.Reader());
        clock.now += milliseconds(1999);
        line.Hook().Report(0.4);
        EXPECT_EQ(err.str(), "");
        clock.now += milliseconds(2);
        // Now 2001 ms after the start. Percentages are cut, not rounded: 0.431 and 0.439 both give
        // 43.
        line.Hook().Report(0.431);
        EXPECT_EQ(err.str(), "\rlatinsquare-cli: randomization p-value: 43%");
        line.Hook().Report(0.439); // the same percent: not written again
        line.Hook().Report(1.0);
    }
    const std::string text = "latinsquare-cli: randomization p-value: ";
    // The blanks cover the longest text shown, with 4 for "100%".
    EXPECT_EQ(err.str(), "\r" + text + "43%" + "\r" + text + "100%" + "\r" + std::string(text.size() + 4, ' ') + "\r");
}

TEST(ProgressLine, WritesNothingWhenShortOrNotATerminal)
{
    HandClock clock;
    std::ostringstream err;
    {
        const ls::cli::ProgressLine pipe(err, false, "randomization p-value", clock.Reader());
        clock.now += milliseconds(10000);
        pipe.Hook().Report(0.5);
        // Created when the clock already reads 10 s, so its delay must count from its own start.
        const ls::cli::ProgressLine quick(err, true, "randomization p-value", clock.Reader());
        quick.Hook().Report(1.0);
    }
    EXPECT_EQ(err.str(), "");
}

} // namespace
