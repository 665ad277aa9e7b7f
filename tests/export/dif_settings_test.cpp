#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/results_tables.h"

namespace quarn {
namespace {

std::vector<std::string> Keys(const std::vector<SettingRow>& settings) {
  std::vector<std::string> keys;
  for (const SettingRow& setting : settings) keys.push_back(setting.key);
  return keys;
}

const SettingRow& Setting(const std::vector<SettingRow>& settings, const std::string& key) {
  for (const SettingRow& setting : settings) {
    if (setting.key == key) return setting;
  }
  ADD_FAILURE() << "no setting " << key;
  static const SettingRow none;
  return none;
}

// The run table of a DIF run ends with its matching and purification
// options, the rows every group analysis has keeping their names and order
// before them; effect_sizes only where the analysis has that option, and
// none of these for the other group analyses.
TEST(DifSettings, OptionsInForceFollowTheGroupSettings) {
  AnalysisRequest request;
  request.SelectedItems = {1, 2, 3, 4};
  request.Dif.AnchorItems = {2, 4};
  request.Dif.RestScore = true;
  request.Dif.PAdjust = PAdjustMethod::BenjaminiYekutieli;
  request.EffectSizes = true;
  const std::vector<std::string> dif_rows{"purify",   "purify_max",       "purify_rule", "alpha",
                                          "p_adjust", "adjust_each_step", "anchors",     "match"};
  const std::vector<std::string> group_rows =
      Keys(GroupRunSettings("d.txt", *FindAnalysis("dtf-dichotomous"), request, {}));

  for (const char* analysis : {"dif-dichotomous", "dif-polytomous", "dif-gmh"}) {
    const std::vector<SettingRow> settings = GroupRunSettings("d.txt", *FindAnalysis(analysis), request, {});
    std::vector<std::string> expected = group_rows;
    expected.insert(expected.end(), dif_rows.begin(), dif_rows.end());
    if (std::string(analysis) != "dif-gmh") expected.push_back("effect_sizes");
    EXPECT_EQ(Keys(settings), expected) << analysis;
    EXPECT_EQ(std::get<std::string>(Setting(settings, "anchors").value), "2 4");
    EXPECT_EQ(std::get<std::string>(Setting(settings, "match").value), "rest");
    EXPECT_EQ(std::get<std::string>(Setting(settings, "p_adjust").value), "by");
    EXPECT_EQ(std::get<std::string>(Setting(settings, "purify_rule").value), "mh");
    EXPECT_EQ(std::get<Result>(Setting(settings, "alpha").value).UnroundedValue(), 0.05);
    EXPECT_FALSE(std::get<bool>(Setting(settings, "purify").value));
  }
  EXPECT_EQ(group_rows.back(), "number_of_strata");

  request.StratifyByExternal = true;
  request.Dif = {};
  request.Dif.Purify = true;
  request.Dif.PurifyRule = PurificationRule::EtsC;
  const std::vector<SettingRow> external = GroupRunSettings("d.txt", *FindAnalysis("dif-dichotomous"), request, {});
  EXPECT_EQ(std::get<std::string>(Setting(external, "match").value), "external");
  EXPECT_EQ(std::get<std::string>(Setting(external, "purify_rule").value), "ets-c");
  EXPECT_TRUE(std::get<bool>(Setting(external, "effect_sizes").value));
}

// The rows follow the facts of the entry, not its name: a name that begins
// with "dif-" brings no DIF rows, an entry that takes the DIF options or
// effect sizes brings theirs whatever it is called.
TEST(DifSettings, RowsFollowTheEntryNotItsName) {
  AnalysisRequest request;
  request.SelectedItems = {1, 2};
  const std::vector<std::string> group_rows =
      Keys(GroupRunSettings("d.txt", *FindAnalysis("dtf-dichotomous"), request, {}));
  const std::vector<std::string> dif_rows{"purify",   "purify_max",       "purify_rule", "alpha",
                                          "p_adjust", "adjust_each_step", "anchors",     "match"};
  CatalogEntry made_up = *FindAnalysis("dtf-dichotomous");
  made_up.batch_name = "dif-made-up";
  EXPECT_EQ(Keys(GroupRunSettings("d.txt", made_up, request, {})), group_rows);

  made_up.batch_name = "made-up";
  made_up.effect_sizes = true;
  std::vector<std::string> expected = group_rows;
  expected.push_back("effect_sizes");
  EXPECT_EQ(Keys(GroupRunSettings("d.txt", made_up, request, {})), expected);

  made_up.dif_options = FlagRules::Polytomous;
  expected.insert(expected.end() - 1, dif_rows.begin(), dif_rows.end());
  EXPECT_EQ(Keys(GroupRunSettings("d.txt", made_up, request, {})), expected);
}

}  // namespace
}  // namespace quarn
