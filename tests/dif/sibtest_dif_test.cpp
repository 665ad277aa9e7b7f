#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../core_test_support.h"
#include "analysis/output_sink.h"
#include "dif/sibtest_report.h"
#include "sibtest_fixture.h"

namespace quarn {
namespace {

using testing::Imported;
using testing::ItemsByGroup;
using testing::RunOf;
using testing::RunSibtest;
using testing::SibtestRun;

std::string ReportOf(const SibtestRun& run) {
  StringSink sink;
  WriteSibtestReport(run.Results, run.Request, run.RunStrata, sink);
  return sink.Text();
}

// The report line of an item in the table titled `title`.
std::string ItemLine(const std::string& report, const std::string& title, const std::string& name) {
  const std::size_t table = report.find(title);
  EXPECT_NE(table, std::string::npos) << title;
  const std::size_t at = report.find("\r\n" + name + " ", table);
  EXPECT_NE(at, std::string::npos) << name;
  return report.substr(at + 2, report.find("\r\n", at + 2) - at - 2);
}

// The cells of a table line, 10 characters each, blanks taken off.
std::vector<std::string> CellsOf(const std::string& line) {
  std::vector<std::string> cells;
  for (std::size_t c = 0; c < line.size(); c += 10) {
    const std::string cell = line.substr(c, 10);
    const std::size_t first = cell.find_first_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
  }
  return cells;
}

TEST(Sibtest, WorkedExampleOfTheFirstMsatbItem) {
  // msatb.txt, items 1-20, group 21, reference 0, focal 1; item 1 matched on
  // items 2-20: 12 scores used holding 1,169 cases, beta_uni -0.085765
  // (SE 0.024054), chi-square 12.7130 (p 0.000363); every used score is
  // below the crossing, so the Crossing SIBTEST is SIBTEST with 1 df.
  const SibtestRun run = RunOf(Imported("msatb.txt"), ItemsByGroup(1, 20, 21, "0", "1"));
  const SibtestItemResult& item = run.Results.Items[0];
  const SibtestItemStatistics& s = item.Statistics;
  EXPECT_EQ(item.MatchingItems, 19u);
  EXPECT_EQ(s.NReference, 484);
  EXPECT_EQ(s.NFocal, 923);
  EXPECT_EQ(s.ScoresUsed, 12);
  EXPECT_EQ(s.CasesUsed, 1169);
  EXPECT_EQ(s.BetaUni.Value(), -0.085765);
  EXPECT_EQ(s.BetaUniSe.Value(), 0.024054);
  EXPECT_EQ(s.SibtestChi.Value(), 12.713);
  EXPECT_EQ(s.SibtestP.Value(), 0.000363);
  for (const SibtestScore& score : item.Scores) {
    if (score.Used) {
      EXPECT_LE(score.Score, s.CrossingScore.UnroundedValue());
    }
  }
  EXPECT_EQ(s.BetaCross.UnroundedValue(), std::fabs(s.BetaUni.UnroundedValue()));
  EXPECT_NEAR(s.CrossingChi.UnroundedValue(), s.SibtestChi.UnroundedValue(), 1e-12);
  EXPECT_EQ(s.CrossingDf.IntegerValue(), 1);
  EXPECT_EQ(CellsOf(ItemLine(ReportOf(run), "SIBTEST STATISTICS", "Var 1")),
            (std::vector<std::string>{"Var 1", "-0.085765", "0.024054", "12.713", "0.000363", "12", "1169", "83.1"}));
}

// Two items over 160 cases: item 1 (0/1, four of each at every score) and
// item 2 (scored 0..9, eight cases of each group at every score). Item 1's
// rest score is item 2 alone, whose coefficient alpha cannot be formed; item
// 2's rest score, item 1, has only the scores 0 and 1, neither used.
DataSet OneMatchingItem() {
  DataSet data(160, 3);
  std::int32_t c = 1;
  for (std::int32_t k = 0; k <= 9; ++k) {
    for (std::int32_t group = 0; group <= 1; ++group) {
      for (std::int32_t i = 0; i < 8; ++i, ++c) {
        data.SetCell(c, 1, static_cast<float>(i % 2));
        data.SetCell(c, 2, static_cast<float>(k));
        data.SetCell(c, 3, static_cast<float>(group));
      }
    }
  }
  return data;
}

// The msatb cases twice, once in each group: the groups' conditional means
// are the same at every score, so every difference is 0 and the weighted
// line of the differences is flat.
DataSet BothGroupsAlike() {
  const DataSet msatb = Imported("msatb.txt");
  DataSet data(2 * msatb.CaseCount(), 21);
  for (std::int32_t c = 1; c <= msatb.CaseCount(); ++c) {
    for (std::int32_t v = 1; v <= 20; ++v) {
      data.SetCell(c, v, msatb.Cell(c, v));
      data.SetCell(c + msatb.CaseCount(), v, msatb.Cell(c, v));
    }
    data.SetCell(c, 21, 0.0f);
    data.SetCell(c + msatb.CaseCount(), 21, 1.0f);
  }
  return data;
}

TEST(Sibtest, ItemsWithoutStatisticsGiveDotsAndANoteAndSparseScoresANote) {
  struct Case {
    const char* what;
    DataSet data;
    AnalysisChoices choices;
    std::size_t position;  // in SelectedItems
    SibtestUnformed unformed;
    std::string row;   // the SIBTEST table's row, cells separated by one blank
    std::string note;  // the whole note line
  };
  const std::string lower = "; a lower minimum of cases (--sibtest-min-cases, now 5) may use more scores.";
  std::vector<Case> cases;
  cases.push_back({"verbal_poly Var 2: no score has more than 5 cases of each group (the R model: 0 used)",
                   Imported("verbal_poly.txt"), ItemsByGroup(1, 24, 26, "0", "1"), 1,
                   SibtestUnformed::FewUsedScores, "Var 2 . . . . 0 0 0",
                   "Note: Var 2: 0 matching scores are used, fewer than the 3 SIBTEST needs, so its statistics "
                   "cannot be formed" + lower});
  cases.push_back({"verbal_poly Var 1: 1 used score of 16 cases (the R model)", Imported("verbal_poly.txt"),
                   ItemsByGroup(1, 24, 26, "0", "1"), 0, SibtestUnformed::FewUsedScores,
                   "Var 1 . . . . 1 16 5.1",
                   "Note: Var 1: 1 matching score is used, fewer than the 3 SIBTEST needs, so its statistics "
                   "cannot be formed" + lower});
  DataSet constant = Imported("msatb.txt");
  for (std::int32_t c = 1; c <= constant.CaseCount(); ++c) constant.SetCell(c, 20, 1.0f);
  cases.push_back({"an item every case answers with 1", std::move(constant), ItemsByGroup(1, 20, 21, "0", "1"), 19,
                   SibtestUnformed::NoItemVariance, "Var 20 . . . . 0 0 0",
                   "Note: Var 20: its score is the same for every case, so its statistics cannot be formed."});
  cases.push_back({"a rest score of one item has no coefficient alpha", OneMatchingItem(),
                   ItemsByGroup(1, 2, 3, "0", "1"), 0, SibtestUnformed::NoRegressionCorrection,
                   "Var 1 . . . . 8 128 80",
                   "Note: Var 1: coefficient alpha of its matching items is 0 or cannot be formed in the focal "
                   "group, so its regression correction and its statistics cannot be formed."});
  cases.push_back({"the rest score of a single item holds no item", Imported("msatb.txt"),
                   ItemsByGroup(1, 1, 21, "0", "1"), 0, SibtestUnformed::NoMatchingItem,
                   "Var 1 . . . . . . .",
                   "Note: Var 1: its rest score holds no item, so its statistics cannot be formed."});
  // The R model: verbal Var 1 uses 4 scores holding 90 of 316 cases.
  cases.push_back({"the used scores hold less than half of the cases", Imported("verbal.txt"),
                   ItemsByGroup(1, 24, 26, "0", "1"), 0, SibtestUnformed::None,
                   "Var 1 0.107834 0.115372 0.8736 0.349961 4 90 28.5",
                   "Note: Var 1: its 4 used scores hold 90 of its 316 cases (28.5 %)" + lower});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SibtestRun run = RunOf(c.data, c.choices);
    const std::string report = ReportOf(run);
    const SibtestItemResult& item = run.Results.Items[c.position];
    std::string row;
    for (const std::string& cell : CellsOf(ItemLine(report, "SIBTEST STATISTICS", VariableName(item.Variable)))) {
      if (cell.empty()) continue;
      row += (row.empty() ? "" : " ") + cell;
    }
    EXPECT_EQ(row, c.row);
    EXPECT_NE(report.find("\r\n" + c.note + "\r\n"), std::string::npos) << report;
    EXPECT_EQ(item.Statistics.Unformed, c.unformed);
  }
}

TEST(Sibtest, AFlatLineOfDifferencesHasNoCrossingAndANote) {
  const SibtestRun run = RunOf(BothGroupsAlike(), ItemsByGroup(1, 20, 21, "0", "1"));
  const SibtestItemStatistics& s = run.Results.Items[0].Statistics;
  EXPECT_EQ(s.BetaUni.UnroundedValue(), 0.0);
  EXPECT_TRUE(s.CrossingScore.IsMissing());
  EXPECT_EQ(s.CrossingDf.IntegerValue(), 1);
  const std::string report = ReportOf(run);
  EXPECT_NE(report.find("\r\nNote: Var 1: the weighted line of its conditional differences has no crossing score, so "
                        "every used score is on one side.\r\n"),
            std::string::npos);
  EXPECT_EQ(CellsOf(ItemLine(report, "CROSSING SIBTEST", "Var 1"))[5], ".");
}

TEST(Sibtest, PurificationEndsOnTheAnchorItemsOfItsFinalStep) {
  const DataSet data = Imported("msatb.txt");
  AnalysisChoices purified = ItemsByGroup(1, 20, 21, "0", "1");
  purified.dif_options.Purify = true;
  const SibtestRun run = RunOf(data, purified);
  const PurificationResults& purification = run.Results.Purification;
  // Item 1 (p 0.000363) is the only item below 0.05 on the rest score of all items.
  ASSERT_GE(purification.Steps.size(), 2u);
  EXPECT_TRUE(purification.Steps[0].Flagged[0]);
  EXPECT_FALSE(purification.Final().InMatching[0]);

  AnalysisChoices anchored = ItemsByGroup(1, 20, 21, "0", "1");
  for (std::size_t k = 0; k < purified.checked_items.size(); ++k) {
    if (purification.Final().InMatching[k]) anchored.dif_options.AnchorItems.push_back(purified.checked_items[k]);
  }
  const SibtestRun on_anchors = RunOf(data, anchored);
  for (std::size_t k = 0; k < run.Results.Items.size(); ++k) {
    const SibtestItemStatistics& a = run.Results.Items[k].Statistics;
    const SibtestItemStatistics& b = on_anchors.Results.Items[k].Statistics;
    EXPECT_EQ(a.BetaUni.UnroundedValue(), b.BetaUni.UnroundedValue()) << k;
    EXPECT_EQ(a.CrossingChi.UnroundedValue(), b.CrossingChi.UnroundedValue()) << k;
    // The p-values of the purification are those of SIBTEST.
    EXPECT_NEAR(*purification.Final().P[k], a.SibtestP.UnroundedValue(), 1e-15) << k;
  }
  // An item outside the matching set is matched on all of it, an item in it
  // on the others.
  const std::size_t anchors = anchored.dif_options.AnchorItems.size();
  for (std::size_t k = 0; k < run.Results.Items.size(); ++k) {
    EXPECT_EQ(run.Results.Items[k].MatchingItems, purification.Final().InMatching[k] ? anchors - 1 : anchors) << k;
  }
}

TEST(Sibtest, RefusesWhatItCannotMatchOn) {
  struct Case {
    const char* what;
    AnalysisChoices choices;
    std::string text;
  };
  std::vector<Case> cases;
  AnalysisChoices external = ItemsByGroup(1, 20, 21, "0", "1");
  external.stratify_by_external = true;
  external.strat_var = 20;
  cases.push_back({"external", external,
                   "SIBTEST matches each item on the rest score of its matching items; it cannot be stratified by "
                   "an external variable."});
  AnalysisChoices size = ItemsByGroup(1, 20, 21, "0", "1");
  size.stratum_size_text = "2";
  cases.push_back({"stratum size", size,
                   "SIBTEST matches each item on its whole rest score; the stratum size must be 1."});
  AnalysisChoices cdr = ItemsByGroup(1, 20, 21, "0", "1");
  cdr.dif_options.Purify = true;
  cdr.dif_options.PurifyRule = PurificationRule::Cdr;
  cases.push_back({"flag rule", cdr,
                   "The CDR and ETS flag rules are those of the Mantel-Haenszel statistics; SIBTEST items are "
                   "purified by the SIBTEST chi-square."});
  AnalysisChoices strata = ItemsByGroup(1, 20, 21, "0", "1");
  strata.print_strata = true;
  cases.push_back({"printed strata", strata, "SIBTEST matches each item on its own rest score and prints no strata."});
  // A response outside 0..9 is refused with the message of the polytomous analyses.
  DataSet data = Imported("msatb.txt");
  data.SetCell(3, 20, 12.0f);
  cases.push_back({"response", ItemsByGroup(1, 20, 21, "0", "1"),
                   "Case 3 has the response 12 to Var 20, outside the categories 0 to 9."});
  for (const Case& c : cases) {
    const std::variant<SibtestRun, Message> run = RunSibtest(data, c.choices);
    ASSERT_TRUE(std::holds_alternative<Message>(run)) << c.what;
    EXPECT_EQ(std::get<Message>(run), (Message{kAnalysisErrorTitle, c.text})) << c.what;
  }
}

TEST(Sibtest, TheSameBytesOnAnyNumberOfThreadsAndASeedThatCounts) {
  const DataSet data = Imported("msatb.txt");
  const auto report = [&](std::int32_t threads, std::uint64_t seed) {
    AnalysisChoices choices = ItemsByGroup(1, 20, 21, "0", "1");
    choices.threads = threads;
    choices.dif_options.Purify = true;
    return ReportOf(RunOf(data, choices, {.Permutations = 700, .Seed = seed}));
  };
  const std::string one = report(1, 11);
  EXPECT_EQ(report(5, 11), one);
  EXPECT_EQ(report(64, 11), one);
  EXPECT_NE(report(5, 12), one);
}

TEST(Sibtest, ReportLayout) {
  // The whole report of a purified msatb run with the randomization p and
  // Holm's adjustment, written by this program; every number in it is one
  // the R model checks (SibtestPeer) or a count of the purification.
  AnalysisChoices choices = ItemsByGroup(1, 20, 21, "0", "1");
  choices.dif_options.Purify = true;
  choices.dif_options.PAdjust = PAdjustMethod::Holm;
  const std::string report = ReportOf(RunOf(Imported("msatb.txt"), choices, {.Permutations = 200, .Seed = 3}));
  std::ifstream golden(std::string(QUARN_TEST_DATA) + "/golden/msatb-dif-sibtest-report.txt", std::ios::binary);
  ASSERT_TRUE(golden.good());
  std::ostringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(report, expected.str());
}

}  // namespace
}  // namespace quarn
