#include "cli/cli.h"
#include "cli/table_input.h"

#include "core/anova.h"
#include "core/bennett.h"
#include "core/layout.h"
#include "core/sequence_c.h"
#include "core/sequence_m.h"
#include "core/zimmerman.h"

namespace ls::cli {

namespace {

// Below 3 columns some degrees of freedom vanish; far above 6 the tests
// still work but a typo in a header should not start a long computation.
constexpr int kSmallestSquare = 3;
constexpr int kLargestSquare = 100;

ReportLines RunTest(const std::string& test, const LatinSquareSample& sample, const TreatmentLayout& layout,
                    double alpha, char separator)
{
    if (test == "anova")
        return ClassicalAnova(sample, layout, alpha, separator);
    if (test == "bennett")
        return BennettTest(sample, layout, alpha, separator);
    if (test == "zimmerman")
        return ZimmermanTest(sample, layout, alpha, separator);
    if (test == "c")
        return CTest(sample, layout, alpha, separator).lines;
    return MTest(sample, layout, alpha, separator).lines;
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

    NumericTable table;
    if (const int code = LoadTableForCli(args.Positional().front(), context, table); code != kExitOk)
        return code;

    const int n = table.NrOfColumns();
    if (n < kSmallestSquare || n > kLargestSquare) {
        Complain(context, "the table has " + std::to_string(n) + " columns; a Latin square needs 3 to 100");
        return kExitRefused;
    }
    const LatinSquareSample sample(n, table.Values());
    // A table file carries no layout: it means the cyclic square.
    const TreatmentLayout layout = TreatmentLayout::Cyclic(n);
    return EmitLines(context, RunTest(*test, sample, layout, alpha, context.decimalSeparator), args.Option("output"));
}

} // namespace ls::cli
