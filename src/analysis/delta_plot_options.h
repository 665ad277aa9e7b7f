#pragma once

#include <optional>
#include <string_view>

namespace quarn {

// How the major axis of a delta plot is fitted again on the items it did not
// flag (Magis and Facon's iterative purification procedures): IPP1 keeps the
// first threshold; IPP2 takes the new slope into the normal threshold but
// keeps the covariance of all items; IPP3 takes both from the items not
// flagged. With a fixed threshold all three keep it.
enum class DeltaPurification { None, Ipp1, Ipp2, Ipp3 };

// The choices of Angoff's delta plot of a dichotomous DIF run. None given:
// the threshold of the normal approximation at the run's alpha, no
// purification, and the export of the run as it was without the plot.
struct DeltaPlotOptions {
  // A fixed threshold of the absolute distance to the major axis (Angoff's
  // 1.5); none: the normal approximation.
  std::optional<double> FixedThreshold;
  DeltaPurification Purification = DeltaPurification::None;
  // Whether the run asks for the delta plot by name, as quarn-batch's
  // --plot-kind delta-plot does, so that its export holds the plot's values.
  bool Asked = false;

  bool Given() const { return Asked || FixedThreshold.has_value() || Purification != DeltaPurification::None; }
};

// The names of the procedures as quarn-batch and the export write them:
// "none", "ipp1", "ipp2", "ipp3"; none for any other name.
std::string_view DeltaPurificationName(DeltaPurification purification);
std::optional<DeltaPurification> DeltaPurificationNamed(std::string_view name);

}  // namespace quarn
