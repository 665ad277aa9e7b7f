#include "dif/dichotomous_dif.h"

#include <vector>

#include "data/parallel_chunks.h"
#include "dif/breslow_day.h"
#include "dif/dichotomous_purification.h"
#include "dif/ets_classification.h"
#include "dif/mantel_haenszel.h"

namespace quarn {

namespace {

constexpr const char* kDifTitle = "DIF analysis: Nonparametric tests for dichotomous items";

}  // namespace

std::vector<Cell> DichotomousHeadingRow() {
  return {std::string("Name"),  std::string("MH CHI"), std::string("MH LOR"), std::string("LOR SE"),
          std::string("LOR Z"), std::string("BD"),     std::string("CDR"),    std::string("ETS")};
}

std::vector<Cell> DichotomousItemRow(std::int32_t item, const DichotomousItemStatistics& statistics) {
  return {VariableName(item), statistics.MhChi, statistics.MhLor, statistics.LorSe,
          statistics.LorZ,    statistics.Bd,    statistics.Cdr,   statistics.Ets};
}

DichotomousItemStatistics ComputeDichotomousItemStatistics(const DichotomousCounts& counts) {
  DichotomousItemStatistics statistics;
  statistics.MhChi = MhChiSquare(counts);
  const MhOddsRatio odds_ratio = MhLogOddsRatio(counts);
  statistics.MhLor = odds_ratio.MhLor;
  if (!odds_ratio.MhLor.IsMissing()) statistics.MhAlpha = Result::Float(odds_ratio.MhAlpha);
  statistics.LorSe = MhLorStandardError(counts, odds_ratio.MhAlpha).LorSe;
  statistics.LorZ = MhLorZ(statistics.MhLor, statistics.LorSe);
  statistics.Bd = BreslowDayTrend(counts, odds_ratio.MhAlpha);
  statistics.Cdr = CombinedDecisionRule(statistics.MhChi, statistics.Bd);
  statistics.Ets = EtsCategory(statistics.MhChi, statistics.MhLor, statistics.LorSe);
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const StratumMargins margins = MarginsOf(counts, slot);
    statistics.NReference += margins.ReferenceTotal();
    statistics.NFocal += margins.FocalTotal();
  }
  return statistics;
}

DichotomousItemStatistics UnformedDichotomousStatistics() {
  DichotomousItemStatistics statistics;
  statistics.Cdr = ".";
  statistics.Ets = ".";
  return statistics;
}

const DichotomousItemStatistics& AnswerStatistics(const DichotomousDifResults& results, std::size_t position) {
  if (!results.FinalStatistics.empty()) return results.FinalStatistics.at(position);
  return results.Items.at(position).Statistics;
}

std::array<Result, INTERVAL_COUNT> DichotomousConditionalDifferences(const DichotomousCounts& counts,
                                                                     const IntervalBounds& bounds) {
  IntervalSums sums;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    const int interval = bounds.IntervalOf(counts.StratumNumber(slot));
    if (interval < 1) continue;
    const std::size_t j = static_cast<std::size_t>(interval - 1);
    const StratumMargins s = MarginsOf(counts, slot);
    sums.RefScore[j] += s.A;
    sums.FocScore[j] += s.C;
    sums.RefTotal[j] += s.ReferenceTotal();
    sums.FocTotal[j] += s.FocalTotal();
  }
  return ConditionalDifferences(sums);
}

DichotomousDifResults ComputeDichotomousDif(const DataSet& data, const AnalysisRequest& request,
                                            const Strata& strata) {
  DichotomousDifResults results;
  results.Bounds = ComputeIntervalBounds(strata.MinStratum, strata.MaxStratum);
  const std::size_t item_count = request.SelectedItems.size();
  results.Items.resize(item_count);
  if (request.EffectSizes) results.EffectSizes.resize(item_count);
  // Each run of items has count tables of its own; the run that holds the
  // last item keeps its stratum frequencies for the report.
  ForEachChunk(item_count, request.Threads, [&](std::size_t first, std::size_t last) {
    DichotomousCounts counts = EmptyDichotomousCounts(strata);
    for (std::size_t k = first; k < last; ++k) {
      StopIfRequested(request.Stop);
      const std::int32_t item = request.SelectedItems[k];
      CountDichotomousItem(data, item, strata, counts);
      results.Items[k] = {item, ComputeDichotomousItemStatistics(counts),
                          DichotomousConditionalDifferences(counts, results.Bounds), GroupScoresOf(counts)};
      if (request.EffectSizes) results.EffectSizes[k] = {item, ComputeDichotomousEffectSize(counts)};
    }
    if (last == item_count) results.StratumFrequencies = GroupFrequencies(counts);
  });
  return results;
}

std::variant<DichotomousDifResults, Message> ComputeDichotomousDifWithPurification(const DataSet& data,
                                                                                   const AnalysisRequest& request,
                                                                                   const Strata& strata) {
  DichotomousDifResults results = ComputeDichotomousDif(data, request, strata);
  results.DeltaPlot = ComputeDeltaPlot(data, request);
  if (request.Dif.Chosen()) {
    if (std::optional<Message> refused = PurifyDichotomousItems(data, request, strata, results)) return *refused;
  }
  return results;
}

void WriteDichotomousDifReport(const DichotomousDifResults& results, const AnalysisRequest& request,
                               const StrataSummary& strata, OutputSink& sink) {
  ResultGrid grid{DichotomousHeadingRow()};
  std::vector<ConditionalDifferenceRow> difference_rows;
  for (const DichotomousItemResult& item : results.Items) {
    grid.push_back(DichotomousItemRow(item.Variable, item.Statistics));
    difference_rows.push_back({VariableName(item.Variable), item.Differences});
  }
  sink.Append(WriteHeaderBlock(kDifTitle, request, strata));
  if (request.PrintStrata) {
    sink.Append(WriteStratumTable(strata, results.StratumFrequencies.Reference, results.StratumFrequencies.Focal));
  }
  sink.Append(WriteStatisticsTable(kDichotomousStatisticsTitle, grid) + kCrLf + kCrLf);
  sink.Append(WriteConditionalDifferencesTable(results.Bounds, difference_rows));
  if (request.EffectSizes && !request.Dif.MatchingChanged()) {
    sink.Append(WriteDichotomousEffectSizes(results.EffectSizes));
  }
  if (results.Purification) WriteDichotomousPurificationReport(results, sink);
}

}  // namespace quarn
