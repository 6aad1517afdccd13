#pragma once

#include "core/analysis/evidence.h"

#include <optional>
#include <string_view>

namespace ls::cli {

// The names `analyse --test` takes; the JSON result names its test the same
// way, so a script can pass it back.
struct TestNameEntry {
    const char* name;
    TestKind test;
};

inline constexpr TestNameEntry kTestNames[] = {
    {"anova", TestKind::Anova}, {"bennett", TestKind::Bennett}, {"zimmerman", TestKind::Zimmerman},
    {"c", TestKind::C},         {"m", TestKind::M},
};

inline std::optional<TestKind> TestNamed(std::string_view name)
{
    for (const TestNameEntry& entry : kTestNames)
        if (name == entry.name)
            return entry.test;
    return std::nullopt;
}

inline const char* TestName(TestKind test)
{
    for (const TestNameEntry& entry : kTestNames)
        if (test == entry.test)
            return entry.name;
    return "";
}

} // namespace ls::cli
