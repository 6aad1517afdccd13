#pragma once

#include "app/power_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace ls::app {

// Runs `start` and waits, with the event loop running, until the study it
// starts in `window` has ended (finished, or stopped).
template <class Start> void WaitForStudy(PowerWindow& window, Start start)
{
    bool ended = false;
    const QMetaObject::Connection connection =
        QObject::connect(&window, &PowerWindow::StudyEnded, [&ended] { ended = true; });
    start();
    const QDeadlineTimer deadline(std::chrono::minutes(5));
    while (!ended && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QObject::disconnect(connection);
    EXPECT_TRUE(ended) << "the study did not end";
}

// "Calcular", and the wait for the whole study.
inline void Study(PowerWindow& window)
{
    WaitForStudy(window, [&window] { window.RunStudy(); });
}

// The real study, on one thread so that nothing counts behind its back,
// held at its first progress report until it is told to stop: a study seen
// running, then stopped amid its trials, whatever the speed of the machine.
// Holds as many studies as `held` says; those after run as they would.
class HeldStudies {
public:
    std::atomic<int> held{0};

    PowerWindow::StudyFunction Function()
    {
        return [this](const PowerSettings& settings, const std::string& caption, const PowerLogSink& log,
                      const PowerRowSink& row, char separator, PowerGenerators& generators, int threads,
                      const Progress& progress) {
            if (held.fetch_sub(1) <= 0)
                return PowerStudy(settings, caption, log, row, separator, generators, threads, progress);
            Progress holding = progress;
            bool reported = false;
            holding.report = [&](double done) {
                progress.Report(done);
                while (!reported && !progress.StopRequested())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                reported = true;
            };
            return PowerStudy(settings, caption, log, row, separator, generators, 1, holding);
        };
    }
};

} // namespace ls::app
