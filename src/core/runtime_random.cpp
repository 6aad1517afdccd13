#include "core/runtime_random.h"

namespace ls {

namespace {

// One generator for the whole process, shared by the C test and the power
// study, so every test moves the same stream on.
std::uint32_t state = 1;
std::uint64_t draws = 0;

} // namespace

int NextRuntimeRandom()
{
    state = state * 1103515245u + 12345u; // wraps modulo 2^32
    ++draws;
    return static_cast<int>((state / 65536u) % 32768u);
}

std::uint64_t RuntimeRandomDraws()
{
    return draws;
}

} // namespace ls
