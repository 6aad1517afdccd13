#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace ls {

// How a long computation tells its caller how far it has come, and learns
// that the caller wants it stopped. The default reports nothing and is
// never stopped, so a caller that needs neither passes nothing.
struct Progress {
    // Called with the share of the work done, from 0 to 1, on the thread
    // that called the computation (never on a helper thread), at most a few
    // hundred times in one run.
    std::function<void(double done)> report;
    // Set from any thread to stop the computation soon; it then throws
    // Cancelled instead of returning a result.
    const std::atomic<bool>* cancel = nullptr;

    void Report(double done) const;
    bool StopRequested() const;
    // Throws Cancelled when a stop was requested.
    void ThrowIfStopRequested() const;
};

// A computation of a known number of steps of about equal cost: reports 0
// when made, and each Step() honours a stop request, then reports the share
// of the steps done.
class ProgressSteps {
public:
    ProgressSteps(const Progress& progress, double steps);
    void Step();

private:
    const Progress& progress_;
    double steps_;
    double done_ = 0.0;
};

// What a stopped computation throws.
class Cancelled : public std::runtime_error {
public:
    Cancelled();
};

// Runs job(block, worker) once for every block 0 .. blocks - 1 on `threads`
// threads (the calling thread one of them; at most one per block), with
// worker 0 .. threads - 1 naming the thread, so that each may keep scratch
// space of its own. Blocks are taken in rising order but end in any order;
// a job that needs a fixed order of results keeps them by block. Reports
// the share of blocks done as the calling thread ends its blocks.
// Throws Cancelled when a stop is requested before all blocks are done, and
// rethrows the first exception a job threw once every thread has ended.
void ForEachBlock(std::uint64_t blocks, int threads, const Progress& progress,
                  const std::function<void(std::uint64_t block, int worker)>& job);

} // namespace ls
