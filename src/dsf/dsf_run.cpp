#include "dsf/dsf_run.h"

#include "analysis/report_frame.h"

namespace quarn {

namespace {

// The stratum table of the DSF reports closes with one empty line, not two.
std::string DsfStratumTable(const Strata& strata, const CategoryCounts& first_item) {
  const StratumGroupFrequencies frequencies = GroupFrequencies(first_item);
  std::string table = WriteStratumTable(strata, frequencies.Reference, frequencies.Focal);
  table.resize(table.size() - std::string_view(kCrLf).size());
  return table;
}

}  // namespace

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
