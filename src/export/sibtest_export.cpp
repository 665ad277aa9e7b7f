/*
 * Builds the export document of a SIBTEST run from its per-item results. The run's options are
 * added to the settings, then one table takes a row per item and another a row per item and score,
 * and the p-value tables are appended last. Whether permutations were asked for decides both the
 * extra settings row and the extra item column.
 */
#include "export/sibtest_export.h"

#include "export/export_names.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "export/results_tables.h"

namespace quarn {

namespace {

ExportCell Count(std::int64_t count) { return count; }

// An absent value becomes NaN, so the cell has the same type whether or not there is a number.
ExportCell Unrounded(const std::optional<double>& value) {
  return Unprinted{value.value_or(std::numeric_limits<double>::quiet_NaN())};
}

ExportTable ItemsTable(const SibtestResults& results, const ExportNames& names) {
  // This one flag governs both the extra column and the extra cell of each row; the two must
  // change together or rows and header no longer line up.
  const bool randomized = results.Options.Permutations > 0;
  ExportTable table{"items",
                    NamedColumns(names, {"n_reference", "n_focal", "beta_uni", "beta_uni_se", "sibtest_chi",
                                         "sibtest_p", "beta_cross", "csibtest_chi", "csibtest_df", "csibtest_p",
                                         "crossing_score", "scores_used", "cases_used"}),
                    {}};
  if (randomized) table.columns.emplace_back("csibtest_randomization_p");
  for (const SibtestItemResult& item : results.Items) {
    const SibtestItemStatistics& s = item.Statistics;
    // Without a matching item the two counts are left as empty cells, so they cannot be read as a
    // counted 0.
    const bool matched = s.Unformed != SibtestUnformed::NoMatchingItem;
    std::vector<ExportCell> row =
        NamedRow(names, item.Variable, Count(s.NReference), Count(s.NFocal), s.BetaUni, s.BetaUniSe, s.SibtestChi,
                 s.SibtestP, s.BetaCross, s.CrossingChi, s.CrossingDf, s.CrossingP, s.CrossingScore,
                 matched ? Count(s.ScoresUsed) : ExportCell{}, matched ? Count(s.CasesUsed) : ExportCell{});
    if (randomized) row.emplace_back(s.RandomizationP);
    table.rows.push_back(std::move(row));
  }
  return table;
}

ExportTable ScoresTable(const SibtestResults& results, const ExportNames& names) {
  ExportTable table{"sibtest_scores",
                    NamedColumns(names, {"score", "n_reference", "n_focal", "mean_reference", "mean_focal", "used",
                                         "weight", "corrected_reference", "corrected_focal", "difference"}),
                    {}};
  // Rows keep the order of the items and, within an item, of its scores; an item without scores
  // adds none.
  for (const SibtestItemResult& item : results.Items) {
    for (const SibtestScore& score : item.Scores) {
      const ScoreGroupCell& reference = score.Groups[REFERENCE_GROUP];
      const ScoreGroupCell& focal = score.Groups[FOCAL_GROUP];
      // Difference is a plain number even for an unused score, so Used decides whether it is
      // shown: an unused score with a stored 0 gives NaN, not a difference of 0.
      table.rows.push_back(NamedRow(names, item.Variable, Count(score.Score), Count(reference.Cases),
                                    Count(focal.Cases), Unrounded(reference.Mean), Unrounded(focal.Mean), score.Used,
                                    Unprinted{score.Weight}, Unrounded(score.Corrected[REFERENCE_GROUP]),
                                    Unrounded(score.Corrected[FOCAL_GROUP]),
                                    Unrounded(score.Used ? std::optional<double>(score.Difference) : std::nullopt)));
    }
  }
  return table;
}

}  // namespace

void AddSibtestSettings(std::vector<SettingRow>& settings, const SibtestOptions& options) {
  settings.push_back({"sibtest_min_cases", Count(options.MinCases)});
  settings.push_back({"sibtest_weights", std::string(options.Weights == SibtestWeights::Focal ? "focal" : "total")});
  settings.push_back({"sibtest_permutations", Count(options.Permutations)});
  // The seed is written as text, and only when permutations used it: 0 permutations give three
  // rows, 1000 give four.
  if (options.Permutations > 0) settings.push_back({"seed", std::to_string(options.Seed)});
}

ExportDocument SibtestExport(std::vector<SettingRow> settings, const SibtestResults& results,
                             const ExportNames& names) {
  // Has to come before `settings` is moved into the document.
  AddSibtestSettings(settings, results.Options);
  ExportDocument document{std::move(settings), {ItemsTable(results, names), ScoresTable(results, names)}};
  std::vector<std::int32_t> variables;
  for (const SibtestItemResult& item : results.Items) variables.push_back(item.Variable);
  // The list of statistics is empty, so the p-values can only come from the purification results
  // passed beside it.
  AddPValueTables(document, variables, {}, results.Purification, names);
  return document;
}

}  // namespace quarn
