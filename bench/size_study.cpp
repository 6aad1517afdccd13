// How often each test rejects squares without any treatment effect: its
// size at a level, measured on independent uniform observations. Not a
// benchmark; run by hand for the size table of the statistics document:
//     latinsquare_size_study SQUARES FIRST_N LAST_N [ALPHA] [SEED]

#include "core/analysis/evidence.h"
#include "core/exact/exact_cache.h"
#include "core/square/sample.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SQUARES FIRST_N LAST_N [ALPHA] [SEED]\n", argv[0]);
        return 2;
    }
    const int squares = std::atoi(argv[1]);
    const int first = std::atoi(argv[2]);
    const int last = std::atoi(argv[3]);
    const double alpha = argc > 4 ? std::atof(argv[4]) : 0.05;
    const unsigned seed = argc > 5 ? static_cast<unsigned>(std::atoll(argv[5])) : 20270104u;
    const ls::TestKind tests[] = {ls::TestKind::Anova, ls::TestKind::Bennett, ls::TestKind::Zimmerman,
                                  ls::TestKind::C, ls::TestKind::M};
    // The exact 4 x 4 tables from the user's cache, built there once.
    const std::string cache = ls::UserCacheFolder();
    std::printf("n,squares,anova,bennett,zimmerman,c,m\n");
    for (int n = first; n <= last; ++n) {
        std::mt19937 engine(seed + static_cast<unsigned>(n));
        std::uniform_real_distribution<double> uniform(0.0, 1.0);
        int rejected[5] = {};
        for (int k = 0; k < squares; ++k) {
            ls::LatinSquareSample sample(n);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    sample.SetY(i, j, uniform(engine));
            for (int t = 0; t < 5; ++t)
                rejected[t] += ls::RunTest(tests[t], sample, ls::TreatmentLayout::Cyclic(n), alpha, '.', cache).reject;
        }
        std::printf("%d,%d", n, squares);
        for (const int r : rejected)
            std::printf(",%.4f", static_cast<double>(r) / squares);
        std::printf("\n");
        std::fflush(stdout);
    }
}
