#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "dif/purification.h"

namespace quarn {

// What the report of a regression analysis is made of beyond the frame: the
// title of its header block; its first table (title, heading row, an item's
// row) with the legend after it; and the block after that (the second
// table with its legend and the items' notes) for a title suffix and the
// items with their statistics. StatisticName names the chosen test in the
// purification's blocks.
template <typename Statistics>
struct RegressionReportParts {
  std::string DifTitle;
  std::string TestsTitle;
  std::vector<Cell> TestsHeading;
  std::function<std::vector<Cell>(std::int32_t item, const Statistics& statistics)> TestsRow;
  std::string TestsLegend;
  std::function<std::string(const std::string& title_suffix, const std::vector<std::int32_t>& items,
                            const std::vector<const Statistics*>& statistics)>
      SecondBlock;
  std::string StatisticName;
};

// The header block, the stratum table when asked for (the frequencies of the
// last item's tables), the first table and its legend, the second block;
// then the blocks of the purification, where there is one, with both
// tables on the final matching sums where the matching changed.
template <typename Results, typename Statistics>
void WriteRegressionReport(const Results& results, const RegressionReportParts<Statistics>& parts,
                           const AnalysisRequest& request, const StrataSummary& strata, OutputSink& sink) {
  std::vector<std::int32_t> items;
  std::vector<const Statistics*> on_sum;
  ResultGrid tests{parts.TestsHeading};
  for (const auto& item : results.Items) {
    items.push_back(item.Variable);
    on_sum.push_back(&item.Statistics);
    tests.push_back(parts.TestsRow(item.Variable, item.Statistics));
  }
  sink.Append(WriteHeaderBlock(parts.DifTitle, request, strata));
  if (request.PrintStrata) {
    sink.Append(WriteStratumTable(strata, results.StratumFrequencies.Reference, results.StratumFrequencies.Focal));
  }
  const std::string legend = parts.TestsLegend + kCrLf + kCrLf;
  sink.Append(WriteStatisticsTable(parts.TestsTitle, tests) + legend);
  sink.Append(parts.SecondBlock("", items, on_sum));
  if (!results.Purification) return;

  const PurificationResults& purification = *results.Purification;
  MatchingReportLayout layout{parts.TestsTitle, parts.TestsHeading, {}, {}, parts.StatisticName, {}};
  if (!results.FinalStatistics.empty()) {
    std::vector<const Statistics*> final_statistics;
    for (std::size_t k = 0; k < items.size(); ++k) {
      final_statistics.push_back(&results.FinalStatistics[k]);
      layout.FinalRows.push_back(parts.TestsRow(items[k], results.FinalStatistics[k]));
    }
    layout.StatisticsEnding =
        legend + parts.SecondBlock(MatchingTitleSuffix(purification.Options), items, final_statistics);
  }
  WritePurificationReport(purification, layout, sink);
}

}  // namespace quarn
