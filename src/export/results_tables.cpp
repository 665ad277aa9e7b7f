#include "export/results_tables.h"

#include <cmath>
#include <limits>

#include "analysis/delta_plot_options.h"
#include "analysis/purification_rule_names.h"
#include "dif/p_value_adjustment.h"
#include "dif/purification.h"
#include "export/effect_sizes_export.h"
#include "numbers/number_format.h"
#include "numbers/p_values.h"

#ifndef QUARN_VERSION
#define QUARN_VERSION "unknown"
#endif

namespace quarn {

namespace {

constexpr double kNotFormed = std::numeric_limits<double>::quiet_NaN();

// The p-value of a chi-square statistic with 1 degree of freedom, from the
// statistic before it was rounded for the report.
ExportCell ChiSquareP(const Result& statistic) {
  if (statistic.IsMissing()) return Unprinted{kNotFormed};
  return Unprinted{ChiSquareUpperTail(statistic.UnroundedValue(), 1.0)};
}

// The two-sided p-value of a z statistic, from its unrounded value.
ExportCell NormalP(const Result& z) {
  if (z.IsMissing()) return Unprinted{kNotFormed};
  return Unprinted{NormalTwoSidedP(z.UnroundedValue())};
}

// ETS's delta scale of a log odds ratio (Holland & Thayer, 1988): the MH
// D-DIF is -2.35 times the MH log odds ratio, its standard error 2.35 times
// the log odds ratio's. From the unrounded values, written to 4 decimals on
// the HTML page as the log odds ratio is.
constexpr double kDeltaPerLogOddsRatio = -2.35;

ExportCell DeltaOf(const Result& lor) {
  if (lor.IsMissing()) return Result::Missing();
  return RoundedStatistic(kDeltaPerLogOddsRatio * lor.UnroundedValue(), 4);
}

ExportCell DeltaStandardErrorOf(const Result& lor_se) {
  if (lor_se.IsMissing()) return Result::Missing();
  return RoundedStatistic(-kDeltaPerLogOddsRatio * lor_se.UnroundedValue(), 4);
}

ExportCell Number(std::int64_t value) { return value; }
ExportCell Text(std::string_view text) { return std::string(text); }

std::string NumberList(const std::vector<std::int32_t>& numbers) {
  std::string list;
  for (const std::int32_t number : numbers) {
    if (!list.empty()) list += ' ';
    list += std::to_string(number);
  }
  return list;
}

std::vector<SettingRow> CommonSettings(std::string_view data_file, std::string_view analysis) {
  return {{"program", Text("QUARN")}, {"version", Text(QUARN_VERSION)}, {"data_file", Text(data_file)},
          {"analysis", Text(analysis)}};
}

// A printed bound of the conditional differences: the report rounds the
// 32-bit bound to 1 decimal. It is exported as the float's exact value
// (2.4000000953674316): a float just below a tie, such as 2.35f, must round
// to 2.3 as the report does, which its shortest text 2.35 would not.
Result PrintedBound(float bound) {
  return Result::RoundedDouble(RoundHalfEven(static_cast<double>(bound), 1), static_cast<double>(bound));
}

ExportTable StrataTable(const StratumGroupFrequencies& frequencies, const StrataSummary& strata) {
  ExportTable table{"strata", {"stratum", "n_reference", "n_focal"}, {}};
  for (std::size_t slot = 0; slot < frequencies.Reference.size() && slot < frequencies.Focal.size(); ++slot) {
    table.rows.push_back({Number(strata.MinStratum + static_cast<std::int64_t>(slot)),
                          Number(frequencies.Reference[slot]), Number(frequencies.Focal[slot])});
  }
  return table;
}

ExportTable ConditionalTable(const IntervalBounds& bounds, const std::vector<std::int32_t>& variables,
                             const std::vector<const std::array<Result, INTERVAL_COUNT>*>& differences,
                             const ExportNames& names) {
  ExportTable table{"conditional", NamedColumns(names, {"interval", "lower", "upper", "difference"}), {}};
  for (std::size_t k = 0; k < variables.size(); ++k) {
    for (std::size_t j = 0; j < static_cast<std::size_t>(INTERVAL_COUNT); ++j) {
      table.rows.push_back(NamedRow(names, variables[k], Number(static_cast<std::int64_t>(j + 1)),
                                    PrintedBound(bounds.Bounds[j]), PrintedBound(bounds.Bounds[j + 1]),
                                    (*differences[k])[j]));
    }
  }
  return table;
}

ExportTable StepsTable(std::int32_t item, const std::vector<DsfStepRow>& steps, const ExportNames& names,
                       ExportTable table) {
  for (const DsfStepRow& step : steps) {
    const StepStatistics& s = step.Statistics;
    table.rows.push_back(NamedRow(names, item, Result::Float(step.Step), s.LogOddsRatio, s.Se, s.Z, NormalP(s.Z)));
  }
  return table;
}

ExportTable EmptyStepsTable(const ExportNames& names) {
  return {"steps", NamedColumns(names, {"step", "lor", "se", "z", "z_p"}), {}};
}

ExportCell OptionalP(const std::optional<double>& p) { return Unprinted{p ? *p : kNotFormed}; }

// The p-value of every item and its flag (adjusted p below alpha): the last
// step's when the run had purification, anchors, a rest score or an
// adjustment; otherwise those of the report's chi-squares, unadjusted at 0.05.
ExportTable PValuesTable(const std::vector<std::int32_t>& variables, const std::vector<const Result*>& statistics,
                         const std::optional<PurificationResults>& purification, const ExportNames& names) {
  ExportTable table{"p_values", NamedColumns(names, {"statistic", "p", "p_adjusted", "method", "flagged"}), {}};
  for (std::size_t k = 0; k < variables.size(); ++k) {
    if (purification) {
      const PurificationResults& r = *purification;
      const PurificationStep& final_step = r.Final();
      table.rows.push_back(NamedRow(names, variables[k], final_step.PrintedStatistic[k], OptionalP(final_step.P[k]),
                                    OptionalP(r.PAdjusted[k]), Text(PAdjustMethodName(r.Options.PAdjust)),
                                    r.PAdjusted[k] ? ExportCell{static_cast<bool>(r.Flagged[k])} : ExportCell{}));
      continue;
    }
    const Result& statistic = *statistics[k];
    if (statistic.IsMissing()) {
      table.rows.push_back(NamedRow(names, variables[k], statistic, OptionalP(std::nullopt), OptionalP(std::nullopt),
                                    Text("none"), ExportCell{}));
      continue;
    }
    const double p = ChiSquareUpperTail(statistic.UnroundedValue(), 1.0);
    table.rows.push_back(NamedRow(names, variables[k], statistic, OptionalP(p), OptionalP(p), Text("none"),
                                  ExportCell{p < kDefaultAlpha}));
  }
  return table;
}

// One row per step and item, step 0 first, of a purified run.
ExportTable PurificationTable(const PurificationResults& results) {
  ExportTable table{"purification", {"step", "variable", "in_matching", "statistic", "p", "flagged"}, {}};
  for (std::size_t step = 0; step < results.Steps.size(); ++step) {
    const PurificationStep& s = results.Steps[step];
    for (std::size_t k = 0; k < results.Items.size(); ++k) {
      table.rows.push_back({Number(static_cast<std::int64_t>(step)), Number(results.Items[k]),
                            static_cast<bool>(s.InMatching[k]), OptionalP(s.Statistic[k]), OptionalP(s.P[k]),
                            static_cast<bool>(s.Flagged[k])});
    }
  }
  return table;
}

}  // namespace

void AddPValueTables(ExportDocument& document, const std::vector<std::int32_t>& variables,
                     const std::vector<const Result*>& statistics,
                     const std::optional<PurificationResults>& purification, const ExportNames& names) {
  document.tables.push_back(PValuesTable(variables, statistics, purification, names));
  if (purification && purification->Options.Purify) document.tables.push_back(PurificationTable(*purification));
}

namespace {

std::string_view MatchingName(const AnalysisRequest& request) {
  if (request.StratifyByExternal) return "external";
  return request.Dif.RestScore ? "rest" : "sum";
}

// The matching and purification options of a DIF run as quarn-batch names
// them, after the settings every group analysis has.
void AddDifOptionSettings(std::vector<SettingRow>& settings, const AnalysisRequest& request) {
  const DifOptions& dif = request.Dif;
  const std::vector<SettingRow> options{{"purify", dif.Purify},
                                        {"purify_max", Number(dif.PurifyMaxSteps)},
                                        {"purify_rule", Text(PurificationRuleName(dif.PurifyRule))},
                                        {"alpha", Result::Double(dif.AlphaLevel())},
                                        {"p_adjust", Text(PAdjustMethodName(dif.PAdjust))},
                                        {"adjust_each_step", dif.AdjustEachStep},
                                        {"anchors", Text(NumberList(dif.AnchorItems))},
                                        {"match", Text(MatchingName(request))}};
  settings.insert(settings.end(), options.begin(), options.end());
}

}  // namespace

ExportTable StratumFrequencyTable(const StratumGroupFrequencies& frequencies, const StrataSummary& strata) {
  return StrataTable(frequencies, strata);
}

std::vector<SettingRow> GroupRunSettings(std::string_view data_file, const CatalogEntry& analysis,
                                         const AnalysisRequest& request, const StrataSummary& strata) {
  std::vector<SettingRow> settings = CommonSettings(data_file, analysis.batch_name);
  const std::vector<SettingRow> group_settings{
      {"items", Text(NumberList(request.SelectedItems))},
      {"grouping_variable", Number(request.GroupVar)},
      {"reference", Text(request.ReferenceText)},
      {"focal", Text(request.FocalText)},
      {"matching", Text(request.StratifyByExternal ? "external variable" : "sum of item responses")},
      {"matching_variable", request.StratifyByExternal ? Number(request.StratVar) : ExportCell{}},
      {"stratum_size", Result::RoundedDouble(RoundHalfEven(request.StratumSize, 3), request.StratumSize)},
      {"print_strata", request.PrintStrata},
      {"n_reference", Number(strata.RefCount)},
      {"n_focal", Number(strata.FocalCount)},
      {"min_stratum", Number(strata.MinStratum)},
      {"max_stratum", Number(strata.MaxStratum)},
      {"number_of_strata", Number(static_cast<std::int64_t>(strata.MaxStratum) - strata.MinStratum + 1)}};
  settings.insert(settings.end(), group_settings.begin(), group_settings.end());
  if (analysis.dif_options) AddDifOptionSettings(settings, request);
  if (analysis.effect_sizes) settings.push_back({"effect_sizes", request.EffectSizes});
  return settings;
}

namespace {

std::string_view OutcomeName(PurificationOutcome outcome) {
  switch (outcome) {
    case PurificationOutcome::Converged: return "converged";
    case PurificationOutcome::Cycled: return "cycled";
    case PurificationOutcome::StoppedAtMaximum: return "maximum";
    case PurificationOutcome::AllFlagged: return "stopped";
    case PurificationOutcome::NotPurified: break;
  }
  return {};
}

}  // namespace

std::vector<SettingRow> MatchingOutcomeSettings(const AnalysisRequest& request,
                                                const std::optional<PurificationResults>& purification) {
  const bool purified = purification && purification->Outcome != PurificationOutcome::NotPurified;
  return {{"purify_steps",
           purified ? Number(static_cast<std::int64_t>(purification->StepsTaken())) : ExportCell{}},
          {"purify_outcome", purified ? Text(OutcomeName(purification->Outcome)) : ExportCell{}},
          {"items_matching", Text(request.StratifyByExternal ? "external variable" : MatchingName(request.Dif))}};
}

std::vector<SettingRow> VariableRunSettings(std::string_view data_file, std::string_view analysis,
                                            const std::vector<std::int32_t>& variables) {
  std::vector<SettingRow> settings = CommonSettings(data_file, analysis);
  settings.push_back({"variables", Text(NumberList(variables))});
  return settings;
}

namespace {

ExportTable DichotomousItemsTable(std::string name, const std::vector<std::int32_t>& variables,
                                  const std::vector<const DichotomousItemStatistics*>& statistics,
                                  const std::vector<DichotomousEffectSizeRow>& effect_sizes,
                                  const ExportNames& names) {
  ExportTable items{std::move(name),
                    NamedColumns(names, {"n_reference", "n_focal", "mh_chi", "mh_chi_p", "mh_lor", "lor_se", "lor_z",
                                         "lor_z_p", "alpha_mh", "delta_mh", "delta_mh_se", "bd", "bd_p", "cdr",
                                         "ets"}),
                    {}};
  for (std::size_t k = 0; k < variables.size(); ++k) {
    const DichotomousItemStatistics& s = *statistics[k];
    items.rows.push_back(NamedRow(names, variables[k], Number(s.NReference), Number(s.NFocal), s.MhChi,
                                  ChiSquareP(s.MhChi), s.MhLor, s.LorSe, s.LorZ, NormalP(s.LorZ), s.MhAlpha,
                                  DeltaOf(s.MhLor), DeltaStandardErrorOf(s.LorSe), s.Bd, ChiSquareP(s.Bd),
                                  Text(s.Cdr), Text(s.Ets)));
  }
  AddDichotomousEffectSizes(effect_sizes, items);
  return items;
}

ExportTable PolytomousItemsTable(std::string name, const std::vector<std::int32_t>& variables,
                                 const std::vector<const PolytomousItemStatistics*>& statistics,
                                 const std::vector<PolytomousEffectSizeRow>& effect_sizes, const ExportNames& names) {
  ExportTable items{std::move(name),
                    NamedColumns(names, {"n_reference", "n_focal", "mantel", "mantel_p", "la_lor", "la_lor_se",
                                         "la_lor_z", "la_lor_z_p", "cox_b", "cox_se", "cox_z", "cox_z_p"}),
                    {}};
  for (std::size_t k = 0; k < variables.size(); ++k) {
    const PolytomousItemStatistics& s = *statistics[k];
    items.rows.push_back(NamedRow(names, variables[k], Number(s.NReference), Number(s.NFocal), s.Mantel,
                                  ChiSquareP(s.Mantel), s.LaLor, s.LorSe, s.LorZ, NormalP(s.LorZ), s.CoxB, s.CoxSe,
                                  s.CoxZ, NormalP(s.CoxZ)));
  }
  AddPolytomousEffectSizes(effect_sizes, items);
  return items;
}

// The name of the table of the statistics on the sum of all items, which
// follows the items table where the items were matched on another score.
constexpr const char* kFullSumTable = "items_full_sum";

}  // namespace

namespace {

ExportCell OptionalNumber(const std::optional<double>& value) { return Unprinted{value ? *value : kNotFormed}; }

// The delta plot's values of every item, the proportions before they were
// kept within bounds; the plot's settings go into the run table.
void AddDeltaPlot(ExportDocument& document, const DeltaPlotResults& plot) {
  ExportTable table{"delta_plot",
                    {"variable", "name", "p_reference", "p_focal", "delta_reference", "delta_focal", "distance",
                     "flagged"},
                    {}};
  for (const DeltaPlotItem& item : plot.Items) {
    table.rows.push_back({Number(item.Variable), Text(VariableName(item.Variable)),
                          OptionalNumber(item.Reference.Proportion()), OptionalNumber(item.Focal.Proportion()),
                          OptionalNumber(item.DeltaReference), OptionalNumber(item.DeltaFocal),
                          OptionalNumber(item.Distance), item.Distance ? ExportCell{item.Flagged} : ExportCell{}});
  }
  document.tables.push_back(std::move(table));
  const std::vector<SettingRow> settings{
      {"delta_purify", Text(DeltaPurificationName(plot.Options.Purification))},
      {"delta_axis_a", OptionalNumber(plot.Axis ? std::optional<double>(plot.Axis->A) : std::nullopt)},
      {"delta_axis_b", OptionalNumber(plot.Axis ? std::optional<double>(plot.Axis->B) : std::nullopt)},
      {"delta_threshold", OptionalNumber(plot.Threshold)},
      {"delta_purify_steps", Number(plot.PurificationSteps)}};
  document.settings.insert(document.settings.end(), settings.begin(), settings.end());
}

}  // namespace

ExportDocument DichotomousDifExport(std::vector<SettingRow> settings, const DichotomousDifResults& results,
                                    const StrataSummary& strata, const ExportNames& names) {
  std::vector<std::int32_t> variables;
  std::vector<const std::array<Result, INTERVAL_COUNT>*> differences;
  std::vector<const DichotomousItemStatistics*> on_sum;
  std::vector<const DichotomousItemStatistics*> answers;
  for (std::size_t k = 0; k < results.Items.size(); ++k) {
    const DichotomousItemResult& item = results.Items[k];
    variables.push_back(item.Variable);
    differences.push_back(&item.Differences);
    on_sum.push_back(&item.Statistics);
    answers.push_back(&AnswerStatistics(results, k));
  }
  const bool matching_changed = !results.FinalStatistics.empty();
  ExportDocument document{
      std::move(settings),
      {DichotomousItemsTable("items", variables, answers,
                             matching_changed ? results.FinalEffectSizes : results.EffectSizes, names)}};
  if (matching_changed) {
    document.tables.push_back(DichotomousItemsTable(kFullSumTable, variables, on_sum, results.EffectSizes, names));
  }
  document.tables.push_back(ConditionalTable(results.Bounds, variables, differences, names));
  document.tables.push_back(StrataTable(results.StratumFrequencies, strata));
  std::vector<const Result*> chi_squares;
  for (const DichotomousItemStatistics* s : on_sum) chi_squares.push_back(&s->MhChi);
  AddPValueTables(document, variables, chi_squares, results.Purification, names);
  if (results.DeltaPlot.Options.Given()) AddDeltaPlot(document, results.DeltaPlot);
  return document;
}

ExportDocument PolytomousDifExport(std::vector<SettingRow> settings, const PolytomousDifResults& results,
                                   const StrataSummary& strata, const ExportNames& names) {
  std::vector<std::int32_t> variables;
  std::vector<const std::array<Result, INTERVAL_COUNT>*> differences;
  std::vector<const PolytomousItemStatistics*> on_sum;
  std::vector<const PolytomousItemStatistics*> answers;
  for (std::size_t k = 0; k < results.Items.size(); ++k) {
    const PolytomousDifItem& item = results.Items[k];
    variables.push_back(item.Variable);
    differences.push_back(&item.ConditionalDifferences);
    on_sum.push_back(&item.Statistics);
    answers.push_back(&AnswerStatistics(results, k));
  }
  const bool matching_changed = !results.FinalStatistics.empty();
  ExportDocument document{
      std::move(settings),
      {PolytomousItemsTable("items", variables, answers,
                            matching_changed ? results.FinalEffectSizes : results.EffectSizes, names)}};
  if (matching_changed) {
    document.tables.push_back(PolytomousItemsTable(kFullSumTable, variables, on_sum, results.EffectSizes, names));
  }
  document.tables.push_back(ConditionalTable(results.Bounds, variables, differences, names));
  document.tables.push_back(StrataTable(results.StratumFrequencies, strata));
  std::vector<const Result*> chi_squares;
  for (const PolytomousItemStatistics* s : on_sum) chi_squares.push_back(&s->Mantel);
  AddPValueTables(document, variables, chi_squares, results.Purification, names);
  return document;
}

namespace {

// The log odds ratio of a focal group as a common odds ratio, and on ETS's
// delta scale where the item has two categories: for more, the log odds
// ratio is Liu and Agresti's cumulative one, whose exponent is their
// cumulative common odds ratio, and the delta scale is not defined.
ExportCell OddsRatioOf(const std::optional<double>& lor) {
  if (!lor) return Result::Missing();
  return RoundedStatistic(std::exp(*lor), 4);
}

ExportCell DeltaOf(const std::optional<double>& lor, std::int32_t categories) {
  if (!lor || categories != 2) return Result::Missing();
  return RoundedStatistic(kDeltaPerLogOddsRatio * *lor, 4);
}

ExportTable GmhItemsTable(std::string name, std::size_t focal_groups, const std::vector<const GmhItem*>& items,
                          const ExportNames& names) {
  ExportTable table{std::move(name), NamedColumns(names, {"n_reference"}), {}};
  for (std::size_t k = 1; k <= focal_groups; ++k) table.columns.push_back("n_focal_" + std::to_string(k));
  for (const char* column : {"gmh", "gmh_df", "gmh_p"}) table.columns.emplace_back(column);
  for (std::size_t k = 1; k <= focal_groups; ++k) {
    for (const char* column : {"lor_", "lor_se_", "alpha_mh_", "delta_mh_"}) {
      table.columns.push_back(column + std::to_string(k));
    }
  }
  for (const GmhItem* item : items) {
    const PrintedGmhItem printed = PrintedValuesOf(*item);
    std::vector<ExportCell> row = names.Cells(item->Variable);
    for (const std::int64_t members : item->GroupMembers) row.push_back(Number(members));
    row.push_back(printed.Gmh);
    row.push_back(Number(item->Gmh.DegreesOfFreedom));
    row.push_back(printed.P);
    for (std::size_t k = 0; k < printed.LogOddsRatios.size(); ++k) {
      row.push_back(printed.LogOddsRatios[k]);
      row.push_back(k < printed.LogOddsRatioSes.size() ? ExportCell{printed.LogOddsRatioSes[k]} : ExportCell{});
      row.push_back(OddsRatioOf(item->LogOddsRatios[k]));
      row.push_back(DeltaOf(item->LogOddsRatios[k], item->Categories));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace

ExportDocument GmhExport(std::vector<SettingRow> settings, const GmhResults& results, const AnalysisRequest& request,
                         const StrataSummary& strata, const ExportNames& names) {
  const std::size_t focal_groups = request.FocalTexts.size();
  std::vector<const GmhItem*> on_sum;
  std::vector<const GmhItem*> answers;
  for (std::size_t k = 0; k < results.Items.size(); ++k) {
    on_sum.push_back(&results.Items[k]);
    answers.push_back(&AnswerItem(results, k));
  }
  ExportDocument document{std::move(settings), {GmhItemsTable("items", focal_groups, answers, names)}};
  if (!results.FinalItems.empty()) {
    document.tables.push_back(GmhItemsTable(kFullSumTable, focal_groups, on_sum, names));
  }
  ExportTable groups{"groups", {"group", "value", "members"}, {}};
  groups.rows.push_back({Text("reference"), Text(request.ReferenceText), Number(results.GroupSize[0])});
  for (std::size_t k = 0; k < focal_groups; ++k) {
    groups.rows.push_back({Text("focal_" + std::to_string(k + 1)), Text(request.FocalTexts[k]),
                           Number(results.GroupSize[k + 1])});
  }
  document.tables.push_back(std::move(groups));
  document.tables.push_back(StrataTable(results.StratumFrequencies, strata));
  // The p-values and steps come from the purification's own results; a run
  // without its options has the p-values in the items table only.
  if (results.Purification) {
    std::vector<std::int32_t> variables;
    for (const GmhItem& item : results.Items) variables.push_back(item.Variable);
    AddPValueTables(document, variables, {}, results.Purification, names);
  }
  return document;
}

ExportDocument DtfExport(std::vector<SettingRow> settings, const DtfResults& results, const StrataSummary& strata,
                         const ExportNames& names) {
  ExportTable dtf{"dtf", {"statistic", "value", "se", "z", "z_p"}, {}};
  for (const DtfRow& row : results.Rows) {
    const DtfEstimate& e = row.Estimate;
    dtf.rows.push_back({Text(row.Statistic), e.Value, e.Se, e.Z, NormalP(e.Z)});
  }
  ExportTable items{"dtf_items", NamedColumns(names, {"item_lor", "item_lor_variance", "valid"}), {}};
  for (std::size_t k = 0; k < results.Items.size() && k < results.Variables.size(); ++k) {
    const DtfItemInput& input = results.Items[k];
    items.rows.push_back(NamedRow(names, results.Variables[k],
                                  input.ItemLor ? ExportCell{Result::Float(*input.ItemLor)} : ExportCell{},
                                  input.ItemLorVariance ? ExportCell{Result::Float(*input.ItemLorVariance)}
                                                        : ExportCell{},
                                  input.IsValid()));
  }
  return {std::move(settings), {std::move(dtf), std::move(items), StrataTable(results.StratumFrequencies, strata)}};
}

ExportDocument CumulativeDsfExport(std::vector<SettingRow> settings, const CumulativeDsfResults& results,
                                   const StrataSummary& strata, const ExportNames& names) {
  ExportTable item_table{"items", NamedColumns(names, {"la_lor", "la_lor_se"}), {}};
  ExportTable steps = EmptyStepsTable(names);
  for (const CumulativeDsfItem& item : results.Items) {
    item_table.rows.push_back(NamedRow(names, item.Variable, item.LiuAgrestiLor, item.LorSe));
    steps = StepsTable(item.Variable, item.Steps, names, std::move(steps));
  }
  return {std::move(settings), {std::move(item_table), std::move(steps), StrataTable(results.StratumFrequencies, strata)}};
}

ExportDocument AdjacentDsfExport(std::vector<SettingRow> settings, const AdjacentDsfResults& results,
                                 const StrataSummary& strata, const ExportNames& names) {
  ExportTable item_table{"items", NamedColumns(names, {"item_lor"}), {}};
  ExportTable steps = EmptyStepsTable(names);
  for (const AdjacentDsfItem& item : results.Items) {
    item_table.rows.push_back(NamedRow(names, item.Variable, item.ItemLevelLor));
    steps = StepsTable(item.Variable, item.Steps, names, std::move(steps));
  }
  return {std::move(settings), {std::move(item_table), std::move(steps), StrataTable(results.StratumFrequencies, strata)}};
}

ExportDocument DescriptivesExport(std::vector<SettingRow> settings, const DescriptivesResults& results,
                                  const ExportNames& names) {
  ExportTable table{"descriptives", NamedColumns(names, {"mean", "sd", "min", "max", "n"}), {}};
  for (const DescribedVariable& row : results.Variables) {
    const VariableDescriptives& d = row.Descriptives;
    table.rows.push_back(NamedRow(names, row.Variable, d.Mean, d.Sd, d.Min, d.Max, Number(d.N)));
  }
  return {std::move(settings), {std::move(table)}};
}

namespace {

// A counted value: a whole number, written as one where it fits 64 bits.
ExportCell WholeValue(double whole) {
  constexpr double kLimit = 9.2e18;
  if (std::fabs(whole) < kLimit) return Number(static_cast<std::int64_t>(whole));
  return Result::Double(whole);
}

// count x 100 / base as the report forms it, rounded there to 2 decimals.
ExportCell Percentage(std::int64_t count, std::int64_t base) {
  return RoundedStatistic(static_cast<double>(count * 100) / static_cast<double>(base), 2);
}

}  // namespace

ExportDocument FrequenciesExport(std::vector<SettingRow> settings, const FrequenciesResults& results,
                                 const ExportNames& names) {
  ExportTable table{"frequencies",
                    NamedColumns(names, {"value", "count", "percent_total", "percent_present", "cumulative_percent"}),
                    {}};
  for (const CountedVariable& counted : results.Variables) {
    const std::int32_t variable = counted.Variable;
    const VariableFrequencies& frequencies = counted.Frequencies;
    const std::int64_t present = frequencies.Present();
    std::int64_t cumulative = 0;
    for (const ValueCount& value : frequencies.Values) {
      cumulative += value.Count;
      table.rows.push_back(NamedRow(names, variable, WholeValue(value.Value), Number(value.Count),
                                    Percentage(value.Count, frequencies.Total), Percentage(value.Count, present),
                                    Percentage(cumulative, present)));
    }
    // The missing cells: value NA, a share of all cases only.
    table.rows.push_back(NamedRow(names, variable, ExportCell{}, Number(frequencies.Missing),
                                  Percentage(frequencies.Missing, frequencies.Total), ExportCell{}, ExportCell{}));
  }
  return {std::move(settings), {std::move(table)}};
}

}  // namespace quarn
