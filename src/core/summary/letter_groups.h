#pragma once

#include "core/statistics/tukey.h"

#include <string>
#include <vector>

namespace ls {

// The letters of a table of means: two treatments share a letter exactly
// when Tukey's comparison of them is not significant (adjusted p-value above
// alpha), and "a" marks the group of the largest mean. means[t - 1] is the
// mean of treatment t; pairs covers every pair of treatments once. The
// result holds treatment t's letters at t - 1, in alphabetical order.
std::vector<std::string> LetterGroups(const std::vector<double>& means, const std::vector<TukeyComparison>& pairs,
                                      double alpha);

// Whether a pair differs at alpha: the one rule for letters and sentences.
inline bool Differs(double pValue, double alpha) { return pValue <= alpha; }

} // namespace ls
