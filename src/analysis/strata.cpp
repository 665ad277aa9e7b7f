#include "analysis/strata.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr float kNoItemMin = 999.0f;
constexpr float kNoItemMax = 0.0f;

Message AnalysisError(std::string text) { return Message{kAnalysisErrorTitle, std::move(text)}; }

std::string RangeLimitText() {
  return "only strata 0 to " + std::to_string(MAX_STRATUM) + " can be analysed.";
}

// The matching scores of all cases: the single-precision sum of the selected
// items in their order, or the external variable; HasScore[i] is 0 for a
// case with a missing value. The sum is built item by item so that each
// column is read straight through, with the same order of additions per case
// as a case-by-case sum.
struct Scores {
  std::vector<float> StratScore;
  std::vector<unsigned char> HasScore;
};

Scores ComputeScores(const AnalysisRequest& request, const DataSet& data) {
  const std::size_t case_count = static_cast<std::size_t>(data.CaseCount());
  Scores scores{std::vector<float>(case_count, 0.0f), std::vector<unsigned char>(case_count, 1)};
  std::vector<float> scratch;
  auto take_column = [&](std::int32_t variable, bool add) {
    const std::span<const float> column = data.Column(variable, scratch);
    for (std::size_t i = 0; i < case_count; ++i) {
      const float x = column[i];
      if (IsMissing(x)) {
        scores.HasScore[i] = 0;
      } else if (add) {
        scores.StratScore[i] += x;
      } else {
        scores.StratScore[i] = x;
      }
    }
  };
  if (request.StratifyByExternal) {
    take_column(request.StratVar, false);
  } else {
    for (const std::int32_t item : request.SelectedItems) take_column(item, true);
  }
  return scores;
}

// Lowest and highest response 0..MAX_CATEGORY of each selected item, over
// every case whatever its group or stratum.
void GatherItemRanges(const AnalysisRequest& request, const DataSet& data, Strata& strata) {
  strata.ItemMin.assign(request.SelectedItems.size(), kNoItemMin);
  strata.ItemMax.assign(request.SelectedItems.size(), kNoItemMax);
  std::vector<float> scratch;
  for (std::size_t k = 0; k < request.SelectedItems.size(); ++k) {
    float lowest = kNoItemMin;
    float highest = kNoItemMax;
    for (const float x : data.Column(request.SelectedItems[k], scratch)) {
      if (x < 0.0f || x > MAX_CATEGORY) continue;
      if (x < lowest) lowest = x;
      if (x > highest) highest = x;
    }
    strata.ItemMin[k] = lowest;
    strata.ItemMax[k] = highest;
  }
}

}  // namespace

std::variant<Strata, Message> AssignStrata(const AnalysisRequest& request, const DataSet& data,
                                           ItemRange item_range) {
  const std::size_t case_count = static_cast<std::size_t>(data.CaseCount());
  const Scores scores = ComputeScores(request, data);
  std::vector<float> group_scratch;
  const std::span<const float> group_column = data.Column(request.GroupVar, group_scratch);

  Strata strata;
  strata.Stratum.assign(case_count, MISSING_CODE);
  strata.GroupCode.assign(case_count, MISSING_CODE);
  bool any_stratum = false;
  for (std::size_t i = 0; i < case_count; ++i) {
    if (!scores.HasScore[i]) continue;
    const double quotient =
        (static_cast<double>(scores.StratScore[i]) - 0.0001) / request.StratumSize + 1.0;
    const double whole = std::trunc(quotient);
    // Written so that a NaN fails the test too.
    if (!(whole >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          whole <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
      return AnalysisError("Case " + std::to_string(i + 1) + " has the matching score " +
                           FormatNumber(scores.StratScore[i]) + ", whose stratum with the stratum size " +
                           FormatNumber(request.StratumSize) + " lies beyond the integer range; " +
                           RangeLimitText());
    }
    const std::int32_t stratum = static_cast<std::int32_t>(whole);
    strata.Stratum[i] = stratum;
    any_stratum = true;
    if (stratum < strata.MinStratum) strata.MinStratum = stratum;
    if (stratum > strata.MaxStratum) strata.MaxStratum = stratum;

    const float g = group_column[i];
    if (g == request.ReferenceValue) {
      strata.GroupCode[i] = REFERENCE_GROUP;
      ++strata.RefCount;
    } else if (g == request.FocalValue) {
      strata.GroupCode[i] = FOCAL_GROUP;
      ++strata.FocalCount;
    }
  }

  if (!any_stratum) {
    return AnalysisError("The stratifying variable has no valid values.");
  }
  if (strata.MinStratum < 0 || strata.MaxStratum > MAX_STRATUM) {
    return AnalysisError("The strata run from " + std::to_string(strata.MinStratum) + " to " +
                         std::to_string(strata.MaxStratum) + "; " + RangeLimitText());
  }
  if (item_range == ItemRange::Gathered) GatherItemRanges(request, data, strata);
  return strata;
}

}  // namespace quarn
