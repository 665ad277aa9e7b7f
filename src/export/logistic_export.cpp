#include "export/logistic_export.h"

#include <string>

#include "analysis/report_frame.h"
#include "export/export_names.h"
#include "export/results_tables.h"

namespace quarn {

namespace {

constexpr const char* kFullSumTable = "items_full_sum";

ExportCell Number(std::int64_t value) {
  return value;
}
ExportCell Text(std::string_view text) {
  return std::string(text);
}

ExportTable LogisticItemsTable(std::string name, const std::vector<std::int32_t>& variables,
                               const std::vector<const LogisticItemStatistics*>& statistics, const ExportNames& names) {
  ExportTable table{std::move(name), NamedColumns(names, {"n_reference", "n_focal"}), {}};
  for (const char* test : {"lr", "wald"}) {
    for (const LogisticComparison comparison : kLogisticComparisons) {
      const std::string column = std::string(test) + "_" + std::string(LogisticComparisonName(comparison));
      table.columns.push_back(column);
      table.columns.push_back(column + "_p");
    }
  }
  for (const char* column : {"r2_uniform", "r2_nonuniform", "r2_both", "zt_class", "jg_class", "b_group", "b_group_se",
                             "b_interaction", "b_interaction_se"}) {
    table.columns.emplace_back(column);
  }
  for (std::size_t k = 0; k < variables.size(); ++k) {
    const LogisticItemStatistics& s = *statistics[k];
    std::vector<ExportCell> row = NamedRow(names, variables[k], Number(s.NReference), Number(s.NFocal));
    for (const bool wald : {false, true}) {
      for (const LogisticComparison comparison : kLogisticComparisons) {
        const ChiSquareCells& test = wald ? s.Of(comparison).Wald : s.Of(comparison).Lr;
        row.push_back(test.Statistic);
        row.push_back(test.P);
      }
    }
    for (const LogisticComparison comparison : kLogisticComparisons) row.push_back(s.Of(comparison).R2Change);
    row.insert(row.end(),
               {Text(s.ZumboThomas), Text(s.JodoinGierl), s.BGroup, s.BGroupSe, s.BInteraction, s.BInteractionSe});
    table.rows.push_back(std::move(row));
  }
  return table;
}

ExportTable OrdinalItemsTable(std::string name, const std::vector<std::int32_t>& variables,
                              const std::vector<const OrdinalItemStatistics*>& statistics, const ExportNames& names) {
  const std::vector<std::string> comparisons{"12", "23", "13"};
  ExportTable table{std::move(name), NamedColumns(names, {"n_reference", "n_focal"}), {}};
  for (const std::string& comparison : comparisons) {
    table.columns.push_back("lr_" + comparison);
    table.columns.push_back("lr_" + comparison + "_p");
  }
  for (const char* change : {"mcfadden_", "nagelkerke_", "cox_snell_"}) {
    for (const std::string& comparison : comparisons) table.columns.push_back(change + comparison);
  }
  table.columns.emplace_back("beta_change");
  for (std::size_t k = 0; k < variables.size(); ++k) {
    const OrdinalItemStatistics& s = *statistics[k];
    std::vector<ExportCell> row = NamedRow(names, variables[k], Number(s.NReference), Number(s.NFocal));
    for (const ChiSquareCells& test : s.Lr) {
      row.push_back(test.Statistic);
      row.push_back(test.P);
    }
    for (const std::array<Result, 3>* changes : {&s.McFadden, &s.Nagelkerke, &s.CoxSnell}) {
      row.insert(row.end(), changes->begin(), changes->end());
    }
    row.push_back(s.BetaChange);
    table.rows.push_back(std::move(row));
  }
  return table;
}

// The items table of the answer, the full-sum table where the matching
// changed, the strata and the purification's tables, for either analysis.
template <typename Results, typename Statistics, typename MakeTable>
ExportDocument RegressionExport(std::vector<SettingRow> settings, const Results& results, const StrataSummary& strata,
                                const ExportNames& names, const MakeTable& make_table) {
  std::vector<std::int32_t> variables;
  std::vector<const Statistics*> on_sum;
  std::vector<const Statistics*> answers;
  for (std::size_t k = 0; k < results.Items.size(); ++k) {
    variables.push_back(results.Items[k].Variable);
    on_sum.push_back(&results.Items[k].Statistics);
    answers.push_back(&AnswerStatistics(results, k));
  }
  ExportDocument document{std::move(settings), {make_table("items", variables, answers, names)}};
  if (!results.FinalStatistics.empty()) {
    document.tables.push_back(make_table(kFullSumTable, variables, on_sum, names));
  }
  document.tables.push_back(StratumFrequencyTable(results.StratumFrequencies, strata));
  if (results.Purification) AddPValueTables(document, variables, {}, results.Purification, names);
  return document;
}

}  // namespace

ExportDocument LogisticDifExport(std::vector<SettingRow> settings, const LogisticDifResults& results,
                                 const StrataSummary& strata, const ExportNames& names) {
  settings.push_back({"logistic_test", Text(LogisticTestName(results.Options.Test))});
  settings.push_back({"logistic_type", Text(LogisticComparisonName(results.Options.Comparison))});
  return RegressionExport<LogisticDifResults, LogisticItemStatistics>(std::move(settings), results, strata, names,
                                                                      LogisticItemsTable);
}

ExportDocument OrdinalDifExport(std::vector<SettingRow> settings, const OrdinalDifResults& results,
                                const StrataSummary& strata, const ExportNames& names) {
  settings.push_back({"logistic_type", Text(LogisticComparisonName(results.FlagComparison))});
  return RegressionExport<OrdinalDifResults, OrdinalItemStatistics>(std::move(settings), results, strata, names,
                                                                    OrdinalItemsTable);
}

}  // namespace quarn
