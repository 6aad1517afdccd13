#include "core/random/runtime_random.h"

namespace ls {

namespace detail {

// One generator for the whole process, shared by the C test and the power
// study, so every test moves the same stream on.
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
