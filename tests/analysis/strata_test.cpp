#include "analysis/strata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

constexpr float M = MISSING_CODE;

// A data set from rows of cells, case 1 first.
DataSet MakeData(const std::vector<std::vector<float>>& rows) {
  DataSet data(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows.front().size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t v = 0; v < rows[i].size(); ++v) {
      data.SetCell(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(v + 1), rows[i][v]);
    }
  }
  return data;
}

AnalysisRequest SumRequest(std::vector<std::int32_t> items, std::int16_t group_var, double stratum_size) {
  AnalysisRequest request;
  request.SelectedItems = std::move(items);
  request.GroupVar = group_var;
  request.ReferenceValue = 1.0f;
  request.FocalValue = 2.0f;
  request.StratumSize = stratum_size;
  return request;
}

AnalysisRequest ExternalRequest(std::int16_t strat_var, std::int16_t group_var, double stratum_size) {
  AnalysisRequest request = SumRequest({1}, group_var, stratum_size);
  request.StratifyByExternal = true;
  request.StratVar = strat_var;
  return request;
}

Strata Assigned(const AnalysisRequest& request, const DataSet& data,
                ItemRange item_range = ItemRange::NotGathered) {
  std::variant<Strata, Message> result = AssignStrata(request, data, item_range);
  if (const Message* message = std::get_if<Message>(&result)) {
    ADD_FAILURE() << message->text;
    return Strata();
  }
  return std::get<Strata>(result);
}

std::string Refusal(const AnalysisRequest& request, const DataSet& data) {
  std::variant<Strata, Message> result = AssignStrata(request, data, ItemRange::NotGathered);
  const Message* message = std::get_if<Message>(&result);
  if (message == nullptr) return "<assigned>";
  EXPECT_EQ(message->title, "Analysis Error");
  return message->text;
}

// Five 0/1 items (variables 1-5) and the group (variable 6); the scores are
// 0 to 5, one case each.
DataSet FiveItemScores() {
  return MakeData({{0, 0, 0, 0, 0, 1},
                   {1, 0, 0, 0, 0, 1},
                   {1, 1, 0, 0, 0, 2},
                   {1, 1, 1, 0, 0, 2},
                   {1, 1, 1, 1, 0, 1},
                   {1, 1, 1, 1, 1, 2}});
}

// Fix((score - 0.0001) / size + 1): with size 1 the stratum is the score;
// with size 2 the scores 1,2 -> 1, 3,4 -> 2, 5 -> 3 and 0 -> 0.
TEST(AssignStrata, SumOfItemsGivesStrataBySize) {
  struct Case {
    double size;
    std::vector<std::int32_t> strata;
    std::int32_t min_stratum;
    std::int32_t max_stratum;
  };
  const std::vector<Case> cases = {
      {1.0, {0, 1, 2, 3, 4, 5}, 0, 5},
      {2.0, {0, 1, 1, 2, 2, 3}, 0, 3},
      {0.5, {0, 2, 4, 6, 8, 10}, 0, 10},
  };
  const DataSet data = FiveItemScores();
  for (const Case& c : cases) {
    const Strata strata = Assigned(SumRequest({1, 2, 3, 4, 5}, 6, c.size), data);
    EXPECT_EQ(strata.Stratum, c.strata) << c.size;
    EXPECT_EQ(strata.MinStratum, c.min_stratum);
    EXPECT_EQ(strata.MaxStratum, c.max_stratum);
    EXPECT_EQ(strata.GroupCode, (std::vector<std::int32_t>{1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(strata.RefCount, 3);
    EXPECT_EQ(strata.FocalCount, 3);
  }
}

TEST(AssignStrata, CasesWithoutScoreOrGroup) {
  // Case 2 misses item 2: no stratum, no group. Case 3 has group value 7:
  // it widens the stratum range to 3 but counts in neither group. A 2 in a
  // 0/1 item adds 2 to the sum.
  const DataSet data = MakeData({{1, 0, 1}, {1, M, 1}, {1, 2, 7}, {0, 0, 2}});
  const Strata strata = Assigned(SumRequest({1, 2}, 3, 1.0), data);
  EXPECT_EQ(strata.Stratum, (std::vector<std::int32_t>{1, MISSING_CODE, 3, 0}));
  EXPECT_EQ(strata.GroupCode, (std::vector<std::int32_t>{1, MISSING_CODE, MISSING_CODE, 0}));
  EXPECT_EQ(strata.MinStratum, 0);
  EXPECT_EQ(strata.MaxStratum, 3);
  EXPECT_EQ(strata.StratumCount(), 4);
  EXPECT_EQ(strata.RefCount, 1);
  EXPECT_EQ(strata.FocalCount, 1);
}

TEST(AssignStrata, EqualReferenceAndFocalValuesMakeEveryMatchAReferenceMember) {
  const DataSet data = MakeData({{1, 1}, {0, 1}, {1, 2}});
  AnalysisRequest request = SumRequest({1}, 2, 1.0);
  request.FocalValue = request.ReferenceValue;
  const Strata strata = Assigned(request, data);
  EXPECT_EQ(strata.RefCount, 2);
  EXPECT_EQ(strata.FocalCount, 0);
}

// A missing grouping value (9999999) matches only a typed 9999999.
TEST(AssignStrata, MissingGroupValueMatchesOnlyATypedMissingCode) {
  const DataSet data = MakeData({{1, M}, {0, 2}});
  AnalysisRequest request = SumRequest({1}, 2, 1.0);
  EXPECT_EQ(Assigned(request, data).RefCount, 0);
  request.ReferenceValue = 9999999.0f;
  EXPECT_EQ(Assigned(request, data).RefCount, 1);
}

TEST(AssignStrata, ExternalVariableGivesStrataAndKeepsCasesMissingAnItem) {
  // Variable 1 item, 2 group, 3 external. Case 2 misses the item but has an
  // external score, so it keeps its stratum and group. With size 1 the
  // scores -1 and 0 both fall in stratum 0 (the fraction is cut toward zero).
  const DataSet data = MakeData({{1, 1, 4}, {M, 2, 7}, {0, 1, M}, {1, 2, -1}, {0, 1, 0}});
  const Strata strata = Assigned(ExternalRequest(3, 2, 1.0), data);
  EXPECT_EQ(strata.Stratum, (std::vector<std::int32_t>{4, 7, MISSING_CODE, 0, 0}));
  EXPECT_EQ(strata.GroupCode, (std::vector<std::int32_t>{1, 0, MISSING_CODE, 0, 1}));
  EXPECT_EQ(strata.MinStratum, 0);
  EXPECT_EQ(strata.MaxStratum, 7);
}

// 0.1f + 0.2f in single precision is 0.300000011920929, in double
// 0.300000004470348. With size 0.149950004 the quotient + 1 is 3.00000003
// from the float sum but 2.99999998 from a double sum, so the float sum
// gives stratum 3 and a double sum stratum 2.
TEST(AssignStrata, SumIsAccumulatedInSinglePrecision) {
  const DataSet data = MakeData({{0.1f, 0.2f, 1}});
  const Strata strata = Assigned(SumRequest({1, 2}, 3, 0.149950004), data);
  EXPECT_EQ(strata.Stratum, (std::vector<std::int32_t>{3}));
}

TEST(AssignStrata, RefusesStrataItCannotAnalyse) {
  struct Case {
    std::vector<std::vector<float>> rows;  // variable 1 the external score, 2 the group
    double size;
    std::string expected;
  };
  // -3 with size 1: Fix(-3.0001 + 1) = -2.
  const std::vector<Case> cases = {
      {{{M, 1}, {M, 2}}, 1.0, "The stratifying variable has no valid values."},
      {{{-3, 1}, {5, 2}}, 1.0, "The strata run from -2 to 5; only strata 0 to 1000 can be analysed."},
      {{{1001, 1}, {0, 2}}, 1.0, "The strata run from 0 to 1001; only strata 0 to 1000 can be analysed."},
      {{{3e9f, 1}, {0, 2}}, 1.0,
       "Case 1 has the matching score 3E+09, whose stratum with the stratum size 1 lies beyond the integer "
       "range; only strata 0 to 1000 can be analysed."},
      {{{1, 1}, {0, 2}}, 1e-300,
       "Case 1 has the matching score 1, whose stratum with the stratum size 1E-300 lies beyond the integer "
       "range; only strata 0 to 1000 can be analysed."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal(ExternalRequest(1, 2, c.size), MakeData(c.rows)), c.expected);
  }
}

// A sum beyond the float range is an infinite score, whose stratum is no
// integer at all.
TEST(AssignStrata, InfiniteSumIsRefused) {
  const DataSet data = MakeData({{3e38f, 3e38f, 1}});
  EXPECT_NE(Refusal(SumRequest({1, 2}, 3, 1.0), data).find("beyond the integer range"), std::string::npos);
}

// On several threads the cases are split into runs; the summary values and
// the first case that cannot be given a stratum are those of one pass in
// case order.
TEST(AssignStrata, SeveralThreadsGiveTheResultsOfOnePass) {
  std::vector<std::vector<float>> rows;
  for (int i = 0; i < 23; ++i) rows.push_back({static_cast<float>(i % 7), static_cast<float>(1 + i % 3)});
  AnalysisRequest request = ExternalRequest(1, 2, 1.0);
  request.FocalValue = 2.0f;
  const Strata one = Assigned(request, MakeData(rows));
  request.Threads = 4;
  const Strata four = Assigned(request, MakeData(rows));
  EXPECT_EQ(four.Stratum, one.Stratum);
  EXPECT_EQ(four.GroupCode, one.GroupCode);
  EXPECT_EQ(four.MinStratum, one.MinStratum);
  EXPECT_EQ(four.MaxStratum, one.MaxStratum);
  EXPECT_EQ(four.RefCount, one.RefCount);
  EXPECT_EQ(four.FocalCount, one.FocalCount);
  rows[19][0] = 3e9f;
  rows[9][0] = 4e9f;
  EXPECT_EQ(Refusal(request, MakeData(rows)).substr(0, 40), "Case 10 has the matching score 4E+09, wh");
}

TEST(AssignStrata, GathersItemRangesOnlyWhenAsked) {
  // Item 1: responses -1, 12 and the missing code never count; the range is
  // 2..5 found over every case, whatever its group or stratum (case 4 has
  // group 9). Item 2 has no response in 0..9 and keeps 999 and 0.
  const DataSet data = MakeData({{2, M, 1}, {-1, 10, 1}, {12, -2, 2}, {5, M, 9}, {M, 11, 2}, {3, 10, 1}});
  AnalysisRequest request = ExternalRequest(3, 3, 1.0);
  request.SelectedItems = {1, 2};
  const Strata gathered = Assigned(request, data, ItemRange::Gathered);
  EXPECT_EQ(gathered.ItemMin, (std::vector<float>{2.0f, 999.0f}));
  EXPECT_EQ(gathered.ItemMax, (std::vector<float>{5.0f, 0.0f}));
  const Strata plain = Assigned(request, data, ItemRange::NotGathered);
  EXPECT_TRUE(plain.ItemMin.empty());
  EXPECT_TRUE(plain.ItemMax.empty());
}

}  // namespace
}  // namespace quarn
