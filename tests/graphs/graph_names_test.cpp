#include "graphs/graph_names.h"

#include <gtest/gtest.h>

#include "graphs/dif_plots.h"
#include "graphs/dsf_plots.h"
#include "graphs/dtf_plots.h"
#include "graphs/gmh_plots.h"

namespace quarn {
namespace {

// Variable 2 named "anx2" with a label; variable 9 named "school" with
// value labels for 1 and 2.5; variable 5 has a label but no name.
VariableDescriptions Described() {
  return {{2, {"anx2", "I worry", {}}},
          {5, {"", "Unnamed", {}}},
          {9, {"school", "School type", {{1.0f, "Urban"}, {2.5f, "Half"}}}}};
}

TEST(GraphNames, VariablesAndGroupValues) {
  const VariableDescriptions described = Described();
  const struct {
    std::int32_t variable;
    const char* shown;
  } names[] = {{2, "Var 2 (anx2)"}, {9, "Var 9 (school)"}, {5, "Var 5"}, {3, "Var 3"}};
  for (const auto& name : names) EXPECT_EQ(GraphVariableName(name.variable, described), name.shown);
  EXPECT_EQ(GraphVariableName(2, {}), "Var 2");

  const struct {
    const char* typed;
    float value;
    std::int32_t group;
    const char* shown;
  } values[] = {{"1", 1.0f, 9, "1 \"Urban\""},   {"01", 1.0f, 9, "01 \"Urban\""}, {"2.5", 2.5f, 9, "2.5 \"Half\""},
                {"2", 2.0f, 9, "2"},              {"1", 1.0f, 2, "1"},            {"1", 1.0f, 4, "1"}};
  for (const auto& value : values) {
    EXPECT_EQ(GraphGroupValue(value.typed, value.value, value.group, described), value.shown) << value.typed;
  }
}

// Each graph that names a variable names it the same way, and a group
// value shows its label, in the titles and in the series.
TEST(GraphNames, EveryGraphNamesItsVariables) {
  const VariableDescriptions described = Described();
  AnalysisRequest request;
  request.GroupVar = 9;
  request.ReferenceText = "2.5";
  request.FocalText = "1";
  request.ReferenceValue = 2.5f;
  request.FocalValue = 1.0f;

  PolytomousDifResults polytomous;
  polytomous.Items.resize(2);
  polytomous.Items[0].Variable = 2;
  polytomous.Items[1].Variable = 3;
  const PlotData lor = PolytomousLogOddsRatioPlot(polytomous, request, described);
  EXPECT_EQ(lor.Title, "Item Log Odds Ratios: Liu-Agresti (reference Var 9 (school) = 2.5 \"Half\", focal Var 9 (school) = 1 "
            "\"Urban\")");
  EXPECT_EQ(lor.CategoryLabels, (std::vector<std::string>{"Var 2 (anx2)", "Var 3"}));
  const PlotData differences = PolytomousConditionalDifferencesPlot(polytomous, request, described);
  ASSERT_EQ(differences.Series.size(), 2u);
  EXPECT_EQ(differences.Series[0].Name, "Var 2 (anx2)");
  EXPECT_EQ(differences.Series[1].Name, "Var 3");

  DsfStepRow step;
  step.Step = 2.0f;
  const PlotData steps = DsfStepsPlot("Cumulative", {{2, {step}}}, request, described);
  EXPECT_EQ(steps.CategoryLabels, (std::vector<std::string>{"Var 2 (anx2) step 2"}));
  EXPECT_EQ(steps.Series.at(0).Name, "Var 2 (anx2)");
  EXPECT_NE(steps.Title.find("(reference Var 9 (school) = 2.5 \"Half\", focal Var 9 (school) = 1 \"Urban\")"), std::string::npos);

  DtfResults dtf;
  dtf.Variables = {3, 2};
  dtf.Items.resize(2);
  EXPECT_EQ(DtfPlot("MH", "Tau^2", dtf, request, described).CategoryLabels,
            (std::vector<std::string>{"Var 3", "Var 2 (anx2)"}));

  GmhResults gmh;
  gmh.Items.resize(1);
  gmh.Items[0].Variable = 2;
  gmh.Items[0].LogOddsRatios = {0.5, -0.5};
  request.ReferenceText = "0";
  request.ReferenceValue = 0.0f;
  request.FocalTexts = {"1", "2"};
  request.FocalValues = {1.0f, 2.0f};
  const PlotData several = GmhLogOddsRatioPlot(gmh, request, described);
  EXPECT_EQ(several.Title, "Item Log Odds Ratios: MH by focal group (reference Var 9 (school) = 0)");
  EXPECT_EQ(several.CategoryLabels, (std::vector<std::string>{"Var 2 (anx2)"}));
  ASSERT_EQ(several.Series.size(), 2u);
  EXPECT_EQ(several.Series[0].Name, "Focal 1 = 1 \"Urban\"");
  EXPECT_EQ(several.Series[1].Name, "Focal 2 = 2");
}

}  // namespace
}  // namespace quarn
