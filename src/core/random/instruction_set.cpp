/*
 * Probes the processor for its widest vector level, then lets an environment variable's text lower
 * that answer.
 */
#include "core/random/instruction_set.h"

#include <cstdlib>
#include <cstring>

namespace ls {

InstructionSet ProcessorInstructionSet()
{
#if defined(__x86_64__)
    // Widest first: a processor with AVX-512F also reports AVX2 and would otherwise stop there.
    if (__builtin_cpu_supports("avx512f"))
        return InstructionSet::kAvx512;
    if (__builtin_cpu_supports("avx2"))
        return InstructionSet::kAvx2;
#endif
    return InstructionSet::kPlain;
}

InstructionSet NarrowedBy(InstructionSet cpu, const char* request)
{
    if (request == nullptr)
        return cpu;
    InstructionSet requested;
    if (std::strcmp(request, "plain") == 0)
        requested = InstructionSet::kPlain;
    else if (std::strcmp(request, "avx2") == 0)
        requested = InstructionSet::kAvx2;
    else if (std::strcmp(request, "avx512") == 0)
        requested = InstructionSet::kAvx512;
    else
        return cpu;
    // Enum order makes the smaller value the narrower set: "avx512" on an AVX2 processor stays
    // kAvx2.
    return requested < cpu ? requested : cpu;
}

InstructionSet DetectInstructionSet()
{
    return NarrowedBy(ProcessorInstructionSet(), std::getenv("LATINSQUARE_INSTRUCTION_SET"));
}

} // namespace ls
