/*
 * Finds the maximum of a log-likelihood given as a callback, by Newton steps with halving, and
 * evaluates the logistic function and its logarithm. The start is evaluated first and turned down
 * when it is invalid or its information is nearly singular; then the code alternates between
 * solving for a step and trying candidates until a kept step is small. The collinearity check, the
 * steps and the final covariance share one scaling to a unit diagonal, so the units of the terms
 * do not decide whether a matrix counts as singular. The callback must fill a gradient of
 * start.size() elements and a row-major information of that size squared.
 */
#include "dif/model_fit.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <optional>

namespace quarn {

namespace {

// Applies to the scaled matrix, whose eigenvalues for two terms are 1 - r and 1 + r with r the
// off-diagonal element: the terms count as collinear once |r| comes within about 1e-12 of 1.
constexpr double kCollinearEigenvalue = 1e-12;
// Counts the halvings after the full step, so up to 41 candidates are tried, the last at 2^-40,
// about 9e-13, of the Newton step.
constexpr std::int32_t kMaxHalvings = 40;
// A step is kept while the log-likelihood falls by no more than this share
// of its size: near the maximum the changes are below the rounding of a sum.
constexpr double kLikelihoodSlack = 1e-12;

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;

Matrix MatrixOf(const std::vector<double>& row_major, std::size_t size) {
  Matrix matrix(static_cast<Eigen::Index>(size), static_cast<Eigen::Index>(size));
  for (std::size_t i = 0; i < size; ++i) {
    for (std::size_t j = 0; j < size; ++j) {
      matrix(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = row_major[i * size + j];
    }
  }
  return matrix;
}

// The information scaled to a unit diagonal, D^-1/2 I D^-1/2, with the
// scale D^-1/2; none where a diagonal element is not positive.
struct ScaledInformation {
  Matrix Scaled;
  Vector Scale;
};
std::optional<ScaledInformation> Scaled(const Matrix& information) {
  const Vector diagonal = information.diagonal();
  // The negated comparison also turns down a NaN minimum; allFinite catches an infinity, which
  // would otherwise give a scale of 0. A diagonal of 4 and 0.25 gives the scales 0.5 and 2.
  if (!(diagonal.minCoeff() > 0.0) || !diagonal.allFinite()) return std::nullopt;
  const Vector scale = diagonal.cwiseSqrt().cwiseInverse();
  return ScaledInformation{scale.asDiagonal() * information * scale.asDiagonal(), scale};
}

// Errs towards collinear: a diagonal that cannot be scaled, a failed decomposition and a NaN
// eigenvalue all return true.
bool Collinear(const Matrix& information) {
  const std::optional<ScaledInformation> scaled = Scaled(information);
  if (!scaled) return true;
  const Eigen::SelfAdjointEigenSolver<Matrix> eigen(scaled->Scaled, Eigen::EigenvaluesOnly);
  return eigen.info() != Eigen::Success || !(eigen.eigenvalues().minCoeff() > kCollinearEigenvalue);
}

// I^-1 B for a positive definite I, solved on its scaled form; none where it
// is not positive definite in working precision.
std::optional<Matrix> SolveInformation(const Matrix& information, const Matrix& right) {
  const std::optional<ScaledInformation> scaled = Scaled(information);
  if (!scaled) return std::nullopt;
  const Eigen::LLT<Matrix> cholesky(scaled->Scaled);
  if (cholesky.info() != Eigen::Success) return std::nullopt;
  // With S the scale, I^-1 B = S (S I S)^-1 S B, so the right side is scaled before the solve and
  // the result after it. For I = 4 and B = 2, S is 0.5, the scaled system is 1 x = 1, and 0.5 * 1
  // gives 2 / 4.
  const Matrix solved = scaled->Scale.asDiagonal() * cholesky.solve(scaled->Scale.asDiagonal() * right);
  if (!solved.allFinite()) return std::nullopt;
  return solved;
}

bool StepIsSmall(const std::vector<double>& step, const std::vector<double>& parameters) {
  for (std::size_t j = 0; j < step.size(); ++j) {
    // Relative for large parameters and absolute for small ones: a parameter of 50 may move by
    // 5e-9, one of 0.2 by 1e-10.
    if (std::fabs(step[j]) > kStepTolerance * std::max(1.0, std::fabs(parameters[j]))) return false;
  }
  return true;
}

}  // namespace

double Logistic(double t) {
  // The branches keep the argument of exp at or below 0, so it cannot overflow. At t = -720 the
  // first form would give 1 / infinity = 0, while the second keeps about 2e-313.
  if (t >= 0.0) return 1.0 / (1.0 + std::exp(-t));
  const double e = std::exp(t);
  return e / (1.0 + e);
}

// Stays finite where the logarithm of Logistic(t) would not: t = -800 gives -(800 + log1p(0)) =
// -800, although Logistic(-800) underflows to 0.
double LogLogistic(double t) {
  // log F(t) = -log(1 + exp(-t)) = -softplus(-t)
  return -(std::max(-t, 0.0) + std::log1p(std::exp(-std::fabs(t))));
}

ModelFit MaximizeLikelihood(const Likelihood& likelihood, std::vector<double> start, const SeparationTest& separated) {
  // Read before start is moved from on the way into fit.Parameters.
  const std::size_t size = start.size();
  ModelFit fit;
  fit.Parameters = std::move(start);
  LikelihoodPoint point = likelihood(fit.Parameters);
  fit.LogLikelihood = point.LogLikelihood;
  if (!point.Valid) {
    fit.Outcome = FitOutcome::NotConverged;
    return fit;
  }
  if (Collinear(MatrixOf(point.Information, size))) {
    fit.Outcome = FitOutcome::Collinear;
    return fit;
  }
  bool converged = false;
  while (!converged && fit.Steps < kMaxFitSteps) {
    const Vector gradient = Eigen::Map<const Vector>(point.Gradient.data(), static_cast<Eigen::Index>(size));
    const std::optional<Matrix> solved = SolveInformation(MatrixOf(point.Information, size), gradient);
    if (!solved) break;
    std::vector<double> step(solved->data(), solved->data() + size);
    bool taken = false;
    for (std::int32_t halving = 0; halving <= kMaxHalvings && !taken; ++halving) {
      std::vector<double> candidate = fit.Parameters;
      for (std::size_t j = 0; j < size; ++j) candidate[j] += step[j];
      LikelihoodPoint next = likelihood(candidate);
      // At a log-likelihood of -1000 the slack is about 1e-9.
      const double slack = kLikelihoodSlack * (1.0 + std::fabs(point.LogLikelihood));
      if (next.Valid && next.LogLikelihood >= point.LogLikelihood - slack) {
        fit.Parameters = std::move(candidate);
        point = std::move(next);
        taken = true;
      } else {
        for (double& d : step) d /= 2.0;
      }
    }
    if (!taken) break;
    ++fit.Steps;
    // step holds what was really added, after any halvings, and the parameters already include it.
    converged = StepIsSmall(step, fit.Parameters);
  }
  fit.LogLikelihood = point.LogLikelihood;
  if (converged) {
    const std::optional<Matrix> covariance =
        SolveInformation(MatrixOf(point.Information, size),
                         Matrix::Identity(static_cast<Eigen::Index>(size), static_cast<Eigen::Index>(size)));
    if (covariance) {
      fit.Outcome = FitOutcome::Converged;
      fit.Covariance.resize(size * size);
      for (std::size_t i = 0; i < size; ++i) {
        for (std::size_t j = 0; j < size; ++j) {
          fit.Covariance[i * size + j] = (*covariance)(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j));
        }
      }
      return fit;
    }
  }
  // Reached when a solve fails, no halving is accepted, the step limit is hit or the covariance
  // cannot be formed; the parameters are the last ones kept.
  fit.Outcome = separated(fit.Parameters) ? FitOutcome::Separated : FitOutcome::NotConverged;
  return fit;
}

}  // namespace quarn
