#include "dif/delta_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalog.h"
#include "data/data_import.h"
#include "delta_plot_items.h"
#include "peer_tables.h"

namespace quarn {
namespace {

using testing::Answered;

// The cases of tools/reference/delta_plot_cases.txt: the rows of
// tests/data_files/peers/delta-plot.csv come from delta_plot_reference.R,
// which agrees with deltaPlotR 1.9 on each of them.
struct PeerCase {
  const char* name;
  const char* file;
  std::int32_t first_item;
  std::int32_t last_item;
  std::int32_t group;
  const char* reference;
  const char* focal;
  std::optional<double> fixed_threshold;
  DeltaPurification purification;
  double alpha;
};

const PeerCase kPeerCases[] = {
    {"verbal-norm", "verbal.txt", 1, 24, 26, "0", "1", std::nullopt, DeltaPurification::None, 0.05},
    {"verbal-fixed", "verbal.txt", 1, 24, 26, "0", "1", 1.5, DeltaPurification::None, 0.05},
    {"verbal-fixed-ipp1", "verbal.txt", 1, 24, 26, "0", "1", 0.8, DeltaPurification::Ipp1, 0.05},
    {"verbal-ipp2", "verbal.txt", 1, 24, 26, "0", "1", std::nullopt, DeltaPurification::Ipp2, 0.2},
    {"verbal-ipp3", "verbal.txt", 1, 24, 26, "0", "1", std::nullopt, DeltaPurification::Ipp3, 0.2},
    {"verbal-fixed-ipp3", "verbal.txt", 1, 24, 26, "0", "1", 0.7, DeltaPurification::Ipp3, 0.05},
    {"msatb-norm", "msatb.txt", 1, 20, 21, "0", "1", std::nullopt, DeltaPurification::None, 0.05},
    {"msatb-ipp3", "msatb.txt", 1, 20, 21, "0", "1", std::nullopt, DeltaPurification::Ipp3, 0.01},
    {"spisa-ipp2", "spisa.txt", 1, 45, 46, "0", "1", std::nullopt, DeltaPurification::Ipp2, 0.05},
    {"spisa-fixed-ipp1", "spisa.txt", 1, 45, 46, "0", "1", 1.0, DeltaPurification::Ipp1, 0.05},
    {"mathexam-ipp1", "mathexam14w.txt", 1, 13, 33, "1", "2", std::nullopt, DeltaPurification::Ipp1, 0.1},
};

DataSet Imported(const std::string& file) {
  std::variant<DataSet, Message> imported =
      ImportDataFile(std::string(QUARN_TEST_DATA) + "/data/" + file, Delimiter::Space);
  if (const Message* message = std::get_if<Message>(&imported)) ADD_FAILURE() << message->text;
  return std::get<DataSet>(std::move(imported));
}

// The delta plot of a dif-dichotomous run through the catalog, as either
// front end runs it.
DeltaPlotResults RunDeltaPlot(const PeerCase& c) {
  AnalysisChoices choices;
  for (std::int32_t item = c.first_item; item <= c.last_item; ++item) choices.checked_items.push_back(item);
  choices.group_var = c.group;
  choices.reference_text = c.reference;
  choices.focal_text = c.focal;
  choices.dif_options.Alpha = c.alpha;
  choices.dif_options.DeltaPlot.FixedThreshold = c.fixed_threshold;
  choices.dif_options.DeltaPlot.Purification = c.purification;
  const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-dichotomous"), Imported(c.file), choices);
  if (!outcome.Run) {
    ADD_FAILURE() << c.name << ": " << outcome.Stopped->text;
    return {};
  }
  return std::get<DichotomousDifResults>(outcome.Run->Results).DeltaPlot;
}

double Number(const testing::PeerRow& row, const std::string& column) { return std::stod(row.at(column)); }

TEST(DeltaPlot, AgreesWithTheReferenceOnSharedData) {
  const std::vector<testing::PeerRow> peer = testing::ReadPeerTable("delta-plot.csv");
  constexpr double kTolerance = 1e-9;
  for (const PeerCase& c : kPeerCases) {
    const DeltaPlotResults plot = RunDeltaPlot(c);
    ASSERT_FALSE(plot.Unformed) << c.name << ": " << *plot.Unformed;
    ASSERT_TRUE(plot.Axis && plot.Threshold) << c.name;
    std::size_t compared = 0;
    for (const testing::PeerRow& row : peer) {
      if (row.at("case") != c.name) continue;
      const std::size_t k = std::stoul(row.at("variable")) - static_cast<std::size_t>(c.first_item);
      ASSERT_LT(k, plot.Items.size()) << c.name;
      const DeltaPlotItem& item = plot.Items[k];
      const std::string where = std::string(c.name) + " item " + row.at("variable");
      EXPECT_NEAR(*item.Reference.Proportion(), Number(row, "p_reference"), kTolerance) << where;
      EXPECT_NEAR(*item.Focal.Proportion(), Number(row, "p_focal"), kTolerance) << where;
      EXPECT_NEAR(*item.DeltaReference, Number(row, "delta_reference"), kTolerance) << where;
      EXPECT_NEAR(*item.DeltaFocal, Number(row, "delta_focal"), kTolerance) << where;
      EXPECT_NEAR(*item.Distance, Number(row, "distance"), kTolerance) << where;
      EXPECT_EQ(item.Flagged, row.at("flagged") == "TRUE") << where;
      EXPECT_NEAR(plot.Axis->A, Number(row, "axis_a"), kTolerance) << where;
      EXPECT_NEAR(plot.Axis->B, Number(row, "axis_b"), kTolerance) << where;
      EXPECT_NEAR(*plot.Threshold, Number(row, "threshold"), kTolerance) << where;
      EXPECT_EQ(plot.PurificationSteps, std::stoi(row.at("steps"))) << where;
      ++compared;
    }
    EXPECT_EQ(compared, plot.Items.size()) << c.name;
  }
}

// 4 qnorm(1 - p) + 13 in R 4.2, p kept within 0.001 and 0.999.
TEST(DeltaPlot, AngoffDeltaKeepsProportionsWithinBounds) {
  const struct {
    double proportion;
    double delta;
  } cases[] = {
      {0.5, 13.0},
      {0.15865525393145705, 17.0},  // pnorm(-1): qnorm(1 - p) = 1
      {0.0, 25.360929224671253},    // as 0.001
      {0.0005, 25.360929224671253},
      {1.0, 0.63907077532874723},   // as 0.999
  };
  for (const auto& c : cases) EXPECT_NEAR(AngoffDelta(c.proportion), c.delta, 1e-12) << c.proportion;
}

// Where the axis's slope would divide by zero, or too few items are left to
// fit it on, the plot says so and has no axis, distances or flags.
TEST(DeltaPlot, AnAxisThatCannotBeFittedIsAMessage) {
  const struct {
    const char* what;
    std::vector<DeltaPlotItem> items;
    DeltaPurification purification;
    std::optional<double> fixed_threshold;
    const char* message;
  } cases[] = {
      {"the same focal proportion for every item",
       {Answered(1, 20, 50), Answered(2, 50, 50), Answered(3, 80, 50)},
       DeltaPurification::None,
       std::nullopt,
       "The delta plot has no major axis: the deltas of the two groups have a covariance of 0."},
      {"one item", {Answered(1, 20, 30)}, DeltaPurification::None, std::nullopt,
       "The delta plot has no major axis: fewer than two items are answered in both groups."},
      {"an item no focal member answered",
       {Answered(1, 20, 30), DeltaPlotItem{2, {100, 40}, {0, 0}, {}, {}, {}, false}},
       DeltaPurification::None,
       std::nullopt,
       "The delta plot has no major axis: fewer than two items are answered in both groups."},
      // The fixed threshold 0.01 flags two of the three items: one is left
      // for the refit.
      {"a refit on one item",
       {Answered(1, 20, 30), Answered(2, 50, 50), Answered(3, 80, 60)},
       DeltaPurification::Ipp1,
       0.01,
       "The delta plot has no major axis at purification step 1: fewer than two items are answered in both "
       "groups."},
  };
  for (const auto& c : cases) {
    DeltaPlotOptions options;
    options.Purification = c.purification;
    options.FixedThreshold = c.fixed_threshold;
    const DeltaPlotResults plot = FitDeltaPlot(c.items, options, 0.05);
    ASSERT_TRUE(plot.Unformed) << c.what;
    EXPECT_EQ(*plot.Unformed, c.message) << c.what;
    EXPECT_FALSE(plot.Axis) << c.what;
    EXPECT_FALSE(plot.Threshold) << c.what;
    for (const DeltaPlotItem& item : plot.Items) {
      EXPECT_FALSE(item.Distance) << c.what;
      EXPECT_FALSE(item.Flagged) << c.what;
    }
  }
}

DataSet DataOf(const std::vector<std::vector<float>>& cases) {
  DataSet data(static_cast<std::int32_t>(cases.size()), static_cast<std::int32_t>(cases.front().size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t v = 0; v < cases[i].size(); ++v) {
      data.SetCell(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(v + 1), cases[i][v]);
    }
  }
  return data;
}

// The proportions count the members of each group by the grouping
// variable's value with a response of exactly 0 or 1 to the item, whether
// or not a missing response elsewhere leaves them without a matching score.
TEST(DeltaPlot, ProportionsCountTheMembersWhoAnsweredZeroOrOne) {
  // Items 1 and 2, group (1 reference, 2 focal, 9 neither, missing).
  const DataSet data = DataOf({
      {1, 1, 1},
      {1, MISSING_CODE, 1},  // no sum score, still counted for item 1
      {0, 2, 1},             // a 2 is no answer to item 2
      {1, 0.5f, 1},          // nor a 0.5
      {MISSING_CODE, 0, 2},
      {1, 1, 2},
      {0, 0, 2},
      {1, 1, 9},
      {0, 0, MISSING_CODE},
  });
  AnalysisRequest request;
  request.SelectedItems = {1, 2};
  request.GroupVar = 3;
  request.ReferenceValue = 1.0f;
  request.FocalValue = 2.0f;
  const DeltaPlotResults plot = ComputeDeltaPlot(data, request);
  ASSERT_EQ(plot.Items.size(), 2u);
  // Counted by hand from the rows above.
  EXPECT_EQ(plot.Items[0].Reference.Answered, 4);
  EXPECT_EQ(plot.Items[0].Reference.Correct, 3);
  EXPECT_EQ(plot.Items[0].Focal.Answered, 2);
  EXPECT_EQ(plot.Items[0].Focal.Correct, 1);
  EXPECT_EQ(plot.Items[1].Reference.Answered, 1);
  EXPECT_EQ(plot.Items[1].Reference.Correct, 1);
  EXPECT_EQ(plot.Items[1].Focal.Answered, 3);
  EXPECT_EQ(plot.Items[1].Focal.Correct, 1);
}

// The answers are counted item by item on any number of threads, with the
// same plot on each.
TEST(DeltaPlot, TheSameOnAnyNumberOfThreads) {
  const DataSet data = Imported("spisa.txt");
  AnalysisRequest request;
  for (std::int32_t item = 1; item <= 45; ++item) request.SelectedItems.push_back(item);
  request.GroupVar = 46;
  request.ReferenceValue = 0.0f;
  request.FocalValue = 1.0f;
  request.Dif.DeltaPlot.Purification = DeltaPurification::Ipp3;
  const DeltaPlotResults one = ComputeDeltaPlot(data, request);
  for (const std::int32_t threads : {5, 64}) {
    request.Threads = threads;
    const DeltaPlotResults many = ComputeDeltaPlot(data, request);
    ASSERT_EQ(many.Items.size(), one.Items.size());
    for (std::size_t k = 0; k < one.Items.size(); ++k) {
      EXPECT_EQ(many.Items[k].Reference.Correct, one.Items[k].Reference.Correct) << threads;
      EXPECT_EQ(many.Items[k].Focal.Answered, one.Items[k].Focal.Answered) << threads;
      EXPECT_EQ(many.Items[k].Distance, one.Items[k].Distance) << threads;
    }
    EXPECT_EQ(many.Threshold, one.Threshold) << threads;
  }
}

}  // namespace
}  // namespace quarn
