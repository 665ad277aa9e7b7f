#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/category_counts.h"

namespace quarn {

// The results of a DSF run: the items whose blocks the report holds, in list
// order (all selected items, or those before the first that could not be
// counted), and the group totals of each stratum over the first item's
// categories, which the stratum table shows.
template <typename Item>
struct DsfResults {
  std::vector<Item> Items;
  StratumGroupFrequencies StratumFrequencies;
};

// What a DSF run computed, and the message that stopped it part way.
template <typename Item>
struct DsfRun {
  DsfResults<Item> Results;
  std::optional<Message> Stopped;
};

// The message of an item whose responses could not be counted; after the
// first item it also says where the report breaks off.
Message DsfStopMessage(const ItemRefusal& refused, const AnalysisRequest& request);

// Counts and computes every selected item on several threads, each run of
// items with a count table of its own. A response outside the categories
// 0..9 stops the run: the items before the first such item, in list order,
// are kept.
template <typename Item>
DsfRun<Item> ComputeDsfItems(const DataSet& data, const AnalysisRequest& request, const Strata& strata,
                             Item (*compute)(const CategoryCounts& counts, std::int32_t item)) {
  DsfRun<Item> run;
  run.Results.Items.resize(request.SelectedItems.size());
  const std::optional<ItemRefusal> refused =
      ForEachCountedItem(data, request, strata, [&](std::size_t position, const CategoryCounts& counts) {
        run.Results.Items[position] = compute(counts, request.SelectedItems[position]);
        if (position == 0) run.Results.StratumFrequencies = GroupFrequencies(counts);
      });
  if (refused) {
    run.Results.Items.resize(refused->Position);
    run.Stopped = DsfStopMessage(*refused, request);
  }
  return run;
}

// The report of the items computed: before the first block the header block
// and the optional stratum table (closed by one empty line); after the last
// block of a complete run four line breaks. A run stopped at its first item
// writes nothing.
template <typename Item>
void WriteDsfReport(std::string_view title, const DsfResults<Item>& results, const AnalysisRequest& request,
                    const StrataSummary& strata, OutputSink& sink, std::string (*block)(const Item& item)) {
  if (results.Items.empty()) return;
  sink.Append(WriteHeaderBlock(title, request, strata));
  if (request.PrintStrata) {
    sink.Append(WriteStratumTable(strata, results.StratumFrequencies.Reference,
                                  results.StratumFrequencies.Focal, StratumTableEnd::OneEmptyLine));
  }
  for (const Item& item : results.Items) sink.Append(block(item));
  if (results.Items.size() == request.SelectedItems.size()) {
    sink.Append(std::string(kCrLf) + kCrLf + kCrLf + kCrLf);
  }
}

}  // namespace quarn
