#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/analysis_features.h"
#include "analysis/analysis_request.h"
#include "analysis/dialog_features.h"
#include "analysis/entry_check.h"
#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "descriptive/descriptives.h"
#include "descriptive/frequencies.h"
#include "dif/dichotomous_dif.h"
#include "dif/gmh_dif.h"
#include "dif/logistic_dif.h"
#include "dif/ordinal_dif.h"
#include "dif/polytomous_dif.h"
#include "dif/sibtest_dif.h"
#include "dsf/adjacent_dsf.h"
#include "dsf/cumulative_dsf.h"
#include "dtf/dtf_report.h"
#include "graphs/plot_data.h"
#include "graphs/report_card.h"

namespace quarn {

// The results structure of any analysis of the catalog.
using AnalysisResults = std::variant<DescriptivesResults, FrequenciesResults, DichotomousDifResults,
                                     PolytomousDifResults, DtfResults, CumulativeDsfResults, AdjacentDsfResults,
                                     GmhResults, LogisticDifResults, OrdinalDifResults, SibtestResults>;

struct CatalogEntry;

// One run of an analysis, computed once: what the report writer, the graphs
// and the export read. The request of a descriptive analysis holds its
// checked variables as SelectedItems; its strata summary is empty.
struct AnalysisRun {
  const CatalogEntry* Entry = nullptr;
  // The name of the data file the run read, as the front end tells it.
  std::string DataFile;
  AnalysisRequest Request;
  StrataSummary Strata;
  AnalysisResults Results;
  // The names, labels and value labels of the variables the run read (its
  // items, grouping and matching variables), as the data set had them.
  VariableDescriptions Variables;
};

// What one OK computed: the run, when it computed any results (a DSF run
// stopped part way keeps the items before the stop), and the message that
// stopped it.
struct AnalysisOutcome {
  std::shared_ptr<const AnalysisRun> Run;
  std::optional<Message> Stopped;
  // What in the data or the request is likely a mistake, though the run
  // went by the rules: one sentence each, for the front end to tell.
  std::vector<std::string> Notes;
};

// The results of a group analysis from the data set, the checked request and
// the strata: the results, or the message that stopped the run, or both;
// and the run's group sizes where the analysis counts its groups itself
// (several focal groups), for its report and export.
struct ComputedResults {
  std::optional<AnalysisResults> Results;
  std::optional<Message> Stopped;
  std::optional<StrataSummary> Summary;
};
using GroupCompute = ComputedResults (*)(const DataSet& data, const AnalysisRequest& request, const Strata& strata);
// The results of a descriptive analysis from its checked variables.
using VariableCompute = AnalysisResults (*)(const DataSet& data, const std::vector<std::int32_t>& variables,
                                            std::int32_t threads, const StopRequest* stop);
using ReportWriter = void (*)(const AnalysisRun& run, OutputSink& sink);
using RunPlot = PlotData (*)(const AnalysisRun& run);
// The check of a group analysis's choices; ValidateRequest for all but those
// that read more from them (the focal list of dif-gmh).
using RequestCheck = std::variant<AnalysisRequest, Message> (*)(const AnalysisChoices& choices);
// The graph of the item at a place of SelectedItems.
using RunItemPlot = PlotData (*)(const AnalysisRun& run, std::size_t position);

// A graph of an analysis: its command in the Graphs menu and the --plot-kind
// that asks for it in quarn-batch.
struct GraphEntry {
  std::string_view command_name;  // objectName of its command
  std::string_view caption;       // caption of its command
  std::string_view kind;          // --plot-kind, also the submenu of the Graphs menu it sits in
  RunPlot plot;                   // the graph of the run (of its first item where the graph is of one item)
  RunItemPlot plot_of_item = nullptr;  // for a graph of one item: the graph of any item of the run
  // Whether the graph draws the statistics table's values, which are those
  // on the final matching sums where the matching changed; the others draw
  // the tables of the sum of all items.
  bool draws_final_statistics = false;
  // Whether the graph's values depend on the matching score at all, so that
  // its subtitle names the matching where the run changed it.
  bool matched = true;
  // Whether the run's export draws the graph; none: every run's does.
  bool (*exported)(const AnalysisRun& run) = nullptr;
  // The export table whose values the graph draws, after which the HTML page
  // shows it; none: after the tables.
  std::string_view table = {};
};

// The report card of an analysis: one table of every item of its last run,
// sortable by any column; its command sits in the Graphs menu.
struct ReportCardEntry {
  std::string_view command_name;  // objectName of its command
  std::string_view caption;       // caption of its command
  ReportCard (*card)(const AnalysisRun& run);
};

enum class DialogKind { Variables, Groups };

// An analysis: its names, its menu command and dialog, what it accepts
// beyond the choices every analysis of its kind has, and its functions. The
// front ends, the notes and the export ask the entry, never the name, what
// an analysis takes.
struct CatalogEntry {
  std::string_view batch_name;    // the --analysis name of quarn-batch
  std::string_view form_name;     // objectName of the dialog
  std::string_view caption;       // caption of the dialog
  std::string_view command_name;  // objectName of its command in the Analyses menu
  std::string_view command_caption;
  std::string_view submenu = {};  // objectName of the submenu of Analyses it sits in; empty: Analyses itself
  DialogKind dialog;
  // What its items' responses are, for the notes on a run; every entry says
  // it (the compiler warns of an entry that leaves it out).
  ItemKind items;
  // The purification, anchor items, rest score, p-values and adjustment,
  // flagging by these rules; none: the analysis takes none of them.
  std::optional<FlagRules> dif_options = std::nullopt;
  bool effect_sizes = false;  // the effect sizes block after its report
  bool focal_list = false;    // several focal values, separated by commas
  // Which of the logistic regression choices it takes: the test that flags
  // an item (likelihood ratio or Wald) and the comparison (uniform,
  // non-uniform or both).
  bool logistic_test = false;
  bool logistic_type = false;
  // An external matching variable, strata of another size and printed
  // strata; without them the analysis matches each item on its rest score.
  bool stratifying = true;
  bool sibtest_options = false;  // the SIBTEST choices: minimum cases, weights, permutations, seed
  DialogBorder border = DialogBorder::NoMinMax;
  TwipsSize dialog_size = kGroupDialogSize;
  ItemRange item_range = ItemRange::NotGathered;  // whether AssignStrata gathers ItemMin/ItemMax
  GroupCompute group_compute = nullptr;           // for DialogKind::Groups
  VariableCompute variable_compute = nullptr;     // for DialogKind::Variables
  ReportWriter write_report;
  std::vector<GraphEntry> graphs = {};  // in menu order
  RequestCheck check_request = ValidateRequest;  // for DialogKind::Groups
  VariableUse variables_use = VariableUse::Numbers;  // how a DialogKind::Variables analysis reads its variables
  std::optional<ReportCardEntry> report_card = std::nullopt;
  // What the run's results tell beyond the notes on the request, such as a
  // graph it asks for that cannot be drawn in full; none: nothing.
  std::vector<std::string> (*result_notes)(const AnalysisRun& run) = nullptr;
};

// A submenu of the Analyses or the Graphs menu. The Graphs menu has one per
// kind of graph, named by the kind.
struct Submenu {
  std::string_view name;  // objectName
  std::string_view caption;
  std::string_view kind;  // for a submenu of Graphs: the kind of graph it holds
};

// The analyses, in menu order.
const std::vector<CatalogEntry>& Catalog();
// The submenus of Analyses, in menu order, after the analyses that sit in
// Analyses itself and a separator.
const std::vector<Submenu>& AnalysisSubmenus();
// The submenus of Graphs, in menu order: each holds the graphs of its kind,
// in the order of the catalog.
const std::vector<Submenu>& GraphSubmenus();

// The analysis of that --analysis name in the catalog, or in `catalog`; none
// for a name not there.
const CatalogEntry* FindAnalysis(std::string_view batch_name);
const CatalogEntry* FindAnalysis(const std::vector<CatalogEntry>& catalog, std::string_view batch_name);
// The dialog the entry's analysis is chosen in.
DialogFeatures DialogFeaturesOf(const CatalogEntry& entry);
// The graph of an analysis of the given kind, or with an empty kind the
// analysis's first graph; none when the analysis has no such graph.
const GraphEntry* FindGraph(const CatalogEntry& entry, std::string_view kind);

// What OK computes: the request check and the strata (for group analyses),
// then the results. Running out of memory is a message, not an end of the
// program. `data_file` names the file the data set was read from. A stop
// request of the choices, once set, ends the computing with WorkStopped.
AnalysisOutcome ComputeAnalysis(const CatalogEntry& entry, const DataSet& data, const AnalysisChoices& choices,
                                std::string_view data_file = {});

// The report of a run, appended to the sink.
void WriteReport(const AnalysisRun& run, OutputSink& sink);

// A graph of a run, with the subtitle that names the data file, the analysis
// and its items.
PlotData PlotOf(const GraphEntry& graph, const AnalysisRun& run);
// For a graph of one item: the graph of every item of the run, in list order,
// each with the name of its item; otherwise the one graph of the run.
std::vector<std::pair<std::string, PlotData>> ItemPlotsOf(const GraphEntry& graph, const AnalysisRun& run);

// What OK does: computes the run and appends its report. Running out of
// memory while writing is the message that stopped it; what the report had
// appended stays.
AnalysisOutcome RunAndReport(const CatalogEntry& entry, const DataSet& data, const AnalysisChoices& choices,
                             OutputSink& sink, std::string_view data_file = {});
// The same where only the message matters.
std::optional<Message> RunAnalysis(const CatalogEntry& entry, const DataSet& data, const AnalysisChoices& choices,
                                   OutputSink& sink);

}  // namespace quarn
