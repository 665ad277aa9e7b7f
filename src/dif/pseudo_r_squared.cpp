#include "dif/pseudo_r_squared.h"

#include <algorithm>
#include <cmath>

namespace quarn {

double LikelihoodRatio(const NestedLikelihoods& models) {
  return std::max(0.0, 2.0 * (models.Larger - models.Smaller));
}

double CoxSnellChange(const NestedLikelihoods& models) {
  const double u_a = 2.0 * (models.Null - models.Smaller) / models.Cases;
  return std::exp(u_a) * -std::expm1(-LikelihoodRatio(models) / models.Cases);
}

double NagelkerkeChange(const NestedLikelihoods& models) {
  return CoxSnellChange(models) / -std::expm1(2.0 * models.Null / models.Cases);
}

double McFaddenChange(const NestedLikelihoods& models) {
  return LikelihoodRatio(models) / (-2.0 * models.Null);
}

}  // namespace quarn
