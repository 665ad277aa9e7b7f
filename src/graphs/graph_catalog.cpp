#include "graphs/graph_catalog.h"

#include <new>
#include <stdexcept>

#include "catalog.h"
#include "dif/dichotomous_dif.h"
#include "dif/category_counts.h"
#include "dif/polytomous_dif.h"
#include "dsf/adjacent_dsf.h"
#include "dsf/cumulative_dsf.h"
#include "graphs/dif_plots.h"
#include "graphs/dsf_plots.h"
#include "graphs/group_curves.h"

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

template <typename DsfItem>
using DsfItemComputation = DsfItem (*)(const CategoryCounts& counts, std::int32_t item);

// The step rows of every selected item, counted and computed as the DSF
// report does, on several threads. A response outside 0..9 ends the graph
// with the message of the first item, in list order, that has one.
template <typename DsfItem, DsfItemComputation<DsfItem> Compute>
std::variant<std::vector<DsfItemSteps>, Message> DsfSteps(const DataSet& data, const AnalysisRequest& request,
                                                          const Strata& strata) {
  const std::size_t item_count = request.SelectedItems.size();
  std::vector<DsfItemSteps> items(item_count);
  const std::optional<ItemRefusal> refused =
      ForEachCountedItem(data, request, strata, [&](std::size_t position, const CategoryCounts& counts) {
        const std::int32_t item = request.SelectedItems[position];
        items[position] = {item, Compute(counts, item).Steps};
      });
  if (refused) return refused->Refusal;
  return items;
}

template <typename DsfItem, DsfItemComputation<DsfItem> Compute>
std::variant<PlotData, Message> DsfStepsGraph(std::string_view method, const DataSet& data,
                                              const AnalysisRequest& request, const Strata& strata) {
  std::variant<std::vector<DsfItemSteps>, Message> steps = DsfSteps<DsfItem, Compute>(data, request, strata);
  if (const Message* message = std::get_if<Message>(&steps)) return *message;
  return DsfStepsPlot(method, std::get<std::vector<DsfItemSteps>>(steps), request);
}

std::variant<PlotData, Message> CumulativeStepsGraph(const DataSet& data, const AnalysisRequest& request,
                                                     const Strata& strata) {
  return DsfStepsGraph<CumulativeDsfItem, ComputeCumulativeDsfItem>("Cumulative", data, request, strata);
}

std::variant<PlotData, Message> AdjacentStepsGraph(const DataSet& data, const AnalysisRequest& request,
                                                   const Strata& strata) {
  return DsfStepsGraph<AdjacentDsfItem, ComputeAdjacentDsfItem>("Adjacent categories", data, request, strata);
}

// The curves of the first checked item.
std::variant<PlotData, Message> DichotomousCurvesGraph(const DataSet& data, const AnalysisRequest& request,
                                                       const Strata& strata) {
  const std::int32_t item = request.SelectedItems.front();
  DichotomousCounts counts = EmptyDichotomousCounts(strata);
  CountDichotomousItem(data, item, strata, counts);
  return GroupCurvesPlot("Proportion correct", DichotomousGroupCurves(counts, item), request);
}

std::variant<PlotData, Message> PolytomousCurvesGraph(const DataSet& data, const AnalysisRequest& request,
                                                      const Strata& strata) {
  CategoryCounts counts(strata);
  if (std::optional<Message> refusal = CountItemResponses(data, request, 0, strata, counts)) return *refusal;
  return GroupCurvesPlot("Mean item score", PolytomousGroupCurves(counts, request.SelectedItems.front()), request);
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
      {"mnuGraphDichotomousLogOddsRatios", "dif-dichotomous", "log-odds-ratios",
       DichotomousGraph<DichotomousLogOddsRatioPlot>},
      {"mnuGraphPolytomousLogOddsRatios", "dif-polytomous", "log-odds-ratios",
       PolytomousGraph<PolytomousLogOddsRatioPlot>},
      {"mnuGraphDichotomousDifferences", "dif-dichotomous", "conditional-differences",
       DichotomousGraph<DichotomousConditionalDifferencesPlot>},
      {"mnuGraphPolytomousDifferences", "dif-polytomous", "conditional-differences",
       PolytomousGraph<PolytomousConditionalDifferencesPlot>},
      {"mnuGraphDichotomousGroupCurves", "dif-dichotomous", "group-curves", DichotomousCurvesGraph},
      {"mnuGraphPolytomousGroupCurves", "dif-polytomous", "group-curves", PolytomousCurvesGraph},
      {"mnuGraphDSFCumulative", "dsf-cumulative", "dsf-steps", CumulativeStepsGraph},
      {"mnuGraphDSFAdjacentCategories", "dsf-adjacent", "dsf-steps", AdjacentStepsGraph},
  };
  return entries;
}

const GraphEntry* FindGraph(std::string_view command_name) {
  for (const GraphEntry& entry : GraphCatalog()) {
    if (entry.command_name == command_name) return &entry;
  }
  return nullptr;
}

const GraphEntry* FindGraphFor(std::string_view analysis, std::string_view kind) {
  for (const GraphEntry& entry : GraphCatalog()) {
    if (entry.analysis == analysis && (kind.empty() || entry.kind == kind)) return &entry;
  }
  return nullptr;
}

std::vector<std::string_view> GraphKindsOf(std::string_view analysis) {
  std::vector<std::string_view> kinds;
  for (const GraphEntry& entry : GraphCatalog()) {
    if (entry.analysis == analysis) kinds.push_back(entry.kind);
  }
  return kinds;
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
