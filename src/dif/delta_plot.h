#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/delta_plot_options.h"
#include "data/data_set.h"

namespace quarn {

// The proportions of a delta are kept within these bounds, so that an item
// every member (or no member) of a group answered with 1 has a finite delta.
inline constexpr double kDeltaLowestProportion = 0.001;
inline constexpr double kDeltaHighestProportion = 0.999;
// The fits of the major axis a purification makes at most, the first one
// included (deltaPlotR's maxIter).
inline constexpr std::int32_t kDeltaPurificationFits = 10;

// Angoff's delta of a proportion of 1 responses: 4 z(1 - p) + 13, z the
// standard normal quantile, with p first kept within the bounds above.
double AngoffDelta(double proportion);

// The members of one group who answered an item with 0 or 1, and those of
// them who answered 1.
struct GroupAnswers {
  std::int64_t Answered = 0;
  std::int64_t Correct = 0;
  // None where no member answered.
  std::optional<double> Proportion() const;
};

// One item of the plot. An item that no member of a group answered has no
// delta and takes no part in the axis.
struct DeltaPlotItem {
  std::int32_t Variable = 0;
  GroupAnswers Reference;
  GroupAnswers Focal;
  std::optional<double> DeltaReference;
  std::optional<double> DeltaFocal;
  // The signed distance to the final major axis, and whether its absolute
  // value is above the final threshold.
  std::optional<double> Distance;
  bool Flagged = false;
};

// The major axis delta_F = A + B delta_R of the deltas.
struct DeltaAxis {
  double A = 0.0;
  double B = 0.0;
};

struct DeltaPlotResults {
  std::vector<DeltaPlotItem> Items;  // in the order of SelectedItems
  DeltaPlotOptions Options;
  double Alpha = kDefaultAlpha;
  // The final axis and threshold; none when the axis cannot be fitted, and
  // then Unformed says why in a sentence.
  std::optional<DeltaAxis> Axis;
  std::optional<double> Threshold;
  std::optional<std::string> Unformed;
  // The fits of the axis on the items not flagged after the first fit, and
  // whether the last of them flagged the same items as the one before.
  std::int32_t PurificationSteps = 0;
  bool Converged = true;

  std::int64_t FlaggedCount() const;
};

// The delta plot of items whose answers are counted: the deltas, the major
// axis of the two deltas (the larger root; covariances with n - 1), the
// signed distance (B delta_R - delta_F + A) / sqrt(B^2 + 1) of every item,
// the threshold (fixed, or the normal quantile of 1 - alpha / 2 times the
// standard deviation of the distances) and the purification asked for.
DeltaPlotResults FitDeltaPlot(std::vector<DeltaPlotItem> items, const DeltaPlotOptions& options, double alpha);

// Counts the answers of every selected item in each group (members of the
// group by its value of the grouping variable, whether or not they have a
// matching score, with a response of exactly 0 or 1 to the item) on up to
// request.Threads threads, and fits the plot with the request's options.
DeltaPlotResults ComputeDeltaPlot(const DataSet& data, const AnalysisRequest& request);

}  // namespace quarn
