#include "graphs/graph_catalog.h"

#include <new>
#include <stdexcept>

#include "catalog.h"
#include "dif/dichotomous_dif.h"
#include "dif/polytomous_dif.h"
#include "graphs/dif_plots.h"

namespace quarn {

namespace {

template <PlotData (*Draw)(const DichotomousDifResults&, const AnalysisRequest&)>
std::variant<PlotData, Message> DichotomousGraph(const DataSet& data, const AnalysisRequest& request,
                                                 const Strata& strata) {
  return Draw(ComputeDichotomousDif(data, request, strata), request);
}

template <PlotData (*Draw)(const PolytomousDifResults&, const AnalysisRequest&)>
std::variant<PlotData, Message> PolytomousGraph(const DataSet& data, const AnalysisRequest& request,
                                                const Strata& strata) {
  std::variant<PolytomousDifResults, Message> computed = ComputePolytomousDif(data, request, strata);
  if (const Message* message = std::get_if<Message>(&computed)) return *message;
  return Draw(std::get<PolytomousDifResults>(computed), request);
}

std::variant<PlotData, Message> CheckAndCompute(const GraphEntry& graph, const DataSet& data,
                                                const AnalysisChoices& choices) {
  const CatalogEntry* analysis = FindAnalysis(graph.analysis);
  std::variant<AnalysisRequest, Message> checked = ValidateRequest(choices);
  if (const Message* message = std::get_if<Message>(&checked)) return *message;
  const AnalysisRequest& request = std::get<AnalysisRequest>(checked);
  std::variant<Strata, Message> assigned = AssignStrata(request, data, analysis->item_range);
  if (const Message* message = std::get_if<Message>(&assigned)) return *message;
  return graph.plot(data, request, std::get<Strata>(assigned));
}

}  // namespace

const std::vector<GraphEntry>& GraphCatalog() {
  static const std::vector<GraphEntry> entries{
      {"mnuGraphDichotomousLogOddsRatios", "dif-dichotomous", DichotomousGraph<DichotomousLogOddsRatioPlot>},
      {"mnuGraphPolytomousLogOddsRatios", "dif-polytomous", PolytomousGraph<PolytomousLogOddsRatioPlot>},
      {"mnuGraphDichotomousDifferences", "dif-dichotomous",
       DichotomousGraph<DichotomousConditionalDifferencesPlot>},
      {"mnuGraphPolytomousDifferences", "dif-polytomous", PolytomousGraph<PolytomousConditionalDifferencesPlot>},
  };
  return entries;
}

const GraphEntry* FindGraph(std::string_view command_name) {
  for (const GraphEntry& entry : GraphCatalog()) {
    if (entry.command_name == command_name) return &entry;
  }
  return nullptr;
}

std::variant<PlotData, Message> ComputeGraph(const GraphEntry& graph, const DataSet& data,
                                             const AnalysisChoices& choices) {
  // As a report run, a graph that cannot get the memory it needs stops with
  // a message instead of ending the program.
  try {
    return CheckAndCompute(graph, data, choices);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Message{kAnalysisErrorTitle, "There is not enough memory to run this analysis."};
}

}  // namespace quarn
