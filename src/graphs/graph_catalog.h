#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "graphs/plot_data.h"

namespace quarn {

// The plot data of one graph from the data set, the checked request and the
// strata, computed through the results structure of its analysis.
using GraphPlot = std::variant<PlotData, Message> (*)(const DataSet& data, const AnalysisRequest& request,
                                                      const Strata& strata);

struct GraphEntry {
  std::string_view command_name;  // objectName of its command in the Graphs menu
  std::string_view analysis;      // batch name of the analysis whose dialog it opens
  GraphPlot plot;
};

// The graphs, in menu order.
const std::vector<GraphEntry>& GraphCatalog();
const GraphEntry* FindGraph(std::string_view command_name);

// What OK of a graph's dialog computes: the request check and the strata of
// its analysis, then the plot data; the message that stopped it, if any.
std::variant<PlotData, Message> ComputeGraph(const GraphEntry& graph, const DataSet& data,
                                             const AnalysisChoices& choices);

}  // namespace quarn
