#include "dif/sibtest_dif.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "data/parallel_chunks.h"
#include "dif/category_counts.h"
#include "dif/chi_square_p_values.h"
#include "dif/matching_score.h"
#include "dif/sibtest_randomization.h"
#include "numbers/number_format.h"
#include "numbers/p_values.h"

namespace quarn {

namespace {

constexpr int kBetaDecimals = 6;
constexpr int kChiSquareDecimals = 4;
constexpr int kCrossingDecimals = 4;
constexpr int kPercentDecimals = 1;

// The moments of each group's responses to one item, by group code.
using GroupMoments = std::array<Moments, 2>;

// The moments of each item's responses within each group over the cases
// whose code in `group_code` is a group's, one item per thread at a time and
// each item's cases in their order, so that no sum depends on the threads.
std::vector<GroupMoments> MomentsOf(const DataSet& data, std::span<const std::int32_t> items,
                                    std::span<const std::int32_t> group_code, std::int32_t threads,
                                    const StopRequest* stop) {
  std::vector<GroupMoments> moments(items.size());
  ForEachChunk(items.size(), threads, [&](std::size_t first, std::size_t last) {
    std::vector<float> scratch;
    for (std::size_t i = first; i < last; ++i) {
      StopIfRequested(stop);
      const std::span<const float> responses = data.Column(items[i], scratch);
      for (std::size_t c = 0; c < group_code.size(); ++c) {
        const std::int32_t group = group_code[c];
        if (group == REFERENCE_GROUP || group == FOCAL_GROUP) moments[i][group].Add(responses[c]);
      }
    }
  });
  return moments;
}

// The cases of one step: the strata of its matching set's sum, whose group
// codes mark the members of each group who have every matching item, and the
// moments of those items over them. Every item's cases are among them: an
// item of the set is counted where its rest score and its own response are
// there, an item outside it where the sum is and its response is.
struct StepCases {
  MatchingSet Matching;
  std::vector<std::int32_t> Items;  // of the matching set, in list order
  std::optional<Strata> OwnStrata;  // where the set is not every selected item
  const Strata* SetStrata = nullptr;
  std::vector<GroupMoments> Moments;  // by position in Items
};

std::variant<StepCases, Message> CasesOfStep(const DataSet& data, const AnalysisRequest& request,
                                             const Strata& run_strata, const MatchingSet& matching) {
  StepCases cases;
  cases.Matching = matching;
  for (std::size_t k = 0; k < matching.size(); ++k) {
    if (matching[k]) cases.Items.push_back(request.SelectedItems[k]);
  }
  cases.SetStrata = &run_strata;
  if (cases.Items.size() < request.SelectedItems.size()) {
    std::variant<Strata, Message> assigned = AssignStrata(request, data, ItemRange::NotGathered, cases.Items);
    if (const Message* message = std::get_if<Message>(&assigned)) return *message;
    cases.OwnStrata = std::move(std::get<Strata>(assigned));
    cases.SetStrata = &*cases.OwnStrata;
  }
  cases.Moments = MomentsOf(data, cases.Items, cases.SetStrata->GroupCode, request.Threads, request.Stop);
  return cases;
}

// What one pass over the cases gives of an item on its matching strata: the
// moments of its score per group and stratum, the cases of each group, and
// the group code of each case that counts (MISSING_CODE for the others).
struct ItemCount {
  std::array<std::vector<Moments>, 2> ByStratum;
  std::array<std::int64_t, 2> Cases{};
  std::vector<std::int32_t> CountedGroup;
};

std::variant<ItemCount, Message> CountItem(const DataSet& data, std::int32_t item, const Strata& strata) {
  ItemCount count;
  const std::size_t strata_count = static_cast<std::size_t>(strata.StratumCount());
  count.ByStratum[FOCAL_GROUP].assign(strata_count, {});
  count.ByStratum[REFERENCE_GROUP].assign(strata_count, {});
  count.CountedGroup.assign(strata.GroupCode.size(), MISSING_CODE);
  std::vector<float> scratch;
  const std::span<const float> responses = data.Column(item, scratch);
  for (std::size_t c = 0; c < strata.GroupCode.size(); ++c) {
    const std::int32_t group = strata.GroupCode[c];
    if (group != REFERENCE_GROUP && group != FOCAL_GROUP) continue;
    const float response = responses[c];
    if (IsMissing(response)) continue;
    const std::optional<std::size_t> category = ResponseCategory(response);
    if (!category) return ResponseOutsideCategories(c, response, item);
    const std::size_t slot = static_cast<std::size_t>(strata.Stratum[c] - strata.MinStratum);
    count.ByStratum[group][slot].Add(static_cast<double>(*category));
    ++count.Cases[group];
    count.CountedGroup[c] = group;
  }
  return count;
}

// The observed matching scores of a count, ascending, with each group's
// cases, mean and variance of the item score there.
std::vector<SibtestScore> ScoreTable(const ItemCount& count, const Strata& strata) {
  std::vector<SibtestScore> scores;
  for (std::size_t slot = 0; slot < count.ByStratum[FOCAL_GROUP].size(); ++slot) {
    const Moments& focal = count.ByStratum[FOCAL_GROUP][slot];
    const Moments& reference = count.ByStratum[REFERENCE_GROUP][slot];
    if (focal.Count == 0 && reference.Count == 0) continue;
    SibtestScore score;
    score.Score = strata.MinStratum + static_cast<std::int32_t>(slot);
    score.Groups[FOCAL_GROUP] = ScoreGroupCell::Of(focal);
    score.Groups[REFERENCE_GROUP] = ScoreGroupCell::Of(reference);
    scores.push_back(score);
  }
  return scores;
}

// The mean matching score and coefficient alpha of a group: alpha from the
// variances of the matching items over the group's cases and the variance
// of their sum, the matching score, over the same cases.
GroupMatching MatchingOfGroup(const std::vector<SibtestScore>& scores, std::int32_t group,
                              std::span<const GroupMoments> item_moments) {
  Moments matching_score;
  for (const SibtestScore& score : scores) {
    const double k = static_cast<double>(score.Score);
    const double n = static_cast<double>(score.Groups[group].Cases);
    matching_score.Count += score.Groups[group].Cases;
    matching_score.Sum += n * k;
    matching_score.SquareSum += n * k * k;
  }
  double item_variances = 0.0;
  for (const GroupMoments& moments : item_moments) item_variances += moments[group].Variance().value_or(0.0);
  GroupMatching matching;
  matching.Cases = matching_score.Count;
  matching.MeanScore = matching_score.Mean().value_or(0.0);
  matching.Alpha =
      CoefficientAlpha(item_moments.size(), item_variances, matching_score.Variance().value_or(0.0));
  return matching;
}

// The moments of an item's matching items over its own cases: the step's
// where the item counts as many cases of each group as the step has (then
// the same cases, as every item's cases are among the step's), else a pass
// over the matching items.
std::vector<GroupMoments> ItemMatchingMoments(const DataSet& data, const AnalysisRequest& request,
                                              const StepCases& step, std::int32_t item,
                                              const std::vector<std::int32_t>& matching_items,
                                              const ItemCount& count) {
  if (count.Cases[REFERENCE_GROUP] == step.SetStrata->RefCount &&
      count.Cases[FOCAL_GROUP] == step.SetStrata->FocalCount) {
    std::vector<GroupMoments> moments;
    for (std::size_t i = 0; i < step.Items.size(); ++i) {
      if (step.Items[i] != item) moments.push_back(step.Moments[i]);
    }
    return moments;
  }
  return MomentsOf(data, matching_items, count.CountedGroup, 1, request.Stop);
}

std::optional<Message> ComputeMatchedItem(const DataSet& data, const AnalysisRequest& request,
                                          const StepCases& step, std::size_t position, const Strata& strata,
                                          const SibtestOptions& options, SibtestItemResult& item) {
  std::variant<ItemCount, Message> counted = CountItem(data, item.Variable, strata);
  if (Message* message = std::get_if<Message>(&counted)) return std::move(*message);
  const ItemCount& count = std::get<ItemCount>(counted);
  item.Scores = ScoreTable(count, strata);
  const std::vector<std::int32_t> matching_items = MatchingItemsOf(request, step.Matching, position);
  item.MatchingItems = matching_items.size();
  const std::vector<GroupMoments> moments =
      ItemMatchingMoments(data, request, step, item.Variable, matching_items, count);
  for (const std::int32_t group : {FOCAL_GROUP, REFERENCE_GROUP}) {
    item.Groups[group] = MatchingOfGroup(item.Scores, group, moments);
  }
  ComputeSibtestItem(item, options);
  return std::nullopt;
}

// Whether the item's score differs between any two of its cases: within a
// group at a score, or between the means of two scores or groups.
bool ItemScoreVaries(const std::vector<SibtestScore>& scores) {
  std::optional<double> first_mean;
  for (const SibtestScore& score : scores) {
    for (const ScoreGroupCell& cell : score.Groups) {
      if (cell.Varies()) return true;
      if (!cell.Mean) continue;
      if (first_mean && *cell.Mean != *first_mean) return true;
      first_mean = cell.Mean;
    }
  }
  return false;
}

}  // namespace

Result UsedCasesPercent(const SibtestItemStatistics& statistics) {
  const std::int64_t cases = statistics.NReference + statistics.NFocal;
  if (cases == 0) return Result::Missing();
  return RoundedStatistic(100.0 * static_cast<double>(statistics.CasesUsed) / static_cast<double>(cases),
                          kPercentDecimals);
}

void ComputeSibtestItem(SibtestItemResult& item, const SibtestOptions& options) {
  SibtestItemStatistics& statistics = item.Statistics;
  statistics = {};
  item.Line = {};
  for (const SibtestScore& score : item.Scores) {
    statistics.NFocal += score.Groups[FOCAL_GROUP].Cases;
    statistics.NReference += score.Groups[REFERENCE_GROUP].Cases;
  }
  MarkUsedScores(item.Scores, options.MinCases);
  WeighUsedScores(item.Scores, options.Weights);
  for (const SibtestScore& score : item.Scores) {
    if (!score.Used) continue;
    ++statistics.ScoresUsed;
    statistics.CasesUsed += score.Cases();
  }
  if (!ItemScoreVaries(item.Scores)) {
    statistics.Unformed = SibtestUnformed::NoItemVariance;
    return;
  }
  if (statistics.ScoresUsed < kSibtestLeastUsedScores) {
    statistics.Unformed = SibtestUnformed::FewUsedScores;
    return;
  }
  for (const std::int32_t group : {FOCAL_GROUP, REFERENCE_GROUP}) {
    const std::optional<double>& alpha = item.Groups[group].Alpha;
    if (!alpha || *alpha == 0.0) {
      statistics.Unformed = SibtestUnformed::NoRegressionCorrection;
      statistics.GroupWithoutCorrection = group;
      return;
    }
  }
  CorrectUsedScores(item.Scores, item.Groups, item.MatchingItems);

  const UniformSibtest uniform = UniformStatistic(item.Scores);
  const double chi_square = (uniform.Beta / uniform.Se) * (uniform.Beta / uniform.Se);
  statistics.BetaUni = RoundedStatistic(uniform.Beta, kBetaDecimals);
  statistics.BetaUniSe = RoundedStatistic(uniform.Se, kBetaDecimals);
  statistics.SibtestChi = RoundedStatistic(chi_square, kChiSquareDecimals);
  statistics.SibtestP = RoundedStatistic(ChiSquareUpperTail(chi_square, 1.0), kSibtestPDecimals);

  item.Line = FitCrossingLine(item.Scores, DifferencesOf(item.Scores), statistics.NReference + statistics.NFocal);
  const CrossingSibtest crossing = CrossingStatistic(item.Scores, item.Line.Crossing);
  statistics.BetaCross = RoundedStatistic(crossing.Beta, kBetaDecimals);
  statistics.CrossingChi = RoundedStatistic(crossing.ChiSquare, kChiSquareDecimals);
  statistics.CrossingDf = Result::Integer(crossing.DegreesOfFreedom);
  statistics.CrossingP = RoundedStatistic(
      ChiSquareUpperTail(crossing.ChiSquare, static_cast<double>(crossing.DegreesOfFreedom)), kSibtestPDecimals);
  if (item.Line.Crossing) statistics.CrossingScore = RoundedStatistic(*item.Line.Crossing, kCrossingDecimals);
}

std::variant<SibtestResults, Message> ComputeSibtest(const DataSet& data, const AnalysisRequest& request,
                                                     const Strata& strata) {
  const SibtestOptions& options = request.Sibtest;
  const std::size_t item_count = request.SelectedItems.size();

  std::vector<std::vector<SibtestItemResult>> items_of_step;
  const MatchedStep step = [&](const MatchingSet& matching,
                               std::size_t step_number) -> std::variant<std::vector<MatchedItemOutcome>, Message> {
    items_of_step.resize(step_number + 1);
    std::vector<SibtestItemResult>& items = items_of_step[step_number];
    items.assign(item_count, {});
    std::variant<StepCases, Message> cases = CasesOfStep(data, request, strata, matching);
    if (const Message* message = std::get_if<Message>(&cases)) return *message;
    const StepCases& step_cases = std::get<StepCases>(cases);
    const std::optional<Message> refused =
        ForEachMatchedItem(data, request, strata, matching, [&](std::size_t position, const ItemMatching& matched) {
          SibtestItemResult& item = items[position];
          item.Variable = request.SelectedItems[position];
          if (matched.ItemStrata == nullptr) {
            item.Statistics.Unformed = SibtestUnformed::NoMatchingItem;
            return std::optional<Message>();
          }
          return ComputeMatchedItem(data, request, step_cases, position, *matched.ItemStrata, options, item);
        });
    if (refused) return *refused;
    std::vector<MatchedItemOutcome> outcomes;
    for (const SibtestItemResult& item : items) {
      const Result& chi_square = item.Statistics.SibtestChi;
      outcomes.push_back({UnroundedStatistic(chi_square), chi_square, 1.0, false, false});
    }
    return outcomes;
  };
  std::variant<PurificationResults, Message> purified = Purify(request, step);
  if (Message* message = std::get_if<Message>(&purified)) return std::move(*message);

  SibtestResults results;
  results.Options = options;
  results.Purification = std::move(std::get<PurificationResults>(purified));
  results.Items = std::move(items_of_step[results.Purification.FinalStep]);
  if (options.Permutations > 0) AddRandomizationP(results.Items, options, request.Threads, request.Stop);
  return results;
}

}  // namespace quarn
