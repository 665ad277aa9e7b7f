#include "numbers/p_values.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <limits>

namespace quarn {

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double ChiSquareUpperTail(double statistic, double degrees_of_freedom) {
  if (!std::isfinite(statistic) || statistic < 0.0 || !(degrees_of_freedom > 0.0)) return kNotANumber;
  const boost::math::chi_squared_distribution<double> chi_square(degrees_of_freedom);
  return boost::math::cdf(boost::math::complement(chi_square, statistic));
}

double ChiSquareQuantile(double probability, double degrees_of_freedom) {
  if (!(probability > 0.0 && probability < 1.0) || !(degrees_of_freedom > 0.0)) return kNotANumber;
  const boost::math::chi_squared_distribution<double> chi_square(degrees_of_freedom);
  return boost::math::quantile(chi_square, probability);
}

double NormalQuantile(double probability) {
  if (!(probability > 0.0 && probability < 1.0)) return kNotANumber;
  return boost::math::quantile(boost::math::normal_distribution<double>(), probability);
}

double NormalTwoSidedP(double z) {
  if (!std::isfinite(z)) return kNotANumber;
  // erfc keeps its precision far out in the tail, where 1 - Phi(|z|) would
  // cancel to 0.
  return std::erfc(std::fabs(z) / std::sqrt(2.0));
}

}  // namespace quarn
