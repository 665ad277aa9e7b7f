#pragma once

namespace quarn {

// The log-likelihoods of two nested models of one item and of its null model
// (intercept or thresholds alone) over its n cases.
struct NestedLikelihoods {
  double Null = 0.0;     // LL0
  double Smaller = 0.0;  // LL_a, the model with fewer terms
  double Larger = 0.0;   // LL_b
  double Cases = 0.0;    // n
};

// The likelihood-ratio chi-square 2 (LL_b - LL_a); a difference below 0,
// which only the rounding of two equal maxima can give, is 0.
double LikelihoodRatio(const NestedLikelihoods& models);

// The changes of the pseudo R^2 from the smaller to the larger model, with
// u_a = 2 (LL0 - LL_a) / n and the likelihood ratio LR = 2 (LL_b - LL_a):
//   Cox and Snell (1989), R^2 = 1 - exp(2 (LL0 - LL) / n):
//     change = exp(u_a) (1 - exp(-LR / n));
//   Nagelkerke (1991), R^2 = Cox-Snell R^2 / (1 - exp(2 LL0 / n)):
//     change = Cox-Snell change / (1 - exp(2 LL0 / n));
//   McFadden (1974), R^2 = 1 - LL / LL0:  change = LR / (-2 LL0).
// Written with expm1, so that neither a large null deviance (whose exp(-D0/2)
// underflows) nor a small change loses digits.
double CoxSnellChange(const NestedLikelihoods& models);
double NagelkerkeChange(const NestedLikelihoods& models);
double McFaddenChange(const NestedLikelihoods& models);

}  // namespace quarn
