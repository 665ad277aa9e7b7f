#include "dif/polytomous_dif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/output_sink.h"
#include "category_tables.h"
#include "dif/polytomous_conditional_differences.h"
#include "numbers/number_format.h"
#include "small_polytomous_data.h"

namespace quarn {
namespace {

// Computes the run and writes its report, as OK does after the request
// check and the strata.
std::optional<Message> RunPolytomousDif(const DataSet& data, const AnalysisRequest& request, const Strata& strata,
                                 OutputSink& sink) {
  std::variant<PolytomousDifResults, Message> computed = ComputePolytomousDif(data, request, strata);
  if (const Message* refusal = std::get_if<Message>(&computed)) return *refusal;
  WritePolytomousDifReport(std::get<PolytomousDifResults>(computed), request, strata, sink);
  return std::nullopt;
}

using testing::CategoryStratum;
using testing::MakeCategoryCounts;

std::vector<std::string> Printed(const std::array<Result, INTERVAL_COUNT>& differences) {
  std::vector<std::string> texts;
  for (const Result& d : differences) texts.push_back(FormatResult(d));
  return texts;
}

// Strata 0 to 10 (interval width 1): interval 1 pools strata 0 and 1,
// every other interval holds one stratum. Categories 0..2.
//   Interval 1: reference [1,0,0] + [0,0,2]: score 4 over 3 members, 1.3333;
//     focal [0,0,1] + [1,0,0]: score 2 over 2, 1; difference 0.33.
//   Interval 5 (stratum 5): reference [0,1,1] mean 1.5, focal [1,1,0] mean 0.5: 1.
//   Interval 10 (stratum 10) has reference members only: ".".
TEST(PolytomousConditionalDifferences, PoolsTheStrataOfAnInterval) {
  std::vector<CategoryStratum> strata(11, CategoryStratum{{0, 0, 0}, {0, 0, 0}});
  strata[0] = {{1, 0, 0}, {0, 0, 1}};
  strata[1] = {{0, 0, 2}, {1, 0, 0}};
  strata[5] = {{0, 1, 1}, {1, 1, 0}};
  strata[10] = {{0, 3, 0}, {0, 0, 0}};
  const CategoryCounts counts = MakeCategoryCounts(0, 2, 0, strata);
  EXPECT_EQ(Printed(PolytomousConditionalDifferences(counts, ComputeIntervalBounds(0, 10))),
            (std::vector<std::string>{"0.33", ".", ".", ".", "1", ".", ".", ".", ".", "."}));
}

using testing::ExternalRequest;
using testing::SmallPolytomousData;

Strata SmallPolytomousStrata(const DataSet& data, const AnalysisRequest& request) {
  return std::get<Strata>(AssignStrata(request, data, ItemRange::Gathered));
}

// The stratum table counts the members who answered the last item over its
// own categories: stratum 1 has reference cases 1 and 2 but case 2 missed
// item 2, so 1 and 1; stratum 2 has reference case 5 and focal case 4.
TEST(PolytomousDifReport, StratumTableCountsTheLastItemsAnswers) {
  const DataSet data = SmallPolytomousData(0);
  const AnalysisRequest request = ExternalRequest();
  const Strata strata = SmallPolytomousStrata(data, request);
  StringSink sink;
  ASSERT_FALSE(RunPolytomousDif(data, request, strata, sink).has_value());
  const std::string& text = sink.Text();
  EXPECT_NE(text.find("Number of reference group members: 3\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n1           1           1           \r\n"
                      "2           1           1           \r\n"),
            std::string::npos);
  EXPECT_NE(text.find("--------\r\nReference Value = 1, Focal Value = 2\r\n\r\n\r\n\r\n"
                      "CONDITIONAL DIFFERENCES: Intervals of size 0.1\r\n"),
            std::string::npos);
}

// A response of 12 (or -1) is counted but lies outside the categories: the
// run ends with the count's message before anything is written.
TEST(PolytomousDifReport, ResponseOutsideTheCategoriesWritesNothing) {
  for (const float response : {12.0f, -1.0f}) {
    const DataSet data = SmallPolytomousData(response);
    const AnalysisRequest request = ExternalRequest();
    StringSink sink;
    const std::optional<Message> message =
        RunPolytomousDif(data, request, SmallPolytomousStrata(data, request), sink);
    ASSERT_TRUE(message.has_value()) << response;
    EXPECT_EQ(message->title, kAnalysisErrorTitle);
    EXPECT_EQ(sink.Text(), "");
  }
}

}  // namespace
}  // namespace quarn
