#pragma once

#include <optional>
#include <vector>

#include "numbers/result.h"

namespace quarn {

// The inputs of the DTF estimators for one item: its log odds ratio and the
// variance of that log odds ratio, each rounded as its analysis says and
// stored as a 32-bit float; empty where the odds ratio or its variance
// cannot be formed.
struct DtfItemInput {
  std::optional<float> ItemLor;
  std::optional<float> ItemLorVariance;
  bool IsValid() const { return ItemLor.has_value() && ItemLorVariance.has_value(); }
};

// A variance estimator of the DIF effects across the items (Camilli and
// Penfield 1997; for polytomous items Penfield and Algina 2006), with its
// standard error and z (each 3 decimals, or ".").
struct DtfEstimate {
  Result Value;
  Result Se;
  Result Z;
};

// Both estimators run over the valid items in list order. Their running sums
// are 32-bit floats except the sums of the weights and of the squared
// weights: each term is formed in double from the stored 32-bit values and
// only the running sum is rounded to a 32-bit float after each addition. The
// mean and the weighted mean are 32-bit floats. Z is the quotient of the
// printed value and the printed SE, "." unless that SE is above 0.

// Unweighted: with mean = sum L / n and SS = sum (L - mean)^2,
//   value = (SS - sum V) / n,  SE = sqrt((SS / n)^2 * 2 / n).
DtfEstimate DtfTauSquared(const std::vector<DtfItemInput>& items);

// Weighted by w = 1 / V: with mu = sum w L / sum w and SSw = sum w^2 (L - mu)^2,
//   value = (SSw - sum w) / sum w^2,  SE = sqrt((SSw / sum w^2)^2 * 2 / n);
// "." throughout when a valid item's stored variance is 0, since its weight
// cannot be formed.
DtfEstimate DtfWeightedTauSquared(const std::vector<DtfItemInput>& items);

}  // namespace quarn
