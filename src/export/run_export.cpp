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

// The purification results of a DIF run; none for the other analyses.
const std::optional<PurificationResults>* PurificationOf(const AnalysisResults& results) {
  if (const auto* dichotomous = std::get_if<DichotomousDifResults>(&results)) return &dichotomous->Purification;
  if (const auto* polytomous = std::get_if<PolytomousDifResults>(&results)) return &polytomous->Purification;
  if (const auto* several = std::get_if<GmhResults>(&results)) return &several->Purification;
  if (const auto* logistic = std::get_if<LogisticDifResults>(&results)) return &logistic->Purification;
  if (const auto* ordinal = std::get_if<OrdinalDifResults>(&results)) return &ordinal->Purification;
  return nullptr;
}

std::string ExportTitle(std::string_view caption, const std::string& data_file) {
  return "QUARN results: " + std::string(caption) + " of " + data_file;
}

// A path's last part: the file's name without the folders before it, at a
// slash or, as the desktop program on Windows joins them, a backslash.
std::string FileNameOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The settings and the tables of the run's results.
ExportDocument ResultsDocument(const AnalysisRun& run, const ExportNames& names) {
  const std::string& data_file = run.DataFile;
  const CatalogEntry& analysis = *run.Entry;
  const auto group_settings = [&] {
    std::vector<SettingRow> settings = GroupRunSettings(data_file, analysis, run.Request, run.Strata);
    if (const std::optional<PurificationResults>* purification = PurificationOf(run.Results)) {
      for (SettingRow& row : MatchingOutcomeSettings(run.Request, *purification)) settings.push_back(std::move(row));
    }
    return settings;
  };
  const auto variable_settings = [&] {
    return VariableRunSettings(data_file, analysis.batch_name, run.Request.SelectedItems);
  };
  return std::visit(
      Overloaded{
          [&](const DescriptivesResults& results) { return DescriptivesExport(variable_settings(), results, names); },
          [&](const FrequenciesResults& results) { return FrequenciesExport(variable_settings(), results, names); },
          [&](const DichotomousDifResults& results) {
            return DichotomousDifExport(group_settings(), results, run.Strata, names);
          },
          [&](const PolytomousDifResults& results) {
            return PolytomousDifExport(group_settings(), results, run.Strata, names);
          },
          [&](const DtfResults& results) { return DtfExport(group_settings(), results, run.Strata, names); },
          [&](const CumulativeDsfResults& results) {
            return CumulativeDsfExport(group_settings(), results, run.Strata, names);
          },
          [&](const AdjacentDsfResults& results) {
            return AdjacentDsfExport(group_settings(), results, run.Strata, names);
          },
          [&](const GmhResults& results) {
            return GmhExport(group_settings(), results, run.Request, run.Strata, names);
          },
          [&](const LogisticDifResults& results) {
            return LogisticDifExport(group_settings(), results, run.Strata, names);
          },
          [&](const OrdinalDifResults& results) { return OrdinalDifExport(group_settings(), results, run.Strata, names); },
          [&](const SibtestResults& results) { return SibtestExport(group_settings(), results, names); },
      },
      run.Results);
}

}  // namespace

ExportDocument RunDocument(const AnalysisRun& run, ExportNames::Style style) {
  ExportDocument document = ResultsDocument(run, ExportNames(run.Variables, style));
  for (ExportTable& table : VariablesExport(run.Variables)) document.tables.push_back(std::move(table));
  return document;
}

std::optional<Message> WriteRunExport(const AnalysisRun& run, const std::string& target, ExportFormat format,
                                      const SvgRenderer& render_svg) {
  // An export may need more memory than the analysis it writes: running out
  // is a message, and the files of an earlier export stay as they were.
  try {
    if (format != ExportFormat::Html) {
      return WriteExport(target, format, RunDocument(run), ExportTitle(run.Entry->caption, run.DataFile), {});
    }
    AnalysisRun shown = run;
    shown.DataFile = FileNameOf(run.DataFile);
    std::vector<HtmlGraph> graphs;
    for (const GraphEntry& graph : run.Entry->graphs) {
      if (graph.exported != nullptr && !graph.exported(run)) continue;
      const PlotData plot = PlotOf(graph, shown);
      graphs.push_back({GraphCaption(graph), render_svg(plot, DefaultPlotSize(plot)), std::string(graph.table)});
    }
    return WriteExport(target, format, RunDocument(shown, ExportNames::Style::AsGraphs),
                       ExportTitle(run.Entry->caption, shown.DataFile), graphs);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Message{kExportResultsTitle, "There is not enough memory to export the results: " + target};
}

}  // namespace quarn
