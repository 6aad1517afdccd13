#include "core/uniform.h"

#include "core/mersenne_twister.h"
#include "core/uniform_detail.h"

#include <cstdio>
#include <cstdlib>

namespace ls {

namespace {

detail::MersenneTwister69069 generator;
FatalErrorHandler fatalHandler = nullptr;

} // namespace

void SeedUniform(std::uint32_t seed)
{
    generator.Seed(seed);
}

double NextUniform()
{
    return detail::ScaleWord(generator.NextWord());
}

void SetFatalErrorHandler(FatalErrorHandler handler)
{
    fatalHandler = handler;
}

namespace detail {

NegativeLog10Table::NegativeLog10Table()
{
    for (int e = 0; e < 32; ++e)
        top[e] = std::log10(4294967295.0) - e * std::log10(2.0);
    constexpr int kPieces = 1 << kBits;
    for (int j = 0; j < kPieces; ++j) {
        chord[j].base = std::log10(1.0 + static_cast<double>(j) / kPieces);
        chord[j].slope = (std::log10(1.0 + static_cast<double>(j + 1) / kPieces) - chord[j].base) * kPieces;
    }
}

const NegativeLog10Table kNegativeLog10;

MersenneTwister69069& UniformGenerator()
{
    return generator;
}

void InvalidDistribution()
{
    const std::string message = "Error Fatal";
    const std::string caption = "Ortomalla";
    if (fatalHandler) {
        fatalHandler(message, caption);
    } else {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), message.c_str());
    }
    std::exit(1);
}

} // namespace detail

double SimulatedValue(int distribution, double shift)
{
    const double u = NextUniform();
    if (!detail::IsDataDistribution(distribution))
        detail::InvalidDistribution();
    return detail::TransformUniform(distribution, u, shift);
}

void SimulatedSample(int n, double dif, int distribution, LatinSquareSample& sample)
{
    if (sample.n != n || sample.values.Columns() < n || sample.values.Rows() < n) {
        sample.n = n;
        sample.values.Resize(n, n);
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            sample.SetY(i, j, SimulatedValue(distribution, TreatmentOf(i, j, n) * dif));
}

} // namespace ls
