#pragma once

#include <cstdint>

namespace ls {

// Each value lies in 0 .. kRuntimeRandomMax.
constexpr int kRuntimeRandomMax = 32767;

// The example generator of the C standard, written here so every platform
// draws the same numbers. Its state starts at 1. A value: whoever draws from
// one keeps it, so nothing else moves it on.
class RuntimeRandomGenerator {
public:
    int Next()
    {
        state_ = state_ * 1103515245u + 12345u; // wraps modulo 2^32
        return static_cast<int>((state_ / 65536u) % (kRuntimeRandomMax + 1u));
    }

    bool operator==(const RuntimeRandomGenerator&) const = default;

private:
    std::uint32_t state_ = 1;
};

} // namespace ls
