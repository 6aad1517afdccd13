#include "cli/cli.h"
#include "cli/table_input.h"

#include "core/anova.h"
#include "core/rank_tests.h"
#include "core/sequence.h"

namespace ls::cli {

namespace {

// Below 3 columns some degrees of freedom vanish; far above 6 the tests
// still work but a typo in a header should not start a long computation.
constexpr int kSmallestSquare = 3;
constexpr int kLargestSquare = 100;

ReportLines RunTest(const std::string& test, const LatinSquareSample& sample, int n, double alpha, char separator)
{
    if (test == "anova")
        return ClassicalAnova(sample, n, alpha, separator);
    if (test == "bennett")
        return BennettTest(sample, n, alpha, separator);
    if (test == "zimmerman")
        return ZimmermanTest(sample, n, alpha, separator);
    if (test == "c")
        return CTest(sample, n, alpha, separator).lines;
    return MTest(sample, n, alpha, separator).lines;
}

} // namespace

int Analyse(const Arguments& args, const Context& context)
{
    if (args.Positional().size() != 1)
        throw UsageError("analyse takes exactly one table file");
    const auto test = args.Option("test");
    if (!test)
        throw UsageError("analyse needs --test anova|bennett|zimmerman|c|m");
    if (*test != "anova" && *test != "bennett" && *test != "zimmerman" && *test != "c" && *test != "m")
        throw UsageError("unknown test '" + *test + "' (anova, bennett, zimmerman, c or m)");
    const double alpha = args.OpenRangeOption("alpha", 0.05, 0.0, 1.0);
    // The critical values are quantiles at 1 - alpha: where that rounds to 1
    // (alpha up to 2^-54, about 5.6e-17) they are infinite.
    if (1.0 - alpha == 1.0 || 1.0 - alpha == 0.0)
        throw UsageError("--alpha is too small: 1 - alpha must differ from 1 in double precision (alpha above "
                         "about 5.6e-17), not '" + *args.Option("alpha") + "'");

    NumericTable table;
    if (const int code = LoadTableForCli(args.Positional().front(), context, table); code != kExitOk)
        return code;

    const int n = table.NrOfColumns();
    if (n < kSmallestSquare || n > kLargestSquare) {
        Complain(context, "the table has " + std::to_string(n) + " columns; a Latin square needs 3 to 100");
        return kExitRefused;
    }
    const LatinSquareSample sample(n, table.Values());
    return EmitLines(context, RunTest(*test, sample, n, alpha, context.decimalSeparator), args.Option("output"));
}

} // namespace ls::cli
