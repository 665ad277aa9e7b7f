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
  std::string_view kind;          // the --plot-kind of quarn-batch
  GraphPlot plot;
};

// The graphs, in menu order.
const std::vector<GraphEntry>& GraphCatalog();
const GraphEntry* FindGraph(std::string_view command_name);
// The graph of an analysis of the given kind, or with an empty kind the
// analysis's first graph; none when the analysis has no such graph.
const GraphEntry* FindGraphFor(std::string_view analysis, std::string_view kind);
// The kinds of graph an analysis has, in menu order.
std::vector<std::string_view> GraphKindsOf(std::string_view analysis);

// What OK of a graph's dialog computes: the request check and the strata of
// its analysis, then the plot data; the message that stopped it, if any.
std::variant<PlotData, Message> ComputeGraph(const GraphEntry& graph, const DataSet& data,
                                             const AnalysisChoices& choices);

}  // namespace quarn
