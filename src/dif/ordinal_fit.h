#pragma once

#include <cstddef>
#include <vector>

#include "dif/logistic_fit.h"
#include "dif/model_fit.h"

namespace quarn {

// The cases of one matching score and group with their counts in each used
// category of an ordered item, lowest first.
struct OrdinalCell {
  double Score = 0.0;
  double Group = 0.0;
  std::vector<double> Counts;
};

// The proportional-odds (cumulative logit) model
//   logit P(y <= k) = theta_k - terms' b,  k = 1 .. categories - 1,
// by Newton's method on its log-likelihood over the cells, with the
// parametrization of R's MASS::polr: parameters theta_1 < ... < theta_(K-1),
// then the coefficients of the terms, so that a positive coefficient moves
// responses to higher categories. Every category holds a response and there
// are at least three (two are the binary model of FitLogistic).
ModelFit FitProportionalOdds(const std::vector<OrdinalCell>& cells, std::size_t categories, NestedModel model);

}  // namespace quarn
