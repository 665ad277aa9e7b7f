#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quarn {

// How a maximum-likelihood fit ended. Separated: the steps went on without
// converging while a fitted probability of an observed response came within
// kSeparatedProbability of 1, so the estimates do not exist (complete or
// quasi-complete separation); NotConverged: they went on without converging
// otherwise; Collinear: the model's terms are linearly dependent in the data
// (one group alone, one matching score alone), so no fit is started.
enum class FitOutcome { Converged, Separated, NotConverged, Collinear };

// A fit converges when no parameter moves by more than kStepTolerance times
// max(1, |parameter|) in a Newton step; Newton's method converges
// quadratically there, so the estimates are then far closer than 1e-9 to
// the maximum. At most kMaxFitSteps steps are taken.
inline constexpr std::int32_t kMaxFitSteps = 100;
inline constexpr double kStepTolerance = 1e-10;
inline constexpr double kSeparatedProbability = 1e-12;

// The estimates of one model: its parameters, their covariance (the inverse
// of the information at the estimates, row-major, only for a converged fit)
// and the log-likelihood there, unrounded.
struct ModelFit {
  FitOutcome Outcome = FitOutcome::Collinear;
  std::vector<double> Parameters;
  std::vector<double> Covariance;
  double LogLikelihood = 0.0;
  std::int32_t Steps = 0;

  bool Converged() const { return Outcome == FitOutcome::Converged; }
  double CovarianceOf(std::size_t i, std::size_t j) const { return Covariance[i * Parameters.size() + j]; }
};

// A log-likelihood at a parameter vector with its gradient and its
// information (the negative Hessian, row-major); not Valid where the
// parameters leave the model's domain (thresholds out of order) or the
// log-likelihood is not a finite number.
struct LikelihoodPoint {
  bool Valid = false;
  double LogLikelihood = 0.0;
  std::vector<double> Gradient;
  std::vector<double> Information;
};
using Likelihood = std::function<LikelihoodPoint(const std::vector<double>& parameters)>;
// Whether some observed response has a fitted probability within
// kSeparatedProbability of 1 at the parameters.
using SeparationTest = std::function<bool(const std::vector<double>& parameters)>;

// Newton's method from `start`: each step solves I d = g for the information
// I and the gradient g, halving d while the log-likelihood falls; a start
// that is not Valid ends the fit as NotConverged. The information at the start decides whether the terms are
// collinear: its smallest eigenvalue, scaled to a unit diagonal, below 1e-12.
ModelFit MaximizeLikelihood(const Likelihood& likelihood, std::vector<double> start, const SeparationTest& separated);

// The logistic function F(t) = 1 / (1 + exp(-t)) and log F(t), without
// overflow or cancellation for any t.
double Logistic(double t);
double LogLogistic(double t);

}  // namespace quarn
