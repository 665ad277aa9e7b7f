#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dif/category_counts.h"

namespace quarn {

// Adds score * count to a whole-number score sum and brings the sum back to
// a whole number (nearest, halves to even); exact for whole scores.
inline void AddScore(std::int64_t& sum, double score, std::int64_t count) {
  sum = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(sum) + score * static_cast<double>(count)));
}

// The group sizes and score sums of one stratum of a polytomous item, over
// the item's categories c with n_c members of both groups:
//   F = sum c * (reference members in c),  T = sum c * n_c,  Q = sum c^2 * n_c.
struct StratumScoreSums {
  std::int64_t n_r = 0;
  std::int64_t n_f = 0;
  std::int64_t F = 0;
  std::int64_t T = 0;
  std::int64_t Q = 0;
  std::int64_t N() const { return n_r + n_f; }
};

inline StratumScoreSums ScoreSumsOf(const CategoryCounts& counts, std::size_t slot) {
  StratumScoreSums s;
  const ItemCategories& categories = counts.Categories();
  for (std::size_t k = 0; k < categories.Count(); ++k) {
    const double c = static_cast<double>(categories.Score[k]);
    const std::int64_t reference = counts.At(REFERENCE_GROUP, slot, k);
    const std::int64_t n_c = reference + counts.At(FOCAL_GROUP, slot, k);
    s.n_r += reference;
    s.n_f += n_c - reference;
    AddScore(s.F, c, reference);
    AddScore(s.T, c, n_c);
    AddScore(s.Q, c * c, n_c);
  }
  return s;
}

}  // namespace quarn
