/*
 * Fits a binary logistic regression to grouped 0/1 counts by handing MaximizeLikelihood a
 * likelihood function, a starting point and a check for separation. The order of a model's terms
 * fixes the order of the design rows, and with it the order of the parameters, the gradient and
 * the information matrix. The design is built once and both callbacks read it at each trial vector
 * of coefficients.
 */
#include "dif/logistic_fit.h"

#include <cmath>

namespace quarn {

std::vector<double> TermsOf(NestedModel model, double score, double group) {
  switch (model) {
    case NestedModel::Score: return {score};
    case NestedModel::ScoreAndGroup: return {score, group};
    case NestedModel::WithInteraction: return {score, group, score * group};
  }
  return {score};
}

std::pair<NestedModel, NestedModel> ComparedModels(LogisticComparison comparison) {
  switch (comparison) {
    case LogisticComparison::Uniform: return {NestedModel::Score, NestedModel::ScoreAndGroup};
    case LogisticComparison::NonUniform: return {NestedModel::ScoreAndGroup, NestedModel::WithInteraction};
    case LogisticComparison::Both: return {NestedModel::Score, NestedModel::WithInteraction};
  }
  return {NestedModel::Score, NestedModel::WithInteraction};
}

namespace {

// The intercept and the terms of one cell: a row of the design matrix X.
std::vector<double> DesignRow(NestedModel model, const BinaryCell& cell) {
  // The leading 1 makes b[0] the intercept, so the term at index t of TermsOf belongs to parameter
  // t + 1.
  std::vector<double> row{1.0};
  for (const double term : TermsOf(model, cell.Score, cell.Group)) row.push_back(term);
  return row;
}

double LinearPredictor(const std::vector<double>& x, const std::vector<double>& b) {
  double eta = 0.0;
  for (std::size_t j = 0; j < x.size(); ++j) eta += x[j] * b[j];
  return eta;
}

}  // namespace

ModelFit FitLogistic(const std::vector<BinaryCell>& cells, NestedModel model) {
  std::vector<std::vector<double>> design;
  double successes = 0.0;
  double trials = 0.0;
  for (const BinaryCell& cell : cells) {
    design.push_back(DesignRow(model, cell));
    successes += cell.Successes;
    trials += cell.Trials;
  }
  // Without cells there is no row to measure, and a size of 1 still leaves room for the intercept.
  const std::size_t size = design.empty() ? 1 : design.front().size();

  // Per cell: l = y eta - n log(1 + e^eta), dl/db = x (y - n mu),
  // -d2l/db2 = n mu (1 - mu) x x'.
  const Likelihood likelihood = [&](const std::vector<double>& b) {
    LikelihoodPoint point{true, 0.0, std::vector<double>(size, 0.0), std::vector<double>(size * size, 0.0)};
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const std::vector<double>& x = design[c];
      const double eta = LinearPredictor(x, b);
      const double mu = Logistic(eta);
      const double n = cells[c].Trials;
      const double y = cells[c].Successes;
      // y log mu + (n - y) log(1 - mu)
      point.LogLikelihood += y * LogLogistic(eta) + (n - y) * LogLogistic(-eta);
      // At eta = 0 with 7 ones in 10 trials, mu is 0.5, the residual 2 and the weight 2.5.
      const double residual = y - n * mu;
      const double weight = n * mu * (1.0 - mu);
      for (std::size_t i = 0; i < size; ++i) {
        point.Gradient[i] += x[i] * residual;
        for (std::size_t j = 0; j < size; ++j) point.Information[i * size + j] += weight * x[i] * x[j];
      }
    }
    // A log-likelihood that overflowed or became NaN marks the point as unusable.
    point.Valid = std::isfinite(point.LogLikelihood);
    return point;
  };
  const SeparationTest separated = [&](const std::vector<double>& b) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const double eta = LinearPredictor(design[c], b);
      // Logistic(-eta) is the probability of a 0; 1 - mu would lose its digits once mu rounds to
      // 1. One cell fitted as all but certain is enough to report separation.
      const bool ones_certain = cells[c].Successes > 0.0 && Logistic(-eta) < kSeparatedProbability;
      const bool zeros_certain = cells[c].Trials > cells[c].Successes && Logistic(eta) < kSeparatedProbability;
      if (ones_certain || zeros_certain) return true;
    }
    return false;
  };
  // The start: the intercept of the proportion of 1s, every term 0.
  std::vector<double> start(size, 0.0);
  // 30 ones in 40 trials start the intercept at ln(30 / 10) = 1.0986. The guard keeps out a
  // logarithm of 0 and a division by 0.
  if (trials > 0.0 && successes > 0.0 && successes < trials) start[0] = std::log(successes / (trials - successes));
  return MaximizeLikelihood(likelihood, std::move(start), separated);
}

}  // namespace quarn
