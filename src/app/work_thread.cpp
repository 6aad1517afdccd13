/*
 * Builds on first use two objects that last for the process: a one-thread pool, never deleted, and
 * one generator pair.
 */
#include "app/work_thread.h"

#include <QThreadPool>

namespace ls::app {

QThreadPool& WorkThread()
{
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

ls::PowerGenerators& SessionGenerators()
{
    static ls::PowerGenerators generators;
    return generators;
}

} // namespace ls::app
