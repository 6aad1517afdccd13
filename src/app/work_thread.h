#pragma once

class QThreadPool;

namespace ls::app {

// The one thread on which the windows run their long work (analyses and
// power studies), one piece at a time in the order asked for: a power study
// draws from the process's shared generators (its data, and for n >= 4 the
// null samples of C), so studies continue one sequence in the order they
// run, and two pieces of work at once would race on them.
QThreadPool& WorkThread();

} // namespace ls::app
