#include "dtf/dtf_estimators.h"

#include <cmath>
#include <cstdint>

#include "numbers/number_format.h"

namespace quarn {

namespace {

double Square(double x) { return x * x; }

// Adds a term formed in double to a 32-bit running sum, rounding the sum.
void AddToFloatSum(float& sum, double term) { sum = static_cast<float>(static_cast<double>(sum) + term); }

Result DtfZ(const Result& value, const Result& se) {
  if (value.IsMissing() || se.IsMissing() || !(se.Value() > 0.0)) return Result::Missing();
  return RoundedStatistic(value.Value() / se.Value(), 3);
}

}  // namespace

DtfEstimate DtfTauSquared(const std::vector<DtfItemInput>& items) {
  float sum_lor = 0.0f;
  float sum_variance = 0.0f;
  std::int32_t n = 0;
  for (const DtfItemInput& item : items) {
    if (!item.IsValid()) continue;
    AddToFloatSum(sum_lor, static_cast<double>(*item.ItemLor));
    AddToFloatSum(sum_variance, static_cast<double>(*item.ItemLorVariance));
    ++n;
  }
  if (n <= 1) return DtfEstimate{};
  const double count = static_cast<double>(n);
  const float mean = static_cast<float>(static_cast<double>(sum_lor) / count);
  float ss = 0.0f;
  for (const DtfItemInput& item : items) {
    if (!item.IsValid()) continue;
    AddToFloatSum(ss, Square(static_cast<double>(*item.ItemLor) - static_cast<double>(mean)));
  }
  const double ss_value = static_cast<double>(ss);
  DtfEstimate estimate;
  estimate.Value = RoundedStatistic((ss_value - static_cast<double>(sum_variance)) / count, 3);
  estimate.Se = RoundedStatistic(std::sqrt(Square(ss_value / count) * (2.0 / count)), 3);
  estimate.Z = DtfZ(estimate.Value, estimate.Se);
  return estimate;
}

DtfEstimate DtfWeightedTauSquared(const std::vector<DtfItemInput>& items) {
  float sum_weighted_lor = 0.0f;
  double sum_weights = 0.0;
  double sum_squared_weights = 0.0;
  std::int32_t n = 0;
  for (const DtfItemInput& item : items) {
    if (!item.IsValid()) continue;
    if (*item.ItemLorVariance == 0.0f) return DtfEstimate{};
    const double w = 1.0 / static_cast<double>(*item.ItemLorVariance);
    AddToFloatSum(sum_weighted_lor, w * static_cast<double>(*item.ItemLor));
    sum_weights += w;
    sum_squared_weights += w * w;
    ++n;
  }
  if (n <= 1) return DtfEstimate{};
  const float mu = static_cast<float>(static_cast<double>(sum_weighted_lor) / sum_weights);
  float ssw = 0.0f;
  for (const DtfItemInput& item : items) {
    if (!item.IsValid()) continue;
    const double w = 1.0 / static_cast<double>(*item.ItemLorVariance);
    AddToFloatSum(ssw, w * w * Square(static_cast<double>(*item.ItemLor) - static_cast<double>(mu)));
  }
  const double ssw_value = static_cast<double>(ssw);
  const double count = static_cast<double>(n);
  DtfEstimate estimate;
  estimate.Value = RoundedStatistic((ssw_value - sum_weights) / sum_squared_weights, 3);
  estimate.Se = RoundedStatistic(std::sqrt(Square(ssw_value / sum_squared_weights) * (2.0 / count)), 3);
  estimate.Z = DtfZ(estimate.Value, estimate.Se);
  return estimate;
}

}  // namespace quarn
