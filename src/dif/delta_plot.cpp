#include "dif/delta_plot.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <variant>

#include "data/parallel_chunks.h"
#include "data/stop_request.h"
#include "numbers/p_values.h"

namespace quarn {

namespace {

// The covariance matrix and means of the deltas of the items fitted.
struct DeltaMoments {
  double MeanReference = 0.0;
  double MeanFocal = 0.0;
  double VarianceReference = 0.0;
  double VarianceFocal = 0.0;
  double Covariance = 0.0;
};

// The axis of one fit, with the moments it was fitted on.
struct AxisFit {
  DeltaAxis Axis;
  DeltaMoments Moments;
};

bool HasDeltas(const DeltaPlotItem& item) { return item.DeltaReference && item.DeltaFocal; }

// The moments of the items with deltas that `takes_part` keeps, or the
// reason an axis cannot be fitted on them.
std::variant<AxisFit, std::string> FitAxis(const std::vector<DeltaPlotItem>& items,
                                           const std::vector<bool>& takes_part) {
  double count = 0.0;
  DeltaMoments m;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!takes_part[k]) continue;
    count += 1.0;
    m.MeanReference += *items[k].DeltaReference;
    m.MeanFocal += *items[k].DeltaFocal;
  }
  if (count < 2.0) return std::string("fewer than two items are answered in both groups");
  m.MeanReference /= count;
  m.MeanFocal /= count;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!takes_part[k]) continue;
    const double r = *items[k].DeltaReference - m.MeanReference;
    const double f = *items[k].DeltaFocal - m.MeanFocal;
    m.VarianceReference += r * r;
    m.VarianceFocal += f * f;
    m.Covariance += r * f;
  }
  m.VarianceReference /= count - 1.0;
  m.VarianceFocal /= count - 1.0;
  m.Covariance /= count - 1.0;
  // The slope divides by the covariance.
  if (m.Covariance == 0.0) return std::string("the deltas of the two groups have a covariance of 0");
  // The slopes of the two principal axes; the major axis has the larger.
  const double spread = m.VarianceFocal - m.VarianceReference;
  const double root = std::sqrt(spread * spread + 4.0 * m.Covariance * m.Covariance);
  const double b = std::max((spread - root) / (2.0 * m.Covariance), (spread + root) / (2.0 * m.Covariance));
  return AxisFit{{m.MeanFocal - b * m.MeanReference, b}, m};
}

double Distance(const DeltaAxis& axis, const DeltaPlotItem& item) {
  return (axis.B * *item.DeltaReference - *item.DeltaFocal + axis.A) / std::sqrt(axis.B * axis.B + 1.0);
}

// The normal approximation of the threshold: the quantile of 1 - alpha / 2
// of a normal with the variance of the distances to `axis` under `moments`,
// (B^2 var_R - 2 B cov + var_F) / (B^2 + 1).
double NormalThreshold(const DeltaAxis& axis, const DeltaMoments& moments, double alpha) {
  const double b = axis.B;
  const double variance =
      (b * b * moments.VarianceReference - 2.0 * b * moments.Covariance + moments.VarianceFocal) / (b * b + 1.0);
  return NormalQuantile(1.0 - alpha / 2.0) * std::sqrt(variance);
}

// The flags of the items with deltas: their distance to `axis` above the
// threshold in absolute value.
std::vector<bool> FlagsOf(const std::vector<DeltaPlotItem>& items, const DeltaAxis& axis, double threshold) {
  std::vector<bool> flagged(items.size(), false);
  for (std::size_t k = 0; k < items.size(); ++k) {
    flagged[k] = HasDeltas(items[k]) && std::fabs(Distance(axis, items[k])) > threshold;
  }
  return flagged;
}

std::string NoAxis(std::int32_t step, const std::string& reason) {
  return "The delta plot has no major axis" +
         (step > 0 ? " at purification step " + std::to_string(step) : std::string()) + ": " + reason + ".";
}

}  // namespace

double AngoffDelta(double proportion) {
  const double p = std::clamp(proportion, kDeltaLowestProportion, kDeltaHighestProportion);
  return 4.0 * NormalQuantile(1.0 - p) + 13.0;
}

std::optional<double> GroupAnswers::Proportion() const {
  if (Answered == 0) return std::nullopt;
  return static_cast<double>(Correct) / static_cast<double>(Answered);
}

std::int64_t DeltaPlotResults::FlaggedCount() const {
  return std::count_if(Items.begin(), Items.end(), [](const DeltaPlotItem& item) { return item.Flagged; });
}

DeltaPlotResults FitDeltaPlot(std::vector<DeltaPlotItem> items, const DeltaPlotOptions& options, double alpha) {
  DeltaPlotResults results;
  results.Options = options;
  results.Alpha = alpha;
  std::vector<bool> with_deltas(items.size(), false);
  for (std::size_t k = 0; k < items.size(); ++k) {
    DeltaPlotItem& item = items[k];
    const std::optional<double> p_reference = item.Reference.Proportion();
    const std::optional<double> p_focal = item.Focal.Proportion();
    item.DeltaReference = p_reference ? std::optional<double>(AngoffDelta(*p_reference)) : std::nullopt;
    item.DeltaFocal = p_focal ? std::optional<double>(AngoffDelta(*p_focal)) : std::nullopt;
    with_deltas[k] = HasDeltas(item);
  }
  results.Items = std::move(items);
  std::vector<DeltaPlotItem>& fitted = results.Items;

  std::variant<AxisFit, std::string> first = FitAxis(fitted, with_deltas);
  if (const std::string* reason = std::get_if<std::string>(&first)) {
    results.Unformed = NoAxis(0, *reason);
    return results;
  }
  const AxisFit& all_items = std::get<AxisFit>(first);
  const double first_threshold =
      options.FixedThreshold ? *options.FixedThreshold : NormalThreshold(all_items.Axis, all_items.Moments, alpha);
  DeltaAxis axis = all_items.Axis;
  double threshold = first_threshold;
  std::vector<bool> flagged = FlagsOf(fitted, axis, threshold);

  const bool any_flagged = std::find(flagged.begin(), flagged.end(), true) != flagged.end();
  if (options.Purification != DeltaPurification::None && any_flagged) {
    results.Converged = false;
    for (std::int32_t fit = 2; fit <= kDeltaPurificationFits; ++fit) {
      std::vector<bool> not_flagged(fitted.size(), false);
      for (std::size_t k = 0; k < fitted.size(); ++k) not_flagged[k] = with_deltas[k] && !flagged[k];
      std::variant<AxisFit, std::string> refit = FitAxis(fitted, not_flagged);
      if (const std::string* reason = std::get_if<std::string>(&refit)) {
        results.Unformed = NoAxis(fit - 1, *reason);
        return results;
      }
      const AxisFit& purified = std::get<AxisFit>(refit);
      axis = purified.Axis;
      if (!options.FixedThreshold) {
        switch (options.Purification) {
          case DeltaPurification::None:
          case DeltaPurification::Ipp1: threshold = first_threshold; break;
          case DeltaPurification::Ipp2: threshold = NormalThreshold(axis, all_items.Moments, alpha); break;
          case DeltaPurification::Ipp3: threshold = NormalThreshold(axis, purified.Moments, alpha); break;
        }
      }
      results.PurificationSteps = fit - 1;
      std::vector<bool> refitted_flags = FlagsOf(fitted, axis, threshold);
      const bool same = refitted_flags == flagged;
      flagged = std::move(refitted_flags);
      if (same) {
        results.Converged = true;
        break;
      }
    }
  }
  results.Axis = axis;
  results.Threshold = threshold;
  for (std::size_t k = 0; k < fitted.size(); ++k) {
    if (!with_deltas[k]) continue;
    fitted[k].Distance = Distance(axis, fitted[k]);
    fitted[k].Flagged = flagged[k];
  }
  return results;
}

DeltaPlotResults ComputeDeltaPlot(const DataSet& data, const AnalysisRequest& request) {
  const std::size_t item_count = request.SelectedItems.size();
  std::vector<DeltaPlotItem> items(item_count);
  std::vector<float> group_scratch;
  const std::span<const float> groups = data.Column(request.GroupVar, group_scratch);
  ForEachChunk(item_count, request.Threads, [&](std::size_t first, std::size_t last) {
    std::vector<float> scratch;
    for (std::size_t k = first; k < last; ++k) {
      StopIfRequested(request.Stop);
      DeltaPlotItem& item = items[k];
      item.Variable = request.SelectedItems[k];
      const std::span<const float> responses = data.Column(item.Variable, scratch);
      for (std::size_t i = 0; i < responses.size(); ++i) {
        const float x = responses[i];
        if (x != 0.0f && x != 1.0f) continue;
        const float g = groups[i];
        GroupAnswers* group = g == request.ReferenceValue ? &item.Reference
                              : g == request.FocalValue   ? &item.Focal
                                                          : nullptr;
        if (group == nullptr) continue;
        ++group->Answered;
        if (x == 1.0f) ++group->Correct;
      }
    }
  });
  return FitDeltaPlot(std::move(items), request.Dif.DeltaPlot, request.Dif.AlphaLevel());
}

}  // namespace quarn
