#include "dif/gmh_dif.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "catalog.h"
#include "data/data_import.h"
#include "dif/gmh_request.h"
#include "../core_test_support.h"

namespace quarn {
namespace {

AnalysisChoices Choices(std::vector<std::int32_t> items, std::int32_t group, std::string reference, std::string focal) {
  AnalysisChoices choices;
  choices.checked_items = std::move(items);
  choices.group_var = group;
  choices.reference_text = std::move(reference);
  choices.focal_text = std::move(focal);
  return choices;
}

TEST(GmhRequest, FocalListChecks) {
  struct Case {
    std::vector<std::int32_t> items;
    std::string focal;
    std::string expected;  // the message, or the focal values accepted
  };
  const std::vector<Case> cases = {
      {{}, "1,2", "At least one item must be selected."},
      {{1}, "", "The focal group value provided is not valid."},
      {{1}, "x,2", "The focal group value provided is not valid."},
      {{1}, "1,2x", "The focal group value provided is not valid."},
      {{1}, "1,", "The focal group value provided is not valid."},
      {{1}, "1", "1"},
      {{1}, " 1 ,2,3", "1 2 3"},
      {{1}, "1,0", "The focal group value 0 equals the reference group value."},
      {{1}, "0", "The focal group value 0 equals the reference group value."},
      {{1}, "1,2, 1.0", "The focal group value  1.0 is given twice."},
      {{1}, "2,2", "The focal group value 2 is given twice."},
  };
  for (const Case& c : cases) {
    const std::variant<AnalysisRequest, Message> checked = ValidateGmhRequest(Choices(c.items, 3, "0", c.focal));
    std::string seen;
    if (const Message* message = std::get_if<Message>(&checked)) {
      seen = message->text;
    } else {
      const AnalysisRequest& request = std::get<AnalysisRequest>(checked);
      EXPECT_EQ(request.FocalTexts, SplitFocalList(c.focal));
      EXPECT_EQ(request.FocalText, c.focal);
      for (const float value : request.FocalValues) seen += (seen.empty() ? "" : " ") + std::to_string(int(value));
    }
    EXPECT_EQ(seen, c.expected) << c.focal;
  }
}

// The focal values of a text column are its texts, as its reference value is.
TEST(GmhRequest, FocalValuesOfATextColumnAreItsTexts) {
  const TextCodes regions{{"East", "North", "South", "West"}, 1, "North"};
  struct Case {
    std::string focal;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"South, East, West", "3 1 4"},
      {"West", "4"},
      {"South,south", "The focal group value provided is not valid. The grouping variable holds the texts East, "
                      "North, South, West."},
      {"3", "The focal group value provided is not valid. The grouping variable holds the texts East, North, South, "
            "West."},
      {"South, South ", "The focal group value  South  is given twice."},
      {"East,North", "The focal group value North equals the reference group value."},
  };
  for (const Case& c : cases) {
    AnalysisChoices choices = Choices({1}, 3, "North", c.focal);
    choices.group_texts = &regions;
    const std::variant<AnalysisRequest, Message> checked = ValidateGmhRequest(choices);
    std::string seen;
    if (const Message* message = std::get_if<Message>(&checked)) {
      seen = message->text;
    } else {
      EXPECT_EQ(std::get<AnalysisRequest>(checked).ReferenceValue, 2.0f);
      for (const float value : std::get<AnalysisRequest>(checked).FocalValues) {
        seen += (seen.empty() ? "" : " ") + std::to_string(int(value));
      }
    }
    EXPECT_EQ(seen, c.expected) << c.focal;
  }
}

// Two 0/1 items, the group in Var 3. In every stratum (the sum of the two
// items) the reference group 0 and the focal groups 1 and 2 answer alike:
// stratum 0 one (0, 0) each, stratum 1 one (1, 0) and one (0, 1) each,
// stratum 2 one (1, 1) each. So for both items sum a = sum e, GMH = 0 with
// (2 - 1) x 2 = 2 df, p = 1, and every log odds ratio is ln(1/4 / 1/4) = 0.
// A case of group 9 answering (1, 0) takes part in nothing: pooled into the
// reference group it would make 5 reference members and a GMH above 0.
DataSet AlikeGroups() {
  const std::vector<std::vector<float>> cases = {
      {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1},
      {1, 1, 1}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 9},
  };
  DataSet data(static_cast<std::int32_t>(cases.size()), 3);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t v = 0; v < 3; ++v) {
      data.SetCell(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(v + 1), cases[i][v]);
    }
  }
  return data;
}

std::string Report(const DataSet& data, const AnalysisChoices& choices) {
  StringSink sink;
  const std::optional<Message> refused = RunAnalysis(*FindAnalysis("dif-gmh"), data, choices, sink);
  if (refused) ADD_FAILURE() << refused->text;
  return sink.Text();
}

TEST(GmhDifReport, WholeReportOfAlikeGroups) {
  const std::string rule30 = std::string(30, '-') + "\r\n";
  const std::string rule60 = std::string(60, '-') + "\r\n";
  const std::string expected =
      "DIF analysis: Generalized Mantel-Haenszel test for several focal groups\r\n"
      "Stratifying variable: Sum of item responses\r\n"
      "Stratum size: 1\r\n"
      "Number of strata: 3\r\n"
      "Number of reference group members: 4\r\n"
      "Number of focal group members: 8\r\n"
      "Grouping variable: Var3\r\n"
      "Reference Value = 0, Focal Value = 1,2\r\n\r\n\r\n"
      "GROUPS\r\n" + rule30 +
      "Group          Value   Members\r\n" + rule30 +
      "Reference          0         4\r\n"
      "Focal 1            1         4\r\n"
      "Focal 2            2         4\r\n" + rule30 + "\r\n\r\n"
      "DIF STATISTICS: GENERALIZED MANTEL-HAENSZEL\r\n" + rule60 +
      "Name             GMH        DF         P     LOR 1     LOR 2\r\n" + rule60 +
      "Var 1              0         2         1         0         0\r\n"
      "Var 2              0         2         1         0         0\r\n" + rule60 +
      "LOR k: Mantel-Haenszel log odds ratio of the reference group over focal group k.\r\n\r\n\r\n\r\n";
  EXPECT_EQ(Report(AlikeGroups(), Choices({1, 2}, 3, "0", "1,2")), expected);
}

// A focal value nobody has: its group is empty, sum V singular, and the
// items show "." with a note each instead of stopping the run.
TEST(GmhDifReport, EmptyFocalGroupGivesDotsAndNotes) {
  const std::string report = Report(AlikeGroups(), Choices({1, 2}, 3, "0", "1,2,7"));
  EXPECT_NE(report.find("Focal 3            7         0\r\n"), std::string::npos);
  EXPECT_NE(report.find("Var 1              .         3         .         0         0         .\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("Note: Var 1: the covariance matrix of the focal counts is singular; GMH cannot be formed.\r\n"
                        "Note: Var 2: the covariance matrix of the focal counts is singular; GMH cannot be formed.\r\n"),
            std::string::npos);
}

TEST(GmhDif, ResponseOutsideTheCategoriesStopsTheRun) {
  DataSet data = AlikeGroups();
  data.SetCell(2, 1, 12.0f);  // matched on item 1 alone: stratum 12
  StringSink sink;
  const std::optional<Message> refused = RunAnalysis(*FindAnalysis("dif-gmh"), data, Choices({1}, 3, "0", "1,2"), sink);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->text, "Case 2 has the response 12 to Var 1, outside the categories 0 to 9.");
  EXPECT_EQ(sink.Text(), "");
}

using testing::Imported;

// With one focal value the statistic is the MH chi-square without continuity
// correction: verbal.txt, items 1-24, group 26, reference 0, focal 1, sum
// matching, size 1, against base R's mantelhaen.test(correct = FALSE) in
// tests/data_files/peers/verbal-p-values.csv (rows with correct FALSE:
// mh_chisq and p). The threads never change a value.
TEST(GmhDif, OneFocalValueIsTheUncorrectedMhChiSquareOfVerbal) {
  const DataSet data = Imported("verbal.txt");
  std::vector<std::int32_t> items(24);
  std::iota(items.begin(), items.end(), 1);
  AnalysisChoices choices = Choices(items, 26, "0", "1");
  const AnalysisOutcome one_thread = ComputeAnalysis(*FindAnalysis("dif-gmh"), data, choices);
  choices.threads = 5;
  const AnalysisOutcome five_threads = ComputeAnalysis(*FindAnalysis("dif-gmh"), data, choices);
  ASSERT_TRUE(one_thread.Run && five_threads.Run);
  const GmhResults& one = std::get<GmhResults>(one_thread.Run->Results);
  const GmhResults& five = std::get<GmhResults>(five_threads.Run->Results);
  EXPECT_EQ(one.GroupSize, (std::vector<std::int64_t>{243, 73}));
  // The stratum table counts the reference group and the focal groups apart.
  const auto sum = [](const std::vector<std::int64_t>& members) {
    return std::accumulate(members.begin(), members.end(), std::int64_t{0});
  };
  EXPECT_EQ(sum(one.StratumFrequencies.Reference), 243);
  EXPECT_EQ(sum(one.StratumFrequencies.Focal), 73);

  std::ifstream peers(std::string(QUARN_TEST_DATA) + "/peers/verbal-p-values.csv");
  std::string line;
  std::size_t rows = 0;
  while (std::getline(peers, line)) {
    std::vector<std::string> f;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, ',');) f.push_back(field);
    if (f[2] != "FALSE") continue;
    const std::size_t position = static_cast<std::size_t>(std::stoi(f[0]) - 1);
    SCOPED_TRACE("item " + f[0]);
    const GmhItem& item = one.Items.at(position);
    EXPECT_EQ(item.Gmh.DegreesOfFreedom, 1);
    EXPECT_NEAR(*item.Gmh.Statistic, std::stod(f[3]), 1e-9);
    EXPECT_NEAR(*item.P, std::stod(f[4]), 1e-9);
    EXPECT_EQ(*item.Gmh.Statistic, *five.Items.at(position).Gmh.Statistic);
    ++rows;
  }
  EXPECT_EQ(rows, 24u);
}

// One focal value on two small tables, matched on an external variable (Var
// 3; the item is Var 1, the group Var 2, reference 0, focal 1). Worked by
// hand (exact fractions) from the formulas of mantelhaen.test(correct =
// FALSE): for a 0/1 item (A - E)^2 / V with A the focal members' correct
// answers, E = sum nF m1 / N and V = sum nR nF m1 m0 / (N^2 (N - 1)); for
// three categories the general-association statistic d' (sum V)^-1 d over
// categories 0 and 1 with V = nR nF / (N^2 (N - 1)) (N diag(m) - m m'),
// 2 df. p: the chi-square upper tail, erfc(sqrt(x / 2)) for 1 df and
// exp(-x / 2) for 2 df.
TEST(GmhDif, OneFocalValueOnHandWorkedTables) {
  struct Case {
    // Per stratum: the reference and the focal members' responses.
    std::vector<std::pair<std::vector<float>, std::vector<float>>> strata;
    double statistic;
    std::int32_t df;
    double p;
  };
  const std::vector<Case> cases = {
      {{{{1, 1, 0, 1, 0}, {0, 0, 1}}, {{1, 1, 1, 0}, {1, 0, 0, 0, 1}}}, 3703.0 / 2615.0, 1, 0.2340528021112524},
      {{{{0, 0, 1, 2}, {0, 1, 1}}, {{1, 2, 2, 2, 0}, {0, 0, 1, 2}}}, 49736.0 / 27439.0, 2, 0.4040158173037037},
  };
  for (const Case& c : cases) {
    std::vector<std::array<float, 3>> rows;
    for (std::size_t stratum = 0; stratum < c.strata.size(); ++stratum) {
      for (const float response : c.strata[stratum].first) rows.push_back({response, 0, float(stratum + 1)});
      for (const float response : c.strata[stratum].second) rows.push_back({response, 1, float(stratum + 1)});
    }
    DataSet data(static_cast<std::int32_t>(rows.size()), 3);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::int32_t v = 1; v <= 3; ++v) data.SetCell(std::int32_t(i + 1), v, rows[i][std::size_t(v - 1)]);
    }
    AnalysisChoices choices = Choices({1}, 2, "0", "1");
    choices.stratify_by_external = true;
    choices.strat_var = 3;
    const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-gmh"), data, choices);
    ASSERT_TRUE(outcome.Run) << (outcome.Stopped ? outcome.Stopped->text : "");
    const GmhItem& item = std::get<GmhResults>(outcome.Run->Results).Items.at(0);
    EXPECT_EQ(item.Gmh.DegreesOfFreedom, c.df);
    ASSERT_TRUE(item.Gmh.Statistic);
    EXPECT_NEAR(*item.Gmh.Statistic, c.statistic, 1e-12);
    EXPECT_NEAR(*item.P, c.p, 1e-12);
  }
}

// Several focal groups on real data against tools/reference/gmh_reference.py,
// a second implementation in the form of R's mantelhaen.test (kronecker
// covariance, Gaussian elimination), whose output lines (item, GMH, df, p,
// the log odds ratio of each focal group or ".") are the files named:
// bfi items 1-5 (categories 1-6) by education, reference 3, focal 1,2,4,5;
// verbal (0/1) and verbal_poly (0-2) items 1-24 by the anger score Var 25,
// reference 20, focal 16,24,28 (small groups: many odds ratios cannot be
// formed, and for 7 polytomous items sum V is singular in both).
TEST(GmhDif, SeveralFocalGroupsMatchTheSecondImplementation) {
  struct Case {
    std::string data, items, expected;
    std::int32_t group;
    std::string reference, focal;
  };
  const std::vector<Case> cases = {
      {"bfi.txt", "1-5", "gmh-reference-bfi.txt", 27, "3", "1,2,4,5"},
      {"verbal.txt", "1-24", "gmh-reference-verbal-anger.txt", 25, "20", "16,24,28"},
      {"verbal_poly.txt", "1-24", "gmh-reference-verbal_poly-anger.txt", 25, "20", "16,24,28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const DataSet data = Imported(c.data);
    const std::int32_t last = std::stoi(c.items.substr(c.items.find('-') + 1));
    std::vector<std::int32_t> items(static_cast<std::size_t>(last));
    std::iota(items.begin(), items.end(), 1);
    const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-gmh"), data, Choices(items, c.group, c.reference, c.focal));
    ASSERT_FALSE(outcome.Stopped);
    const GmhResults& results = std::get<GmhResults>(outcome.Run->Results);
    std::ifstream expected(std::string(QUARN_TEST_DATA) + "/peers/" + c.expected);
    std::size_t rows = 0;
    for (std::string line; std::getline(expected, line);) {
      std::vector<std::string> f;
      std::stringstream stream(line);
      for (std::string field; stream >> field;) f.push_back(field);
      const GmhItem& item = results.Items.at(rows++);
      SCOPED_TRACE("item " + f[0]);
      EXPECT_EQ(item.Variable, std::stoi(f[0]));
      EXPECT_EQ(item.Gmh.DegreesOfFreedom, std::stoi(f[2]));
      if (f[1] == ".") {
        EXPECT_TRUE(item.Gmh.Singular);
        EXPECT_FALSE(item.Gmh.Statistic);
        EXPECT_FALSE(item.P);
      } else {
        ASSERT_TRUE(item.Gmh.Statistic);
        EXPECT_NEAR(*item.Gmh.Statistic, std::stod(f[1]), 1e-9 * std::stod(f[1]));
        EXPECT_NEAR(*item.P, std::stod(f[3]), 1e-9 * std::stod(f[3]) + 1e-13);
      }
      ASSERT_EQ(item.LogOddsRatios.size() + 4, f.size());
      for (std::size_t k = 0; k < item.LogOddsRatios.size(); ++k) {
        const std::string& lor = f[4 + k];
        if (lor == ".") {
          EXPECT_FALSE(item.LogOddsRatios[k]) << "focal group " << k + 1;
        } else {
          ASSERT_TRUE(item.LogOddsRatios[k]) << "focal group " << k + 1;
          EXPECT_NEAR(*item.LogOddsRatios[k], std::stod(lor), 1e-9) << "focal group " << k + 1;
        }
      }
    }
    EXPECT_EQ(rows, results.Items.size());
  }
}

// The report never depends on the number of threads, matched on the sum or
// on an external variable (bfi age, Var 28, in strata of 5 years; a case
// missing an item still counts for the others).
TEST(GmhDif, ReportsDoNotDependOnTheNumberOfThreads) {
  const DataSet data = Imported("bfi.txt");
  AnalysisChoices choices = Choices({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 27, "3", "1,2,4,5");
  for (const bool external : {false, true}) {
    choices.stratify_by_external = external;
    choices.strat_var = 28;
    choices.stratum_size_text = external ? "5" : "1";
    choices.print_strata = true;
    std::string reports[3];
    const std::int32_t threads[3] = {1, 5, 64};
    for (std::size_t k = 0; k < 3; ++k) {
      choices.threads = threads[k];
      reports[k] = Report(data, choices);
    }
    EXPECT_NE(reports[0].find("DIF STATISTICS: GENERALIZED MANTEL-HAENSZEL"), std::string::npos);
    EXPECT_EQ(reports[1], reports[0]) << "external " << external;
    EXPECT_EQ(reports[2], reports[0]) << "external " << external;
  }
}

}  // namespace
}  // namespace quarn
