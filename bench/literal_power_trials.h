#pragma once

#include "core/power/power.h"
#include "core/power/power_detail.h"

#include <vector>

// The trials of a power study written literally, on one thread, drawing from
// `generator`: the baseline of the power benchmarks.
std::vector<ls::PowerRow> LiteralTrials(const ls::PowerSettings& settings, const ls::detail::CriticalValues& critical,
                                        ls::UniformGenerator& generator);
