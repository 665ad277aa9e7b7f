#include "dif/focal_lor_se.h"

#include <cmath>

#include "analysis/strata.h"
#include "dif/category_counts.h"
#include "dif/liu_agresti.h"

namespace quarn {

namespace {

constexpr std::size_t kReference = 0;

// Whether every counted response of the item, in every group, is 0 or 1.
bool OnlyZeroAndOne(const GroupCategoryCounts& counts) {
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    for (std::size_t group = 0; group < counts.GroupCount; ++group) {
      for (std::size_t c = 2; c < CATEGORY_SLOTS; ++c) {
        if (counts.At(slot, group, c) != 0) return false;
      }
    }
  }
  return true;
}

// The reference group and one focal group as the two groups of a
// polytomous item's table, over the categories 0..9.
CategoryCounts TwoGroupCounts(const GroupCategoryCounts& counts, std::size_t focal_group) {
  Strata strata;
  strata.MinStratum = 0;
  strata.MaxStratum = static_cast<std::int32_t>(counts.StratumCount()) - 1;
  CategoryCounts two_groups(strata);
  two_groups.Reset(CategoriesOf(0.0f, static_cast<float>(CATEGORY_SLOTS - 1)));
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    for (std::size_t c = 0; c < CATEGORY_SLOTS; ++c) {
      two_groups.Add(REFERENCE_GROUP, slot, c, counts.At(slot, kReference, c));
      two_groups.Add(FOCAL_GROUP, slot, c, counts.At(slot, focal_group, c));
    }
  }
  return two_groups;
}

}  // namespace

std::optional<double> RobinsBreslowGreenlandVariance(const std::vector<StratumMargins>& tables) {
  double r_sum = 0.0;
  double s_sum = 0.0;
  double pr = 0.0;
  double ps_qr = 0.0;
  double qs = 0.0;
  for (const StratumMargins& t : tables) {
    if (t.ReferenceTotal() == 0 || t.FocalTotal() == 0) continue;
    const double n = static_cast<double>(t.Total());
    const double p = static_cast<double>(t.A + t.D) / n;
    const double q = static_cast<double>(t.B + t.C) / n;
    const double r = static_cast<double>(t.A * t.D) / n;
    const double s = static_cast<double>(t.B * t.C) / n;
    r_sum += r;
    s_sum += s;
    pr += p * r;
    ps_qr += p * s + q * r;
    qs += q * s;
  }
  if (!(r_sum > 0.0 && s_sum > 0.0)) return std::nullopt;
  return pr / (2.0 * r_sum * r_sum) + ps_qr / (2.0 * r_sum * s_sum) + qs / (2.0 * s_sum * s_sum);
}

std::optional<double> FocalLogOddsRatioSe(const GroupCategoryCounts& counts, std::size_t focal_group) {
  std::optional<double> variance;
  if (OnlyZeroAndOne(counts)) {
    // A: reference members with 1, B: with 0; C and D those of the focal group.
    std::vector<StratumMargins> tables;
    for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
      tables.push_back({counts.At(slot, kReference, 1), counts.At(slot, kReference, 0),
                        counts.At(slot, focal_group, 1), counts.At(slot, focal_group, 0)});
    }
    variance = RobinsBreslowGreenlandVariance(tables);
  } else {
    variance = LiuAgrestiEstimate(TwoGroupCounts(counts, focal_group)).Variance;
  }
  if (!variance || !(*variance >= 0.0)) return std::nullopt;
  return std::sqrt(*variance);
}

}  // namespace quarn
