#pragma once

namespace quarn {

// The probability that a chi-square variable with `degrees_of_freedom`
// reaches `statistic` or more: the p-value of a chi-square test. NaN when the
// statistic is not a finite number of at least 0 or the degrees of freedom
// are not positive.
double ChiSquareUpperTail(double statistic, double degrees_of_freedom);

// The value a chi-square variable with `degrees_of_freedom` stays below with
// `probability` (0 < probability < 1): qchisq(probability, df) in R.
double ChiSquareQuantile(double probability, double degrees_of_freedom);

// The value a standard normal variable stays below with `probability`
// (0 < probability < 1): qnorm(probability) in R; NaN for any other.
double NormalQuantile(double probability);

// The two-sided p-value of a standard normal z: the probability that |Z| is
// |z| or more. NaN for a z that is not a finite number.
double NormalTwoSidedP(double z);

}  // namespace quarn
