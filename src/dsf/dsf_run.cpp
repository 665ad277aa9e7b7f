#include "dsf/dsf_run.h"

#include <vector>

#include "analysis/report_frame.h"

namespace quarn {

namespace {

// The stratum table of the DSF reports closes with one empty line, not two.
std::string DsfStratumTable(const Strata& strata, const StratumGroupFrequencies& frequencies) {
  std::string table = WriteStratumTable(strata, frequencies.Reference, frequencies.Focal);
  table.resize(table.size() - std::string_view(kCrLf).size());
  return table;
}

}  // namespace

std::optional<Message> RunDsfItems(std::string_view title, const DataSet& data, const AnalysisRequest& request,
                                   const Strata& strata, OutputSink& sink, const DsfItemBlock& block) {
  // The items are computed on several threads, each run of items with a
  // count table of its own; their blocks are then appended in item order,
  // as if each had been appended the moment it was done.
  const std::size_t item_count = request.SelectedItems.size();
  std::vector<std::string> blocks(item_count);
  StratumGroupFrequencies first_item_frequencies;
  std::optional<ItemRefusal> refused =
      ForEachCountedItem(data, request, strata, [&](std::size_t position, const CategoryCounts& counts) {
        blocks[position] = block(counts, request.SelectedItems[position]);
        if (position == 0) first_item_frequencies = GroupFrequencies(counts);
      });

  const std::size_t complete = refused ? refused->Position : item_count;
  for (std::size_t position = 0; position < complete; ++position) {
    if (position == 0) {
      sink.Append(WriteHeaderBlock(title, request, strata));
      if (request.PrintStrata) sink.Append(DsfStratumTable(strata, first_item_frequencies));
    }
    sink.Append(blocks[position]);
  }
  if (refused) {
    if (refused->Position > 0) {
      refused->Refusal.text += " The report above is incomplete: it ends before the block of " +
                               VariableName(request.SelectedItems[refused->Position]) + ".";
    }
    return refused->Refusal;
  }
  sink.Append(std::string(kCrLf) + kCrLf + kCrLf + kCrLf);
  return std::nullopt;
}

}  // namespace quarn
