#include "export/run_export.h"

#include <new>
#include <stdexcept>

#include "export/logistic_export.h"
#include "export/results_tables.h"
#include "export/sibtest_export.h"
#include "export/variables_export.h"

namespace quarn {

namespace {

template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// What the Graphs menu calls a graph's kind, such as "Item Log Odds Ratios".
std::string GraphCaption(const GraphEntry& graph) {
  for (const Submenu& submenu : GraphSubmenus()) {
    if (submenu.kind == graph.kind) return std::string(submenu.caption);
  }
  return std::string(graph.kind);
}

// The settings and the tables of the run's results.
ExportDocument ResultsDocument(const AnalysisRun& run) {
  const std::string& data_file = run.DataFile;
  const CatalogEntry& analysis = *run.Entry;
  const auto group_settings = [&] { return GroupRunSettings(data_file, analysis, run.Request, run.Strata); };
  const auto variable_settings = [&] {
    return VariableRunSettings(data_file, analysis.batch_name, run.Request.SelectedItems);
  };
  return std::visit(
      Overloaded{
          [&](const DescriptivesResults& results) { return DescriptivesExport(variable_settings(), results); },
          [&](const FrequenciesResults& results) { return FrequenciesExport(variable_settings(), results); },
          [&](const DichotomousDifResults& results) {
            return DichotomousDifExport(group_settings(), results, run.Strata);
          },
          [&](const PolytomousDifResults& results) {
            return PolytomousDifExport(group_settings(), results, run.Strata);
          },
          [&](const DtfResults& results) { return DtfExport(group_settings(), results, run.Strata); },
          [&](const CumulativeDsfResults& results) {
            return CumulativeDsfExport(group_settings(), results, run.Strata);
          },
          [&](const AdjacentDsfResults& results) { return AdjacentDsfExport(group_settings(), results, run.Strata); },
          [&](const GmhResults& results) { return GmhExport(group_settings(), results, run.Request, run.Strata); },
          [&](const LogisticDifResults& results) {
            return LogisticDifExport(group_settings(), results, run.Strata);
          },
          [&](const OrdinalDifResults& results) { return OrdinalDifExport(group_settings(), results, run.Strata); },
          [&](const SibtestResults& results) { return SibtestExport(group_settings(), results); },
      },
      run.Results);
}

}  // namespace

ExportDocument RunDocument(const AnalysisRun& run) {
  ExportDocument document = ResultsDocument(run);
  for (ExportTable& table : VariablesExport(run.Variables)) document.tables.push_back(std::move(table));
  return document;
}

std::optional<Message> WriteRunExport(const AnalysisRun& run, const std::string& target, ExportFormat format,
                                      const SvgRenderer& render_svg) {
  // An export may need more memory than the analysis it writes: running out
  // is a message, and the files of an earlier export stay as they were.
  try {
    std::vector<HtmlGraph> graphs;
    if (format == ExportFormat::Html) {
      for (const GraphEntry& graph : run.Entry->graphs) {
        if (graph.exported != nullptr && !graph.exported(run)) continue;
        graphs.push_back({GraphCaption(graph), render_svg(PlotOf(graph, run))});
      }
    }
    const std::string title = "QUARN results: " + std::string(run.Entry->caption) + " of " + run.DataFile;
    return WriteExport(target, format, RunDocument(run), title, graphs);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Message{kExportResultsTitle, "There is not enough memory to export the results: " + target};
}

}  // namespace quarn
