/*
 * Fills the table that NegativeLog10Estimate reads during dynamic initialisation, so static
 * initialisers in other files cannot rely on its estimates.
 */
#include "core/power/negative_log10.h"

#include <cmath>

namespace ls::detail {

NegativeLog10Table::NegativeLog10Table()
{
    for (int e = 0; e < 32; ++e)
        top[e] = std::log10(4294967295.0) - e * std::log10(2.0);
    constexpr int kPieces = 1 << kBits;
    for (int j = 0; j < kPieces; ++j) {
        chord[j].base = std::log10(1.0 + static_cast<double>(j) / kPieces);
        // Multiplying by kPieces divides the rise by the piece's width, 1/512; the last chord, j =
        // 511, ends at log10(2), where the next exponent takes over.
        chord[j].slope = (std::log10(1.0 + static_cast<double>(j + 1) / kPieces) - chord[j].base) * kPieces;
    }
}

const NegativeLog10Table kNegativeLog10;

} // namespace ls::detail
