#include "core/parallel/progress.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace ls {

void Progress::Report(double done) const
{
    if (report)
        report(done);
}

bool Progress::StopRequested() const { return cancel && cancel->load(std::memory_order_relaxed); }

void Progress::ThrowIfStopRequested() const
{
    if (StopRequested())
        throw Cancelled();
}

Cancelled::Cancelled() : std::runtime_error("cancelled") {}

namespace {

// The blocks not yet taken and the first failure, shared by the threads.
class BlockQueue {
public:
    BlockQueue(std::uint64_t blocks, const Progress& progress) : blocks_(blocks), progress_(progress) {}

    // The next block to run, or false when there is none left or the run
    // is to stop.
    bool Take(std::uint64_t& block)
    {
        if (failed_.load(std::memory_order_relaxed) || progress_.StopRequested())
            return false;
        block = next_.fetch_add(1, std::memory_order_relaxed);
        return block < blocks_;
    }
    std::uint64_t Ended() { return ended_.fetch_add(1, std::memory_order_relaxed) + 1; }
    void Fail(std::exception_ptr error)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!error_)
            error_ = std::move(error);
        failed_ = true;
    }
    void Finish() const
    {
        if (error_)
            std::rethrow_exception(error_);
        if (ended_.load() < blocks_)
            throw Cancelled();
    }

private:
    std::uint64_t blocks_;
    const Progress& progress_;
    std::atomic<std::uint64_t> next_{0};
    std::atomic<std::uint64_t> ended_{0};
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::exception_ptr error_;
};

// How often the calling thread reports in one run, at most.
constexpr std::uint64_t kReports = 200;

// Returns the last step reported.
std::uint64_t Work(BlockQueue& queue, int worker, std::uint64_t blocks, const Progress* progress,
                   const std::function<void(std::uint64_t, int)>& job)
{
    std::uint64_t reported = 0;
    try {
        std::uint64_t block = 0;
        while (queue.Take(block)) {
            job(block, worker);
            const std::uint64_t ended = queue.Ended();
            const std::uint64_t step = ended * kReports / blocks;
            if (progress && step > reported) {
                reported = step;
                progress->Report(static_cast<double>(ended) / static_cast<double>(blocks));
            }
        }
    } catch (...) {
        queue.Fail(std::current_exception());
    }
    return reported;
}

} // namespace

void ForEachBlock(std::uint64_t blocks, int threads, const Progress& progress,
                  const std::function<void(std::uint64_t block, int worker)>& job)
{
    const std::uint64_t most = std::max<std::uint64_t>(blocks, 1);
    const int helpers = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(threads, 1)), most)) - 1;
    BlockQueue queue(blocks, progress);
    std::vector<std::thread> others;
    others.reserve(static_cast<std::size_t>(helpers));
    try {
        for (int worker = 1; worker <= helpers; ++worker)
            others.emplace_back(Work, std::ref(queue), worker, blocks, nullptr, std::cref(job));
    } catch (const std::system_error&) {
        // No more threads to be had: those that started share the work.
    }
    const std::uint64_t reported = Work(queue, 0, blocks, &progress, job);
    for (std::thread& thread : others)
        thread.join();
    queue.Finish();
    // The last blocks may have ended on other threads.
    if (reported < kReports)
        progress.Report(1.0);
}

ProgressSteps::ProgressSteps(const Progress& progress, double steps) : progress_(progress), steps_(steps)
{
    progress_.Report(0.0);
}

void ProgressSteps::Step()
{
    progress_.ThrowIfStopRequested();
    done_ += 1.0;
    progress_.Report(done_ / steps_);
}

} // namespace ls
