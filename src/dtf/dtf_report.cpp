#include "dtf/dtf_report.h"

#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr std::size_t kDtfCellKeep = 14;
constexpr std::size_t kDtfCellWidth = 15;
constexpr std::size_t kDtfTableWidth = 60;

std::string DtfLine(const std::vector<Cell>& cells) { return FittedRow(cells, kDtfCellKeep, kDtfCellWidth); }

}  // namespace

std::string WriteDtfTable(std::string_view title, const std::vector<DtfRow>& rows) {
  const std::string hyphens = std::string(kDtfTableWidth, '-') + kCrLf;
  std::string text = std::string(title) + kCrLf + hyphens + DtfLine({std::string("Statistic"), std::string("Value"), std::string("SE"), std::string("Z")}) +
                     hyphens;
  for (const DtfRow& row : rows) {
    text += DtfLine({row.Statistic, row.Estimate.Value, row.Estimate.Se, row.Estimate.Z});
  }
  text += hyphens;
  text += std::string(kCrLf) + kCrLf + kCrLf;
  return text;
}

void WriteDtfReport(std::string_view title, std::string_view table_title, const DtfResults& results,
                    const AnalysisRequest& request, const StrataSummary& strata, OutputSink& sink) {
  sink.Append(WriteHeaderBlock(title, request, strata));
  if (request.PrintStrata) {
    sink.Append(WriteStratumTable(strata, results.StratumFrequencies.Reference,
                                  results.StratumFrequencies.Focal));
  }
  sink.Append(WriteDtfTable(table_title, results.Rows));
}

}  // namespace quarn
