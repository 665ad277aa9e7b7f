#include "dif/gmh_dif.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "data/parallel_chunks.h"
#include "dif/focal_lor_se.h"
#include "numbers/number_format.h"
#include "numbers/p_values.h"

namespace quarn {

namespace {

constexpr const char* kDifTitle = "DIF analysis: Generalized Mantel-Haenszel test for several focal groups";
constexpr int kDecimals = 4;    // GMH and the log odds ratios
constexpr int kPDecimals = 6;   // p, so that small p-values do not print as 0
constexpr std::size_t kGroupsWidth = 30;

Result Printed(const std::optional<double>& value, int decimals = kDecimals) {
  if (!value) return Result::Missing();
  return RoundedStatistic(*value, decimals);
}

std::string FocalName(std::size_t group) { return "Focal " + std::to_string(group); }

// The groups as the run met them: name, value as typed and members.
std::string WriteGroupsTable(const GmhResults& results, const AnalysisRequest& request) {
  const std::string hyphens = std::string(kGroupsWidth, '-') + kCrLf;
  std::string table = std::string("GROUPS") + kCrLf + hyphens;
  table += FittedRow({std::string("Group"), std::string("Value"), std::string("Members")}, 9, 10) + hyphens;
  table += FittedRow({std::string("Reference"), request.ReferenceText, Result::Integer(results.GroupSize[0])}, 9, 10);
  for (std::size_t k = 0; k < request.FocalTexts.size(); ++k) {
    table += FittedRow({FocalName(k + 1), request.FocalTexts[k], Result::Integer(results.GroupSize[k + 1])}, 9, 10);
  }
  return table + hyphens + kCrLf + kCrLf;
}

}  // namespace

std::vector<Cell> GmhHeadingRow(std::size_t focal_groups) {
  std::vector<Cell> heading{std::string("Name"), std::string("GMH"), std::string("DF"), std::string("P")};
  for (std::size_t k = 1; k <= focal_groups; ++k) heading.push_back("LOR " + std::to_string(k));
  return heading;
}

PrintedGmhItem PrintedValuesOf(const GmhItem& item) {
  PrintedGmhItem printed{Printed(item.Gmh.Statistic), Printed(item.P, kPDecimals), {}, {}};
  for (const std::optional<double>& lor : item.LogOddsRatios) printed.LogOddsRatios.push_back(Printed(lor));
  for (const std::optional<double>& se : item.LogOddsRatioSes) printed.LogOddsRatioSes.push_back(Printed(se));
  return printed;
}

std::vector<Cell> GmhItemRow(const GmhItem& item) {
  const PrintedGmhItem printed = PrintedValuesOf(item);
  std::vector<Cell> row{VariableName(item.Variable), printed.Gmh, Result::Integer(item.Gmh.DegreesOfFreedom),
                        printed.P};
  for (const Result& lor : printed.LogOddsRatios) row.push_back(lor);
  return row;
}

std::string GmhStatisticsEnding(const std::vector<GmhItem>& items) {
  std::string notes;
  for (const GmhItem& item : items) {
    if (item.Gmh.Singular) {
      notes += "Note: " + VariableName(item.Variable) +
               ": the covariance matrix of the focal counts is singular; GMH cannot be formed." + kCrLf;
    }
  }
  return "LOR k: Mantel-Haenszel log odds ratio of the reference group over focal group k." + std::string(kCrLf) +
         notes + kCrLf + kCrLf + kCrLf;
}

GmhGroups AssignGmhGroups(const AnalysisRequest& request, const DataSet& data, const Strata& strata) {
  GmhGroups groups;
  groups.GroupCount = request.FocalValues.size() + 1;
  groups.StratumGroup.assign(strata.Stratum.size(), -1);
  groups.GroupSize.assign(groups.GroupCount, 0);
  const std::size_t strata_count = static_cast<std::size_t>(strata.StratumCount());
  groups.StratumFrequencies.Reference.assign(strata_count, 0);
  groups.StratumFrequencies.Focal.assign(strata_count, 0);
  std::vector<float> scratch;
  const std::span<const float> group_values = data.Column(request.GroupVar, scratch);
  for (std::size_t i = 0; i < strata.Stratum.size(); ++i) {
    if (strata.Stratum[i] == MISSING_CODE) continue;
    const float value = group_values[i];
    std::size_t group = 0;
    if (value != request.ReferenceValue) {
      while (group < request.FocalValues.size() && request.FocalValues[group] != value) ++group;
      if (group == request.FocalValues.size()) continue;
      ++group;
    }
    const std::size_t slot = static_cast<std::size_t>(strata.Stratum[i] - strata.MinStratum);
    groups.StratumGroup[i] = static_cast<std::int32_t>(slot * groups.GroupCount + group);
    ++groups.GroupSize[group];
    ++(group == 0 ? groups.StratumFrequencies.Reference : groups.StratumFrequencies.Focal)[slot];
  }
  return groups;
}

std::optional<Message> CountGmhItem(const DataSet& data, std::int32_t item, const GmhGroups& groups,
                                    GroupCategoryCounts& counts) {
  std::fill(counts.Cells.begin(), counts.Cells.end(), 0);
  std::vector<float> scratch;
  const std::span<const float> responses = data.Column(item, scratch);
  const std::int32_t* const stratum_group = groups.StratumGroup.data();
  std::int64_t* const cells = counts.Cells.data();
  for (std::size_t i = 0; i < responses.size(); ++i) {
    const std::int32_t member = stratum_group[i];
    if (member < 0) continue;
    const float x = responses[i];
    if (IsMissing(x)) continue;
    const std::optional<std::size_t> category = ResponseCategory(x);
    if (!category) return ResponseOutsideCategories(i, x, item);
    ++cells[static_cast<std::size_t>(member) * CATEGORY_SLOTS + *category];
  }
  return std::nullopt;
}

GmhItem ComputeGmhItem(std::int32_t variable, const GroupCategoryCounts& counts) {
  GmhItem item;
  item.Variable = variable;
  item.GroupMembers.assign(counts.GroupCount, 0);
  std::array<bool, CATEGORY_SLOTS> answered{};
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    for (std::size_t g = 0; g < counts.GroupCount; ++g) {
      for (std::size_t c = 0; c < CATEGORY_SLOTS; ++c) {
        item.GroupMembers[g] += counts.At(slot, g, c);
        if (counts.At(slot, g, c) > 0) answered[c] = true;
      }
    }
  }
  item.Categories = static_cast<std::int32_t>(std::count(answered.begin(), answered.end(), true));
  item.Gmh = GeneralizedMantelHaenszel(counts);
  if (item.Gmh.Statistic) {
    item.P = ChiSquareUpperTail(*item.Gmh.Statistic, static_cast<double>(item.Gmh.DegreesOfFreedom));
  }
  for (std::size_t k = 1; k < counts.GroupCount; ++k) {
    item.LogOddsRatios.push_back(FocalLogOddsRatio(counts, k));
    item.LogOddsRatioSes.push_back(FocalLogOddsRatioSe(counts, k));
  }
  return item;
}

GmhItem UnformedGmhItem(std::int32_t variable, std::size_t focal_groups) {
  GmhItem item;
  item.Variable = variable;
  item.GroupMembers.assign(focal_groups + 1, 0);
  item.LogOddsRatios.assign(focal_groups, std::nullopt);
  item.LogOddsRatioSes.assign(focal_groups, std::nullopt);
  return item;
}

const GmhItem& AnswerItem(const GmhResults& results, std::size_t position) {
  if (!results.FinalItems.empty()) return results.FinalItems.at(position);
  return results.Items.at(position);
}

std::variant<GmhResults, Message> ComputeGmhDif(const DataSet& data, const AnalysisRequest& request,
                                                const Strata& strata) {
  const GmhGroups groups = AssignGmhGroups(request, data, strata);
  const std::size_t item_count = request.SelectedItems.size();
  GmhResults results;
  results.Items.resize(item_count);
  results.GroupSize = groups.GroupSize;
  results.StratumFrequencies = groups.StratumFrequencies;
  std::vector<std::optional<Message>> refusals(item_count);
  ForEachChunk(item_count, request.Threads, [&](std::size_t first, std::size_t last) {
    GroupCategoryCounts counts(static_cast<std::size_t>(strata.StratumCount()), groups.GroupCount);
    for (std::size_t position = first; position < last; ++position) {
      StopIfRequested(request.Stop);
      const std::int32_t variable = request.SelectedItems[position];
      refusals[position] = CountGmhItem(data, variable, groups, counts);
      if (refusals[position]) return;
      results.Items[position] = ComputeGmhItem(variable, counts);
    }
  });
  for (const std::optional<Message>& refusal : refusals) {
    if (refusal) return *refusal;
  }
  return results;
}

StrataSummary GmhGroupSummary(const GmhResults& results, const StrataSummary& strata) {
  StrataSummary summary;
  summary.MinStratum = strata.MinStratum;
  summary.MaxStratum = strata.MaxStratum;
  summary.RefCount = results.GroupSize[0];
  for (std::size_t k = 1; k < results.GroupSize.size(); ++k) summary.FocalCount += results.GroupSize[k];
  return summary;
}

void WriteGmhDifReport(const GmhResults& results, const AnalysisRequest& request, const StrataSummary& strata,
                       OutputSink& sink) {
  sink.Append(WriteHeaderBlock(kDifTitle, request, strata));
  sink.Append(WriteGroupsTable(results, request));
  if (request.PrintStrata) {
    sink.Append(WriteStratumTable(strata, results.StratumFrequencies.Reference, results.StratumFrequencies.Focal));
  }
  ResultGrid grid{GmhHeadingRow(request.FocalValues.size())};
  for (const GmhItem& item : results.Items) grid.push_back(GmhItemRow(item));
  sink.Append(WriteStatisticsTable(kGmhStatisticsTitle, grid) + GmhStatisticsEnding(results.Items));
  if (results.Purification) {
    MatchingReportLayout layout{kGmhStatisticsTitle, GmhHeadingRow(request.FocalValues.size()), {},
                                GmhStatisticsEnding(results.FinalItems), "GMH", {}};
    for (const GmhItem& item : results.FinalItems) layout.FinalRows.push_back(GmhItemRow(item));
    WritePurificationReport(*results.Purification, layout, sink);
  }
}

}  // namespace quarn
