// The editor's reader of pasted blocks: any clipboard text either gives
// rows of finite numbers (or NaN for an empty value), or a refusal and
// nothing, and each number reads back from its own text.
#include "app/data_grid.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ls::app::PastedBlock block = ls::app::ReadPastedBlock(text);
    if (!block.refusal.isEmpty() && !block.rows.empty())
        std::abort();
    for (const std::vector<double>& row : block.rows)
        for (const double value : row) {
            if (std::isinf(value))
                std::abort();
            if (!std::isnan(value) && ls::app::ParseNumber(QString::number(value, 'g', 17)) != value)
                std::abort();
        }
    return 0;
}
