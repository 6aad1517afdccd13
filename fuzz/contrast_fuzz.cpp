// The reader of a user's contrast ("NAME: c1,c2,..."): any text either gives
// a named contrast of finite coefficients, one per treatment, summing to 0,
// or a refusal with its reason; nothing else.
#include "core/comparisons/comparisons.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int treatments = 2 + data[0] % 9;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const ls::Contrast c = ls::ParseContrast(text, treatments);
        if (c.name.empty() || static_cast<int>(c.coefficients.size()) != treatments)
            std::abort();
        double sum = 0.0, magnitude = 0.0;
        for (const double x : c.coefficients) {
            if (!std::isfinite(x))
                std::abort();
            sum += x;
            magnitude += std::fabs(x);
        }
        if (!(magnitude > 0.0) || std::fabs(sum) > 1e-9 * magnitude)
            std::abort();
    } catch (const std::invalid_argument& refused) {
        if (std::string(refused.what()).empty())
            std::abort();
    }
    return 0;
}
