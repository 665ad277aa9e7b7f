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

  const auto choices = ChoicesFor(command, DataSet(1, 10), *FindAnalysis("dsf-cumulative"));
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
  const auto choices = ChoicesFor(std::get<BatchCommand>(parsed), DataSet(1, 5), *FindAnalysis("dif-dichotomous"));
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
  const AnalysisChoices c = std::get<AnalysisChoices>(
      ChoicesFor(std::get<BatchCommand>(parsed), DataSet(1, 5), *FindAnalysis("dif-polytomous")));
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
      {"d.txt", "--analysis", "descriptives", "--delimiter", "colon"},
      {"d.txt", "--analysis", "descriptives", "--short-lines", "zero"},
      {"d.txt", "--analysis", "descriptives", "--empty-lines", "keep"},
      {"d.txt", "--analysis", "descriptives", "--format", "xls"},
      {"d.txt", "e.txt", "--analysis", "descriptives"},                // two data files
      {"d.txt", "--analysis", "descriptives", "--items", "5-3"},
      {"d.txt", "--analysis", "descriptives", "--items", "1,,2"},
      {"d.txt", "--analysis", "descriptives", "--items", "-a"},         // a name does not start with "-"
      {"d.txt", "--analysis", "descriptives", "--items", ""},
      {"d.txt", "--analysis", "descriptives", "--items", "99999999999"},
      {"d.txt", "--analysis", "dif-dichotomous", "--group", "-1"},
      {"d.txt", "--analysis", "dif-dichotomous", "--external", "x "},  // nor end with a blank
  };
  for (const std::vector<std::string_view>& arguments : cases) {
    const auto parsed = ParseCommandLine(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed)) << arguments.back();
    EXPECT_FALSE(std::get<CommandLineError>(parsed).text.empty());
  }
}

// One field of a parsed command as text, for the table below.
std::string FieldOf(const BatchCommand& command, std::string_view field) {
  if (field == "help") return command.help ? "yes" : "no";
  if (field == "version") return command.version ? "yes" : "no";
  if (field == "file") return command.data_file;
  if (field == "analysis") return command.analysis;
  if (field == "delimiter") {
    switch (command.delimiter) {
      case Delimiter::Space: return "space";
      case Delimiter::Comma: return "comma";
      case Delimiter::Tab: return "tab";
      case Delimiter::Semicolon: return "semicolon";
      case Delimiter::Whitespace: return "whitespace";
    }
  }
  if (field == "items") {
    std::string list;
    for (const auto& [first, last] : command.item_ranges) {
      list += (list.empty() ? "" : ",") + std::to_string(first) + "-" + std::to_string(last);
    }
    return list;
  }
  if (field == "variables") return command.list_variables ? "yes" : "no";
  if (field == "item-names") {
    std::string list;
    for (const std::string& name : command.item_names) list += (list.empty() ? "" : " ") + name;
    return list;
  }
  if (field == "group") {
    if (command.group_name) return "named " + *command.group_name;
    return command.group_var ? std::to_string(*command.group_var) : "none";
  }
  if (field == "reference") return command.reference_text;
  if (field == "focal") return command.focal_text;
  if (field == "stratify") {
    if (!command.stratify_by_external) return "sum";
    if (command.strat_name) return "external named " + *command.strat_name;
    return command.strat_var ? "external " + std::to_string(*command.strat_var) : "external unset";
  }
  if (field == "stratum-size") return command.stratum_size_text;
  if (field == "print-strata") return command.print_strata ? "yes" : "no";
  if (field == "threads") return command.threads ? std::to_string(*command.threads) : "all";
  if (field == "plot") return command.plot_file.value_or("none");
  if (field == "plot-size") {
    if (!command.plot_size) return "default";
    return std::to_string(command.plot_size->Width) + " by " + std::to_string(command.plot_size->Height);
  }
  return "no such field";
}

// Command lines and what they are read as: one field of the command, or, for
// "error", the text of the refusal (quarn-batch exits 2 with it and a hint to --help).
// The expected values are the conventions of GNU programs: a value after the
// option or after "=", taken as typed; the last of repeated options counts.
TEST(ParseCommandLine, ReadsCommandLinesAsGnuProgramsDo) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string_view field;
    std::string expected;
  };
  std::vector<Case> cases = {
      // A value follows as the next argument or after "=".
      {{"d.txt", "--analysis", "descriptives", "--items", "3-5,1"}, "items", "3-5,1-1"},
      {{"d.txt", "--analysis=descriptives", "--items=3-5,1"}, "items", "3-5,1-1"},
      {{"d.txt", "--analysis=descriptives"}, "analysis", "descriptives"},
      {{"--delimiter=tab", "d.txt", "--analysis", "descriptives"}, "delimiter", "tab"},
      {{"d.txt", "--analysis", "descriptives", "--delimiter", "whitespace"}, "delimiter", "whitespace"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--group=26"}, "group", "26"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--external=25"}, "stratify", "external 25"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference=a=b"}, "reference", "a=b"},
      {{"d.txt", "--analysis", "descriptives", "--threads=4"}, "threads", "4"},
      {{"d.txt", "--analysis", "descriptives", "--threads", "1"}, "threads", "1"},
      {{"d.txt", "--analysis", "descriptives"}, "threads", "all"},
      // Values are kept as typed: blanks, empty texts, a leading "-", and
      // texts that look like options or like CLI11's list syntax.
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference", " 1 "}, "reference", " 1 "},
      {{"d.txt", "--analysis", "dif-dichotomous", "--focal= 2\t"}, "focal", " 2\t"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference", "-1"}, "reference", "-1"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference=-1"}, "reference", "-1"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--focal", "-x"}, "focal", "-x"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--stratum-size", "-1"}, "stratum-size", "-1"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--stratum-size", ""}, "stratum-size", ""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--stratum-size="}, "stratum-size", ""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference", "x", "--reference", ""}, "reference", ""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference=", "--focal", "2"}, "reference", ""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference=", "--focal", "2"}, "focal", "2"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--focal", "--print-strata"}, "focal", "--print-strata"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--focal", "--print-strata"}, "print-strata", "no"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--focal", "--focal=3"}, "focal", "--focal=3"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--focal", "--focal="}, "focal", "--focal="},
      {{"d.txt", "--analysis", "dif-dichotomous", "--focal=", "d.txt"}, "error", "more than one data file: d.txt"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference", "--"}, "reference", "--"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference", "--help"}, "reference", "--help"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference", "[1,2]"}, "reference", "[1,2]"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference", "{}"}, "reference", "{}"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--reference", "\"1\""}, "reference", "\"1\""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--focal", "1,5"}, "focal", "1,5"},
      // When an option is repeated the last one wins, and only its value is read.
      {{"d.txt", "--analysis", "descriptives", "--items", "1", "--items", "2-3"}, "items", "2-3"},
      {{"d.txt", "--analysis", "descriptives", "--items=1", "--items", "2"}, "items", "2-2"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--group", "x", "--group", "3"}, "group", "3"},
      {{"d.txt", "--analysis", "descriptives", "--delimiter", "comma", "--delimiter=space"}, "delimiter", "space"},
      {{"d.txt", "--analysis", "frequencies", "--analysis", "descriptives"}, "analysis", "descriptives"},
      {{"d.txt", "--analysis", "descriptives", "--print-strata", "--print-strata"}, "print-strata", "yes"},
      {{"d.txt", "--analysis", "descriptives", "--threads", "0", "--threads", "2"}, "threads", "2"},
      // Of --external N and --external-unset the later one wins.
      {{"d.txt", "--analysis", "dif-dichotomous"}, "stratify", "sum"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--external", "3", "--external-unset"}, "stratify",
       "external unset"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--external-unset", "--external", "3"}, "stratify", "external 3"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--external", "3", "--external-unset", "--external=4"},
       "stratify", "external 4"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--external", "x", "--external-unset"}, "stratify",
       "external unset"},
      // "--" ends the options; the data file may come anywhere.
      {{"--analysis", "descriptives", "--", "-data.txt"}, "file", "-data.txt"},
      {{"--analysis", "descriptives", "--", "--items=1"}, "file", "--items=1"},
      {{"--analysis", "descriptives", "--", "--items="}, "file", "--items="},
      {{"--analysis", "descriptives", "--", "--help"}, "file", "--help"},
      {{"--analysis", "descriptives", "--", "--help"}, "help", "no"},
      {{"--analysis", "descriptives", "--items", "1", "d.txt"}, "file", "d.txt"},
      {{"--analysis", "descriptives", "my data.txt"}, "file", "my data.txt"},
      // --help as an option gives the help whatever else is there.
      {{"--help"}, "help", "yes"},
      {{"d.txt", "--bogus", "--help"}, "help", "yes"},
      {{"--help", "--items"}, "help", "yes"},
      {{"d.txt", "--analysis", "descriptives", "--reference", "--help"}, "help", "no"},
      {{"d.txt", "--analysis", "descriptives", "--print-strata=1", "--help"}, "help", "yes"},
      {{"d.txt", "--analysis", "descriptives", "--items", "--help"}, "error",
       "--items: not a list of variable numbers and ranges: \"--help\""},
      // So does --version, and of the two the first one answers.
      {{"--version"}, "version", "yes"},
      {{"d.txt", "--bogus", "--version", "--items"}, "version", "yes"},
      {{"--version", "--help"}, "help", "no"},
      {{"--help", "--version"}, "version", "no"},
      {{"d.txt", "--analysis", "descriptives", "--focal", "--version"}, "version", "no"},
      {{"--analysis", "descriptives", "--", "--version"}, "version", "no"},
      // Command lines that cannot be understood.
      {{"d.txt", "--analysis", "descriptives", "--items", "1", "--bogus"}, "error", "unknown option: --bogus"},
      {{"d.txt", "--analysis", "descriptives", "--bogus", "1"}, "error", "unknown option: --bogus"},
      {{"d.txt", "--analysis", "descriptives", "--bogus=1"}, "error", "unknown option: --bogus"},
      {{"d.txt", "--analysis", "descriptives", "--bogus="}, "error", "unknown option: --bogus"},
      {{"d.txt", "--analysis", "descriptives", "-x"}, "error", "unknown option: -x"},
      {{"d.txt", "--analysis", "descriptives", "--Items", "1"}, "error", "unknown option: --Items"},
      {{"d.txt", "--analysis", "descriptives", "--items"}, "error", "--items: 1 required LIST missing"},
      {{"d.txt", "--analysis"}, "error", "--analysis: 1 required NAME missing"},
      {{"d.txt", "--analysis", "descriptives", "--items", ""}, "error",
       "--items: not a list of variable numbers and ranges: \"\""},
      {{"d.txt", "--analysis", "descriptives", "--items="}, "error",
       "--items: not a list of variable numbers and ranges: \"\""},
      {{"d.txt", "--analysis", "descriptives", "--items", "1", "--items="}, "error",
       "--items: not a list of variable numbers and ranges: \"\""},
      {{"d.txt", "--analysis", "descriptives", "--items", " 1"}, "error",
       "--items: not a list of variable numbers and ranges: \" 1\""},
      {{"d.txt", "e.txt", "--analysis", "descriptives"}, "error", "more than one data file: e.txt"},
      {{"d.txt", "--analysis", "descriptives", "--", "e.txt"}, "error", "more than one data file: e.txt"},
      {{"d.txt", "--analysis", "descriptives", "--", "--"}, "error", "more than one data file: --"},
      {{"--analysis", "descriptives"}, "error", "DATAFILE is required"},
      {{"--analysis", "descriptives", "--"}, "error", "DATAFILE is required"},
      {{"d.txt"}, "error", "--analysis is required"},
      {{"d.txt", "--items", "1"}, "error", "--analysis is required"},
      {{"d.txt", "--analysis", "anova"}, "error", "unknown analysis: anova"},
      // --variables lists the variables and needs no analysis, nor any
      // option that only some analyses take.
      {{"d.txt", "--variables"}, "variables", "yes"},
      {{"d.txt", "--variables", "--header", "--delimiter", "comma"}, "delimiter", "comma"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--items", "1-5", "--variables"}, "variables", "yes"},
      {{"d.txt", "--analysis", "dif-dichotomous"}, "variables", "no"},
      {{"d.txt", "--variables", "--purify"}, "error", "--purify needs --analysis"},
      {{"d.txt", "--variables", "--analysis", "anova"}, "error", "unknown analysis: anova"},
      {{"d.txt", "--analysis", "descriptives", "--print-strata=false"}, "error", "--print-strata: takes no value"},
      {{"d.txt", "--analysis", "descriptives", "--print-strata="}, "error", "--print-strata: takes no value"},
      {{"d.txt", "--analysis", "descriptives", "--print-strata=true"}, "error", "--print-strata: takes no value"},
      {{"d.txt", "--analysis", "descriptives", "--external-unset="}, "error", "--external-unset: takes no value"},
      {{"d.txt", "--analysis", "descriptives", "--delimiter", "Comma"}, "error", "unknown delimiter: Comma"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--group", "-1"}, "error", "--group: not a variable number: \"-1\""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--external="}, "error", "--external: not a variable number: \"\""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--external-unset", "--external", "x"}, "stratify",
       "external named x"},
      // Variables by name, found once the import tells the names; numbers
      // and ranges of numbers are read at once.
      {{"d.txt", "--analysis", "descriptives", "--items", "i01-i40,3,\"a,b\",pre-test"}, "item-names",
       "i01-i40 \"a,b\" pre-test"},
      {{"d.txt", "--analysis", "descriptives", "--items", "i01-i40,3,\"a,b\",pre-test"}, "items", "3-3"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--group", "Geschlecht"}, "group", "named Geschlecht"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--group", "Geschlecht", "--group", "4"}, "group", "4"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--group", "\"-1\""}, "group", "named \"-1\""},
      {{"d.txt", "--analysis", "descriptives", "--items", "1-2-3"}, "error",
       "--items: not a list of variable numbers and ranges: \"1-2-3\""},
      {{"d.txt", "--analysis", "descriptives", "--items", "\"a"}, "error",
       "--items: not a list of variable numbers and ranges: \"\"a\""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--group", "12345678901"}, "error",
       "--group: not a variable number: \"12345678901\""},
      {{"d.txt", "--analysis", "descriptives", "--threads", "0"}, "error",
       "--threads: not a number of threads (1 or more): \"0\""},
      {{"d.txt", "--analysis", "descriptives", "--threads", "-1"}, "error",
       "--threads: not a number of threads (1 or more): \"-1\""},
      {{"d.txt", "--analysis", "descriptives", "--threads="}, "error",
       "--threads: not a number of threads (1 or more): \"\""},
      // A graph file of the three types, in any case, at a size of 100 to 10000
      // pixels each way.
      {{"d.txt", "--analysis", "dif-dichotomous", "--plot", "g.PDF"}, "plot", "g.PDF"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--plot", "g.png"}, "plot-size", "default"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--plot", "g.png", "--plot-size", "1200x800"}, "plot-size",
       "1200 by 800"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--plot", "g.svg", "--plot-size=100X10000"}, "plot-size",
       "100 by 10000"},
      {{"d.txt", "--analysis", "dif-dichotomous", "--plot", "g.jpg"}, "error",
       "--plot: the file name must end in .png, .svg or .pdf: \"g.jpg\""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--plot", "png"}, "error",
       "--plot: the file name must end in .png, .svg or .pdf: \"png\""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--plot", "out.png/graph"}, "error",
       "--plot: the file name must end in .png, .svg or .pdf: \"out.png/graph\""},
      {{"d.txt", "--analysis", "dif-dichotomous", "--plot-size", "960x600"}, "error", "--plot-size needs --plot"},
  };
  for (const std::string_view size : {"99x600", "960x10001", "960", "960x", "x600", "960x600x2", "-960x600",
                                      "960 x 600", "960.5x600", "", "99999999999x600"}) {
    cases.push_back({{"d.txt", "--analysis", "dif-dichotomous", "--plot", "g.png", "--plot-size", size}, "error",
                     "--plot-size: not a width x height of whole numbers from 100 to 10000, such as 960x600: \"" +
                         std::string(size) + "\""});
  }
  for (const Case& c : cases) {
    std::string command_line;
    for (const std::string_view argument : c.arguments) command_line += "[" + std::string(argument) + "] ";
    const auto parsed = ParseCommandLine(c.arguments);
    if (const CommandLineError* error = std::get_if<CommandLineError>(&parsed)) {
      EXPECT_EQ(c.field, std::string_view("error")) << command_line;
      EXPECT_EQ(error->text, c.expected) << command_line;
    } else {
      EXPECT_EQ(FieldOf(std::get<BatchCommand>(parsed), c.field), c.expected) << command_line;
    }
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
    const CatalogEntry& analysis = *FindAnalysis(c.uses_groups ? "dif-dichotomous" : "descriptives");
    const auto choices = ChoicesFor(std::get<BatchCommand>(parsed), DataSet(1, 5), analysis);
    EXPECT_EQ(std::holds_alternative<AnalysisChoices>(choices), c.accepted)
        << c.options[0] << " " << c.options[1];
  }
}

}  // namespace
}  // namespace quarn
