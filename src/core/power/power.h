#pragma once

#include "core/text/language.h"
#include "core/parallel/progress.h"
#include "core/random/runtime_random.h"
#include "core/random/uniform.h"
#include "core/text/language.h"
#include "core/text/report_lines.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ls {

// How a study decides its tests. kReport, the default, decides each test as
// its report decides it: the classical F joins the study, Bennett's B at
// its chi-square critical value rejects, C and M read their exact tables up
// to n = 4, and otherwise C, M and Zimmerman's Z are decided by the
// randomization distribution of each trial's square (all its permutations
// up to n = 4, kPowerRandomizationDraws of them drawn at random above).
// kApproximation compares each rank test with its large-sample
// approximation and leaves the classical F out, as the study always did.
enum class PowerCritical : std::uint8_t { kApproximation, kReport };

// The permutations a trial's Monte Carlo randomization draws: enough that
// its decision at alpha = 0.05 agrees with the exact test's on all but the
// squares whose exact p-value lies within about 0.014 of alpha.
constexpr std::uint64_t kPowerRandomizationDraws = 999;

struct PowerSettings {
    int n = 3;
    int trials = 1000;
    double level = 0.95;
    int distribution = 0; // DataDistribution
    PowerCritical critical = PowerCritical::kReport;
    // Where the exact 4 x 4 tables of C and M are kept (UserCacheFolder);
    // empty: built in the process when a study needs them.
    std::string cacheFolder = {};
    // The language of the log (the figures and the test letters are the
    // same in both).
    Language language = Language::Spanish;
};

struct PowerRow {
    double dif;
    double pC;
    double pM;
    double pB;
    double pZ;
    double pF = 0.0; // the classical F test; kReport studies only
};

// A distribution a study draws its data from: the name the command line
// takes and the caption the study's log shows (UTF-8, Spanish; the log says
// it in the study's language).
struct PowerDistribution {
    DataDistribution code;
    const char* name;
    const char* caption;
};

inline constexpr PowerDistribution kPowerDistributions[] = {
    {kUniformData, "uniform", "Distribución Uniforme"},
    {kExponentialData, "exponential", "Distribución Exponencial"},
    {kTriangularData, "triangular", "Distribución Triangular [0,1]"},
    {kNormalData, "normal", "Distribución Normal (varianza 1/12)"},
};

// The entry of kPowerDistributions for `code`.
const PowerDistribution& PowerDistributionOf(int code);

// What a power study draws from: the uniform generator for its data and,
// for n >= 4, the integer generator for the null samples of C behind its
// critical value. A study moves both on past what it drew, so studies run
// one after another with the same pair continue one sequence; two studies
// with pairs of their own share nothing and may run at once.
struct PowerGenerators {
    UniformGenerator uniform;
    RuntimeRandomGenerator integer;
};

using PowerLogSink = std::function<void(const std::string& line)>;
using PowerRowSink = std::function<void(const PowerRow& row)>;

// Monte Carlo power of the C, M, Bennett and Zimmerman tests (and under
// kReport the classical F) over 21 differences. Each difference's row
// reaches rowSink before its log lines. The log is the same for any number
// of threads. Returns the study's notes, also the log's last lines (none
// under kApproximation): the columns that cannot reach their level or are
// conservative by construction, and why.
//
// Reports the share of trials done through `progress`, and stops between
// chunks of trials when it asks: it then throws Cancelled and leaves the
// generators where the study found them, so the next study draws what this
// one would have drawn.
ReportLines PowerStudy(const PowerSettings& settings, const std::string& distributionCaption,
                const PowerLogSink& logSink, const PowerRowSink& rowSink, char decimalSeparator,
                PowerGenerators& generators, int threads = 1, const Progress& progress = {});

} // namespace ls
