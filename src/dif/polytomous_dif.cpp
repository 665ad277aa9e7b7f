#include "dif/polytomous_dif.h"

#include <cmath>
#include <string>

#include "dif/cox_beta.h"
#include "dif/liu_agresti.h"
#include "dif/mantel_chi_square.h"
#include "dif/polytomous_conditional_differences.h"
#include "dif/polytomous_purification.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kDifTitle = "DIF analysis: Nonparametric tests for polytomous items";

}  // namespace

std::vector<Cell> PolytomousHeadingRow() {
  return {std::string("Name"),  std::string("Mantel"),  std::string("L-A LOR"), std::string("LOR SE"),
          std::string("LOR Z"), std::string("COX'S B"), std::string("COX SE"),  std::string("COX Z")};
}

std::vector<Cell> PolytomousItemRow(std::int32_t item, const PolytomousItemStatistics& s) {
  return {VariableName(item), s.Mantel, s.LaLor, s.LorSe, s.LorZ, s.CoxB, s.CoxSe, s.CoxZ};
}

std::string PolytomousStatisticsEnding(const AnalysisRequest& request) {
  return "Reference Value = " + request.ReferenceText + ", Focal Value = " + request.FocalText + kCrLf + kCrLf +
         kCrLf + kCrLf;
}

PolytomousItemStatistics ComputePolytomousItemStatistics(const CategoryCounts& counts) {
  PolytomousItemStatistics statistics;
  statistics.Mantel = MantelChiSquare(counts);
  const CoxBetaResult cox = CoxBeta(counts);
  statistics.CoxB = cox.CoxB;
  statistics.CoxSe = cox.CoxSe;
  statistics.CoxZ = cox.CoxZ;
  const LiuAgrestiValues liu_agresti = LiuAgrestiEstimate(counts);
  if (liu_agresti.LogOddsRatio) statistics.LaLor = RoundedStatistic(*liu_agresti.LogOddsRatio, 3);
  if (liu_agresti.Variance) statistics.LorSe = RoundedStatistic(std::sqrt(*liu_agresti.Variance), 3);
  if (!statistics.LaLor.IsMissing() && !statistics.LorSe.IsMissing() && statistics.LorSe.Value() != 0.0) {
    statistics.LorZ = RoundedStatistic(statistics.LaLor.Value() / statistics.LorSe.Value(), 3);
  }
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    statistics.NReference += counts.GroupTotal(REFERENCE_GROUP, slot);
    statistics.NFocal += counts.GroupTotal(FOCAL_GROUP, slot);
  }
  return statistics;
}

const PolytomousItemStatistics& AnswerStatistics(const PolytomousDifResults& results, std::size_t position) {
  if (!results.FinalStatistics.empty()) return results.FinalStatistics.at(position);
  return results.Items.at(position).Statistics;
}

std::variant<PolytomousDifResults, Message> ComputePolytomousDif(const DataSet& data,
                                                                 const AnalysisRequest& request,
                                                                 const Strata& strata) {
  PolytomousDifResults results;
  results.Bounds = ComputeIntervalBounds(strata.MinStratum, strata.MaxStratum);
  const std::size_t item_count = request.SelectedItems.size();
  results.Items.resize(item_count);
  if (request.EffectSizes) results.EffectSizes.resize(item_count);
  // The stratum frequencies of the report are those of the last item.
  const std::optional<ItemRefusal> refused =
      ForEachCountedItem(data, request, strata, [&](std::size_t position, const CategoryCounts& counts) {
        results.Items[position] = {request.SelectedItems[position], ComputePolytomousItemStatistics(counts),
                                   PolytomousConditionalDifferences(counts, results.Bounds), GroupScoresOf(counts)};
        if (request.EffectSizes) {
          results.EffectSizes[position] = {request.SelectedItems[position], ComputePolytomousEffectSize(counts)};
        }
        if (position + 1 == item_count) results.StratumFrequencies = GroupFrequencies(counts);
      });
  if (refused) return refused->Refusal;
  if (request.Dif.Chosen()) {
    if (std::optional<Message> refused = PurifyPolytomousItems(data, request, strata, results)) return *refused;
  }
  return results;
}

void WritePolytomousDifReport(const PolytomousDifResults& results, const AnalysisRequest& request,
                              const StrataSummary& strata, OutputSink& sink) {
  sink.Append(WriteHeaderBlock(kDifTitle, request, strata));
  if (request.PrintStrata) {
    sink.Append(WriteStratumTable(strata, results.StratumFrequencies.Reference,
                                  results.StratumFrequencies.Focal));
  }
  ResultGrid grid{PolytomousHeadingRow()};
  std::vector<ConditionalDifferenceRow> difference_rows;
  for (const PolytomousDifItem& item : results.Items) {
    grid.push_back(PolytomousItemRow(item.Variable, item.Statistics));
    difference_rows.push_back({VariableName(item.Variable), item.ConditionalDifferences});
  }
  sink.Append(WriteStatisticsTable(kPolytomousStatisticsTitle, grid) + PolytomousStatisticsEnding(request));
  sink.Append(WriteConditionalDifferencesTable(results.Bounds, difference_rows));
  if (request.EffectSizes && !request.Dif.MatchingChanged()) {
    sink.Append(WritePolytomousEffectSizes(results.EffectSizes));
  }
  if (results.Purification) WritePolytomousPurificationReport(results, request, sink);
}

}  // namespace quarn
