#include "dif/chi_square_p_values.h"

#include "numbers/p_values.h"

namespace quarn {

std::optional<double> UnroundedStatistic(const Result& statistic) {
  if (statistic.IsMissing()) return std::nullopt;
  return statistic.UnroundedValue();
}

std::optional<double> ChiSquarePValue(std::optional<double> statistic, double degrees_of_freedom) {
  if (!statistic) return std::nullopt;
  return ChiSquareUpperTail(*statistic, degrees_of_freedom);
}

}  // namespace quarn
