#pragma once

namespace ls {

// Lower-tail distribution functions.
double FQuantile(double p, double d1, double d2);
double ChiSquareQuantile(double p, double df);
double NormalCdf(double z);
double NormalQuantile(double p);

} // namespace ls
