#include "dtf/dtf_report.h"

#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr std::size_t kDtfCellKeep = 14;
constexpr std::size_t kDtfCellWidth = 15;
constexpr std::size_t kDtfTableWidth = 60;

std::string DtfLine(const std::string& first, const std::string& value, const std::string& se,
                    const std::string& z) {
  return FitCell(first, kDtfCellKeep, kDtfCellWidth, Alignment::Left) +
         FitCell(value, kDtfCellKeep, kDtfCellWidth, Alignment::Right) +
         FitCell(se, kDtfCellKeep, kDtfCellWidth, Alignment::Right) +
         FitCell(z, kDtfCellKeep, kDtfCellWidth, Alignment::Right) + kCrLf;
}

}  // namespace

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

void WriteDtfReport(std::string_view title, std::string_view table_title, const DtfResults& results,
                    const AnalysisRequest& request, const Strata& strata, OutputSink& sink) {
  sink.Append(WriteHeaderBlock(title, request, strata));
  if (request.PrintStrata) {
    sink.Append(WriteStratumTable(strata, results.StratumFrequencies.Reference,
                                  results.StratumFrequencies.Focal));
  }
  sink.Append(WriteDtfTable(table_title, results.Rows));
}

}  // namespace quarn
