#include "dif/ordinal_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarn {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The logistic density f(t) = F(t) (1 - F(t)) and its derivative
// f'(t) = f(t) (1 - 2 F(t)); 0 at either infinity.
double Density(double t) {
  return std::isinf(t) ? 0.0 : Logistic(t) * Logistic(-t);
}
double DensitySlope(double t) {
  return std::isinf(t) ? 0.0 : Density(t) * (Logistic(-t) - Logistic(t));
}

// log P for P = F(a) - F(b), a > b, as log F(a) + log F(-b) + log(1 - e^(b - a)):
// no cancellation where both ends lie far in the same tail.
double LogCategoryProbability(double a, double b) {
  const double upper = std::isinf(a) ? 0.0 : LogLogistic(a);
  const double lower = std::isinf(b) ? 0.0 : LogLogistic(-b);
  const double width = std::isinf(a) || std::isinf(b) ? 0.0 : std::log(-std::expm1(b - a));
  return upper + lower + width;
}

// 1 - P = F(b) + F(-a): the probability of every other category.
double OtherCategories(double a, double b) {
  return (std::isinf(b) ? 0.0 : Logistic(b)) + (std::isinf(a) ? 0.0 : Logistic(-a));
}

struct Layout {
  std::size_t Thresholds;  // K - 1
  std::size_t Size;        // thresholds and terms
};

// The ends a = theta_k - eta and b = theta_(k-1) - eta of category k (from 0)
// of K, with theta_0 = -infinity and theta_K = +infinity.
struct CategoryEnds {
  double a;
  double b;
};
CategoryEnds EndsOf(const std::vector<double>& parameters, const Layout& layout, std::size_t k, double eta) {
  const double a = k < layout.Thresholds ? parameters[k] - eta : kInfinity;
  const double b = k > 0 ? parameters[k - 1] - eta : -kInfinity;
  return {a, b};
}

double LinearPredictor(const std::vector<double>& terms, const std::vector<double>& parameters, const Layout& layout) {
  double eta = 0.0;
  for (std::size_t j = 0; j < terms.size(); ++j) eta += terms[j] * parameters[layout.Thresholds + j];
  return eta;
}

bool ThresholdsInOrder(const std::vector<double>& parameters, const Layout& layout) {
  for (std::size_t k = 1; k < layout.Thresholds; ++k) {
    if (!(parameters[k] > parameters[k - 1])) return false;
  }
  return true;
}

}  // namespace

ModelFit FitProportionalOdds(const std::vector<OrdinalCell>& cells, std::size_t categories, NestedModel model) {
  std::vector<std::vector<double>> terms;
  for (const OrdinalCell& cell : cells) terms.push_back(TermsOf(model, cell.Score, cell.Group));
  const Layout layout{categories - 1, categories - 1 + TermsOf(model, 0.0, 0.0).size()};

  // For a response in category k, with l = log(F(a) - F(b)), P = F(a) - F(b):
  //   dl/da = f(a)/P,  dl/db = -f(b)/P,
  //   d2l/da2 = f'(a)/P - (dl/da)^2,  d2l/db2 = -f'(b)/P - (dl/db)^2,  d2l/da db = -(dl/da)(dl/db);
  // a depends on theta_k and b on theta_(k-1) with derivative 1, both on b
  // with derivative -terms. The information is minus the Hessian.
  const Likelihood likelihood = [&](const std::vector<double>& parameters) {
    const std::size_t size = layout.Size;
    LikelihoodPoint point{true, 0.0, std::vector<double>(size, 0.0), std::vector<double>(size * size, 0.0)};
    if (!ThresholdsInOrder(parameters, layout)) {
      point.Valid = false;
      return point;
    }
    std::vector<double> da(size);
    std::vector<double> db(size);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const std::vector<double>& x = terms[c];
      const double eta = LinearPredictor(x, parameters, layout);
      for (std::size_t k = 0; k < categories; ++k) {
        const double count = cells[c].Counts[k];
        if (count == 0.0) continue;
        const auto [a, b] = EndsOf(parameters, layout, k, eta);
        const double log_p = LogCategoryProbability(a, b);
        point.LogLikelihood += count * log_p;
        const double p = std::exp(log_p);
        const double g_a = Density(a) / p;
        const double g_b = -Density(b) / p;
        const double h_aa = DensitySlope(a) / p - g_a * g_a;
        const double h_bb = -DensitySlope(b) / p - g_b * g_b;
        const double h_ab = -g_a * g_b;
        std::fill(da.begin(), da.end(), 0.0);
        std::fill(db.begin(), db.end(), 0.0);
        if (k < layout.Thresholds) da[k] = 1.0;
        if (k > 0) db[k - 1] = 1.0;
        for (std::size_t j = 0; j < x.size(); ++j) {
          da[layout.Thresholds + j] = -x[j];
          db[layout.Thresholds + j] = -x[j];
        }
        for (std::size_t i = 0; i < size; ++i) {
          point.Gradient[i] += count * (g_a * da[i] + g_b * db[i]);
          for (std::size_t j = 0; j < size; ++j) {
            const double hessian = h_aa * da[i] * da[j] + h_bb * db[i] * db[j] + h_ab * (da[i] * db[j] + db[i] * da[j]);
            point.Information[i * size + j] -= count * hessian;
          }
        }
      }
    }
    point.Valid = std::isfinite(point.LogLikelihood);
    return point;
  };
  const SeparationTest separated = [&](const std::vector<double>& parameters) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const double eta = LinearPredictor(terms[c], parameters, layout);
      for (std::size_t k = 0; k < categories; ++k) {
        if (cells[c].Counts[k] == 0.0) continue;
        const auto [a, b] = EndsOf(parameters, layout, k, eta);
        if (OtherCategories(a, b) < kSeparatedProbability) return true;
      }
    }
    return false;
  };
  // The start: the thresholds of the cumulative proportions, every term 0.
  std::vector<double> totals(categories, 0.0);
  for (const OrdinalCell& cell : cells) {
    for (std::size_t k = 0; k < categories; ++k) totals[k] += cell.Counts[k];
  }
  double all = 0.0;
  for (const double total : totals) all += total;
  std::vector<double> start(layout.Size, 0.0);
  double below = 0.0;
  for (std::size_t k = 0; k < layout.Thresholds; ++k) {
    below += totals[k];
    start[k] = std::log(below / (all - below));
  }
  return MaximizeLikelihood(likelihood, std::move(start), separated);
}

}  // namespace quarn
