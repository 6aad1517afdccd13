/*
 * Numbers the dummy columns of the field model and writes one plot's row of the design matrix. The
 * constructor fixes where each term's columns end, and Fill and the column ranges read by the
 * fitting code both rest on those offsets, so they must change together.
 */
#include "core/linear_model/design_matrix.h"

namespace ls::linear_model_detail {

DesignColumns::DesignColumns(int n, int squares, FieldBlocking blocking)
    : n_(n), squares_(squares), blocking_(blocking)
{
    const auto blockLevels = [&](Blocking b) { return b == Blocking::Within ? squares * n : n; };
    const std::array<int, 4> levels{squares, blockLevels(blocking.rows), blockLevels(blocking.columns), n};
    end_[0] = 1;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        // Nested in the squares, the first level of each square is left out,
        // since the square's own column already carries it.
        const bool nested = (k == 1 && blocking.rows == Blocking::Within) ||
                            (k == 2 && blocking.columns == Blocking::Within);
        // For n = 4, two squares, nested rows and shared columns, the ends are 1, 2, 8, 11 and 14.
        // A single square gets no square column.
        end_[k + 1] = end_[k] + (nested ? squares * (n - 1) : levels[k] - 1);
    }
}

void DesignColumns::Fill(const Plot& plot, Eigen::Ref<Eigen::RowVectorXd, 0, Eigen::InnerStride<>> x) const
{
    // Callers reuse one row for many plots, so earlier indicators have to be cleared.
    x.setZero();
    x(0) = 1.0;
    const auto set = [&x](int column) {
        if (column >= 0)
            x(column) = 1.0;
    };
    // A plot at a left-out level sets nothing; its effect is in the intercept or the square's
    // column.
    const auto block = [&](ModelTerm term, Blocking b, int index) {
        if (b == Blocking::Shared)
            set(LevelColumn(term, index));
        else if (index > 0)
            set(Begin(term) + plot.square * (n_ - 1) + index - 1);
    };
    set(LevelColumn(ModelTerm::Squares, plot.square));
    block(ModelTerm::Rows, blocking_.rows, plot.row);
    block(ModelTerm::Columns, blocking_.columns, plot.column);
    set(LevelColumn(ModelTerm::Treatments, plot.treatment - 1));
}

bool DesignColumns::Contains(ModelTerm outer, ModelTerm inner) const
{
    if (inner != ModelTerm::Squares || squares_ < 2)
        return false;
    return (outer == ModelTerm::Rows && blocking_.rows == Blocking::Within) ||
           (outer == ModelTerm::Columns && blocking_.columns == Blocking::Within);
}

} // namespace ls::linear_model_detail
