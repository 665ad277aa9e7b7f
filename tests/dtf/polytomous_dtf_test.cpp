#include "dtf/polytomous_dtf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../dif/category_tables.h"
#include "analysis/output_sink.h"
#include "../dif/small_polytomous_data.h"

namespace quarn {
namespace {

// Computes the run and writes its report, as OK does after the request
// check and the strata.
std::optional<Message> RunPolytomousDtf(const DataSet& data, const AnalysisRequest& request, const Strata& strata,
                                 OutputSink& sink) {
  std::variant<DtfResults, Message> computed = ComputePolytomousDtf(data, request, strata);
  if (const Message* refusal = std::get_if<Message>(&computed)) return *refusal;
  WritePolytomousDtfReport(std::get<DtfResults>(computed), request, strata, sink);
  return std::nullopt;
}

using testing::MakeCategoryCounts;

// One stratum, categories 0..2, reference [1, 1, 2], focal [2, 1, 1]: by hand
// psi = 0.5 / 1.5 = 1/3 and V = (11/24) / 0.25 = 11/6 (the Liu-Agresti
// test), so ItemLor = ln 3 = 1.0986 -> 1.099 and ItemLorVariance
// 1.833333 -> 1.83333, each stored as a float. The 0/1 table (10, 5, 4, 8)
// as reference [5, 10], focal [8, 4]: ln 4 = 1.386 at 3 decimals (the
// dichotomous DTF keeps 1.3863), variance 1/10 + 1/5 + 1/4 + 1/8 = 0.675.
TEST(PolytomousDtfItemInput, LogOddsRatioToThreeDecimalsAndVarianceToFive) {
  const DtfItemInput three = PolytomousDtfItemInput(MakeCategoryCounts(0, 2, 3, {{{1, 1, 2}, {2, 1, 1}}}));
  ASSERT_TRUE(three.IsValid());
  EXPECT_EQ(*three.ItemLor, 1.099f);
  EXPECT_EQ(*three.ItemLorVariance, 1.83333f);
  const DtfItemInput two = PolytomousDtfItemInput(MakeCategoryCounts(0, 1, 1, {{{5, 10}, {8, 4}}}));
  ASSERT_TRUE(two.IsValid());
  EXPECT_EQ(*two.ItemLor, 1.386f);
  EXPECT_EQ(*two.ItemLorVariance, 0.675f);
  // Every reference member above every focal member: no odds ratio.
  EXPECT_FALSE(PolytomousDtfItemInput(MakeCategoryCounts(0, 1, 0, {{{0, 3}, {2, 0}}})).IsValid());
}

using testing::ExternalRequest;
using testing::SmallPolytomousData;

// The stratum table counts the last item's answers (case 2 missed item 2, so
// stratum 1 has 1 and 1, stratum 2 has 1 and 1); no group-values line follows
// the table. A counted response of 12 ends the run before anything is written.
TEST(PolytomousDtfReport, StratumTableOfTheLastItemAndNothingWrittenOnABadResponse) {
  const AnalysisRequest request = ExternalRequest();
  const DataSet data = SmallPolytomousData(0);
  StringSink sink;
  ASSERT_FALSE(RunPolytomousDtf(data, request, std::get<Strata>(AssignStrata(request, data, ItemRange::Gathered)),
                                sink)
                   .has_value());
  EXPECT_NE(sink.Text().find("DTF analysis: Variance estimator for polytomous items\r\n"), std::string::npos);
  EXPECT_NE(sink.Text().find("\r\n1           1           1           \r\n"
                             "2           1           1           \r\n"),
            std::string::npos);
  EXPECT_EQ(sink.Text().find("Reference Value = 1, Focal Value = 2", sink.Text().find("DTF STATISTICS")),
            std::string::npos);

  const DataSet bad = SmallPolytomousData(12);
  StringSink nothing;
  const std::optional<Message> message =
      RunPolytomousDtf(bad, request, std::get<Strata>(AssignStrata(request, bad, ItemRange::Gathered)), nothing);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->title, kAnalysisErrorTitle);
  EXPECT_EQ(nothing.Text(), "");
}

}  // namespace
}  // namespace quarn
