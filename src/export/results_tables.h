#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/report_frame.h"
#include "catalog.h"
#include "descriptive/descriptives.h"
#include "descriptive/frequencies.h"
#include "dif/dichotomous_dif.h"
#include "dif/gmh_dif.h"
#include "dif/polytomous_dif.h"
#include "dsf/adjacent_dsf.h"
#include "dsf/cumulative_dsf.h"
#include "dtf/dtf_report.h"
#include "export/export_names.h"
#include "export/export_table.h"

namespace quarn {

// The run's settings: program and version, data file, analysis, then for a
// group analysis its items, grouping variable, reference and focal values,
// matching, stratum size, options, group sizes and strata range, and for a
// descriptive analysis its variables.
// The rows of the DIF options follow where the analysis takes them, and
// effect_sizes where it offers them.
std::vector<SettingRow> GroupRunSettings(std::string_view data_file, const CatalogEntry& analysis,
                                         const AnalysisRequest& request, const StrataSummary& strata);
std::vector<SettingRow> VariableRunSettings(std::string_view data_file, std::string_view analysis,
                                            const std::vector<std::int32_t>& variables);

// The stratum table of a group analysis ("strata").
ExportTable StratumFrequencyTable(const StratumGroupFrequencies& frequencies, const StrataSummary& strata);

// The tables of each analysis, its variables named by `names`. Every group
// analysis has its stratum table ("strata": the group frequencies of each
// stratum MinStratum + i). A DIF run's "items" hold its answer: where the
// matching changed (purified, anchor items, rest score) the statistics on the
// final matching sums, then the statistics on the sum of all items follow as
// "items_full_sum" with the same columns.
ExportDocument DichotomousDifExport(std::vector<SettingRow> settings, const DichotomousDifResults& results,
                                    const StrataSummary& strata, const ExportNames& names = {});
ExportDocument PolytomousDifExport(std::vector<SettingRow> settings, const PolytomousDifResults& results,
                                   const StrataSummary& strata, const ExportNames& names = {});
// The run of several focal groups: its items (the members of each group
// counted per item, GMH, df, p, and for each focal group in the order of the
// focal values its log odds ratio, common odds ratio and, for an item of two
// categories, MH D-DIF), its groups (value and members) and its strata;
// `strata` counts all focal groups together (the run's summary).
ExportDocument GmhExport(std::vector<SettingRow> settings, const GmhResults& results, const AnalysisRequest& request,
                         const StrataSummary& strata, const ExportNames& names = {});
ExportDocument DtfExport(std::vector<SettingRow> settings, const DtfResults& results, const StrataSummary& strata,
                         const ExportNames& names = {});
ExportDocument CumulativeDsfExport(std::vector<SettingRow> settings, const CumulativeDsfResults& results,
                                   const StrataSummary& strata, const ExportNames& names = {});
ExportDocument AdjacentDsfExport(std::vector<SettingRow> settings, const AdjacentDsfResults& results,
                                 const StrataSummary& strata, const ExportNames& names = {});
ExportDocument DescriptivesExport(std::vector<SettingRow> settings, const DescriptivesResults& results,
                                  const ExportNames& names = {});
ExportDocument FrequenciesExport(std::vector<SettingRow> settings, const FrequenciesResults& results,
                                 const ExportNames& names = {});

// What a DIF run's matching came to, after the options of its run table:
// `purify_steps` and `purify_outcome` (converged, cycled, maximum or stopped;
// NA without purification) and `items_matching`, the score the items table
// is on, as the graphs name it ("purified matching sum", "rest score", ...).
std::vector<SettingRow> MatchingOutcomeSettings(const AnalysisRequest& request,
                                                const std::optional<PurificationResults>& purification);

// The tables of the p-values, and of the purification when there was one,
// after the tables every DIF run has: with purification results the final
// step's p-values, adjusted p and flags; without them those of `statistics`
// (chi-squares with 1 df), unadjusted at 0.05.
void AddPValueTables(ExportDocument& document, const std::vector<std::int32_t>& variables,
                     const std::vector<const Result*>& statistics,
                     const std::optional<PurificationResults>& purification, const ExportNames& names = {});

}  // namespace quarn
