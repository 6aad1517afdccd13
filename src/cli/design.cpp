/*
 * Draws a field plan without responses and writes it as long CSV lines or as a workbook. Design
 * settles the size, the number of squares and the seed first, since the draw depends on all three.
 * The layouts then come from RandomWilliamsDesign or RandomLayouts, and both branches end in the
 * same kind of line list, so the output step need not know which one ran. A seed the user did not
 * give is printed, so that the plan can be drawn again with --seed.
 */
#include "cli/cli.h"
#include "workbook/workbook.h"

#include "core/design/design.h"
#include "core/design/williams.h"
#include "core/files/long_csv.h"
#include "core/square/size.h"

#include <charconv>

namespace ls::cli {

namespace {

// Enough for any replicated trial, few enough for one file.
constexpr int kMostDesignSquares = 100;

std::uint64_t SeedOption(const std::string& text)
{
    // from_chars takes no sign or leading blank for an unsigned type and reports overflow through
    // ec. "12x" parses as 12 but stops at the x, so the test that end is the end of the text
    // refuses it.
    std::uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw UsageError("--seed takes a whole number from 0 to 18446744073709551615, not " + Quote(text));
    return seed;
}

} // namespace

int Design(const Arguments& args, const Context& context)
{
    if (!args.Positional().empty())
        throw UsageError("design takes no file; name the plan with --output");
    // Asked for here because IntOption would otherwise fall back to the smallest square without a
    // word.
    if (!args.Option("size"))
        throw UsageError("design needs --size N (" + std::to_string(kSmallestSquare) + " to " +
                         std::to_string(kLargestSquare) + ")");
    const int n = args.IntOption("size", kSmallestSquare, kSmallestSquare, kLargestSquare);
    const bool williams = args.Flag("williams");
    // The size must be known by now: without --squares, a Williams plan takes its number of
    // squares from n, any other plan takes one.
    const int count = args.IntOption("squares", williams ? WilliamsSquareCount(n) : 1, 1, kMostDesignSquares);
    // A plan is a long CSV: it holds no more plots than the reader takes,
    // or analyse would refuse the plan design wrote.
    if (static_cast<long long>(count) * n * n > kMaxLongCsvPlots)
        throw UsageError("a plan holds at most " + std::to_string(kMaxLongCsvPlots) + " plots; " +
                         std::to_string(count) + " squares of " + std::to_string(n) + " x " + std::to_string(n) +
                         " have " + std::to_string(static_cast<long long>(count) * n * n));
    std::uint64_t seed = 0;
    if (const auto text = args.Option("seed")) {
        seed = SeedOption(*text);
    } else {
        // Said before the plan, so it is known even if writing the plan fails.
        seed = SeedFromSystem();
        Complain(context, "seed " + std::to_string(seed));
    }
    std::vector<FieldSquare> squares;
    std::vector<std::string> plan;
    if (williams) {
        // A cross-over plan: periods in order, subjects and labels drawn.
        DesignGenerator generator(seed);
        std::vector<TreatmentLayout> layouts;
        try {
            layouts = RandomWilliamsDesign(n, count, generator);
        } catch (const std::invalid_argument& refused) {
            // The generator's own refusal becomes a usage error, so it is shown with the usage
            // text and exit 2.
            throw UsageError(refused.what());
        }
        for (TreatmentLayout& layout : layouts)
            squares.push_back({LatinSquareSample(n), std::move(layout), {}});
        plan = LongCsvLines(squares, {}, NumberLabels(n), false,
                            {PeriodNames(n, context.language), SubjectNames(n, context.language)}, context.language);
    } else {
        for (TreatmentLayout& layout : RandomLayouts(n, count, seed))
            squares.push_back({LatinSquareSample(n), std::move(layout), {}});
        // A single square goes through the overload for one layout; several need the one that
        // takes a list of squares.
        plan = count == 1 ? LongCsvLines(squares.front().layout, NumberLabels(n), nullptr, context.language)
                          : LongCsvLines(squares, {}, NumberLabels(n), false, {}, context.language);
    }
    // Only an .xlsx name, in any letter case, leads to a workbook. Any other name, or no --output
    // at all, is left to EmitLines.
    if (const auto output = args.Option("output"); output && HasExtension(*output, ".xlsx")) {
        KeepFile(context, *output, workbook::LongWorkbookBytes(plan, context.language));
        return kExitOk;
    }
    return EmitLines(context, plan, args.Option("output"));
}

} // namespace ls::cli
