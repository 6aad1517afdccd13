/*
 * Holds the squares and the index of the one shown; edits made in a window reach the list only
 * when passed to Keep or SwitchTo.
 */
#include "core/square/square_selection.h"

#include <utility>

namespace ls {

SquareSelection::SquareSelection(std::vector<FieldSquare> squares) : squares_(std::move(squares)) {}

bool SquareSelection::SwitchTo(int index, const FieldSquare& edited)
{
    if (index < 0 || index >= Count() || index == shown_)
        return false;
    // Must run before shown_ moves, or the edits would overwrite square `index`.
    Keep(edited);
    shown_ = index;
    return true;
}

void SquareSelection::Keep(const FieldSquare& edited)
{
    if (!squares_.empty())
        squares_[static_cast<std::size_t>(shown_)] = edited;
}

std::vector<FieldSquare> SquareSelection::With(const FieldSquare& edited) const
{
    if (squares_.empty())
        return {edited};
    std::vector<FieldSquare> squares = squares_;
    squares[static_cast<std::size_t>(shown_)] = edited;
    return squares;
}

} // namespace ls
