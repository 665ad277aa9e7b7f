#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dif/category_counts.h"
#include "dif/dichotomous_counts.h"

namespace quarn {

// The standardized mean difference of one polytomous item (Dorans and
// Schmitt), focal minus reference, with its hypergeometric standard error
// (Zwick and Thayer 1996), the item's standard deviation in both groups
// together and the ETS class; every value unrounded, none when it cannot be
// formed.
struct PolytomousEffectSize {
  std::optional<double> Smd;
  std::optional<double> SmdSe;
  std::optional<double> SmdZ;
  std::optional<double> ItemSd;
  std::optional<double> SmdOverSd;
  std::optional<double> MantelP;  // of the unrounded Mantel chi-square, 1 df
  std::string EtsClass;           // "AA", "BB+", "BB-", "CC+", "CC-", or "."
};

// Over the strata holding members of both groups, with the focal weights
// w_k = n_Fk / sum n_F:
//   SMD = sum w_k (m_Fk - m_Rk),
//   Var = sum w_k^2 (1/n_Fk + 1/n_Rk)^2 V_k, V_k = n_R n_F (N Q - T^2) / (N^2 (N - 1)),
// z = SMD / SE; the item SD is the sample SD (n - 1) of every counted
// response of both groups.
PolytomousEffectSize ComputePolytomousEffectSize(const CategoryCounts& counts);

// The class from the printed Mantel p (4 decimals) and the printed SMD/SD
// (4 decimals): AA when p > .05 or |SMD/SD| <= .17, BB up to .25, CC above;
// BB and CC signed "+" when SMD > 0 (the focal group scores higher) and "-"
// otherwise.
std::string EtsPolytomousClass(const std::optional<double>& mantel_p, const std::optional<double>& smd,
                               const std::optional<double>& smd_over_sd);

// STD P-DIF of one 0/1 item (Dorans and Kulick 1986): the focal-weighted
// difference in proportion correct, focal minus reference, over the strata
// holding both groups, and its standard error (Dorans and Holland 1993):
//   Var = P_F (1 - P_F) / n_F + sum w_k^2 P_Rk (1 - P_Rk) / n_Rk,
// P_F and n_F the focal proportion correct and size over those strata.
struct DichotomousEffectSize {
  std::optional<double> StdPDif;
  std::optional<double> StdPDifSe;
  std::optional<double> StdPDifZ;
};
DichotomousEffectSize ComputeDichotomousEffectSize(const DichotomousCounts& counts);

// The "effect sizes" blocks, one row per item in list order, each ended by
// three empty lines; `title_suffix` names a matching other than the sum of
// all items (", PURIFIED MATCHING SUM").
struct PolytomousEffectSizeRow {
  std::int32_t Variable = 0;
  PolytomousEffectSize Values;
};
struct DichotomousEffectSizeRow {
  std::int32_t Variable = 0;
  DichotomousEffectSize Values;
};
std::string WritePolytomousEffectSizes(const std::vector<PolytomousEffectSizeRow>& rows,
                                      const std::string& title_suffix = {});
std::string WriteDichotomousEffectSizes(const std::vector<DichotomousEffectSizeRow>& rows,
                                       const std::string& title_suffix = {});

}  // namespace quarn
