#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/output_sink.h"
#include "catalog.h"
#include "data/data_import.h"
#include "peer_tables.h"
#include "../core_test_support.h"

namespace quarn {
namespace {

using testing::Imported;

// The worked example's request on three threads.
AnalysisChoices VerbalChoices() {
  AnalysisChoices choices = testing::VerbalChoices();
  choices.threads = 3;
  return choices;
}

std::string Report(const std::string& analysis, const DataSet& data, const AnalysisChoices& choices,
                   std::optional<Message>* stopped = nullptr) {
  StringSink sink;
  const std::optional<Message> message = RunAnalysis(*FindAnalysis(analysis), data, choices, sink);
  if (stopped != nullptr) {
    *stopped = message;
  } else if (message) {
    ADD_FAILURE() << message->text;
  }
  return sink.Text();
}

// Every line of text between two markers, CR LF kept.
std::string Between(const std::string& text, const std::string& first, const std::string& last) {
  const std::size_t from = text.find(first);
  const std::size_t to = text.find(last, from);
  EXPECT_NE(from, std::string::npos) << first;
  EXPECT_NE(to, std::string::npos) << last;
  return text.substr(from, to - from);
}

std::string CrLf(std::string lines) {
  std::string text;
  for (const char c : lines) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

// The options never touch the report as it was: it stays the first part,
// byte for byte, for both DIF analyses and every kind of matching.
TEST(PurificationReport, TodaysReportComesFirstUnchanged) {
  const DataSet verbal = Imported("verbal.txt");
  const DataSet verbal_poly = Imported("verbal_poly.txt");
  std::vector<DifOptions> variants(5);
  variants[0].Purify = true;
  variants[1].AnchorItems = {1, 2, 3, 4, 5};
  variants[2].RestScore = true;
  variants[3].PAdjust = PAdjustMethod::BenjaminiYekutieli;
  variants[4].PValues = true;
  variants[4].Alpha = 0.01;
  for (const auto& [analysis, data] : {std::pair<std::string, const DataSet*>{"dif-dichotomous", &verbal},
                                       std::pair<std::string, const DataSet*>{"dif-polytomous", &verbal_poly}}) {
    AnalysisChoices choices = VerbalChoices();
    choices.print_strata = true;
    const std::string today = Report(analysis, *data, choices);
    for (const DifOptions& options : variants) {
      choices.dif_options = options;
      const std::string report = Report(analysis, *data, choices);
      EXPECT_GT(report.size(), today.size()) << analysis;
      EXPECT_EQ(report.substr(0, today.size()), today) << analysis;
      EXPECT_NE(report.find("P-VALUES OF "), std::string::npos) << analysis;
    }
  }
}

// The worked example with purification and Holm's adjustment after the last
// step. The flags of the history are those of difR in
// verbal-purification-steps.csv (run cc_purify); the p-values of items 16,
// 17 and 19 are the last step's there (0.00187587..., 0.00054834...,
// 0.00209499...), and their Holm values are 23, 24 and 22 times them.
TEST(PurificationReport, WritesTheStepsHistoryAndPValues) {
  const DataSet data = Imported("verbal.txt");
  AnalysisChoices choices = VerbalChoices();
  choices.dif_options.Purify = true;
  choices.dif_options.PAdjust = PAdjustMethod::Holm;
  const std::string report = Report("dif-dichotomous", data, choices);

  EXPECT_EQ(Between(report, "PURIFICATION OF", "PURIFICATION HISTORY"), CrLf(
      "PURIFICATION OF THE MATCHING SUM\n"
      "Flag rule: MH CHI above 3.8415 (chi-square, 1 df, alpha = 0.05)\n"
      "Maximum number of steps: 10\n"
      "Steps taken: 6 (7 passes over the items)\n"
      "Outcome: converged: the items flagged at step 6 are those flagged at step 5\n"
      "\n\n"));
  EXPECT_EQ(Between(report, "PURIFICATION HISTORY", "DIF STATISTICS: DICHOTOMOUS ITEMS, PURIFIED"), CrLf(
      "PURIFICATION HISTORY: * flagged, . not flagged\n"
      "-----------------------------------------------------------------------------\n"
      "Step     Var 1  Var 2  Var 3  Var 4  Var 5  Var 6  Var 7  Var 8  Var 9 Var 10\n"
      "-----------------------------------------------------------------------------\n"
      "0            .      .      .      .      .      *      .      .      .      .\n"
      "1            .      .      .      .      .      *      .      .      .      .\n"
      "2            .      .      .      *      .      *      .      .      .      .\n"
      "3            .      .      .      .      .      *      .      .      .      .\n"
      "4            .      .      .      .      .      *      .      .      .      .\n"
      "5            .      .      .      .      .      *      .      *      .      .\n"
      "6            .      .      .      .      .      *      .      *      .      .\n"
      "-----------------------------------------------------------------------------\n"
      "\n"
      "-----------------------------------------------------------------------------\n"
      "Step    Var 11 Var 12 Var 13 Var 14 Var 15 Var 16 Var 17 Var 18 Var 19 Var 20\n"
      "-----------------------------------------------------------------------------\n"
      "0            .      *      .      .      .      *      *      .      *      *\n"
      "1            .      .      .      *      .      *      *      .      *      .\n"
      "2            .      .      .      *      .      *      *      .      *      *\n"
      "3            .      .      .      *      .      *      *      .      *      *\n"
      "4            .      .      .      *      .      *      *      .      *      *\n"
      "5            .      .      .      *      .      *      *      .      *      *\n"
      "6            .      .      .      *      .      *      *      .      *      *\n"
      "-----------------------------------------------------------------------------\n"
      "\n"
      "-----------------------------------\n"
      "Step    Var 21 Var 22 Var 23 Var 24\n"
      "-----------------------------------\n"
      "0            .      .      .      .\n"
      "1            .      .      .      .\n"
      "2            .      *      .      .\n"
      "3            .      .      *      .\n"
      "4            .      *      *      .\n"
      "5            .      *      *      .\n"
      "6            .      *      *      .\n"
      "-----------------------------------\n"
      "\n\n"));
  EXPECT_EQ(Between(report, "ANCHOR ITEMS OF THE LAST STEP", "P-VALUES"), CrLf(
      "ANCHOR ITEMS OF THE LAST STEP\n"
      "Each item is added to the sum of its own test\n"
      "Var 1     Var 2     Var 3     Var 4     Var 5     Var 7     Var 9     Var 10    \n"
      "Var 11    Var 12    Var 13    Var 15    Var 18    Var 21    Var 24    \n"
      "\n\n"));
  const std::string p_values = report.substr(report.find("P-VALUES OF MH CHI"));
  EXPECT_NE(p_values.find(CrLf("Adjustment: Holm, after the last step\n"
                               "Flag: adjusted p below alpha = 0.05\n")), std::string::npos);
  EXPECT_NE(p_values.find(CrLf("Var 16                9.6672   0.001875873    0.04314508          Flag\n"
                               "Var 17               11.9436  0.0005483429    0.01316023          Flag\n")),
            std::string::npos);
  EXPECT_NE(p_values.find(CrLf("Var 19                9.4644   0.002094987    0.04608971          Flag\n")),
            std::string::npos);
}

// The rest score of an item and the anchor sum with the item added, each
// against the same item matched on that sum as an external variable of its
// own: the other path through the strata gives the same table.
TEST(PurificationReport, RestScoreAndAnchorsMatchAnExternalVariable) {
  const DataSet verbal = Imported("verbal.txt");
  const std::int32_t extra = verbal.VariableCount() + 1;
  const auto with_score = [&](const std::vector<std::int32_t>& items) {
    DataSet data(verbal.CaseCount(), extra);
    for (std::int32_t i = 1; i <= verbal.CaseCount(); ++i) {
      float sum = 0.0f;
      for (std::int32_t v = 1; v < extra; ++v) data.SetCell(i, v, verbal.Cell(i, v));
      for (const std::int32_t item : items) sum += verbal.Cell(i, item);
      data.SetCell(i, extra, sum);
    }
    return data;
  };
  const auto row_of = [](const std::string& report, const std::string& title, const std::string& name) {
    const std::size_t table = report.find(title);
    EXPECT_NE(table, std::string::npos) << title;
    const std::size_t row = report.find("\r\n" + name + " ", table);
    return report.substr(row + 2, report.find("\r\n", row + 2) - row - 2);
  };
  std::vector<std::int32_t> rest_of_6;
  for (std::int32_t item = 1; item <= 24; ++item) {
    if (item != 6) rest_of_6.push_back(item);
  }
  AnalysisChoices choices = VerbalChoices();
  choices.dif_options.RestScore = true;
  const std::string rest = Report("dif-dichotomous", verbal, choices);
  AnalysisChoices external = VerbalChoices();
  external.checked_items = {6};
  external.stratify_by_external = true;
  external.strat_var = extra;
  EXPECT_EQ(row_of(rest, "ITEMS, REST SCORE", "Var 6"),
            row_of(Report("dif-dichotomous", with_score(rest_of_6), external), "DIF STATISTICS", "Var 6"));

  choices.dif_options = DifOptions();
  choices.dif_options.AnchorItems = {1, 2, 3, 4, 5};
  const std::string anchored = Report("dif-dichotomous", verbal, choices);
  EXPECT_EQ(row_of(anchored, "ITEMS, ANCHOR ITEMS SUM", "Var 6"),
            row_of(Report("dif-dichotomous", with_score({1, 2, 3, 4, 5, 6}), external), "DIF STATISTICS", "Var 6"));
  // An anchor item is studied on the anchor sum itself.
  external.checked_items = {3};
  EXPECT_EQ(row_of(anchored, "ITEMS, ANCHOR ITEMS SUM", "Var 3"),
            row_of(Report("dif-dichotomous", with_score({1, 2, 3, 4, 5}), external), "DIF STATISTICS", "Var 3"));
}

// verbal_poly-smd.csv: the Mantel chi-square and its p of every item on the
// sum of items 1-24, from the peer tools; the report prints p to 7
// significant digits, and item 1's p of 0.0476 is below alpha 0.05.
TEST(PurificationReport, PolytomousPValuesMatchPeers) {
  const DataSet data = Imported("verbal_poly.txt");
  AnalysisChoices choices = VerbalChoices();
  choices.dif_options.PValues = true;
  const std::string report = Report("dif-polytomous", data, choices);
  EXPECT_NE(report.find(CrLf("Var 1                  3.923    0.04761691    0.04761691          Flag\n")),
            std::string::npos);
  for (const testing::PeerRow& row : testing::ReadPeerTable("verbal_poly-smd.csv")) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.7g", std::stod(row.at("mantel_p")));
    const std::string name = "Var " + row.at("item");
    const std::size_t at = report.find("\r\n" + name + " ", report.find("P-VALUES OF Mantel"));
    const std::string line = report.substr(at + 2, report.find("\r\n", at + 2) - at - 2);
    EXPECT_NE(line.find(std::string(" ") + expected + " "), std::string::npos) << line << " vs " << expected;
  }
}

// What cannot be combined is refused before anything is written; a matching
// sum outside the strata range is refused like today's sum.
TEST(PurificationReport, RefusalsWriteNothing) {
  const DataSet verbal = Imported("verbal.txt");
  const DataSet verbal_poly = Imported("verbal_poly.txt");
  struct Case {
    std::string analysis;
    std::function<void(AnalysisChoices&)> choose;
    std::string message;
  };
  const std::vector<Case> cases{
      {"dif-dichotomous", [](AnalysisChoices& c) { c.stratify_by_external = true; c.strat_var = 25; c.dif_options.Purify = true; },
       "Purification needs the sum of item responses as the matching score; it cannot be used with an external stratifying variable."},
      {"dif-dichotomous", [](AnalysisChoices& c) { c.dif_options.Purify = true; c.dif_options.AnchorItems = {1}; },
       "Anchor items and purification cannot be used together: the anchor items are the purified matching set."},
      {"dif-dichotomous", [](AnalysisChoices& c) { c.dif_options.AnchorItems = {25}; },
       "The anchor item Var 25 is not one of the selected items."},
      {"dif-dichotomous", [](AnalysisChoices& c) { c.dif_options.Alpha = 1.0; }, "The alpha value provided is not valid."},
      {"dif-dichotomous", [](AnalysisChoices& c) { c.dif_options.Purify = true; c.dif_options.PurifyMaxSteps = 0; },
       "The maximum number of purification steps must be at least 1."},
      {"dif-dichotomous", [](AnalysisChoices& c) { c.dif_options.AdjustEachStep = true; c.dif_options.PAdjust = PAdjustMethod::Holm; },
       "Adjusting the p-values at each step needs purification."},
      {"dif-polytomous", [](AnalysisChoices& c) { c.dif_options.Purify = true; c.dif_options.PurifyRule = PurificationRule::EtsC; },
       "The CDR and ETS flag rules are those of dichotomous items; polytomous items are purified by the Mantel chi-square."},
  };
  for (const Case& test : cases) {
    AnalysisChoices choices = VerbalChoices();
    test.choose(choices);
    std::optional<Message> stopped;
    EXPECT_EQ(Report(test.analysis, test.analysis == "dif-polytomous" ? verbal_poly : verbal, choices, &stopped), "");
    ASSERT_TRUE(stopped.has_value()) << test.message;
    EXPECT_EQ(stopped->text, test.message);
  }

  // Item 2 is -2 for everyone: the sum of both items is 0 or 1, but the rest
  // score of item 1 is -2, stratum -1.
  DataSet data(4, 3);
  const float rows[4][3] = {{2, -2, 0}, {3, -2, 0}, {2, -2, 1}, {3, -2, 1}};
  for (std::int32_t i = 0; i < 4; ++i) {
    for (std::int32_t v = 0; v < 3; ++v) data.SetCell(i + 1, v + 1, rows[i][v]);
  }
  AnalysisChoices choices;
  choices.checked_items = {1, 2};
  choices.group_var = 3;
  choices.reference_text = "0";
  choices.focal_text = "1";
  std::optional<Message> stopped;
  EXPECT_NE(Report("dif-dichotomous", data, choices, &stopped), "");
  choices.dif_options.RestScore = true;
  EXPECT_EQ(Report("dif-dichotomous", data, choices, &stopped), "");
  ASSERT_TRUE(stopped.has_value());
  EXPECT_EQ(stopped->text, "The strata run from -1 to -1; only strata 0 to 1000 can be analysed.");
}

}  // namespace
}  // namespace quarn
