#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/category_counts.h"

namespace quarn {

// The block text of one item, computed from the item's filled count table.
using DsfItemBlock = std::function<std::string(const CategoryCounts& counts, std::int32_t item)>;

// The run shared by both DSF analyses: for each selected item, its count
// table and its block, appended as soon as the item is done; after the
// first item, and before its block, the header block and the optional
// stratum table of the first item's group totals; after the last block four
// line breaks. A response outside the categories 0..9 ends the run with its
// message; the blocks already appended stay, and the message says where the
// report breaks off.
std::optional<Message> RunDsfItems(std::string_view title, const DataSet& data, const AnalysisRequest& request,
                                   const Strata& strata, OutputSink& sink, const DsfItemBlock& block);

}  // namespace quarn
