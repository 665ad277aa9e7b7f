#include "graphs/report_card.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog.h"
#include "data/data_import.h"

namespace quarn {
namespace {

DichotomousItemStatistics Statistics(Result chi, Result lor, Result se, std::string cdr, std::string ets) {
  DichotomousItemStatistics s;
  s.MhChi = chi;
  s.MhLor = lor;
  s.LorSe = se;
  s.Cdr = std::move(cdr);
  s.Ets = std::move(ets);
  return s;
}

std::vector<std::string> Texts(const std::vector<CardCell>& row) {
  std::vector<std::string> texts;
  for (const CardCell& cell : row) texts.push_back(cell.Text);
  return texts;
}

// Three items by hand: a large LOR (ETS C, CDR Flag, MH CHI 10, whose p is
// pchisq(10, 1, lower = FALSE) = 0.001565402 in R, flagged by the delta
// plot), a small one, and one whose statistics are ".". D-DIF is -2.35 LOR:
// -2.35 x 0.9 = -2.115, -2.35 x -0.1 = 0.235.
TEST(ReportCard, EveryItemWithItsFlagsAndTheItemsFlagged) {
  DichotomousDifResults results;
  results.Items.resize(3);
  results.Items[0].Variable = 2;
  results.Items[0].Statistics =
      Statistics(Result::RoundedDouble(10.0, 10.0), Result::RoundedDouble(0.9, 0.9), Result::RoundedDouble(0.1, 0.1),
                 "Flag", "C");
  results.Items[1].Variable = 5;
  results.Items[1].Statistics = Statistics(Result::RoundedDouble(1.0, 1.0), Result::RoundedDouble(-0.1, -0.1),
                                           Result::RoundedDouble(0.2, 0.2), "OK", "A");
  results.Items[2].Variable = 9;
  results.Items[2].Statistics = UnformedDichotomousStatistics();
  results.DeltaPlot.Items.resize(3);
  results.DeltaPlot.Items[0].Distance = 2.0;
  results.DeltaPlot.Items[0].Flagged = true;
  results.DeltaPlot.Items[1].Distance = 0.1;
  AnalysisRequest request;
  request.GroupVar = 26;
  request.ReferenceText = "0";
  request.FocalText = "1";
  request.FocalValue = 1.0f;

  const ReportCard card = DichotomousReportCard(results, request);
  EXPECT_EQ(card.Title, "Report Card: dichotomous DIF (reference Var 26 = 0, focal Var 26 = 1)");
  EXPECT_EQ(card.Columns, (std::vector<std::string>{"Item", "MH CHI", "MH LOR", "MH D-DIF", "LOR SE", "ETS", "p",
                                                    "adjusted p", "MH flag", "CDR", "ETS C flag", "Delta plot flag"}));
  ASSERT_EQ(card.Rows.size(), 3u);
  EXPECT_EQ(Texts(card.Rows[0]), (std::vector<std::string>{"Var 2", "10", "0.9", "-2.115", "0.1", "C", "0.001565402",
                                                           "0.001565402", "Flag", "Flag", "Flag", "Flag"}));
  EXPECT_EQ(Texts(card.Rows[1]), (std::vector<std::string>{"Var 5", "1", "-0.1", "0.235", "0.2", "A", "0.3173105",
                                                           "0.3173105", "OK", "OK", "OK", "OK"}));
  EXPECT_EQ(Texts(card.Rows[2]),
            (std::vector<std::string>{"Var 9", ".", ".", ".", ".", ".", ".", ".", ".", ".", ".", "."}));
  EXPECT_EQ(card.FlaggedLine, "Items flagged: 1 of 3 (MH 1, CDR 1, ETS C 1, delta plot 1)");
  // The items sort by number, the ETS classes in order A, B, C, a "." by no number.
  EXPECT_EQ(card.Rows[0][0].SortKey, 2.0);
  EXPECT_EQ(card.Rows[0][5].SortKey, 2.0);
  EXPECT_EQ(card.Rows[1][5].SortKey, 0.0);
  EXPECT_FALSE(card.Rows[2][1].SortKey);
}

// Where the run changed the matching, the card shows the statistics on the
// final matching sums and the p-values of the final step: verbal.txt items
// 1-24 purified, p adjusted by Holm.
TEST(ReportCard, TheFinalMatchingIsTheAnswer) {
  std::variant<DataSet, Message> imported =
      ImportDataFile(std::string(QUARN_TEST_DATA) + "/data/verbal.txt", Delimiter::Space);
  AnalysisChoices choices;
  for (std::int32_t item = 1; item <= 24; ++item) choices.checked_items.push_back(item);
  choices.group_var = 26;
  choices.reference_text = "0";
  choices.focal_text = "1";
  choices.dif_options.Purify = true;
  choices.dif_options.PAdjust = PAdjustMethod::Holm;
  const AnalysisOutcome outcome =
      ComputeAnalysis(*FindAnalysis("dif-dichotomous"), std::get<DataSet>(imported), choices);
  ASSERT_TRUE(outcome.Run);
  const DichotomousDifResults& results = std::get<DichotomousDifResults>(outcome.Run->Results);
  ASSERT_EQ(results.FinalStatistics.size(), 24u);
  const ReportCard card = DichotomousReportCard(results, outcome.Run->Request);
  EXPECT_NE(card.Title.find(", purified matching sum"), std::string::npos) << card.Title;
  std::size_t differing = 0;
  for (std::size_t k = 0; k < 24; ++k) {
    const Result& final_chi = results.FinalStatistics[k].MhChi;
    ASSERT_FALSE(final_chi.IsMissing());
    EXPECT_EQ(card.Rows[k][1].SortKey, final_chi.UnroundedValue()) << k;
    EXPECT_EQ(card.Rows[k][7].SortKey, *results.Purification->PAdjusted[k]) << k;
    if (final_chi.UnroundedValue() != results.Items[k].Statistics.MhChi.UnroundedValue()) ++differing;
  }
  EXPECT_GT(differing, 0u);
  // The delta plot reads no matching score, so its subtitle names none.
  const CatalogEntry& entry = *FindAnalysis("dif-dichotomous");
  EXPECT_EQ(PlotOf(*FindGraph(entry, "delta-plot"), *outcome.Run).Subtitle, "Dichotomous Models, Var 1-24");
  EXPECT_EQ(PlotOf(*FindGraph(entry, "log-odds-ratios"), *outcome.Run).Subtitle,
            "Dichotomous Models, Var 1-24, purified matching sum");
}

}  // namespace
}  // namespace quarn
