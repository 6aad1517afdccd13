#pragma once

#include "core/pipeline/analysis_pipeline.h"

#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <exception>
#include <optional>

namespace ls::app {

// What an analysis run on the worker thread hands back.
struct AnalysisOutcome {
    std::optional<AnalysisResult> result; // none when stopped or failed
    bool cancelled = false;
    std::exception_ptr error;
};

// One analysis at a time on the work thread: the pipeline's call, its
// progress heard on the owner's thread, and its stop.
class AnalysisWorker : public QObject {
    Q_OBJECT
public:
    explicit AnalysisWorker(QObject* parent = nullptr);
    // Stops a running analysis and waits for it.
    ~AnalysisWorker() override;

    // Runs the analysis the request asks for; its progress and stop are the
    // worker's own.
    void Start(AnalysisRequest request);
    bool Busy() const { return watcher_->isRunning(); }
    // Asks a running analysis to stop soon; it then ends as cancelled.
    void Cancel() { stop_ = true; }
    // Stops a running analysis and waits until it has.
    void Stop();
    // What the last analysis gave, once Finished was signalled.
    AnalysisOutcome Outcome() const { return watcher_->result(); }

signals:
    // The share done, on the owner's thread: rising, and below 1 until the
    // analysis has ended (what follows the pipeline's long parts has no
    // progress of its own).
    void Progress(double done);
    // The analysis has ended: finished, stopped or failed.
    void Finished();

private:
    QFutureWatcher<AnalysisOutcome>* watcher_;
    std::atomic<bool> stop_ = false;
};

} // namespace ls::app
