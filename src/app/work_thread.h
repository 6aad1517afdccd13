#pragma once

class QThreadPool;

namespace ls::app {

// The one thread on which the windows run their long work (analyses and
// power studies), one piece at a time in the order asked for: the C test
// and the power study draw from the process's shared generators, so their
// figures depend on the order of the runs, and two at once would race.
QThreadPool& WorkThread();

} // namespace ls::app
