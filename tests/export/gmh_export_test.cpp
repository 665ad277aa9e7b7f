#include "export/results_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "catalog.h"
#include "data/data_import.h"
#include "export/run_export.h"

namespace quarn {
namespace {

// bfi items 1-3 by education, reference 3, focal 1 and 2, matched on the sum:
// every member answered every item (the sum needs all three), so the members
// counted per item are the group sizes; the statistics are those of the run,
// unrounded, and the settings count both focal groups together.
TEST(GmhExport, ItemsGroupsAndSettingsOfTheRun) {
  std::variant<DataSet, Message> imported =
      ImportDataFile(std::string(QUARN_TEST_DATA) + "/data/bfi.txt", Delimiter::Space);
  const DataSet& data = std::get<DataSet>(imported);
  AnalysisChoices choices;
  choices.checked_items = {1, 2, 3};
  choices.group_var = 27;
  choices.reference_text = "3";
  choices.focal_text = "1,2";
  const AnalysisOutcome outcome = ComputeAnalysis(*FindAnalysis("dif-gmh"), data, choices);
  ASSERT_TRUE(outcome.Run);
  const GmhResults& results = std::get<GmhResults>(outcome.Run->Results);
  const ExportDocument document = RunDocument(*outcome.Run);

  ASSERT_EQ(document.tables.size(), 3u);
  const ExportTable& items = document.tables[0];
  EXPECT_EQ(items.name, "items");
  EXPECT_EQ(items.columns, (std::vector<std::string>{"variable", "name", "n_reference", "n_focal_1", "n_focal_2",
                                                     "gmh", "gmh_df", "gmh_p", "lor_1", "lor_se_1", "alpha_mh_1",
                                                     "delta_mh_1", "lor_2", "lor_se_2", "alpha_mh_2", "delta_mh_2"}));
  ASSERT_EQ(items.rows.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    const std::vector<ExportCell>& row = items.rows[k];
    const GmhItem& item = results.Items[k];
    EXPECT_EQ(std::get<std::int64_t>(row[2]), results.GroupSize[0]);
    EXPECT_EQ(std::get<std::int64_t>(row[3]), results.GroupSize[1]);
    EXPECT_EQ(std::get<std::int64_t>(row[4]), results.GroupSize[2]);
    EXPECT_EQ(std::get<Result>(row[5]).UnroundedValue(), *item.Gmh.Statistic);
    EXPECT_EQ(std::get<std::int64_t>(row[6]), 10);  // (6 - 1) x 2
    EXPECT_EQ(std::get<Result>(row[7]).UnroundedValue(), *item.P);
    EXPECT_EQ(std::get<Result>(row[12]).UnroundedValue(), *item.LogOddsRatios[1]);
    EXPECT_EQ(std::get<Result>(row[13]).UnroundedValue(), *item.LogOddsRatioSes[1]);
  }
  const ExportTable& groups = document.tables[1];
  EXPECT_EQ(groups.name, "groups");
  ASSERT_EQ(groups.rows.size(), 3u);
  EXPECT_EQ(std::get<std::string>(groups.rows[2][1]), "2");
  EXPECT_EQ(std::get<std::int64_t>(groups.rows[2][2]), results.GroupSize[2]);
  for (const SettingRow& setting : document.settings) {
    if (setting.key == "n_focal") {
      EXPECT_EQ(std::get<std::int64_t>(setting.value), results.GroupSize[1] + results.GroupSize[2]);
    }
    if (setting.key == "focal") {
      EXPECT_EQ(std::get<std::string>(setting.value), "1,2");
    }
  }
}

}  // namespace
}  // namespace quarn
