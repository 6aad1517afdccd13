#pragma once

// Which vector instructions the power study's hot loops use. Each loop has a
// plain version and wider ones compiled for AVX2 or AVX-512; all give the
// same results, so the choice changes only the speed. The environment
// variable LATINSQUARE_INSTRUCTION_SET (plain, avx2 or avx512) can narrow the
// choice, so the narrower versions can be run and checked on a processor that
// would otherwise never take them; it never enables what the processor lacks.

namespace ls {

// Ordered from narrowest to widest.
enum class InstructionSet { kPlain, kAvx2, kAvx512 };

// The widest set this processor runs (kPlain off x86-64).
InstructionSet ProcessorInstructionSet();

// `cpu` lowered to what `request` names when that is narrower; a null,
// unknown or wider request leaves `cpu` as it is.
InstructionSet NarrowedBy(InstructionSet cpu, const char* request);

// The processor's set narrowed by LATINSQUARE_INSTRUCTION_SET.
InstructionSet DetectInstructionSet();

// DetectInstructionSet, worked out once per process. Inline so the hot loops
// pay only the check that the static is set; a function-local static is
// initialised on first use, so it is ready even for callers that run during
// the static initialisation of another file.
inline InstructionSet WidestInstructionSet()
{
    static const InstructionSet widest = DetectInstructionSet();
    return widest;
}

} // namespace ls
