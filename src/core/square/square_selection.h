#pragma once

// The squares of a field experiment as a window shows them: one at a time,
// the one shown open to edits. Showing another keeps the shown one as it
// was edited, so that no edit is lost by looking at another square.

#include "core/square/field.h"

#include <vector>

namespace ls {

class SquareSelection {
public:
    SquareSelection() = default;
    // Shows the first square.
    explicit SquareSelection(std::vector<FieldSquare> squares);

    bool Empty() const { return squares_.empty(); }
    int Count() const { return static_cast<int>(squares_.size()); }
    int Shown() const { return shown_; }
    // The shown square as last kept (the window holds any later edits).
    const FieldSquare& ShownSquare() const { return squares_.at(static_cast<std::size_t>(shown_)); }
    const std::vector<FieldSquare>& Squares() const { return squares_; }

    // Keeps `edited` as the shown square, then shows square `index`; false,
    // changing nothing, when `index` is the shown square or none at all.
    bool SwitchTo(int index, const FieldSquare& edited);
    // Keeps `edited` as the shown square.
    void Keep(const FieldSquare& edited);
    // Every square, the shown one as `edited`; `edited` alone when there
    // are none.
    std::vector<FieldSquare> With(const FieldSquare& edited) const;

private:
    std::vector<FieldSquare> squares_;
    int shown_ = 0;
};

} // namespace ls
