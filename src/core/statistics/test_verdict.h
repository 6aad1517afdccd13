#pragma once

namespace ls {

// A test's statistic, the critical value its report compares it with and
// the decision the report states.
struct TestVerdict {
    double statistic = 0.0;
    double critical = 0.0;
    bool reject = false;
};

} // namespace ls
