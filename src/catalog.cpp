#include "catalog.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "dif/gmh_purification.h"
#include "dif/gmh_request.h"
#include "dif/sibtest_report.h"
#include "dif/sibtest_request.h"
#include "dtf/dichotomous_dtf.h"
#include "dtf/polytomous_dtf.h"
#include "graphs/delta_plot_graph.h"
#include "graphs/dif_plots.h"
#include "analysis/request_notes.h"
#include "graphs/dsf_plots.h"
#include "graphs/dtf_plots.h"
#include "graphs/gmh_plots.h"
#include "dif/logistic_report.h"
#include "dif/ordinal_report.h"
#include "graphs/group_curves.h"
#include "graphs/sibtest_plots.h"
#include "graphs/graph_names.h"
#include "graphs/logistic_plots.h"

namespace quarn {

namespace {

// How each analysis's own functions meet the catalog's three kinds of
// computation: one that always completes, one that may be refused, and the
// DSF runs, which may stop part way with the items before the stop.
template <typename Results, Results (*Compute)(const DataSet&, const AnalysisRequest&, const Strata&)>
ComputedResults Completing(const DataSet& data, const AnalysisRequest& request, const Strata& strata) {
  return {AnalysisResults(Compute(data, request, strata)), std::nullopt, std::nullopt};
}

template <typename Results,
          std::variant<Results, Message> (*Compute)(const DataSet&, const AnalysisRequest&, const Strata&)>
ComputedResults Refusable(const DataSet& data, const AnalysisRequest& request, const Strata& strata) {
  std::variant<Results, Message> computed = Compute(data, request, strata);
  if (Message* refusal = std::get_if<Message>(&computed)) return {std::nullopt, std::move(*refusal), std::nullopt};
  return {AnalysisResults(std::move(std::get<Results>(computed))), std::nullopt, std::nullopt};
}

// The run of several focal groups counts every focal group's members in the
// run's summary, where AssignStrata counts those of the first focal value.
ComputedResults SeveralFocalGroups(const DataSet& data, const AnalysisRequest& request, const Strata& strata) {
  ComputedResults computed = Refusable<GmhResults, ComputeGmhDifWithPurification>(data, request, strata);
  if (computed.Results) computed.Summary = GmhGroupSummary(std::get<GmhResults>(*computed.Results), strata);
  return computed;
}

template <typename Item, DsfRun<Item> (*Compute)(const DataSet&, const AnalysisRequest&, const Strata&)>
ComputedResults Stoppable(const DataSet& data, const AnalysisRequest& request, const Strata& strata) {
  DsfRun<Item> run = Compute(data, request, strata);
  return {AnalysisResults(std::move(run.Results)), std::move(run.Stopped), std::nullopt};
}

template <typename Results,
          Results (*Compute)(const DataSet&, const std::vector<std::int32_t>&, std::int32_t threads,
                             const StopRequest* stop)>
AnalysisResults Variables(const DataSet& data, const std::vector<std::int32_t>& variables, std::int32_t threads,
                          const StopRequest* stop) {
  return Compute(data, variables, threads, stop);
}

template <typename Results,
          void (*Write)(const Results&, const AnalysisRequest&, const StrataSummary&, OutputSink&)>
void GroupReport(const AnalysisRun& run, OutputSink& sink) {
  Write(std::get<Results>(run.Results), run.Request, run.Strata, sink);
}

template <typename Results, void (*Write)(const Results&, OutputSink&)>
void VariableReport(const AnalysisRun& run, OutputSink& sink) {
  Write(std::get<Results>(run.Results), sink);
}

template <typename Results, PlotData (*Draw)(const Results&, const AnalysisRequest&, const VariableDescriptions&)>
PlotData Drawn(const AnalysisRun& run) {
  return Draw(std::get<Results>(run.Results), run.Request, run.Variables);
}

// The group curves of any item of the run; the graph of the run is that of
// its first checked item.
PlotData DichotomousCurvesOf(const AnalysisRun& run, std::size_t position) {
  const DichotomousItemResult& item = std::get<DichotomousDifResults>(run.Results).Items.at(position);
  return GroupCurvesPlot("Proportion correct", GroupCurvesOf(item.Variable, run.Strata.MinStratum, item.GroupScores),
                         run.Request, run.Variables);
}

PlotData PolytomousCurvesOf(const AnalysisRun& run, std::size_t position) {
  const PolytomousDifItem& item = std::get<PolytomousDifResults>(run.Results).Items.at(position);
  return GroupCurvesPlot("Mean item score", GroupCurvesOf(item.Variable, run.Strata.MinStratum, item.GroupScores),
                         run.Request, run.Variables);
}

PlotData DichotomousCurves(const AnalysisRun& run) { return DichotomousCurvesOf(run, 0); }

PlotData PolytomousCurves(const AnalysisRun& run) { return PolytomousCurvesOf(run, 0); }

PlotData DichotomousDeltaPlot(const AnalysisRun& run) {
  return DeltaPlotGraph(std::get<DichotomousDifResults>(run.Results).DeltaPlot, run.Request, run.Variables);
}
// A run exports its delta plot where it asks for the plot or its options,
// so that the export of a run without them stays as it was.
bool DeltaPlotAsked(const AnalysisRun& run) { return run.Request.Dif.DeltaPlot.Given(); }

// A run that asks for the delta plot is told when its axis cannot be fitted.
std::vector<std::string> DeltaPlotNotes(const AnalysisRun& run) {
  const DeltaPlotResults& plot = std::get<DichotomousDifResults>(run.Results).DeltaPlot;
  if (!DeltaPlotAsked(run) || !plot.Unformed) return {};
  return {*plot.Unformed};
}

ReportCard DichotomousCard(const AnalysisRun& run) {
  return DichotomousReportCard(std::get<DichotomousDifResults>(run.Results), run.Request, run.Variables);
}

// The fitted curves of any item of a regression run; the graph of the run is
// that of its first checked item.
template <typename Results,
          PlotData (*Draw)(const Results&, std::size_t, const AnalysisRequest&, const VariableDescriptions&)>
PlotData FittedCurvesOf(const AnalysisRun& run, std::size_t position) {
  return Draw(std::get<Results>(run.Results), position, run.Request, run.Variables);
}

template <typename Results,
          PlotData (*Draw)(const Results&, std::size_t, const AnalysisRequest&, const VariableDescriptions&)>
PlotData FittedCurves(const AnalysisRun& run) {
  return FittedCurvesOf<Results, Draw>(run, 0);
}

template <typename Item>
PlotData DsfSteps(std::string_view method, const AnalysisRun& run) {
  std::vector<DsfItemSteps> items;
  for (const Item& item : std::get<DsfResults<Item>>(run.Results).Items) items.push_back({item.Variable, item.Steps});
  return DsfStepsPlot(method, items, run.Request, run.Variables);
}

PlotData CumulativeSteps(const AnalysisRun& run) { return DsfSteps<CumulativeDsfItem>("Cumulative", run); }

// The corrected conditional differences of any item of the run; the graph
// of the run is that of its first checked item.
PlotData SibtestDifferencesOf(const AnalysisRun& run, std::size_t position) {
  return SibtestDifferencesPlot(std::get<SibtestResults>(run.Results), position, run.Request, run.Variables);
}

PlotData SibtestDifferences(const AnalysisRun& run) { return SibtestDifferencesOf(run, 0); }

PlotData DichotomousDtf(const AnalysisRun& run) {
  return DtfPlot("MH", "Tau^2", std::get<DtfResults>(run.Results), run.Request, run.Variables);
}
PlotData PolytomousDtf(const AnalysisRun& run) {
  return DtfPlot("Liu-Agresti", "Nu^2", std::get<DtfResults>(run.Results), run.Request, run.Variables);
}

// "Var 1-24, 26": the items in ascending runs.
std::string ItemsText(const std::vector<std::int32_t>& items) {
  std::string text;
  for (std::size_t first = 0; first < items.size();) {
    std::size_t last = first;
    while (last + 1 < items.size() && items[last + 1] == items[last] + 1) ++last;
    text += (text.empty() ? "Var " : ", ") + std::to_string(items[first]);
    if (last > first) text += "-" + std::to_string(items[last]);
    first = last + 1;
  }
  return text;
}
PlotData AdjacentSteps(const AnalysisRun& run) { return DsfSteps<AdjacentDsfItem>("Adjacent categories", run); }

Message NotEnoughMemory() { return Message{kAnalysisErrorTitle, "There is not enough memory to run this analysis."}; }

// Does the work; false when it ran out of memory on the way, which a run
// tells with a message instead of ending the program.
template <typename Work>
bool WithinMemory(Work&& work) {
  try {
    work();
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return false;
}

// The variables a group run reads: its items, its grouping variable and its
// external matching variable.
std::vector<std::int32_t> RunVariables(const AnalysisRequest& request) {
  std::vector<std::int32_t> variables = request.SelectedItems;
  variables.push_back(request.GroupVar);
  if (request.StratifyByExternal) variables.push_back(request.StratVar);
  return variables;
}

// The outcome of a run stopped before it computed anything.
AnalysisOutcome Refused(std::optional<Message> message) { return {nullptr, std::move(message), {}}; }

AnalysisOutcome CheckAndCompute(const CatalogEntry& entry, const DataSet& data, const AnalysisChoices& choices,
                                std::string_view data_file) {
  auto run = std::make_shared<AnalysisRun>();
  run->Entry = &entry;
  run->DataFile = data_file;
  if (entry.dialog == DialogKind::Variables) {
    if (choices.checked_items.empty()) return Refused(Message{kAnalysisErrorTitle, "At least one item must be selected."});
    std::vector<VariableRead> read;
    for (const std::int32_t variable : choices.checked_items) read.push_back({variable, entry.variables_use});
    if (std::optional<Message> invalid = FirstInvalidEntry(data, read)) return Refused(std::move(invalid));
    run->Request.SelectedItems = choices.checked_items;
    run->Request.Threads = choices.threads;
    run->Results = entry.variable_compute(data, choices.checked_items, choices.threads, choices.stop);
    run->Variables = data.DescriptionsOf(choices.checked_items);
    return {std::move(run), std::nullopt, {}};
  }
  // The groups of a text column are typed as its texts.
  AnalysisChoices typed = choices;
  typed.group_texts = data.CodesOf(choices.group_var);
  std::variant<AnalysisRequest, Message> checked = entry.check_request(typed);
  if (Message* message = std::get_if<Message>(&checked)) return Refused(std::move(*message));
  run->Request = std::move(std::get<AnalysisRequest>(checked));
  if (std::optional<Message> invalid = FirstInvalidEntry(data, VariablesReadBy(run->Request))) {
    return Refused(std::move(invalid));
  }
  std::variant<Strata, Message> assigned = AssignStrata(run->Request, data, entry.item_range);
  if (Message* message = std::get_if<Message>(&assigned)) return Refused(std::move(*message));
  const Strata& strata = std::get<Strata>(assigned);
  ComputedResults computed = entry.group_compute(data, run->Request, strata);
  if (!computed.Results) return Refused(std::move(computed.Stopped));
  run->Strata = computed.Summary.value_or(strata);
  run->Results = std::move(*computed.Results);
  run->Variables = data.DescriptionsOf(RunVariables(run->Request));
  std::vector<std::string> notes = RequestNotes(run->Request, data, entry.items);
  if (entry.result_notes != nullptr) {
    for (std::string& note : entry.result_notes(*run)) notes.push_back(std::move(note));
  }
  return {std::move(run), std::move(computed.Stopped), std::move(notes)};
}

}  // namespace

const std::vector<CatalogEntry>& Catalog() {
  static const std::vector<CatalogEntry> entries{
      {
          .batch_name = "descriptives",
          .form_name = "frmDescriptives",
          .caption = "Descriptives",
          .command_name = "mnuDescriptives",
          .command_caption = "Descriptives",
          .dialog = DialogKind::Variables,
          .items = ItemKind::AnyNumber,
          .dialog_size = {3435, 5235},
          .variable_compute = Variables<DescriptivesResults, DescribeVariables>,
          .write_report = VariableReport<DescriptivesResults, WriteDescriptivesReport>,
      },
      {
          .batch_name = "frequencies",
          .form_name = "frmFrequencies",
          .caption = "Frequencies",
          .command_name = "mnuFrequencies",
          .command_caption = "Frequencies",
          .dialog = DialogKind::Variables,
          .items = ItemKind::AnyNumber,
          // Drawn slightly larger than the Descriptives dialog.
          .dialog_size = {3510, 5280},
          .variable_compute = Variables<FrequenciesResults, CountVariables>,
          .write_report = VariableReport<FrequenciesResults, WriteFrequenciesReport>,
          .variables_use = VariableUse::Categories,
      },
      {
          .batch_name = "dif-dichotomous",
          .form_name = "frmDichotomous",
          .caption = "Dichotomous Models",
          .command_name = "mnuDichotomousModels",
          .command_caption = "Dichotomous Models",
          .submenu = "mnuNonparametric",
          .dialog = DialogKind::Groups,
          .items = ItemKind::Dichotomous,
          .dif_options = FlagRules::Dichotomous,
          .effect_sizes = true,
          .group_compute = Refusable<DichotomousDifResults, ComputeDichotomousDifWithPurification>,
          .write_report = GroupReport<DichotomousDifResults, WriteDichotomousDifReport>,
          .graphs = {{.command_name = "mnuGraphDichotomousLogOddsRatios",
                      .caption = "Dichotomous Models",
                      .kind = "log-odds-ratios",
                      .plot = Drawn<DichotomousDifResults, DichotomousLogOddsRatioPlot>,
                      .draws_final_statistics = true,
                      .table = "items"},
                     {.command_name = "mnuGraphDichotomousDifferences",
                      .caption = "Dichotomous Models",
                      .kind = "conditional-differences",
                      .plot = Drawn<DichotomousDifResults, DichotomousConditionalDifferencesPlot>,
                      .table = "conditional"},
                     {.command_name = "mnuGraphDichotomousGroupCurves",
                      .caption = "Dichotomous Models",
                      .kind = "group-curves",
                      .plot = DichotomousCurves,
                      .plot_of_item = DichotomousCurvesOf,
                      .table = "strata"},
                     {.command_name = "mnuGraphDichotomousDeltaPlot",
                      .caption = "Dichotomous Models",
                      .kind = kDeltaPlotKind,
                      .plot = DichotomousDeltaPlot,
                      .matched = false,
                      .exported = DeltaPlotAsked}},
          .report_card =
              ReportCardEntry{"mnuReportCardDichotomous", "Report Card: Dichotomous Models", DichotomousCard},
          .result_notes = DeltaPlotNotes,
      },
      {
          .batch_name = "dif-polytomous",
          .form_name = "frmPolytomous",
          .caption = "Polytomous Models",
          .command_name = "mnuPolytomousModels",
          .command_caption = "Polytomous Models",
          .submenu = "mnuNonparametric",
          .dialog = DialogKind::Groups,
          .items = ItemKind::Polytomous,
          .dif_options = FlagRules::Polytomous,
          .effect_sizes = true,
          .item_range = ItemRange::Gathered,
          .group_compute = Refusable<PolytomousDifResults, ComputePolytomousDif>,
          .write_report = GroupReport<PolytomousDifResults, WritePolytomousDifReport>,
          .graphs = {{.command_name = "mnuGraphPolytomousLogOddsRatios",
                      .caption = "Polytomous Models",
                      .kind = "log-odds-ratios",
                      .plot = Drawn<PolytomousDifResults, PolytomousLogOddsRatioPlot>,
                      .draws_final_statistics = true,
                      .table = "items"},
                     {.command_name = "mnuGraphPolytomousDifferences",
                      .caption = "Polytomous Models",
                      .kind = "conditional-differences",
                      .plot = Drawn<PolytomousDifResults, PolytomousConditionalDifferencesPlot>,
                      .table = "conditional"},
                     {.command_name = "mnuGraphPolytomousGroupCurves",
                      .caption = "Polytomous Models",
                      .kind = "group-curves",
                      .plot = PolytomousCurves,
                      .plot_of_item = PolytomousCurvesOf,
                      .table = "strata"}},
      },
      {
          // 0/1 and polytomous items alike, over each item's categories.
          .batch_name = "dif-gmh",
          .form_name = "frmGeneralizedMH",
          .caption = "Several Focal Groups",
          .command_name = "mnuGeneralizedMH",
          .command_caption = "Several Focal Groups (GMH)",
          .submenu = "mnuNonparametric",
          .dialog = DialogKind::Groups,
          .items = ItemKind::Polytomous,
          .dif_options = FlagRules::SeveralFocalGroups,
          .focal_list = true,
          .group_compute = SeveralFocalGroups,
          .write_report = GroupReport<GmhResults, WriteGmhDifReport>,
          .graphs = {{.command_name = "mnuGraphGmhLogOddsRatios",
                      .caption = "Several Focal Groups (GMH)",
                      .kind = "log-odds-ratios",
                      .plot = Drawn<GmhResults, GmhLogOddsRatioPlot>,
                      .draws_final_statistics = true,
                      .table = "items"}},
          .check_request = ValidateGmhRequest,
      },
      {
          .batch_name = "dif-logistic",
          .form_name = "frmLogistic",
          .caption = "Logistic Regression: Dichotomous Items",
          .command_name = "mnuLogisticDichotomous",
          .command_caption = "Dichotomous Items",
          .submenu = "mnuLogisticRegression",
          .dialog = DialogKind::Groups,
          .items = ItemKind::Dichotomous,
          .dif_options = FlagRules::Regression,
          .logistic_test = true,
          .logistic_type = true,
          .group_compute = Refusable<LogisticDifResults, ComputeLogisticDif>,
          .write_report = GroupReport<LogisticDifResults, WriteLogisticDifReport>,
          .graphs = {{.command_name = "mnuGraphLogisticR2Change",
                      .caption = "Dichotomous Items",
                      .kind = "r2-change",
                      .plot = Drawn<LogisticDifResults, LogisticR2ChangePlot>,
                      .draws_final_statistics = true},
                     {.command_name = "mnuGraphLogisticFittedCurves",
                      .caption = "Dichotomous Items",
                      .kind = "fitted-curves",
                      .plot = FittedCurves<LogisticDifResults, LogisticCurvesPlot>,
                      .plot_of_item = FittedCurvesOf<LogisticDifResults, LogisticCurvesPlot>,
                      .draws_final_statistics = true}},
      },
      {
          .batch_name = "dif-ordinal",
          .form_name = "frmOrdinal",
          .caption = "Ordinal Logistic Regression: Polytomous Items",
          .command_name = "mnuOrdinalPolytomous",
          .command_caption = "Polytomous Items",
          .submenu = "mnuLogisticRegression",
          .dialog = DialogKind::Groups,
          .items = ItemKind::Polytomous,
          .dif_options = FlagRules::Regression,
          .logistic_type = true,
          .item_range = ItemRange::Gathered,
          .group_compute = Refusable<OrdinalDifResults, ComputeOrdinalDif>,
          .write_report = GroupReport<OrdinalDifResults, WriteOrdinalDifReport>,
          .graphs = {{.command_name = "mnuGraphOrdinalR2Change",
                      .caption = "Polytomous Items",
                      .kind = "r2-change",
                      .plot = Drawn<OrdinalDifResults, OrdinalR2ChangePlot>,
                      .draws_final_statistics = true},
                     {.command_name = "mnuGraphOrdinalFittedCurves",
                      .caption = "Polytomous Items",
                      .kind = "fitted-curves",
                      .plot = FittedCurves<OrdinalDifResults, OrdinalCurvesPlot>,
                      .plot_of_item = FittedCurvesOf<OrdinalDifResults, OrdinalCurvesPlot>,
                      .draws_final_statistics = true}},
      },
      {
          // 0/1 and polytomous items alike, each on its rest score.
          .batch_name = "dif-sibtest",
          .form_name = "frmSibtest",
          .caption = "SIBTEST",
          .command_name = "mnuSibtest",
          .command_caption = "SIBTEST",
          .submenu = "mnuNonparametric",
          .dialog = DialogKind::Groups,
          .items = ItemKind::Polytomous,
          .dif_options = FlagRules::Sibtest,
          .stratifying = false,
          .sibtest_options = true,
          .group_compute = Refusable<SibtestResults, ComputeSibtest>,
          .write_report = GroupReport<SibtestResults, WriteSibtestReport>,
          .graphs = {{.command_name = "mnuGraphSibtestBeta",
                      .caption = "SIBTEST",
                      .kind = "sibtest-beta",
                      .plot = Drawn<SibtestResults, SibtestBetaPlot>,
                      .draws_final_statistics = true},
                     {.command_name = "mnuGraphSibtestDifferences",
                      .caption = "SIBTEST",
                      .kind = "sibtest-differences",
                      .plot = SibtestDifferences,
                      .plot_of_item = SibtestDifferencesOf,
                      .draws_final_statistics = true}},
          .check_request = ValidateSibtestRequest,
      },
      {
          .batch_name = "dtf-dichotomous",
          .form_name = "frmDichotomousDTF",
          .caption = "DTF: Dichotomous Models",
          .command_name = "mnuDichotomousDTF",
          .command_caption = "Dichotomous Models",
          .submenu = "mnuDifferentialTestFunctioning",
          .dialog = DialogKind::Groups,
          .items = ItemKind::Dichotomous,
          .border = DialogBorder::FixedNoMinMax,
          .group_compute = Completing<DtfResults, ComputeDichotomousDtf>,
          .write_report = GroupReport<DtfResults, WriteDichotomousDtfReport>,
          .graphs = {{.command_name = "mnuGraphDichotomousDTF",
                      .caption = "Dichotomous Models",
                      .kind = "dtf",
                      .plot = DichotomousDtf,
                      .table = "dtf_items"}},
      },
      {
          .batch_name = "dtf-polytomous",
          .form_name = "frmPolytomousDTF",
          .caption = "DTF: Polytomous Models",
          .command_name = "mnuPolytomousDTF",
          .command_caption = "Polytomous Models",
          .submenu = "mnuDifferentialTestFunctioning",
          .dialog = DialogKind::Groups,
          .items = ItemKind::Polytomous,
          .border = DialogBorder::FixedNoMinMax,
          .item_range = ItemRange::Gathered,
          .group_compute = Refusable<DtfResults, ComputePolytomousDtf>,
          .write_report = GroupReport<DtfResults, WritePolytomousDtfReport>,
          .graphs = {{.command_name = "mnuGraphPolytomousDTF",
                      .caption = "Polytomous Models",
                      .kind = "dtf",
                      .plot = PolytomousDtf,
                      .table = "dtf_items"}},
      },
      {
          .batch_name = "dsf-cumulative",
          .form_name = "frmDSFCumulative",
          .caption = "DSF: Cumulative",
          .command_name = "mnuDSFCumulative",
          .command_caption = "Cumulative",
          .submenu = "mnuDSF",
          .dialog = DialogKind::Groups,
          .items = ItemKind::Polytomous,
          .border = DialogBorder::SizableWithMinMax,
          .item_range = ItemRange::Gathered,
          .group_compute = Stoppable<CumulativeDsfItem, ComputeCumulativeDsf>,
          .write_report = GroupReport<CumulativeDsfResults, WriteCumulativeDsfReport>,
          .graphs = {{.command_name = "mnuGraphDSFCumulative",
                      .caption = "Cumulative",
                      .kind = "dsf-steps",
                      .plot = CumulativeSteps,
                      .table = "steps"}},
      },
      {
          .batch_name = "dsf-adjacent",
          .form_name = "frmDSFAdjacentCategories",
          .caption = "DSF: Adjacent Categories",
          .command_name = "mnuDSFAdjacentCategories",
          .command_caption = "Adjacent Categories",
          .submenu = "mnuDSF",
          .dialog = DialogKind::Groups,
          .items = ItemKind::Polytomous,
          .border = DialogBorder::SizableWithMinMax,
          .item_range = ItemRange::Gathered,
          .group_compute = Stoppable<AdjacentDsfItem, ComputeAdjacentDsf>,
          .write_report = GroupReport<AdjacentDsfResults, WriteAdjacentDsfReport>,
          .graphs = {{.command_name = "mnuGraphDSFAdjacentCategories",
                      .caption = "Adjacent Categories",
                      .kind = "dsf-steps",
                      .plot = AdjacentSteps,
                      .table = "steps"}},
      },
  };
  return entries;
}

const std::vector<Submenu>& AnalysisSubmenus() {
  static const std::vector<Submenu> submenus{
      {"mnuNonparametric", "Nonparametric DIF Tests", ""},
      {"mnuLogisticRegression", "Logistic Regression DIF", ""},
      {"mnuDifferentialTestFunctioning", "Differential Test Functioning", ""},
      {"mnuDSF", "Differential Step Functioning", ""},
  };
  return submenus;
}

const std::vector<Submenu>& GraphSubmenus() {
  static const std::vector<Submenu> submenus{
      {"mnuGraphLogOddsRatios", "Item Log Odds Ratios", "log-odds-ratios"},
      {"mnuGraphConditionalDifferences", "Conditional Differences", "conditional-differences"},
      {"mnuGraphGroupCurves", "Group Curves", "group-curves"},
      {"mnuGraphDSFSteps", "DSF Steps", "dsf-steps"},
      {"mnuGraphDTF", "DTF", "dtf"},
      {"mnuGraphDeltaPlot", "Delta Plot", kDeltaPlotKind},
      {"mnuGraphR2Change", "R2 Change", "r2-change"},
      {"mnuGraphFittedCurves", "Fitted Curves", "fitted-curves"},
      {"mnuGraphBeta", "SIBTEST Beta", "sibtest-beta"},
      {"mnuGraphCorrectedDifferences", "SIBTEST Differences", "sibtest-differences"},
  };
  return submenus;
}

const CatalogEntry* FindAnalysis(std::string_view batch_name) { return FindAnalysis(Catalog(), batch_name); }

const CatalogEntry* FindAnalysis(const std::vector<CatalogEntry>& catalog, std::string_view batch_name) {
  for (const CatalogEntry& entry : catalog) {
    if (entry.batch_name == batch_name) return &entry;
  }
  return nullptr;
}

DialogFeatures DialogFeaturesOf(const CatalogEntry& entry) {
  return {.form_name = entry.form_name,
          .caption = entry.caption,
          .border = entry.border,
          .size = entry.dialog_size,
          .dif_options = entry.dif_options,
          .effect_sizes = entry.effect_sizes,
          .focal_list = entry.focal_list,
          .logistic_test = entry.logistic_test,
          .logistic_type = entry.logistic_type,

          .stratifying = entry.stratifying,
          .sibtest_options = entry.sibtest_options};
}

const GraphEntry* FindGraph(const CatalogEntry& entry, std::string_view kind) {
  for (const GraphEntry& graph : entry.graphs) {
    if (kind.empty() || graph.kind == kind) return &graph;
  }
  return nullptr;
}

AnalysisOutcome ComputeAnalysis(const CatalogEntry& entry, const DataSet& data, const AnalysisChoices& choices,
                                std::string_view data_file) {
  AnalysisOutcome outcome;
  if (!WithinMemory([&] { outcome = CheckAndCompute(entry, data, choices, data_file); })) {
    return Refused(NotEnoughMemory());
  }
  return outcome;
}

void WriteReport(const AnalysisRun& run, OutputSink& sink) { run.Entry->write_report(run, sink); }

namespace {

// The subtitle names the data file, the analysis and its items, and where
// the matching changed the score the graph's values are matched on; the file
// stem the analysis and the graph.
PlotData WithSubtitle(PlotData plot, const GraphEntry& graph, const AnalysisRun& run) {
  plot.FileStem = std::string(run.Entry->batch_name) + "-" + std::string(graph.kind);
  plot.Subtitle = (run.DataFile.empty() ? std::string() : run.DataFile + ": ") + std::string(run.Entry->caption) +
                  ", " + ItemsText(run.Request.SelectedItems);
  const DifOptions& dif = run.Request.Dif;
  if (dif.MatchingChanged() && graph.matched) {
    plot.Subtitle += ", " + (graph.draws_final_statistics ? MatchingName(dif) : MatchingName(DifOptions{}));
  }
  return plot;
}

}  // namespace

PlotData PlotOf(const GraphEntry& graph, const AnalysisRun& run) { return WithSubtitle(graph.plot(run), graph, run); }

std::vector<std::pair<std::string, PlotData>> ItemPlotsOf(const GraphEntry& graph, const AnalysisRun& run) {
  std::vector<std::pair<std::string, PlotData>> plots;
  if (graph.plot_of_item == nullptr) {
    plots.emplace_back(std::string(), PlotOf(graph, run));
    return plots;
  }
  for (std::size_t position = 0; position < run.Request.SelectedItems.size(); ++position) {
    plots.emplace_back(GraphVariableName(run.Request.SelectedItems[position], run.Variables),
                       WithSubtitle(graph.plot_of_item(run, position), graph, run));
  }
  return plots;
}

AnalysisOutcome RunAndReport(const CatalogEntry& entry, const DataSet& data, const AnalysisChoices& choices,
                             OutputSink& sink, std::string_view data_file) {
  AnalysisOutcome outcome = ComputeAnalysis(entry, data, choices, data_file);
  if (outcome.Run && !WithinMemory([&] { WriteReport(*outcome.Run, sink); })) return Refused(NotEnoughMemory());
  return outcome;
}

std::optional<Message> RunAnalysis(const CatalogEntry& entry, const DataSet& data, const AnalysisChoices& choices,
                                   OutputSink& sink) {
  return RunAndReport(entry, data, choices, sink).Stopped;
}

}  // namespace quarn
