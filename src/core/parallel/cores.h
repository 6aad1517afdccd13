#pragma once

namespace ls {

// Number of cores this process may run on, at least 1: the default number
// of threads for a study, an exact enumeration or a Monte Carlo run.
int AvailableCores();

} // namespace ls
