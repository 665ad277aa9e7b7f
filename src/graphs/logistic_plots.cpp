/*
 * Turns the results of logistic and ordinal models into two kinds of chart data: the R^2 change of
 * each item, and fitted curves of one item for the two groups. The two change plots start from
 * R2ChangeFrame, which sets titles, rows and reference lines, and then add their own series. The
 * two curve plots hand CurvesFrame a function that evaluates their model, and it builds the whole
 * chart. In the change plots a point's slot is the item's index in the results, in the curve plots
 * it is the stratum's offset from the lowest one.
 */
#include "graphs/logistic_plots.h"

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "graphs/graph_names.h"

namespace quarn {

namespace {

// Builds everything of a change plot but its series. Row labels follow the order of `items`, so
// callers must number their points' slots in that same order. The boundary values stand in the
// legend names as literal text beside the constants, so a changed constant needs its name changed
// too.
PlotData R2ChangeFrame(std::string_view comparison, const std::vector<std::int32_t>& items,
                       const AnalysisRequest& request, const VariableDescriptions& variables) {
  PlotData plot;
  plot.Title = "R2 Change: Nagelkerke, " + std::string(comparison) + " (" + GraphGroupsText(request, variables) + ")";
  plot.CategoryAxisTitle = "Item";
  plot.ValueAxisTitle = "Change of Nagelkerke's R^2, " + std::string(comparison);
  plot.Categories = CategoryAxis::Vertical;
  for (const std::int32_t item : items) plot.CategoryLabels.push_back(GraphVariableName(item, variables));
  // Short names, so that the legend shows them whole beside the classes' series.
  // A class boundary has the dash of a B or a C boundary in every graph.
  plot.ReferenceLines = {{0.0, "No change", kNoDifferenceDash},
                         {kJodoinGierlB, "JG B at 0.035", kEtsBBoundaryDash},
                         {kJodoinGierlC, "JG C at 0.07", kEtsCBoundaryDash},
                         {kZumboThomasB, "ZT B at 0.13", kEtsBBoundaryDash},
                         {kZumboThomasC, "ZT C at 0.26", kEtsCBoundaryDash}};
  return plot;
}

// A missing change yields no point, yet the item keeps its labelled row, because the frame has
// already made a label for every item.
std::optional<PlotPoint> ChangePoint(std::size_t slot, const Result& change) {
  if (change.IsMissing()) return std::nullopt;
  return PlotPoint{static_cast<std::int32_t>(slot), change.Value(), std::nullopt, std::nullopt};
}

// A template because the logistic and the ordinal results are separate types; it needs only an
// Items range whose elements have a Variable. The order is kept, which makes an index into Items
// usable as a slot.
template <typename Results>
std::vector<std::int32_t> ItemsOf(const Results& results) {
  std::vector<std::int32_t> items;
  for (const auto& item : results.Items) items.push_back(item.Variable);
  return items;
}

// One line per group of a fitted value at each stratum the item's models
// saw, labelled with its reference/focal members as the group curves are.
PlotData CurvesFrame(std::string_view statistic, std::int32_t item, const StratumMembers& members,
                     const AnalysisRequest& request, const VariableDescriptions& variables,
                     const std::function<std::optional<double>(double score, double group)>& fitted) {
  PlotData plot;
  plot.Title = "Fitted Curves: " + std::string(statistic) + " of " + GraphVariableName(item, variables) + " (" +
               GraphGroupsText(request, variables) + ")";
  plot.CategoryAxisTitle = "Stratum of the matching score (reference/focal members)";
  plot.ValueAxisTitle = std::string(statistic) + " under y ~ S + G + S*G";
  plot.Categories = CategoryAxis::Horizontal;
  const std::string group = GraphVariableName(request.GroupVar, variables);
  const std::string reference =
      GraphGroupValue(request.ReferenceText, request.ReferenceValue, request.GroupVar, variables);
  const std::string focal = GraphGroupValue(request.FocalText, request.FocalValue, request.GroupVar, variables);
  PlotSeries reference_line{"Reference (" + group + " = " + reference + ")", SeriesStyle::JoinedLine, {}, std::nullopt};
  PlotSeries focal_line{"Focal (" + group + " = " + focal + ")", SeriesStyle::JoinedLine, {}, std::nullopt};
  // The three values of a step come from one index: with Lowest 3, k = 4 is slot 4 and stratum 7.
  // Focal is read by the length of Reference, so the two must be equally long.
  for (std::size_t k = 0; k < members.Reference.size(); ++k) {
    const std::int32_t slot = static_cast<std::int32_t>(k);
    const std::int32_t stratum = members.Lowest + slot;
    plot.CategoryLabels.push_back(std::to_string(stratum) + " (" + std::to_string(members.Reference[k]) + "/" +
                                  std::to_string(members.Focal[k]) + ")");
    const double score = static_cast<double>(stratum);
    // The group argument is the model's G: 0 for the reference group, 1 for the focal group. Each
    // line is tested by itself, so a stratum where `fitted` gives nothing for a group leaves a gap
    // in that group's line only, while its label stays.
    if (const std::optional<double> value = fitted(score, 0.0)) {
      reference_line.Points.push_back({slot, *value, std::nullopt, std::nullopt});
    }
    if (const std::optional<double> value = fitted(score, 1.0)) {
      focal_line.Points.push_back({slot, *value, std::nullopt, std::nullopt});
    }
  }
  // Reference goes before focal, as in the group curves; neither has a mark, so the order decides
  // which colour of the chart each one takes.
  plot.Series.push_back(std::move(reference_line));
  plot.Series.push_back(std::move(focal_line));
  return plot;
}

}  // namespace

PlotData LogisticR2ChangePlot(const LogisticDifResults& results, const AnalysisRequest& request,
                              const VariableDescriptions& variables) {
  PlotData plot = R2ChangeFrame("both", ItemsOf(results), request, variables);
  const std::array<std::pair<std::string_view, SeriesMark>, 4> classes{
      {{"A", kEtsAMark}, {"B", kEtsBMark}, {"C", kEtsCMark}, {".", kNoClassMark}}};
  // Goes over all items once per class, so that each class becomes a series with its own mark and
  // legend entry. The class texts differ, so an item lands in at most one series, and its slot
  // stays its index among all items, not among those of its class.
  for (const auto& [jodoin_gierl, mark] : classes) {
    PlotSeries series{"Jodoin-Gierl " + std::string(jodoin_gierl), SeriesStyle::Markers, {}, mark};
    for (std::size_t slot = 0; slot < results.Items.size(); ++slot) {
      const LogisticItemStatistics& statistics = AnswerStatistics(results, slot);
      if (statistics.JodoinGierl != jodoin_gierl) continue;
      // The change is tested apart from the class: an item of class "." is still drawn if its
      // change is a number, and an item without a number is drawn nowhere.
      if (std::optional<PlotPoint> point = ChangePoint(slot, statistics.Of(LogisticComparison::Both).R2Change)) {
        series.Points.push_back(*point);
      }
    }
    // A, B and C are added even when empty, so the legend lists the same three classes for any set
    // of items; the "." series appears only when it holds a point.
    if (!series.Points.empty() || jodoin_gierl != ".") plot.Series.push_back(std::move(series));
  }
  return plot;
}

PlotData OrdinalR2ChangePlot(const OrdinalDifResults& results, const AnalysisRequest& request,
                             const VariableDescriptions& variables) {
  PlotData plot = R2ChangeFrame("1-3", ItemsOf(results), request, variables);
  // Without classes to tell apart, one series holds all items, and having no mark it takes the
  // chart's next colour.
  PlotSeries series{"Nagelkerke 1-3", SeriesStyle::Markers, {}, std::nullopt};
  for (std::size_t slot = 0; slot < results.Items.size(); ++slot) {
    const Result& change =
        AnswerStatistics(results, slot).Nagelkerke[static_cast<std::size_t>(LogisticComparison::Both)];
    // The slot advances for missing changes as well, so later points stay on their own rows.
    if (std::optional<PlotPoint> point = ChangePoint(slot, change)) series.Points.push_back(*point);
  }
  plot.Series.push_back(std::move(series));
  return plot;
}

PlotData LogisticCurvesPlot(const LogisticDifResults& results, std::size_t position, const AnalysisRequest& request,
                            const VariableDescriptions& variables) {
  const LogisticItemStatistics& statistics = AnswerStatistics(results, position);
  // The lambda captures `statistics` by reference, which is enough because CurvesFrame calls it
  // only while it runs and does not keep it in the returned plot.
  return CurvesFrame("Probability of 1", results.Items.at(position).Variable, statistics.Members, request, variables,
                     [&](double score, double group) { return FittedProbability(statistics, score, group); });
}

PlotData OrdinalCurvesPlot(const OrdinalDifResults& results, std::size_t position, const AnalysisRequest& request,
                           const VariableDescriptions& variables) {
  const OrdinalItemStatistics& statistics = AnswerStatistics(results, position);
  // Differs from the logistic curves in what is evaluated: a mean item score in place of a
  // probability, on the value axis as well as in the title.
  return CurvesFrame("Mean item score", results.Items.at(position).Variable, statistics.Members, request, variables,
                     [&](double score, double group) { return FittedMeanScore(statistics, score, group); });
}

}  // namespace quarn
