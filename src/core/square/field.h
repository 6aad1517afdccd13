#pragma once

#include "core/square/layout.h"
#include "core/square/sample.h"

#include <vector>

namespace ls {

// One square of a field experiment as it came back from the field: the
// observations, the layout drawn for it, and which plots were lost (a flooded
// corner, an animal off feed). A lost plot has no observation; its cell of
// the sample reads 0 and must never be taken for one.
struct FieldSquare {
    LatinSquareSample sample;
    TreatmentLayout layout;
    std::vector<bool> lost; // row by row, n * n; empty when nothing was lost

    int Size() const { return layout.Size(); }
    bool Lost(int i, int j) const
    {
        return !lost.empty() && lost[static_cast<std::size_t>(i - 1) * Size() + (j - 1)];
    }
    int LostCount() const;
};

int LostCount(const std::vector<FieldSquare>& squares);

// Whether the rows (or the columns) are the same units in every square of a
// replicated experiment (the periods of a cross-over) or new ones in each.
enum class Blocking { Within, Shared };

struct FieldBlocking {
    Blocking rows = Blocking::Within;
    Blocking columns = Blocking::Within;
};

// The error degrees of freedom of `squares` complete n x n squares fitted
// with squares, rows, columns and treatments: each lost plot takes one more.
int CompleteErrorDf(int n, int squares, FieldBlocking blocking);

} // namespace ls
