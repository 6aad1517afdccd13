#pragma once

namespace ls {

// Lower-tail distribution functions.
double FQuantile(double p, double d1, double d2);
double ChiSquareQuantile(double p, double df);
double NormalCdf(double z);
double NormalQuantile(double p);

// Upper-tail probabilities P(X >= x), computed as complements so that small
// p-values keep their digits. Below the support they are 1.
double FUpperTail(double x, double d1, double d2);
double ChiSquareUpperTail(double x, double df);
double NormalUpperTail(double z);

} // namespace ls
