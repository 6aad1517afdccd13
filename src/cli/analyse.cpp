#include "cli/cli.h"
#include "cli/table_input.h"

#include "core/anova.h"
#include "core/long_csv.h"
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

struct Square {
    LatinSquareSample sample;
    TreatmentLayout layout;
};

// An .asc table, with the cyclic layout or the one --layout names.
int ReadTableSquare(const std::string& path, const std::optional<std::string>& layoutPath, const Context& context,
                    Square& square)
{
    NumericTable table;
    if (const int code = LoadTableForCli(path, context, table); code != kExitOk)
        return code;
    const int n = table.NrOfColumns();
    square.sample = LatinSquareSample(n, table.Values());
    if (!layoutPath) {
        square.layout = TreatmentLayout::Cyclic(n);
        return kExitOk;
    }
    LongTable plan;
    if (const int code = ReadLongCsvForCli(*layoutPath, LongCsvContent::LayoutOnly, context, plan); code != kExitOk)
        return code;
    if (plan.layout.Size() != n) {
        Complain(context, *layoutPath + ": the layout is " + std::to_string(plan.layout.Size()) + " x " +
                              std::to_string(plan.layout.Size()) + ", the table has " + std::to_string(n) +
                              " columns");
        return kExitRefused;
    }
    square.layout = std::move(plan.layout);
    return kExitOk;
}

int ReadSquare(const Arguments& args, const Context& context, Square& square)
{
    const std::string& path = args.Positional().front();
    const auto layoutPath = args.Option("layout");
    if (!EndsWithIgnoringCase(path, ".csv"))
        return ReadTableSquare(path, layoutPath, context, square);
    if (layoutPath)
        throw UsageError("--layout is for an .asc table; a long CSV carries its own layout");
    LongTable table;
    if (const int code = ReadLongCsvForCli(path, LongCsvContent::DataAndLayout, context, table); code != kExitOk)
        return code;
    square.sample = std::move(table.sample);
    square.layout = std::move(table.layout);
    return kExitOk;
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

    Square square;
    if (const int code = ReadSquare(args, context, square); code != kExitOk)
        return code;

    const int n = square.sample.n;
    if (n < kSmallestSquare || n > kLargestSquare) {
        Complain(context, "the table has " + std::to_string(n) + " columns; a Latin square needs 3 to 100");
        return kExitRefused;
    }
    if (!square.layout.IsCyclic()) {
        Complain(context, "the tests of this build take only the cyclic layout");
        return kExitRefused;
    }
    return EmitLines(context, RunTest(*test, square.sample, n, alpha, context.decimalSeparator),
                     args.Option("output"));
}

} // namespace ls::cli
