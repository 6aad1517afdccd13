#include "app/analysis_worker.h"

#include "app/work_thread.h"

#include <QtConcurrent/QtConcurrentRun>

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
    // The analysis reports from its own thread; the owner hears it on its own.
    request.progress.cancel = &stop_;
    request.progress.report = [this](double done) {
        QMetaObject::invokeMethod(this, [this, done] { emit Progress(done); }, Qt::QueuedConnection);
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
