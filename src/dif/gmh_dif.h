#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"
#include "dif/generalized_mh.h"
#include "dif/purification.h"

namespace quarn {

// The groups of a generalized Mantel-Haenszel run: group 0 the reference
// group, group k the k-th focal value of FocalValues. A case with a stratum
// and one of these values is a member; every other case takes part in
// nothing (it is not pooled into the reference group).
struct GmhGroups {
  std::size_t GroupCount = 0;  // K + 1
  // Per case: slot * GroupCount + group of a member, or -1.
  std::vector<std::int32_t> StratumGroup;
  std::vector<std::int64_t> GroupSize;  // members of each group
  // Members of the reference group and of all focal groups per stratum.
  StratumGroupFrequencies StratumFrequencies;
};
GmhGroups AssignGmhGroups(const AnalysisRequest& request, const DataSet& data, const Strata& strata);

// Fills the counts of one item in one pass over the cases: a member whose
// response is not missing adds 1 in its stratum, group and category (the
// response made whole, halves to even). A response outside 0..9 ends the run
// with a message that names it.
std::optional<Message> CountGmhItem(const DataSet& data, std::int32_t item, const GmhGroups& groups,
                                    GroupCategoryCounts& counts);

struct GmhItem {
  std::int32_t Variable = 0;
  std::vector<std::int64_t> GroupMembers;  // counted in the item's table: reference, then each focal group
  GmhStatistic Gmh;
  std::optional<double> P;  // chi-square upper tail of Gmh with its degrees of freedom
  std::vector<std::optional<double>> LogOddsRatios;  // focal group 1..K against the reference
  std::vector<std::optional<double>> LogOddsRatioSes;  // their standard errors
  // How many categories the counted responses fall in: two for a 0/1 item,
  // whose log odds ratios are those of its 2 x 2 tables.
  std::int32_t Categories = 0;
};

// The statistic, its p-value, the members counted and the log odds ratios
// of one item's counts.
GmhItem ComputeGmhItem(std::int32_t variable, const GroupCategoryCounts& counts);
// An item that has no matching score to be counted on: no member, every value none.
GmhItem UnformedGmhItem(std::int32_t variable, std::size_t focal_groups);

// The results of one run, unrounded: the items in list order and the groups.
struct GmhResults {
  std::vector<GmhItem> Items;
  std::vector<std::int64_t> GroupSize;  // reference first, then each focal value
  StratumGroupFrequencies StratumFrequencies;
  // The purified, anchor or rest-score matching and the p-values, when the
  // request's options ask for them, and where the matching changed the
  // items on their final matching sums, the run's answer.
  std::optional<PurificationResults> Purification;
  std::vector<GmhItem> FinalItems;
};

// The item at `position` that the run gives as its answer: on the final
// matching sum where the matching changed, else on the sum.
const GmhItem& AnswerItem(const GmhResults& results, std::size_t position);

// Counts and computes every selected item on up to request.Threads threads.
std::variant<GmhResults, Message> ComputeGmhDif(const DataSet& data, const AnalysisRequest& request,
                                                const Strata& strata);

// The strata summary of a run with the members of the reference group and of
// all focal groups together (AssignStrata counts the first focal value only);
// the run's summary, which its report and export read.
StrataSummary GmhGroupSummary(const GmhResults& results, const StrataSummary& strata);

inline constexpr const char* kGmhStatisticsTitle = "DIF STATISTICS: GENERALIZED MANTEL-HAENSZEL";
// An item's values as the statistics table prints them: GMH and the log
// odds ratios to 4 decimals, p to 6 (so that small p-values do not print as 0).
struct PrintedGmhItem {
  Result Gmh;
  Result P;
  std::vector<Result> LogOddsRatios;
  std::vector<Result> LogOddsRatioSes;  // to 4 decimals; exported, not printed
};
PrintedGmhItem PrintedValuesOf(const GmhItem& item);

// The statistics table's heading (Name, GMH, DF, P, LOR 1 .. LOR K), an
// item's row as printed, and the lines after the table: the LOR legend and
// a note for each item whose sum V is singular.
std::vector<Cell> GmhHeadingRow(std::size_t focal_groups);
std::vector<Cell> GmhItemRow(const GmhItem& item);
std::string GmhStatisticsEnding(const std::vector<GmhItem>& items);

// The header block (the focal text as typed, and from `strata` the members
// of all focal groups together), the table of groups, the stratum table when asked for,
// and the statistics table with its notes; then the blocks of the
// purification, when there is one.
void WriteGmhDifReport(const GmhResults& results, const AnalysisRequest& request, const StrataSummary& strata,
                       OutputSink& sink);

}  // namespace quarn
