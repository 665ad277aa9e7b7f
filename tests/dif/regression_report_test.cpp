#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/output_sink.h"
#include "dif/logistic_report.h"
#include "dif/ordinal_report.h"
#include "regression_runs.h"

namespace quarn {
namespace {

std::string LogisticReport(const std::string& file, const AnalysisChoices& choices,
                           const LogisticOptions& options = {}) {
  const DataSet data = testing::Imported(file);
  AnalysisRequest request = testing::CheckedRequest(choices);
  request.Logistic = options;
  const Strata strata = testing::StrataOf(request, data, ItemRange::NotGathered);
  std::variant<LogisticDifResults, Message> results = ComputeLogisticDif(data, request, strata);
  if (const Message* message = std::get_if<Message>(&results)) return message->text;
  StringSink sink;
  WriteLogisticDifReport(std::get<LogisticDifResults>(results), request, strata, sink);
  return sink.Text();
}

std::string OrdinalReport(const std::string& file, const AnalysisChoices& choices,
                          const LogisticOptions& options = {}) {
  const DataSet data = testing::Imported(file);
  AnalysisRequest request = testing::CheckedRequest(choices);
  request.Logistic = options;
  const Strata strata = testing::StrataOf(request, data, ItemRange::Gathered);
  std::variant<OrdinalDifResults, Message> results = ComputeOrdinalDif(data, request, strata);
  if (const Message* message = std::get_if<Message>(&results)) return message->text;
  StringSink sink;
  WriteOrdinalDifReport(std::get<OrdinalDifResults>(results), request, strata, sink);
  return sink.Text();
}

std::string Golden(const std::string& name) {
  std::ifstream file(std::string(QUARN_TEST_DATA) + "/golden/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < report.size();) {
    const std::size_t end = report.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool HasLine(const std::string& report, const std::string& line) {
  for (const std::string& each : Lines(report)) {
    if (each == line) return true;
  }
  return false;
}

// A statistics row of `name`, then `first` in a cell of its own where it is
// not empty, then `dots` cells of ".".
std::string DotsRow(const std::string& name, const std::string& first, std::size_t dots) {
  std::string row = name + std::string(10 - name.size(), ' ');
  if (!first.empty()) row += std::string(10 - first.size(), ' ') + first;
  for (std::size_t k = 0; k < dots; ++k) row += "         .";
  return row;
}

// regression_degenerate.txt: Var 1 every response 1; Var 2 answered by the
// reference group alone; Var 3 1 exactly where the score (Var 8) is 6 or
// more; Var 4 an ordinary item; Var 5 scored 0, 1, 3 of 0..3; Var 6 scored
// 0 and 2; Var 7 always 2. Matched on the external Var 8, group Var 9.
AnalysisChoices DegenerateItems(std::int32_t first, std::int32_t last) {
  AnalysisChoices choices = testing::RegressionChoices(first, last, 9, "0", "1");
  choices.stratify_by_external = true;
  choices.strat_var = 8;
  return choices;
}

// The whole reports of the worked example and of five Likert items: their
// layout. Every value in them agrees with base R's glm and MASS::polr (the
// tests of logistic_item_test.cpp and ordinal_item_test.cpp).
TEST(RegressionReports, MatchTheirGoldenFiles) {
  AnalysisChoices msatb = testing::RegressionChoices(1, 20, 21, "0", "1", 4);
  msatb.print_strata = true;
  EXPECT_EQ(LogisticReport("msatb.txt", msatb), Golden("msatb-dif-logistic.txt"));
  EXPECT_EQ(OrdinalReport("bfi.txt", testing::RegressionChoices(1, 5, 26, "1", "2", 4)), Golden("bfi-dif-ordinal.txt"));
}

// Degenerate items give rows of "." and a note each, and leave the rows of
// the other items as they are.
TEST(RegressionReports, DegenerateItemsGetDotsAndNotes) {
  const std::string logistic = LogisticReport("regression_degenerate.txt", DegenerateItems(1, 4));
  for (const std::string& line :
       {std::string("Note: Var 1: every counted response is 1, so no model can be fitted."),
        std::string("Note: Var 2: M2 (y ~ S + G) cannot be fitted: its terms are collinear (one group alone, or one "
                    "score in a group)."),
        std::string("Note: Var 3: M1 (y ~ S) separates the responses (a fitted probability reaches 0 or 1): its "
                    "estimates do not exist."),
        std::string("Note: Var 3: M3 (y ~ S + G + S*G) separates the responses (a fitted probability reaches 0 or 1): "
                    "its estimates do not exist.")}) {
    EXPECT_TRUE(HasLine(logistic, line)) << line;
  }
  EXPECT_EQ(logistic.find("Note: Var 4"), std::string::npos);
  EXPECT_TRUE(HasLine(logistic, DotsRow("Var 3", "", 12)));

  const std::string ordinal = OrdinalReport("regression_degenerate.txt", DegenerateItems(5, 7));
  for (const std::string& line :
       {std::string("Note: Var 5: category 2 holds no counted response and is left out of the models."),
        std::string("Note: Var 6: category 1 holds no counted response and is left out of the models."),
        std::string("Note: Var 6: its responses fall in two categories, 0 and 2, so it is fitted as the binary "
                    "logistic model."),
        std::string("Note: Var 7: every counted response is in category 2, so no model can be fitted.")}) {
    EXPECT_TRUE(HasLine(ordinal, line)) << line;
  }
  EXPECT_TRUE(HasLine(ordinal, DotsRow("Var 7", "1", 8)));
}

// A purified run prints the final statistics of both tables with the
// matching named in their titles, and flags by the chosen test: its column
// heading names it in the flag rule and the p-values block.
TEST(RegressionReports, PurifiedRunsNameTheChosenTest) {
  AnalysisChoices verbal = testing::RegressionChoices(1, 24, 26, "0", "1", 3);
  verbal.dif_options.Purify = true;
  const std::string wald = LogisticReport("verbal.txt", verbal, {LogisticTest::Wald, LogisticComparison::Uniform});
  for (const std::string& line :
       {std::string("Flag rule: WALD UNIF above 3.8415 (chi-square, 1 df, alpha = 0.05)"),
        std::string("LOGISTIC REGRESSION DIF: LIKELIHOOD-RATIO AND WALD TESTS, PURIFIED MATCHING SUM"),
        std::string("LOGISTIC REGRESSION DIF: R2 CHANGES, CLASSES AND COEFFICIENTS OF M3, PURIFIED MATCHING SUM"),
        std::string("P-VALUES OF WALD UNIF (chi-square, 1 df)"),
        std::string("Flag: p of the Wald test of uniform (1 df) below alpha = 0.05, not adjusted.")}) {
    EXPECT_TRUE(HasLine(wald, line)) << line;
  }
  const std::string ordinal =
      OrdinalReport("verbal_poly.txt", verbal, {LogisticTest::LikelihoodRatio, LogisticComparison::NonUniform});
  for (const std::string& line :
       {std::string("Flag rule: LR 2-3 above 3.8415 (chi-square, 1 df, alpha = 0.05)"),
        std::string("ORDINAL LOGISTIC REGRESSION DIF: PSEUDO R2 CHANGES, PURIFIED MATCHING SUM"),
        std::string("P-VALUES OF LR 2-3 (chi-square, 1 df)")}) {
    EXPECT_TRUE(HasLine(ordinal, line)) << line;
  }
  verbal.dif_options.PurifyRule = PurificationRule::Cdr;
  EXPECT_EQ(LogisticReport("verbal.txt", verbal),
            "The CDR and ETS flag rules are those of the Mantel-Haenszel tests of dichotomous items; logistic "
            "regression DIF is purified by its chosen test.");
}

// Every line of every report stays within 130 columns.
TEST(RegressionReports, LinesStayWithin130Columns) {
  AnalysisChoices rest = testing::RegressionChoices(1, 24, 26, "0", "1", 2);
  rest.dif_options.RestScore = true;
  rest.dif_options.PAdjust = PAdjustMethod::Holm;
  const std::vector<std::string> reports{LogisticReport("regression_degenerate.txt", DegenerateItems(1, 4)),
                                         OrdinalReport("regression_degenerate.txt", DegenerateItems(5, 7)),
                                         LogisticReport("verbal.txt", rest), OrdinalReport("verbal_poly.txt", rest)};
  for (const std::string& report : reports) {
    for (const std::string& line : Lines(report)) EXPECT_LE(line.size(), 130u) << line;
  }
}

}  // namespace
}  // namespace quarn
