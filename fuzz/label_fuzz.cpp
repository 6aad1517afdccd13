// Arbitrary bytes as treatment labels through every writer of an analysis;
// see label_checks.h.

#include "label_checks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Labels longer than this say nothing more about the writers.
    if (size > 4096)
        return 0;
    const std::string failure = ls::fuzz::LabelWriterFailure({reinterpret_cast<const char*>(data), size});
    if (!failure.empty()) {
        std::fprintf(stderr, "label_fuzz: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
