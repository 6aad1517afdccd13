#include "app/analysis_worker.h"

#include "app/work_thread.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <utility>

namespace ls::app {

AnalysisWorker::AnalysisWorker(QObject* parent)
    : QObject(parent), watcher_(new QFutureWatcher<AnalysisOutcome>(this))
{
    connect(watcher_, &QFutureWatcher<AnalysisOutcome>::finished, this, &AnalysisWorker::Finished);
}

AnalysisWorker::~AnalysisWorker()
{
    stop_ = true;
    watcher_->waitForFinished();
}

void AnalysisWorker::Start(AnalysisRequest request)
{
    stop_ = false;
    // The analysis reports each of its long parts from 0 to 1; the bar shows
    // them one after the other as one run, and keeps the last share for what
    // follows the last one (the summary, the comparisons, the report and its
    // showing), so that it never stands full while work remains.
    constexpr double kLongParts = 0.95;
    const int parts = request.pValues || request.pValueBlock ? 2 : 1;
    struct Share {
        int part = 0;
        double shown = 0.0;
    };
    // Both are called on the work thread, one at a time.
    auto share = std::make_shared<Share>();
    const auto report = [this, share, parts](double done) {
        const double overall = kLongParts * (share->part + std::clamp(done, 0.0, 1.0)) / parts;
        if (overall <= share->shown)
            return;
        share->shown = overall;
        QMetaObject::invokeMethod(this, [this, overall] { emit Progress(overall); }, Qt::QueuedConnection);
    };
    request.progress.cancel = &stop_;
    request.progress.report = report;
    request.stageBegins = [share, report](AnalysisStage stage) {
        if (stage != AnalysisStage::PValues)
            return;
        share->part = 1;
        report(0.0);
    };
    watcher_->setFuture(QtConcurrent::run(&WorkThread(), [request = std::move(request)] {
        AnalysisOutcome outcome;
        try {
            outcome.result = ls::Analyse(request);
        } catch (const Cancelled&) {
            outcome.cancelled = true;
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }));
}

void AnalysisWorker::Stop()
{
    stop_ = true;
    watcher_->waitForFinished();
}

} // namespace ls::app
