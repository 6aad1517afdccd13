#pragma once

// Treatment layouts that are not the cyclic square, for the tests of the
// statistics under any layout.

#include "core/square/layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ls::testing {

struct NamedLayout {
    std::string name;
    std::vector<std::vector<int>> rows;
};

// The Klein four-group's table: not isotopic to the cyclic square of order 4
// (no permutation of rows, columns and treatments turns one into the other).
inline const std::vector<std::vector<int>> kKleinSquare = {{1, 2, 3, 4}, {2, 1, 4, 3}, {3, 4, 1, 2}, {4, 3, 2, 1}};

inline std::vector<NamedLayout> NonCyclicLayouts()
{
    return {
        {"3, reflected", {{1, 3, 2}, {2, 1, 3}, {3, 2, 1}}},
        {"4, Klein", kKleinSquare},
        {"4, random", {{1, 3, 2, 4}, {3, 2, 4, 1}, {2, 4, 1, 3}, {4, 1, 3, 2}}},
        {"5, random", {{2, 3, 1, 5, 4}, {3, 1, 4, 2, 5}, {4, 5, 3, 1, 2}, {5, 4, 2, 3, 1}, {1, 2, 5, 4, 3}}},
        {"6, random",
         {{4, 1, 6, 3, 2, 5},
          {5, 6, 1, 2, 4, 3},
          {3, 5, 4, 1, 6, 2},
          {6, 2, 3, 4, 5, 1},
          {1, 4, 2, 5, 3, 6},
          {2, 3, 5, 6, 1, 4}}},
    };
}

inline TreatmentLayout LayoutOf(const std::vector<std::vector<int>>& rows)
{
    auto checked = TreatmentLayout::FromRows(rows);
    EXPECT_TRUE(checked.layout.has_value()) << checked.problem.message;
    return checked.layout ? *checked.layout : TreatmentLayout::Cyclic(static_cast<int>(rows.size()));
}

} // namespace ls::testing
