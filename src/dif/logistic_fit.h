#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "analysis/logistic_options.h"
#include "dif/model_fit.h"

namespace quarn {

// The three nested models of logistic regression DIF (Swaminathan and
// Rogers 1990), with S the matching score and G the group (1 focal, 0
// reference): M1 y ~ S, M2 y ~ S + G, M3 y ~ S + G + S*G.
enum class NestedModel { Score, ScoreAndGroup, WithInteraction };
inline constexpr std::array<NestedModel, 3> kNestedModels{NestedModel::Score, NestedModel::ScoreAndGroup,
                                                          NestedModel::WithInteraction};

// The smaller and the larger model of a comparison: M1 and M2 (uniform),
// M2 and M3 (non-uniform), M1 and M3 (both).
std::pair<NestedModel, NestedModel> ComparedModels(LogisticComparison comparison);

// The model's terms beyond the intercept or thresholds at one score and
// group: (S), (S, G) or (S, G, S*G).
std::vector<double> TermsOf(NestedModel model, double score, double group);

// The cases of one matching score and group with their 0/1 responses: the
// models depend on the data only through these counts.
struct BinaryCell {
  double Score = 0.0;
  double Group = 0.0;
  double Successes = 0.0;  // responses 1
  double Trials = 0.0;     // responses 0 or 1
};

// The binary logistic regression logit P(y = 1) = b0 + terms' b by maximum
// likelihood over the cells, by iteratively reweighted least squares: for
// the logit link each Newton step is the weighted least-squares step
// X'WX d = X'(y - n mu) with W = n mu (1 - mu). Parameters: b0, then the
// coefficients of the terms in their order, as R's glm gives them; the
// log-likelihood is that of the single 0/1 responses. Every cell's Trials is
// at least 1, and some responses are 1 and some 0.
ModelFit FitLogistic(const std::vector<BinaryCell>& cells, NestedModel model);

}  // namespace quarn
