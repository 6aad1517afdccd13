#pragma once

// Williams designs for cross-over trials: rows are periods, columns are
// subjects, and every treatment is preceded by every other treatment equally
// often, so first-order carry-over is balanced (Williams, E. J. 1949,
// "Experimental designs balanced for the estimation of residual effects of
// treatments", Australian Journal of Scientific Research A 2, 149-168).

#include "core/text/language.h"
#include "core/design/design.h"
#include "core/square/layout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ls {

// The squares of a Williams design of n treatments (2 to 100): for even n
// one square, for odd n the pair of a square and its mirror image. The first
// subject's sequence over the periods is 1, 2, n, 3, n - 1, 4, ...; each
// later subject's adds 1 mod n; the mirror reverses each sequence.
std::vector<TreatmentLayout> WilliamsSquares(int n);

// How many squares one Williams design of n treatments takes: 1 or 2.
inline int WilliamsSquareCount(int n) { return n % 2 == 0 ? 1 : 2; }

// A randomized Williams design of `squares` squares (a multiple of
// WilliamsSquareCount(n)): the design repeated, and in each repetition the
// treatments' labels and the subjects' order drawn from the generator; the
// periods stay in order. Throws std::invalid_argument for a count the
// design cannot take, with the reason in Spanish.
std::vector<TreatmentLayout> RandomWilliamsDesign(int n, int squares, DesignGenerator& generator);

// The periods' and the subjects' names of a cross-over plan: "Periodo k"
// and "Sujeto k" (the subjects of each square are its own, as the rows and
// columns within squares of a replicated experiment are).
std::vector<std::string> PeriodNames(int n, Language language = Language::Spanish);
std::vector<std::string> SubjectNames(int n, Language language = Language::Spanish);

} // namespace ls
