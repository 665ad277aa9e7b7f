#include "batch/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

std::variant<BatchCommand, CommandLineError> Parse(std::vector<std::string_view> arguments) {
  return ParseCommandLine(arguments);
}

TEST(ParseCommandLine, ReadsEveryOption) {
  const auto parsed = Parse({"exam.csv", "--delimiter", "comma", "--analysis", "dsf-cumulative", "--items",
                             "7,3-5,4", "--group", "1", "--reference", " 0 ", "--focal", "-1", "--external", "2",
                             "--stratum-size", "5", "--print-strata"});
  ASSERT_TRUE(std::holds_alternative<BatchCommand>(parsed));
  const BatchCommand& command = std::get<BatchCommand>(parsed);
  EXPECT_EQ(command.data_file, "exam.csv");
  EXPECT_EQ(command.delimiter, Delimiter::Comma);
  EXPECT_EQ(command.analysis, "dsf-cumulative");
  EXPECT_EQ(command.reference_text, " 0 ");
  EXPECT_EQ(command.focal_text, "-1");  // a value that looks like an option is still a value
  EXPECT_EQ(command.stratum_size_text, "5");
  EXPECT_TRUE(command.print_strata);

  const auto choices = ChoicesFor(command, 10, true);
  ASSERT_TRUE(std::holds_alternative<AnalysisChoices>(choices));
  const AnalysisChoices& c = std::get<AnalysisChoices>(choices);
  // The items as the list would give them: ascending, without repeats.
  EXPECT_EQ(c.checked_items, (std::vector<std::int32_t>{3, 4, 5, 7}));
  EXPECT_EQ(c.group_var, 1);
  EXPECT_TRUE(c.stratify_by_external);
  EXPECT_EQ(c.strat_var, 2);
  EXPECT_EQ(c.reference_text, " 0 ");
  EXPECT_EQ(c.stratum_size_text, "5");
}

TEST(ParseCommandLine, DefaultsAreThoseOfAFreshDialog) {
  const auto parsed = Parse({"data.txt", "--analysis", "dif-dichotomous"});
  ASSERT_TRUE(std::holds_alternative<BatchCommand>(parsed));
  const auto choices = ChoicesFor(std::get<BatchCommand>(parsed), 5, true);
  ASSERT_TRUE(std::holds_alternative<AnalysisChoices>(choices));
  const AnalysisChoices& c = std::get<AnalysisChoices>(choices);
  EXPECT_EQ(std::get<BatchCommand>(parsed).delimiter, Delimiter::Space);
  EXPECT_TRUE(c.checked_items.empty());
  EXPECT_EQ(c.group_var, 0);
  EXPECT_EQ(c.reference_text, "");
  EXPECT_FALSE(c.stratify_by_external);
  EXPECT_EQ(c.strat_var, 0);
  EXPECT_EQ(c.stratum_size_text, "1");
  EXPECT_FALSE(c.print_strata);
}

TEST(ParseCommandLine, ExternalUnsetChoosesExternalWithoutAVariable) {
  const auto parsed = Parse({"d.txt", "--analysis", "dif-polytomous", "--external", "3", "--external-unset"});
  ASSERT_TRUE(std::holds_alternative<BatchCommand>(parsed));
  const AnalysisChoices c = std::get<AnalysisChoices>(ChoicesFor(std::get<BatchCommand>(parsed), 5, true));
  EXPECT_TRUE(c.stratify_by_external);
  EXPECT_EQ(c.strat_var, 0);
}

TEST(ParseCommandLine, HelpNeedsNothingElse) {
  const auto parsed = Parse({"--help"});
  ASSERT_TRUE(std::holds_alternative<BatchCommand>(parsed));
  EXPECT_TRUE(std::get<BatchCommand>(parsed).help);
}

TEST(ParseCommandLine, RefusesWhatItCannotUnderstand) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"--analysis", "descriptives"},                                  // no data file
      {"d.txt"},                                                       // no analysis
      {"d.txt", "--analysis", "anova"},                                // unknown analysis
      {"d.txt", "--analysis", "descriptives", "--colour", "red"},      // unknown option
      {"d.txt", "--analysis", "descriptives", "--items"},              // option without its value
      {"d.txt", "--analysis", "descriptives", "--delimiter", "semicolon"},
      {"d.txt", "e.txt", "--analysis", "descriptives"},                // two data files
      {"d.txt", "--analysis", "descriptives", "--items", "5-3"},
      {"d.txt", "--analysis", "descriptives", "--items", "1,,2"},
      {"d.txt", "--analysis", "descriptives", "--items", "a"},
      {"d.txt", "--analysis", "descriptives", "--items", ""},
      {"d.txt", "--analysis", "descriptives", "--items", "99999999999"},
      {"d.txt", "--analysis", "dif-dichotomous", "--group", "-1"},
      {"d.txt", "--analysis", "dif-dichotomous", "--external", "x"},
  };
  for (const std::vector<std::string_view>& arguments : cases) {
    const auto parsed = ParseCommandLine(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << arguments.back();
    EXPECT_FALSE(std::get<CommandLineError>(parsed).text.empty());
  }
}

TEST(ChoicesFor, VariableNumbersMustLieInTheDataSet) {
  struct Case {
    std::vector<std::string_view> options;
    bool uses_groups;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {{"--items", "1-5"}, true, true},       {{"--items", "0"}, true, false},
      {{"--items", "2-6"}, true, false},      {{"--group", "6"}, true, false},
      {{"--group", "0"}, true, false},        {{"--external", "6"}, true, false},
      {{"--external", "5"}, true, true},
      // The descriptive dialogs have no group controls: those options are ignored.
      {{"--group", "6"}, false, true},        {{"--items", "6"}, false, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> arguments = {"d.txt", "--analysis", "dif-dichotomous"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto parsed = ParseCommandLine(arguments);
    ASSERT_TRUE(std::holds_alternative<BatchCommand>(parsed)) << c.options[1];
    const auto choices = ChoicesFor(std::get<BatchCommand>(parsed), 5, c.uses_groups);
    EXPECT_EQ(std::holds_alternative<AnalysisChoices>(choices), c.accepted)
        << c.options[0] << " " << c.options[1];
  }
}

}  // namespace
}  // namespace quarn
