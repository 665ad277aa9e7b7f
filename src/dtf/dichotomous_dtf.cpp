#include "dtf/dichotomous_dtf.h"

#include <cmath>
#include <cstdint>

#include "analysis/report_frame.h"
#include "dif/mantel_haenszel.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr const char* kDtfTitle = "DTF analysis: Variance estimator for dichotomous items";
constexpr const char* kDtfTableTitle = "DTF STATISTICS: DICHOTOMOUS ITEMS";
constexpr std::size_t kDtfCellKeep = 14;
constexpr std::size_t kDtfCellWidth = 15;
constexpr std::size_t kDtfTableWidth = 60;

DtfEstimate MissingEstimate() { return DtfEstimate{}; }

double Square(double x) { return x * x; }

// z of an estimator from its two printed values; "." unless the printed
// standard error is above 0.
Result DtfZ(const Result& value, const Result& se) {
  if (value.IsMissing() || se.IsMissing() || !(se.Value() > 0.0)) return Result::Missing();
  return RoundedStatistic(value.Value() / se.Value(), 3);
}

std::string DtfLine(const std::string& first, const std::string& value, const std::string& se,
                    const std::string& z) {
  return FitCell(first, kDtfCellKeep, kDtfCellWidth, Alignment::Left) +
         FitCell(value, kDtfCellKeep, kDtfCellWidth, Alignment::Right) +
         FitCell(se, kDtfCellKeep, kDtfCellWidth, Alignment::Right) +
         FitCell(z, kDtfCellKeep, kDtfCellWidth, Alignment::Right) + kCrLf;
}

}  // namespace

DtfItemInput DichotomousDtfItemInput(const DichotomousCounts& counts) {
  DtfItemInput input;
  const MhOddsRatio odds_ratio = MhLogOddsRatio(counts);
  if (!odds_ratio.MhLor.IsMissing()) input.ItemLor = static_cast<float>(odds_ratio.MhLor.Value());
  const MhLorError error = MhLorStandardError(counts, odds_ratio.MhAlpha);
  if (error.MhLorVariance) {
    input.ItemLorVariance = static_cast<float>(RoundHalfEven(*error.MhLorVariance, 4));
  }
  return input;
}

DtfEstimate DtfTauSquared(const std::vector<DtfItemInput>& items) {
  float sum_lor = 0.0f;
  float sum_variance = 0.0f;
  std::int32_t n = 0;
  for (const DtfItemInput& item : items) {
    if (!item.IsValid()) continue;
    sum_lor += *item.ItemLor;
    sum_variance += *item.ItemLorVariance;
    ++n;
  }
  if (n <= 1) return MissingEstimate();
  const float mean = sum_lor / static_cast<float>(n);
  float squared_deviations = 0.0f;
  for (const DtfItemInput& item : items) {
    if (!item.IsValid()) continue;
    const float deviation = *item.ItemLor - mean;
    squared_deviations += deviation * deviation;
  }
  const double count = static_cast<double>(n);
  const double ss = static_cast<double>(squared_deviations);
  DtfEstimate estimate;
  estimate.Value = RoundedStatistic((ss - static_cast<double>(sum_variance)) / count, 3);
  estimate.Se = RoundedStatistic(std::sqrt(Square(ss / count) * (2.0 / count)), 3);
  estimate.Z = DtfZ(estimate.Value, estimate.Se);
  return estimate;
}

DtfEstimate DtfWeightedTauSquared(const std::vector<DtfItemInput>& items) {
  float sum_weighted_lor = 0.0f;
  double sum_weights = 0.0;
  double sum_squared_weights = 0.0;
  std::int32_t n = 0;
  for (const DtfItemInput& item : items) {
    if (!item.IsValid()) continue;
    if (*item.ItemLorVariance == 0.0f) return MissingEstimate();
    const double w = 1.0 / static_cast<double>(*item.ItemLorVariance);
    sum_weighted_lor += static_cast<float>(w * static_cast<double>(*item.ItemLor));
    sum_weights += w;
    sum_squared_weights += w * w;
    ++n;
  }
  if (n <= 1) return MissingEstimate();
  const float mu = static_cast<float>(static_cast<double>(sum_weighted_lor) / sum_weights);
  float weighted_squared_deviations = 0.0f;
  for (const DtfItemInput& item : items) {
    if (!item.IsValid()) continue;
    const double w = 1.0 / static_cast<double>(*item.ItemLorVariance);
    const double deviation = static_cast<double>(*item.ItemLor - mu);
    weighted_squared_deviations += static_cast<float>(w * w * deviation * deviation);
  }
  const double ssw = static_cast<double>(weighted_squared_deviations);
  const double count = static_cast<double>(n);
  DtfEstimate estimate;
  estimate.Value = RoundedStatistic((ssw - sum_weights) / sum_squared_weights, 3);
  estimate.Se =
      RoundedStatistic(std::sqrt(Square(ssw / sum_squared_weights) * (2.0 / count)), 3);
  estimate.Z = DtfZ(estimate.Value, estimate.Se);
  return estimate;
}

std::string WriteDtfTable(std::string_view title, const std::vector<DtfRow>& rows) {
  const std::string hyphens = std::string(kDtfTableWidth, '-') + kCrLf;
  std::string text = std::string(title) + kCrLf + hyphens + DtfLine("Statistic", "Value", "SE", "Z") +
                     hyphens;
  for (const DtfRow& row : rows) {
    text += DtfLine(row.statistic, FormatResult(row.estimate.Value), FormatResult(row.estimate.Se),
                    FormatResult(row.estimate.Z));
  }
  text += hyphens;
  text += std::string(kCrLf) + kCrLf + kCrLf;
  return text;
}

std::optional<Message> RunDichotomousDtf(const DataSet& data, const AnalysisRequest& request,
                                         const Strata& strata, OutputSink& sink) {
  DichotomousCounts counts = EmptyDichotomousCounts(strata);
  std::vector<DtfItemInput> items;
  items.reserve(request.SelectedItems.size());
  for (const std::int32_t item : request.SelectedItems) {
    CountDichotomousItem(data, item, strata, counts);
    items.push_back(DichotomousDtfItemInput(counts));
  }
  const std::vector<DtfRow> rows{{"Tau^2", DtfTauSquared(items)},
                                 {"Weighted Tau^2", DtfWeightedTauSquared(items)}};

  sink.Append(WriteHeaderBlock(kDtfTitle, request, strata));
  if (request.PrintStrata) {
    const StratumGroupFrequencies frequencies = GroupFrequencies(counts);
    sink.Append(WriteStratumTable(strata, frequencies.Reference, frequencies.Focal));
  }
  sink.Append(WriteDtfTable(kDtfTableTitle, rows));
  return std::nullopt;
}

}  // namespace quarn
