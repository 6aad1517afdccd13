/*
 * Checks how a requested name limits the instruction set that a processor offers. One table pairs
 * a processor's set and a request string with the set NarrowedBy must return, and a single loop
 * runs every row. Both sides of each comparison go through Named, so a failing row prints words
 * instead of enum values.
 */
#include "core/random/instruction_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ls::InstructionSet;
using ls::NarrowedBy;

std::string Named(InstructionSet set)
{
    switch (set) {
    case InstructionSet::kPlain:
        return "plain";
    case InstructionSet::kAvx2:
        return "avx2";
    case InstructionSet::kAvx512:
        return "avx512";
    }
    // The switch has no default, so a compiler that checks enum switches can point out an
    // enumerator added without a name; a value outside the three ends up here.
    return "?";
}

// A request lowers the processor's set to the one it names, never raises
// it; a name it does not know exactly leaves the processor's set.
TEST(InstructionSet, RequestOnlyNarrows)
{
    struct Case {
        InstructionSet cpu;
        const char* request;
        InstructionSet expected;
    };
    const Case cases[] = {
        {InstructionSet::kAvx512, "plain", InstructionSet::kPlain},
        {InstructionSet::kAvx512, "avx2", InstructionSet::kAvx2},
        {InstructionSet::kAvx512, "avx512", InstructionSet::kAvx512},
        {InstructionSet::kAvx2, "plain", InstructionSet::kPlain},
        {InstructionSet::kAvx2, "avx2", InstructionSet::kAvx2},
        {InstructionSet::kAvx2, "avx512", InstructionSet::kAvx2},
        {InstructionSet::kPlain, "plain", InstructionSet::kPlain},
        {InstructionSet::kPlain, "avx2", InstructionSet::kPlain},
        {InstructionSet::kPlain, "avx512", InstructionSet::kPlain},
        // Unset, empty and unknown names.
        {InstructionSet::kAvx512, nullptr, InstructionSet::kAvx512},
        {InstructionSet::kAvx2, nullptr, InstructionSet::kAvx2},
        {InstructionSet::kAvx512, "", InstructionSet::kAvx512},
        {InstructionSet::kAvx512, "AVX2", InstructionSet::kAvx512},
        {InstructionSet::kAvx512, "avx2 ", InstructionSet::kAvx512},
        {InstructionSet::kAvx512, "avx", InstructionSet::kAvx512},
        {InstructionSet::kAvx512, "sse2", InstructionSet::kAvx512},
        {InstructionSet::kAvx2, "plainer", InstructionSet::kAvx2},
        {InstructionSet::kAvx2, "avx512f", InstructionSet::kAvx2},
    };
    // Streaming a null char pointer is undefined behaviour, so the message swaps in a word for the
    // rows whose request is nullptr.
    for (const Case& c : cases)
        EXPECT_EQ(Named(NarrowedBy(c.cpu, c.request)), Named(c.expected))
            << "processor " << Named(c.cpu) << ", request " << (c.request ? c.request : "(unset)");
}

} // namespace
