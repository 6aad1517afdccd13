/*
 * Checks the statistic and the size, gets the distribution from ExactNullDistribution, which is
 * given the user's cache folder, and passes the finished table to EmitLines, whose exit code it
 * returns.
 */
#include "cli/cli.h"

#include "core/exact/exact_cache.h"

namespace ls::cli {

// Prints the exact null distribution of C or M as the graph window's table.
int Exact(const Arguments& args, const Context& context)
{
    const auto& words = args.Positional();
    if (words.empty())
        throw UsageError("exact needs the statistic: c or m");
    if (words.size() > 1)
        throw UsageError("exact takes one statistic, not " + Quote(words[1]) + " as well");
    const std::string& statistic = words.front();
    if (statistic != "c" && statistic != "m")
        throw UsageError("exact takes the statistic c or m, not " + Quote(statistic));
    // Size 3 when the option is absent; only 2, 3 and 4 are accepted.
    const int n = args.IntOption("size", 3, 2, 4);

    // The word is exactly "c" or "m" here, so its first character is all of it. The table takes
    // the small letter, the distribution and the title take the capital.
    const char letter = statistic.front();
    const char name = letter == 'c' ? 'C' : 'M';
    const auto distribution = ExactNullDistribution(name, n, UserCacheFolder());
    const std::string title = ExactDistributionTitle(name, n, context.language);
    return EmitLines(context,
                     ExactDistributionTable(distribution, title, letter, context.decimalSeparator, context.language),
                     args.Option("output"));
}

} // namespace ls::cli
