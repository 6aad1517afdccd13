#pragma once

#include "core/power/power.h"

class QThreadPool;

namespace ls::app {

// The one thread on which the windows run their long work (analyses and
// power studies), one piece at a time in the order asked for: the power
// studies of a session draw from one pair of generators (SessionGenerators),
// so studies continue one sequence in the order they run.
QThreadPool& WorkThread();

// The generators every power study of the session draws from (its data, and
// for n >= 4 the null samples of C), each study going on where the last one
// ended. Used on the work thread only.
ls::PowerGenerators& SessionGenerators();

} // namespace ls::app
