#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog.h"
#include "../core_test_support.h"
#include "export/run_export.h"
#include "export_runs.h"

namespace quarn {
namespace {

// One stratum (the external variable 4 is 1 for everyone) of 40 reference
// members (group 1) and 40 focal members (group 2). Item 1 (0/1): 30 and 10
// reference members answer 1 and 0, 20 and 20 focal members. Item 2 (0, 1,
// 2): reference 10, 10, 20; focal 20, 10, 10.
DataSet OneStratum() {
  std::vector<std::vector<float>> cases;
  const auto add = [&cases](int count, float group, float item1, float item2) {
    for (int k = 0; k < count; ++k) cases.push_back({item1, item2, group, 1.0f});
  };
  add(10, 1, 1, 0);
  add(10, 1, 1, 1);
  add(10, 1, 1, 2);
  add(10, 1, 0, 2);
  add(20, 2, 1, 0);
  add(10, 2, 0, 1);
  add(10, 2, 0, 2);
  return testing::DataOf(cases);
}

AnalysisChoices OnTheExternalVariable(std::vector<std::int32_t> items) {
  AnalysisChoices choices = testing::Groups(std::move(items), 3, "1", "2");
  choices.stratify_by_external = true;
  choices.strat_var = 4;
  return choices;
}

ExportDocument DocumentOf(std::string_view analysis, const DataSet& data, const AnalysisChoices& choices) {
  const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis(analysis), data, choices);
  EXPECT_TRUE(outcome.Run) << (outcome.Stopped ? outcome.Stopped->text : "");
  return outcome.Run ? RunDocument(*outcome.Run) : ExportDocument{};
}

const ExportCell& CellOf(const ExportTable& table, std::size_t row, std::string_view column) {
  const auto at = std::find(table.columns.begin(), table.columns.end(), column);
  EXPECT_NE(at, table.columns.end()) << column;
  return table.rows.at(row).at(static_cast<std::size_t>(at - table.columns.begin()));
}

double NumberIn(const ExportTable& table, std::size_t row, std::string_view column) {
  return std::get<Result>(CellOf(table, row, column)).UnroundedValue();
}

bool IsNa(const ExportTable& table, std::size_t row, std::string_view column) {
  const ExportCell& cell = CellOf(table, row, column);
  return std::holds_alternative<std::monostate>(cell) ||
         (std::holds_alternative<Result>(cell) && std::get<Result>(cell).IsMissing());
}

// By hand, for item 1's one table: alpha = A D / B C = (30 x 20) / (10 x 20)
// = 3; MH D-DIF = -2.35 ln 3 = -2.581738878370058; the variance of ln alpha
// (for one table the Robins-Breslow-Greenland variance is Woolf's) is
// 1/30 + 1/10 + 1/20 + 1/20 = 7/30, so the delta SE is 2.35 sqrt(7/30) =
// 1.1351578451181727. Item 2's Liu-Agresti ratio over its two cut points:
// (30 x 20 + 20 x 30) / (10 x 20 + 20 x 10) = 3 as well.
TEST(PaperNumbers, CommonOddsRatioAndDeltaOfTheDichotomousItemsTable) {
  const ExportTable items = DocumentOf("dif-dichotomous", OneStratum(), OnTheExternalVariable({1})).tables.at(0);
  EXPECT_EQ(std::get<Result>(CellOf(items, 0, "alpha_mh")).kind(), Result::Kind::Float);
  EXPECT_EQ(NumberIn(items, 0, "alpha_mh"), 3.0);
  EXPECT_NEAR(NumberIn(items, 0, "delta_mh"), -2.581738878370058, 1e-14);
  EXPECT_NEAR(NumberIn(items, 0, "delta_mh_se"), 1.1351578451181727, 1e-14);
  // Printed on the page to 4 decimals, as MH LOR is.
  EXPECT_EQ(std::get<Result>(CellOf(items, 0, "delta_mh")).DoubleValue(), -2.5817);
}

TEST(PaperNumbers, AnItemWithoutACommonOddsRatioHasNone) {
  // Every focal member answers 1: B C is 0 in every stratum, so no ratio.
  const DataSet data = testing::DataOf({{1, 0, 1, 1}, {0, 0, 1, 1}, {1, 0, 2, 1}, {1, 0, 2, 1}});
  const ExportTable items = DocumentOf("dif-dichotomous", data, OnTheExternalVariable({1})).tables.at(0);
  for (const char* column : {"mh_lor", "alpha_mh", "delta_mh", "delta_mh_se"}) EXPECT_TRUE(IsNa(items, 0, column));
}

// The same items with one focal group: item 1's log odds ratio is its MH
// one, ln 3, so alpha 3 and delta -2.35 ln 3; item 2's is Liu and Agresti's,
// ln 3 too, whose exponent 3 is their cumulative common odds ratio, and for
// three categories no delta.
TEST(PaperNumbers, EachFocalGroupsOddsRatioAndDeltaOfSeveralFocalGroups) {
  const ExportTable items = DocumentOf("dif-gmh", OneStratum(), OnTheExternalVariable({1, 2})).tables.at(0);
  EXPECT_NEAR(NumberIn(items, 0, "lor_1"), 1.0986122886681098, 1e-14);
  EXPECT_NEAR(NumberIn(items, 0, "alpha_mh_1"), 3.0, 1e-14);
  EXPECT_NEAR(NumberIn(items, 0, "delta_mh_1"), -2.581738878370058, 1e-14);
  EXPECT_NEAR(NumberIn(items, 1, "lor_1"), 1.0986122886681098, 1e-14);
  EXPECT_NEAR(NumberIn(items, 1, "alpha_mh_1"), 3.0, 1e-14);
  EXPECT_TRUE(IsNa(items, 1, "delta_mh_1"));
}

std::string SettingText(const ExportDocument& document, std::string_view key) {
  for (const SettingRow& row : document.settings) {
    if (row.key != key) continue;
    if (const std::string* text = std::get_if<std::string>(&row.value)) return *text;
    if (const std::int64_t* whole = std::get_if<std::int64_t>(&row.value)) return std::to_string(*whole);
    return "NA";
  }
  return "no setting";
}

// The report's own lines of the purification block are the source: "Steps
// taken: N" and "Outcome: converged: ..." of the worked example's run.
TEST(PaperNumbers, TheRunTableSaysWhatThePurificationCameTo) {
  DifOptions purified;
  purified.Purify = true;
  const testing::ExportedRun run =
      testing::ExportRun("dif-dichotomous", "verbal.txt", testing::VerbalChoices(purified));
  const std::size_t steps = run.report.find("Steps taken: ");
  ASSERT_NE(steps, std::string::npos);
  EXPECT_EQ(SettingText(run.document, "purify_steps"),
            run.report.substr(steps + 13, run.report.find(' ', steps + 13) - steps - 13));
  const std::size_t outcome = run.report.find("Outcome: ");
  ASSERT_NE(outcome, std::string::npos);
  EXPECT_EQ(SettingText(run.document, "purify_outcome"),
            run.report.substr(outcome + 9, run.report.find(':', outcome + 9) - outcome - 9));
  EXPECT_EQ(SettingText(run.document, "items_matching"), "purified matching sum");

  const testing::ExportedRun plain = testing::ExportRun("dif-polytomous", "verbal_poly.txt", testing::VerbalChoices());
  EXPECT_EQ(SettingText(plain.document, "purify_steps"), "NA");
  EXPECT_EQ(SettingText(plain.document, "purify_outcome"), "NA");
  EXPECT_EQ(SettingText(plain.document, "items_matching"), "sum of item responses");
  DifOptions rest;
  rest.RestScore = true;
  EXPECT_EQ(SettingText(DocumentOf("dif-gmh", testing::Imported("verbal.txt"), testing::VerbalChoices(rest)),
                        "items_matching"),
            "rest score");
  EXPECT_EQ(SettingText(DocumentOf("dif-dichotomous", OneStratum(), OnTheExternalVariable({1})), "items_matching"),
            "external variable");
  EXPECT_EQ(SettingText(testing::ExportRun("dtf-dichotomous", "verbal.txt", testing::VerbalChoices()).document,
                        "items_matching"),
            "no setting");
}

}  // namespace
}  // namespace quarn
