#include "core/runtime_random.h"

namespace ls {

namespace {

// One generator for the whole process, shared by the C test and the power
// study, so every test moves the same stream on.
std::uint32_t state = 1;
std::uint64_t draws = 0;

int Step(std::uint32_t& s)
{
    s = s * 1103515245u + 12345u; // wraps modulo 2^32
    return static_cast<int>((s / 65536u) % (kRuntimeRandomMax + 1u));
}

} // namespace

int NextRuntimeRandom()
{
    ++draws;
    return Step(state);
}

void NextRuntimeRandoms(int* values, int count)
{
    std::uint32_t s = state;
    for (int k = 0; k < count; ++k)
        values[k] = Step(s);
    state = s;
    draws += static_cast<std::uint64_t>(count);
}

std::uint64_t RuntimeRandomDraws()
{
    return draws;
}

} // namespace ls
