#pragma once

#include <optional>

#include "numbers/result.h"

namespace quarn {

// A chi-square of the report before its rounding, for the p-values and flag
// rules; none where the report prints ".".
std::optional<double> UnroundedStatistic(const Result& statistic);

// The upper-tail p-value of a chi-square with its degrees of freedom; none for none.
std::optional<double> ChiSquarePValue(std::optional<double> statistic, double degrees_of_freedom);

}  // namespace quarn
