// Arbitrary bytes into the exact-table cache reader; see round_trip_checks.h.

#include "round_trip_checks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string failure = ls::fuzz::ExactCacheFailure({reinterpret_cast<const char*>(data), size});
    if (!failure.empty()) {
        std::fprintf(stderr, "exact_cache_fuzz: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
