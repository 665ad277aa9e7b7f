#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/command_line.h"

namespace quarn {
namespace {

// Twelve variables as a file with a line of names and an SPSS file's labels
// name them: a name with a dash, a name that is the number of another
// variable, a name given twice, a name that is a number beyond the
// variables, one variable without a name, and a text column.
DataSet NamedData() {
  DataSet data(1, 12);
  data.SetVariableNames({"id", "i01", "i02", "i03", "pre-test", "3", "sex", "dup", "dup", "1990", "", "region"});
  data.SetValueLabels(7, {{1.0f, "Male"}, {2.0f, "Female"}, {8.0f, "Unknown"}, {9.0f, "Unknown"}});
  data.SetCodes(12, TextCodes{{"East", "West"}, 1, "West"});
  return data;
}

// What the choices of a command line are on that data set: the items, the
// grouping and external variables and the typed values, or the refusal.
std::string ChoicesText(std::vector<std::string_view> options, const DataSet& data,
                        std::string_view analysis = "dif-dichotomous") {
  std::vector<std::string_view> arguments{"d.txt", "--analysis", analysis};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto parsed = ParseCommandLine(arguments);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&parsed)) return "usage: " + error->text;
  const auto choices = ChoicesFor(std::get<BatchCommand>(parsed), data, *FindAnalysis(analysis));
  if (const CommandLineError* error = std::get_if<CommandLineError>(&choices)) return "refused: " + error->text;
  const AnalysisChoices& c = std::get<AnalysisChoices>(choices);
  std::string text = "items";
  for (const std::int32_t item : c.checked_items) text += " " + std::to_string(item);
  text += "; group " + std::to_string(c.group_var) + "; external " + std::to_string(c.strat_var);
  text += "; anchors";
  for (const std::int32_t anchor : c.dif_options.AnchorItems) text += " " + std::to_string(anchor);
  return text + "; reference [" + c.reference_text + "] focal [" + c.focal_text + "]";
}

// The expected choices follow from the names of NamedData by hand: i01 is
// variable 2, "pre-test" variable 5, the name 3 variable 6, sex variable 7.
TEST(VariablesByName, ItemsGroupsAndExternalVariablesByNumberOrName) {
  const DataSet data = NamedData();
  struct Case {
    std::vector<std::string_view> options;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"--items", "i01-i03"}, "items 2 3 4; group 0; external 0; anchors; reference [] focal []"},
      {{"--items", "i03,i01"}, "items 2 4; group 0; external 0; anchors; reference [] focal []"},
      // Numbers work as they always did, in the same list as names.
      {{"--items", "1-2,i03"}, "items 1 2 4; group 0; external 0; anchors; reference [] focal []"},
      {{"--items", "1-i02"}, "items 1 2 3; group 0; external 0; anchors; reference [] focal []"},
      // A name with a dash is that name; a range's ends may be quoted.
      {{"--items", "pre-test"}, "items 5; group 0; external 0; anchors; reference [] focal []"},
      {{"--items", "i03-\"3\""}, "items 4 5 6; group 0; external 0; anchors; reference [] focal []"},
      {{"--items", "\"3\""}, "items 6; group 0; external 0; anchors; reference [] focal []"},
      {{"--group", "sex", "--external", "i03"}, "items; group 7; external 4; anchors; reference [] focal []"},
      {{"--group", "\"sex\""}, "items; group 7; external 0; anchors; reference [] focal []"},
      {{"--anchors", "i01-i02"}, "items; group 0; external 0; anchors 2 3; reference [] focal []"},
      // Refusals, each with the way to give the variable instead.
      {{"--items", "3"},
       "refused: --items: 3 is the number of variable 3 and the name of variable 6; a name that is a number is "
       "given in double quotes, \"3\" (in a shell '\"3\"'), and variable 3 by its name, \"i02\""},
      {{"--items", "1-3"},
       "refused: --items: 3 is the number of variable 3 and the name of variable 6; a name that is a number is "
       "given in double quotes, \"3\" (in a shell '\"3\"'), and variable 3 by its name, \"i02\""},
      {{"--group", "1990"},
       "refused: --group: 1990 is no variable number but the name of variable 10; a name that is a number is "
       "given in double quotes, \"1990\" (in a shell '\"1990\"')"},
      {{"--group", "\"1990\""}, "items; group 10; external 0; anchors; reference [] focal []"},
      {{"--items", "13"}, "refused: --items: variable 13 is not a variable of the data file (1 to 12)"},
      {{"--items", "dup"},
       "refused: --items: 2 variables are named \"dup\" (8 and 9); give the number of the one meant"},
      {{"--group", "Sex"},
       "refused: --group: no variable is named \"Sex\" (--variables lists the variables and their names)"},
      {{"--items", "i01-i09"},
       "refused: --items: \"i01-i09\" names no variable and no range of variables (--variables lists the variables "
       "and their names)"},
      {{"--items", "i03-i01"}, "refused: --items: the range i03-i01 runs backwards, from variable 4 to variable 2"},
      {{"--external", "pre"},
       "refused: --external: no variable is named \"pre\" (--variables lists the variables and their names)"},
      {{"--anchors", "dup"},
       "refused: --anchors: 2 variables are named \"dup\" (8 and 9); give the number of the one meant"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChoicesText(c.options, data), c.expected) << c.options[1];
}

// The labels of NamedData's variable 7: 1 Male, 2 Female, 8 and 9 Unknown.
TEST(VariablesByName, ReferenceAndFocalByValueLabel) {
  const DataSet data = NamedData();
  struct Case {
    std::vector<std::string_view> options;
    std::string_view analysis;
    std::string expected;
  };
  const std::string labels = " Its value labels are 1 \"Male\", 2 \"Female\", 8 \"Unknown\", 9 \"Unknown\".";
  const std::vector<Case> cases = {
      {{"--group", "sex", "--reference", "Male", "--focal", "Female"}, "dif-dichotomous",
       "items; group 7; external 0; anchors; reference [1] focal [2]"},
      {{"--group", "7", "--reference", " Female ", "--focal", "1"}, "dif-dichotomous",
       "items; group 7; external 0; anchors; reference [2] focal [1]"},
      // A number stays as typed, labelled or not; so does a text of a text column.
      {{"--group", "sex", "--reference", " 9 ", "--focal", "3"}, "dif-dichotomous",
       "items; group 7; external 0; anchors; reference [ 9 ] focal [3]"},
      {{"--group", "region", "--reference", "East", "--focal", "West"}, "dif-dichotomous",
       "items; group 12; external 0; anchors; reference [East] focal [West]"},
      // A variable without labels leaves the value to the request's own check.
      {{"--group", "i01", "--reference", "Male"}, "dif-dichotomous",
       "items; group 2; external 0; anchors; reference [Male] focal []"},
      {{"--group", "sex", "--reference", "Male", "--focal", "Female,9"}, "dif-gmh",
       "items; group 7; external 0; anchors; reference [1] focal [2,9]"},
      {{"--group", "sex", "--reference", "Mle"}, "dif-dichotomous",
       "refused: --reference: \"Mle\" is no value label of variable 7 (sex)." + labels},
      {{"--group", "sex", "--focal", "Unknown"}, "dif-dichotomous",
       "refused: --focal: \"Unknown\" is the value label of 2 codes of variable 7 (sex), so give the code." + labels},
      {{"--group", "sex", "--focal", "Male,Females"}, "dif-gmh",
       "refused: --focal: \"Females\" is no value label of variable 7 (sex)." + labels},
      // The descriptive analyses ignore the group options.
      {{"--group", "nobody", "--reference", "Mle", "--items", "i01"}, "descriptives",
       "items 2; group 0; external 0; anchors; reference [] focal []"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChoicesText(c.options, data, c.analysis), c.expected) << c.options[3];
}

TEST(VariablesByName, AFileWithoutNamesSaysHowNamesAreRead) {
  EXPECT_EQ(ChoicesText({"--items", "a"}, DataSet(1, 5)),
            "refused: --items: no variable is named \"a\": the data file names no variables (a first line of names "
            "is read with --header)");
  EXPECT_EQ(ChoicesText({"--external", "x"}, DataSet(1, 5)),
            "refused: --external: no variable is named \"x\": the data file names no variables (a first line of "
            "names is read with --header)");
  DataSet package(1, 2);
  package.SetSourcePackage("SPSS");
  EXPECT_EQ(ChoicesText({"--group", "x"}, package),
            "refused: --group: no variable is named \"x\": the data file names no variables");
}

}  // namespace
}  // namespace quarn
