#include "dsf/dsf_report.h"

#include "analysis/report_frame.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr std::size_t kFieldWidth = 10;
constexpr std::size_t kRuleWidth = 40;

std::string Rule() { return std::string(kRuleWidth, '-') + kCrLf; }

// A field of a step row: the text padded with blanks to 10 characters; a
// longer text is kept whole and followed by one blank so that the fields
// stay apart.
std::string RowField(const std::string& text) {
  if (text.size() > kFieldWidth) return text + ' ';
  return text + std::string(kFieldWidth - text.size(), ' ');
}

std::string StepRow(const DsfStepRow& row) {
  return RowField(FormatNumber(row.Step)) + RowField(FormatResult(row.Statistics.LogOddsRatio)) +
         RowField(FormatResult(row.Statistics.Se)) + RowField(FormatResult(row.Statistics.Z)) + kCrLf;
}

// The stratum table of the DSF reports closes with one empty line, not two.
std::string DsfStratumTable(const Strata& strata, const CategoryCounts& first_item) {
  const StratumGroupFrequencies frequencies = GroupFrequencies(first_item);
  std::string table = WriteStratumTable(strata, frequencies.Reference, frequencies.Focal);
  table.resize(table.size() - std::string_view(kCrLf).size());
  return table;
}

}  // namespace

std::string WriteDsfBlock(std::int32_t item, std::string_view lor_heading, const std::vector<DsfStepRow>& steps,
                          std::string_view item_level_line) {
  std::string block = "DSF for " + VariableName(item) + kCrLf;
  block += Rule();
  block += "Step      " + RowField(std::string(lor_heading)) + "SE        Z" + kCrLf;
  block += Rule();
  if (steps.empty()) block += kCrLf;
  for (const DsfStepRow& row : steps) block += StepRow(row);
  block += Rule();
  block += std::string(item_level_line) + kCrLf + kCrLf + kCrLf;
  return block;
}

std::optional<Message> RunDsfItems(std::string_view title, const DataSet& data, const AnalysisRequest& request,
                                   const Strata& strata, OutputSink& sink, const DsfItemBlock& block) {
  CategoryCounts counts(strata);
  for (std::size_t position = 0; position < request.SelectedItems.size(); ++position) {
    const std::int32_t item = request.SelectedItems[position];
    if (std::optional<Message> refused = CountItemResponses(data, request, position, strata, counts)) {
      if (position > 0) {
        refused->text += " The report above is incomplete: it ends before the block of " + VariableName(item) + ".";
      }
      return refused;
    }
    const std::string item_block = block(counts, item);
    if (position == 0) {
      sink.Append(WriteHeaderBlock(title, request, strata));
      if (request.PrintStrata) sink.Append(DsfStratumTable(strata, counts));
    }
    sink.Append(item_block);
  }
  sink.Append(std::string(kCrLf) + kCrLf + kCrLf + kCrLf);
  return std::nullopt;
}

}  // namespace quarn
