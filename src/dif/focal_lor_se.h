#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "dif/dichotomous_counts.h"
#include "dif/generalized_mh.h"

namespace quarn {

// The variance of the Mantel-Haenszel log odds ratio ln(sum A D / N over
// sum B C / N) of 2 x 2 tables (Robins, Breslow and Greenland 1986): with
// P = (A + D) / N, Q = (B + C) / N, R = A D / N, S = B C / N per table,
//   sum P R / (2 R+^2) + sum (P S + Q R) / (2 R+ S+) + sum Q S / (2 S+^2),
// over the tables holding both groups; none when R+ or S+ is 0.
std::optional<double> RobinsBreslowGreenlandVariance(const std::vector<StratumMargins>& tables);

// The standard error of FocalLogOddsRatio of focal group `focal_group`
// (1..K): for an item whose counted responses are all 0 or 1 from the
// variance of Robins, Breslow and Greenland, otherwise from the Liu-Agresti
// variance of the cumulative log odds ratio over the cut points 0..8 (as
// LiuAgrestiEstimate has it); none where the variance is not formed.
std::optional<double> FocalLogOddsRatioSe(const GroupCategoryCounts& counts, std::size_t focal_group);

}  // namespace quarn
