#include "dif/dichotomous_dif.h"

#include <vector>

#include "analysis/parallel_chunks.h"
#include "dif/breslow_day.h"
#include "dif/ets_classification.h"
#include "dif/mantel_haenszel.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kDifTitle = "DIF analysis: Nonparametric tests for dichotomous items";
constexpr const char* kStatisticsTitle = "DIF STATISTICS: DICHOTOMOUS ITEMS";

std::vector<Cell> HeadingRow() {
  return {std::string("Name"),  std::string("MH CHI"), std::string("MH LOR"), std::string("LOR SE"),
          std::string("LOR Z"), std::string("BD"),     std::string("CDR"),    std::string("ETS")};
}

std::vector<Cell> ItemRow(std::int32_t item, const DichotomousItemStatistics& statistics) {
  return {VariableName(item), statistics.MhChi, statistics.MhLor, statistics.LorSe,
          statistics.LorZ,    statistics.Bd,    statistics.Cdr,   statistics.Ets};
}

}  // namespace

DichotomousItemStatistics ComputeDichotomousItemStatistics(const DichotomousCounts& counts) {
  DichotomousItemStatistics statistics;
  statistics.MhChi = MhChiSquare(counts);
  const MhOddsRatio odds_ratio = MhLogOddsRatio(counts);
  statistics.MhLor = odds_ratio.MhLor;
  statistics.LorSe = MhLorStandardError(counts, odds_ratio.MhAlpha).LorSe;
  statistics.LorZ = MhLorZ(statistics.MhLor, statistics.LorSe);
  statistics.Bd = BreslowDayTrend(counts, odds_ratio.MhAlpha);
  statistics.Cdr = CombinedDecisionRule(statistics.MhChi, statistics.Bd);
  statistics.Ets = EtsCategory(statistics.MhChi, statistics.MhLor, statistics.LorSe);
  return statistics;
}

std::array<Result, INTERVAL_COUNT> DichotomousConditionalDifferences(const DichotomousCounts& counts,
                                                                     const IntervalBounds& bounds) {
  std::array<std::int64_t, INTERVAL_COUNT> ref_correct{};
  std::array<std::int64_t, INTERVAL_COUNT> foc_correct{};
  std::array<std::int64_t, INTERVAL_COUNT> ref_total{};
  std::array<std::int64_t, INTERVAL_COUNT> foc_total{};
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const int interval = bounds.IntervalOf(counts.StratumNumber(slot));
    if (interval < 1) continue;
    const std::size_t j = static_cast<std::size_t>(interval - 1);
    const StratumMargins s = MarginsOf(counts, slot);
    ref_correct[j] += s.A;
    foc_correct[j] += s.C;
    ref_total[j] += s.ReferenceTotal();
    foc_total[j] += s.FocalTotal();
  }
  std::array<Result, INTERVAL_COUNT> differences;
  for (std::size_t j = 0; j < differences.size(); ++j) {
    if (foc_total[j] < 1 || ref_total[j] < 1) continue;
    const double ref_proportion =
        static_cast<double>(ref_correct[j]) / static_cast<double>(ref_total[j]);
    const double foc_proportion =
        static_cast<double>(foc_correct[j]) / static_cast<double>(foc_total[j]);
    differences[j] = RoundedStatistic(ref_proportion - foc_proportion, 2);
  }
  return differences;
}

DichotomousDifResults ComputeDichotomousDif(const DataSet& data, const AnalysisRequest& request,
                                            const Strata& strata) {
  DichotomousDifResults results;
  results.Bounds = ComputeIntervalBounds(strata.MinStratum, strata.MaxStratum);
  const std::size_t item_count = request.SelectedItems.size();
  results.Items.resize(item_count);
  // Each run of items has count tables of its own; the run that holds the
  // last item keeps its stratum frequencies for the report.
  ForEachChunk(item_count, request.Threads, [&](std::size_t first, std::size_t last) {
    DichotomousCounts counts = EmptyDichotomousCounts(strata);
    for (std::size_t k = first; k < last; ++k) {
      const std::int32_t item = request.SelectedItems[k];
      CountDichotomousItem(data, item, strata, counts);
      results.Items[k] = {item, ComputeDichotomousItemStatistics(counts),
                          DichotomousConditionalDifferences(counts, results.Bounds)};
    }
    if (last == item_count) results.Frequencies = GroupFrequencies(counts);
  });
  return results;
}

void WriteDichotomousDifReport(const DichotomousDifResults& results, const AnalysisRequest& request,
                               const Strata& strata, OutputSink& sink) {
  ResultGrid grid{HeadingRow()};
  std::vector<ConditionalDifferenceRow> difference_rows;
  for (const DichotomousItemResult& item : results.Items) {
    grid.push_back(ItemRow(item.Item, item.Statistics));
    difference_rows.push_back({VariableName(item.Item), item.Differences});
  }
  sink.Append(WriteHeaderBlock(kDifTitle, request, strata));
  if (request.PrintStrata) {
    sink.Append(WriteStratumTable(strata, results.Frequencies.Reference, results.Frequencies.Focal));
  }
  sink.Append(WriteStatisticsTable(kStatisticsTitle, grid) + kCrLf + kCrLf);
  sink.Append(WriteConditionalDifferencesTable(results.Bounds, difference_rows));
}

std::optional<Message> RunDichotomousDif(const DataSet& data, const AnalysisRequest& request,
                                         const Strata& strata, OutputSink& sink) {
  WriteDichotomousDifReport(ComputeDichotomousDif(data, request, strata), request, strata, sink);
  return std::nullopt;
}

}  // namespace quarn
