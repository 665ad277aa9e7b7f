#include "dif/effect_sizes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "analysis/report_frame.h"
#include "dif/mantel_chi_square.h"
#include "numbers/number_format.h"
#include "numbers/p_values.h"

namespace quarn {

namespace {

constexpr int kDecimals = 4;  // every printed effect size and p-value
// The class bounds .05 (p), .17 and .25 (|SMD/SD|) in units of the 4th decimal.
constexpr std::int64_t kClassAlpha = 500;
constexpr std::int64_t kSmallRatio = 1700;
constexpr std::int64_t kLargeRatio = 2500;

// A value as printed with kDecimals, in whole units of its last decimal, so
// that a printed 0.1700 is at most .17 whatever its binary approximation.
std::int64_t PrintedUnits(double value) {
  return std::llround(RoundHalfEven(value, kDecimals) * std::pow(10.0, kDecimals));
}

Cell Printed(const std::optional<double>& value) {
  if (!value) return Result::Missing();
  return RoundedStatistic(*value, kDecimals);
}

std::optional<double> Quotient(const std::optional<double>& numerator, const std::optional<double>& denominator) {
  if (!numerator || !denominator || !(*denominator > 0.0)) return std::nullopt;
  return *numerator / *denominator;
}

std::string EffectSizeTable(const std::string& title, const ResultGrid& grid) {
  return WriteStatisticsTable(title, grid) + kCrLf + kCrLf + kCrLf;
}

// The sample standard deviation (n - 1) of every response the table counts.
std::optional<double> ItemStandardDeviation(const CategoryCounts& counts) {
  const ItemCategories& categories = counts.Categories();
  std::vector<std::int64_t> per_category(categories.Count(), 0);
  std::int64_t n = 0;
  double score_sum = 0.0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    for (std::size_t k = 0; k < categories.Count(); ++k) {
      const std::int64_t n_c = counts.At(REFERENCE_GROUP, slot, k) + counts.At(FOCAL_GROUP, slot, k);
      per_category[k] += n_c;
      n += n_c;
      score_sum += static_cast<double>(categories.Score[k]) * static_cast<double>(n_c);
    }
  }
  if (n < 2) return std::nullopt;
  const double mean = score_sum / static_cast<double>(n);
  double squares = 0.0;
  for (std::size_t k = 0; k < categories.Count(); ++k) {
    const double deviation = static_cast<double>(categories.Score[k]) - mean;
    squares += static_cast<double>(per_category[k]) * deviation * deviation;
  }
  return std::sqrt(squares / static_cast<double>(n - 1));
}

}  // namespace

PolytomousEffectSize ComputePolytomousEffectSize(const CategoryCounts& counts) {
  std::int64_t focal_in_both = 0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumScoreSums s = ScoreSumsOf(counts, slot);
    if (s.n_r > 0 && s.n_f > 0) focal_in_both += s.n_f;
  }

  double smd = 0.0;
  double smd_variance = 0.0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumScoreSums s = ScoreSumsOf(counts, slot);
    if (s.n_r == 0 || s.n_f == 0) continue;
    const double n_r = static_cast<double>(s.n_r);
    const double n_f = static_cast<double>(s.n_f);
    const double w = n_f / static_cast<double>(focal_in_both);
    const double focal_mean = static_cast<double>(s.T - s.F) / n_f;
    const double reference_mean = static_cast<double>(s.F) / n_r;
    smd += w * (focal_mean - reference_mean);
    const double inverse_sizes = 1.0 / n_f + 1.0 / n_r;
    smd_variance += w * w * inverse_sizes * inverse_sizes * MantelStratumVariance(s);
  }

  PolytomousEffectSize effect;
  if (focal_in_both > 0) {
    effect.Smd = smd;
    if (smd_variance > 0.0) {
      effect.SmdSe = std::sqrt(smd_variance);
      effect.SmdZ = smd / *effect.SmdSe;
    }
  }
  const MantelSums mantel = SumMantel(counts);
  if (mantel.SumV > 0.0) {
    const double difference = mantel.SumF - mantel.SumE;
    effect.MantelP = ChiSquareUpperTail(difference * difference / mantel.SumV, 1.0);
  }
  effect.ItemSd = ItemStandardDeviation(counts);
  effect.SmdOverSd = Quotient(effect.Smd, effect.ItemSd);
  effect.EtsClass = EtsPolytomousClass(effect.MantelP, effect.Smd, effect.SmdOverSd);
  return effect;
}

std::string EtsPolytomousClass(const std::optional<double>& mantel_p, const std::optional<double>& smd,
                               const std::optional<double>& smd_over_sd) {
  if (!smd || !smd_over_sd) return ".";
  const std::int64_t ratio = std::llabs(PrintedUnits(*smd_over_sd));
  // Without a Mantel chi-square every stratum holds one response only, so
  // the SMD is 0 and the ratio decides alone.
  const bool not_significant = mantel_p && PrintedUnits(*mantel_p) > kClassAlpha;
  if (not_significant || ratio <= kSmallRatio) return "AA";
  const std::string sign = *smd > 0.0 ? "+" : "-";
  return (ratio <= kLargeRatio ? "BB" : "CC") + sign;
}

DichotomousEffectSize ComputeDichotomousEffectSize(const DichotomousCounts& counts) {
  std::int64_t focal_in_both = 0;
  std::int64_t focal_correct = 0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumMargins s = MarginsOf(counts, slot);
    if (s.ReferenceTotal() == 0 || s.FocalTotal() == 0) continue;
    focal_in_both += s.FocalTotal();
    focal_correct += s.C;
  }
  DichotomousEffectSize effect;
  if (focal_in_both == 0) return effect;

  const double n_focal = static_cast<double>(focal_in_both);
  double std_p_dif = 0.0;
  double reference_variance = 0.0;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumMargins s = MarginsOf(counts, slot);
    if (s.ReferenceTotal() == 0 || s.FocalTotal() == 0) continue;
    const double n_r = static_cast<double>(s.ReferenceTotal());
    const double w = static_cast<double>(s.FocalTotal()) / n_focal;
    const double p_f = static_cast<double>(s.C) / static_cast<double>(s.FocalTotal());
    const double p_r = static_cast<double>(s.A) / n_r;
    std_p_dif += w * (p_f - p_r);
    reference_variance += w * w * p_r * (1.0 - p_r) / n_r;
  }
  const double p_focal = static_cast<double>(focal_correct) / n_focal;
  const double variance = p_focal * (1.0 - p_focal) / n_focal + reference_variance;
  effect.StdPDif = std_p_dif;
  if (variance > 0.0) {
    effect.StdPDifSe = std::sqrt(variance);
    effect.StdPDifZ = std_p_dif / *effect.StdPDifSe;
  }
  return effect;
}

std::string WritePolytomousEffectSizes(const std::vector<PolytomousEffectSizeRow>& rows,
                                      const std::string& title_suffix) {
  ResultGrid grid{{std::string("Name"), std::string("SMD"), std::string("SMD SE"), std::string("SMD Z"),
                   std::string("ITEM SD"), std::string("SMD/SD"), std::string("MANTEL P"), std::string("ETS")}};
  for (const PolytomousEffectSizeRow& row : rows) {
    const PolytomousEffectSize& e = row.Values;
    grid.push_back({VariableName(row.Variable), Printed(e.Smd), Printed(e.SmdSe), Printed(e.SmdZ),
                    Printed(e.ItemSd), Printed(e.SmdOverSd), Printed(e.MantelP), e.EtsClass});
  }
  return EffectSizeTable("EFFECT SIZES: POLYTOMOUS ITEMS" + title_suffix, grid);
}

std::string WriteDichotomousEffectSizes(const std::vector<DichotomousEffectSizeRow>& rows,
                                       const std::string& title_suffix) {
  ResultGrid grid{{std::string("Name"), std::string("STD P-DIF"), std::string("STD SE"), std::string("STD Z")}};
  for (const DichotomousEffectSizeRow& row : rows) {
    const DichotomousEffectSize& e = row.Values;
    grid.push_back({VariableName(row.Variable), Printed(e.StdPDif), Printed(e.StdPDifSe), Printed(e.StdPDifZ)});
  }
  return EffectSizeTable("EFFECT SIZES: DICHOTOMOUS ITEMS" + title_suffix, grid);
}

}  // namespace quarn
