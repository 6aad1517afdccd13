#include "core/random/runtime_random.h"

namespace ls {

namespace detail {

// One generator for the whole process, which the power studies move on;
// each C test draws from a generator of its own started the same way.
RuntimeRandomGenerator& ProcessRuntimeRandom()
{
    static RuntimeRandomGenerator generator;
    return generator;
}

} // namespace detail

int NextRuntimeRandom()
{
    return detail::ProcessRuntimeRandom().Next();
}

void NextRuntimeRandoms(int* values, int count)
{
    RuntimeRandomGenerator generator = detail::ProcessRuntimeRandom();
    for (int k = 0; k < count; ++k)
        values[k] = generator.Next();
    detail::ProcessRuntimeRandom() = generator;
}

} // namespace ls
