#include "core/statistics/distributions.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>

namespace ls {

namespace {
// Report texts must stay printable whatever the inputs: an argument outside a
// function's domain gives NaN or an infinity instead of an exception.
using Policy = boost::math::policies::policy<
    boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>>;
} // namespace

double FQuantile(double p, double d1, double d2)
{
    return boost::math::quantile(boost::math::fisher_f_distribution<double, Policy>(d1, d2), p);
}

double ChiSquareQuantile(double p, double df)
{
    return boost::math::quantile(boost::math::chi_squared_distribution<double, Policy>(df), p);
}

double NormalCdf(double z)
{
    return boost::math::cdf(boost::math::normal_distribution<double, Policy>(), z);
}

double NormalQuantile(double p)
{
    return boost::math::quantile(boost::math::normal_distribution<double, Policy>(), p);
}

double FUpperTail(double x, double d1, double d2)
{
    if (x <= 0.0) // the statistics can come out a hair below 0 from rounding
        return 1.0;
    return boost::math::cdf(boost::math::complement(boost::math::fisher_f_distribution<double, Policy>(d1, d2), x));
}

double ChiSquareUpperTail(double x, double df)
{
    if (x <= 0.0)
        return 1.0;
    return boost::math::cdf(boost::math::complement(boost::math::chi_squared_distribution<double, Policy>(df), x));
}

double NormalUpperTail(double z)
{
    return boost::math::cdf(boost::math::complement(boost::math::normal_distribution<double, Policy>(), z));
}

} // namespace ls
