/*
 * Feeds argument lists to ParseCommandLine and compares the result, either a BatchCommand or a
 * CommandLineError, with an expected reading or an exact refusal text. Apart from the help test,
 * each test walks a local table of cases, puts a data file name before the options under test, and
 * labels its failures with what was given. Two tests pass a made-up catalog, so that what they
 * find can only come from the catalog entries; the others leave the catalog argument out and use
 * the built-in analyses. Refusals are compared word for word, so rewording a message, or adding an
 * analysis that a message lists, means changing the tables here.
 */
#include "batch/command_line.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <vector>

namespace quarn {
namespace {

// Joins the arguments with a space after each one, the last included, for use as a failure label
// only. Nothing is quoted, so an argument that is empty or holds a space can't be told apart in
// the result. The copy to std::string is needed because a string_view has no + with a literal.
std::string CommandLineOf(const std::vector<std::string_view>& arguments) {
  std::string command_line;
  for (const std::string_view argument : arguments) command_line += std::string(argument) + " ";
  return command_line;
}

// The command the arguments give where `refusal` is empty; otherwise none,
// once the refusal they get is found to be that one.
std::optional<BatchCommand> ParsedOrRefused(const std::vector<std::string_view>& arguments,
                                            const std::string& refusal) {
  // The checks below are EXPECT and not ASSERT because gtest's fatal assertions return without a
  // value, which a function with a result can't do. A mismatch is therefore recorded and the
  // function still returns.
  const auto parsed = ParseCommandLine(arguments);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&parsed)) {
    // With an empty `refusal` this comparison fails and reports the unexpected error text. The
    // caller gets nullopt either way and goes on to its next case.
    EXPECT_EQ(error->text, refusal) << CommandLineOf(arguments);
    return std::nullopt;
  }
  // An accepted command where a refusal was due fails here, yet the command is still returned, so
  // the caller's field checks run as well.
  EXPECT_EQ(refusal, "") << CommandLineOf(arguments);
  return std::get<BatchCommand>(parsed);
}

// Two made-up analyses: one shaped like dif-dichotomous that takes none of
// its options, one shaped like dtf-polytomous that takes the DIF options
// with the polytomous flag rules, effect sizes and the SIBTEST choices, and
// matches on the rest score alone.
std::vector<CatalogEntry> MadeUpCatalog() {
  // The entry is copied, so the changes below stay out of the built-in catalog. FindAnalysis is
  // dereferenced unchecked: both names looked up in this function must remain in that catalog.
  CatalogEntry bare = *FindAnalysis("dif-dichotomous");
  bare.batch_name = "made-up-bare";
  // An empty dif_options stands for an analysis without DIF options, which is what makes --purify
  // or --match refused for this entry.
  bare.dif_options = std::nullopt;
  bare.effect_sizes = false;
  // Nor the delta plot's options, which come with its graph.
  std::erase_if(bare.graphs, [](const GraphEntry& graph) { return graph.kind == "delta-plot"; });
  CatalogEntry rich = *FindAnalysis("dtf-polytomous");
  rich.batch_name = "made-up-rich";
  // These flag rules decide which --purify-rule values pass: with the polytomous ones mh is
  // accepted and cdr is refused.
  rich.dif_options = FlagRules::Polytomous;
  rich.effect_sizes = true;
  rich.sibtest_options = true;
  // With stratifying off, --match rest is accepted and --match sum gets a refusal of its own.
  rich.stratifying = false;
  // The order matters to the help test, which expects made-up-bare to be named before
  // made-up-rich.
  return {bare, rich};
}

// What quarn-batch accepts of an analysis is what its catalog entry says, not
// what its name is: each option and its refusal, read against the made-up
// catalog. The refusals are quarn-batch's own texts with the catalog's names.
TEST(CommandOptions, TheCatalogEntrySaysWhatItsAnalysisTakes) {
  struct Case {
    std::vector<std::string_view> options;
    std::string refusal;  // empty: accepted
  };
  // The group is refused as a whole: --purify alone brings up the text that names all eight
  // options. --p-values and --effect-sizes stand outside it and have texts of their own.
  const std::string dif_options =
      "--purify, --purify-max, --purify-rule, --alpha, --p-adjust, --adjust-each-step, --anchors and --match apply";
  const std::string sibtest_options =
      "--sibtest-min-cases, --sibtest-weights, --sibtest-permutations and --seed apply";
  // Whether the analysis takes an option is settled before its value is judged. --match sum shows
  // it: made-up-bare gets the text about where the DIF options apply, while made-up-rich, which
  // takes --match, gets the one about its rest score. The last case names a built-in analysis,
  // which is unknown here because the catalog passed in replaces the built-in one.
  const std::vector<Case> cases{
      {{"--analysis", "made-up-bare", "--purify"}, dif_options + " to made-up-rich only"},
      {{"--analysis", "made-up-bare", "--match", "rest"}, dif_options + " to made-up-rich only"},
      {{"--analysis", "made-up-bare", "--purify-rule", "cdr"}, dif_options + " to made-up-rich only"},
      {{"--analysis", "made-up-bare", "--p-values"}, "--p-values applies to made-up-rich only"},
      {{"--analysis", "made-up-bare", "--effect-sizes"}, "--effect-sizes applies to made-up-rich only"},
      {{"--analysis", "made-up-bare", "--plot", "g.png", "--plot-kind", "dtf"},
       "--plot-kind: dtf is not a graph of made-up-bare (log-odds-ratios, conditional-differences, group-curves)"},
      {{"--analysis", "made-up-rich", "--purify", "--p-values", "--alpha", "0.01", "--effect-sizes"}, ""},
      {{"--analysis", "made-up-rich", "--purify", "--purify-rule", "mh"}, ""},
      {{"--analysis", "made-up-rich", "--purify", "--purify-rule", "cdr"},
       "--purify-rule cdr: made-up-rich flags by the Mantel chi-square; its only rule is mh"},
      {{"--analysis", "made-up-rich", "--plot", "g.png", "--plot-kind", "dtf"}, ""},
      {{"--analysis", "made-up-bare", "--sibtest-permutations", "10"}, sibtest_options + " to made-up-rich only"},
      {{"--analysis", "made-up-bare", "--seed", "3"}, sibtest_options + " to made-up-rich only"},
      {{"--analysis", "made-up-rich", "--sibtest-permutations", "10", "--seed", "3", "--sibtest-weights", "focal"},
       ""},
      {{"--analysis", "made-up-rich", "--match", "rest"}, ""},
      {{"--analysis", "made-up-rich", "--match", "sum"},
       "--match sum: made-up-rich matches each item on its rest score"},
      {{"--analysis", "made-up-bare", "--match", "sum"}, dif_options + " to made-up-rich only"},
      {{"--analysis", "dif-dichotomous"}, "unknown analysis: dif-dichotomous"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> arguments{"d.txt"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    std::string command_line;
    for (const std::string_view argument : arguments) command_line += std::string(argument) + " ";
    const auto parsed = ParseCommandLine(arguments, MadeUpCatalog());
    const CommandLineError* error = std::get_if<CommandLineError>(&parsed);
    // One comparison covers both outcomes, as an accepted command counts as an empty text. An
    // unexpected refusal, a missing one and a wrongly worded one all fail here with both texts
    // shown.
    EXPECT_EQ(error != nullptr ? error->text : std::string(), c.refusal) << command_line;
  }
}

// The help names the catalog's analyses and their graphs, those of the same
// kinds together, each analysis's first kind its default.
TEST(CommandOptions, HelpListsTheCatalogsAnalysesAndGraphs) {
  const std::string help = UsageText(MadeUpCatalog());
  // The spaces and line breaks are part of what is searched for, so a change to the help's column
  // or wrapping fails the test too. The whole help text is printed on failure.
  EXPECT_NE(help.find("  --analysis NAME          made-up-bare, made-up-rich\n"), std::string::npos) << help;
  EXPECT_NE(help.find("  --plot-kind KIND         log-odds-ratios (default), conditional-differences or\n"
                      "                           group-curves for made-up-bare; dtf for made-up-rich\n"),
            std::string::npos)
      << help;
}

// The test and the comparison that flag an item reach the dialog choices of
// the regression analyses that take them, the last one given counting; the
// test is dif-logistic's alone, and neither takes effect sizes. The
// refusals are quarn-batch's own texts.
TEST(CommandOptions, TheLogisticChoicesAreReadWhereTheEntryTakesThem) {
  struct Case {
    std::vector<std::string_view> options;
    std::string refusal;  // empty: accepted
    // Compared only when the command is accepted. Left out, it stands for a default
    // LogisticOptions, so the first case checks that giving no option yields the defaults.
    LogisticOptions read = {};
  };
  // Both spellings of a value occur, as the next argument and after an equals sign. With nothing
  // after the equals sign the value is empty and is refused like an unknown one, hence the two
  // spaces in that text. Values are case-sensitive: lr is read and LR is refused.
  const std::vector<Case> cases{
      {{"--analysis", "dif-logistic"}, ""},
      {{"--analysis", "dif-logistic", "--logistic-test", "wald", "--logistic-type=uniform"},
       "",
       {LogisticTest::Wald, LogisticComparison::Uniform}},
      {{"--analysis", "dif-logistic", "--logistic-test", "wald", "--logistic-test", "lr", "--logistic-type",
        "nonuniform"},
       "",
       {LogisticTest::LikelihoodRatio, LogisticComparison::NonUniform}},
      {{"--analysis", "dif-ordinal", "--logistic-type", "uniform", "--purify", "--purify-rule", "mh"},
       "",
       {LogisticTest::LikelihoodRatio, LogisticComparison::Uniform}},
      {{"--analysis", "dif-ordinal", "--logistic-test", "wald"}, "--logistic-test applies to dif-logistic only"},
      {{"--analysis", "dif-polytomous", "--logistic-type", "both"},
       "--logistic-type applies to dif-logistic and dif-ordinal only"},
      {{"--analysis", "dif-logistic", "--logistic-test", "score"}, "unknown logistic test: score (lr or wald)"},
      {{"--analysis", "dif-logistic", "--logistic-test", "LR"}, "unknown logistic test: LR (lr or wald)"},
      {{"--analysis", "dif-ordinal", "--logistic-type", "non-uniform"},
       "unknown logistic type: non-uniform (uniform, nonuniform or both)"},
      {{"--analysis", "dif-logistic", "--logistic-type="},
       "unknown logistic type:  (uniform, nonuniform or both)"},
      {{"--analysis", "dif-logistic", "--effect-sizes"},
       "--effect-sizes applies to dif-dichotomous and dif-polytomous only"},
      {{"--analysis", "dif-ordinal", "--purify", "--purify-rule", "cdr"},
       "--purify-rule cdr: dif-ordinal flags by the chi-square of its chosen test; its only rule is mh"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> arguments{"d.txt"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    std::string command_line;
    for (const std::string_view argument : arguments) command_line += std::string(argument) + " ";
    const auto parsed = ParseCommandLine(arguments);
    if (const CommandLineError* error = std::get_if<CommandLineError>(&parsed)) {
      EXPECT_EQ(error->text, c.refusal) << command_line;
      // A refused command holds no choices to compare, and std::get<BatchCommand> below would
      // throw on it.
      continue;
    }
    EXPECT_EQ(c.refusal, "") << command_line;
    const BatchCommand& command = std::get<BatchCommand>(parsed);
    // The check goes one step past parsing: ChoicesFor turns the command, a data set and the
    // catalog entry into the choices an analysis runs with, and the options have to survive that
    // step too.
    const auto choices = ChoicesFor(command, DataSet(1, 5), *FindAnalysis(command.analysis));
    // Fatal, because std::get on the next line would throw if ChoicesFor gave anything else. It
    // ends the test, so later cases don't run.
    ASSERT_TRUE(std::holds_alternative<AnalysisChoices>(choices)) << command_line;
    const LogisticOptions& read = std::get<AnalysisChoices>(choices).logistic_options;
    EXPECT_EQ(read.Test, c.read.Test) << command_line;
    EXPECT_EQ(read.Comparison, c.read.Comparison) << command_line;
  }
}

// A default given is a default omitted; the P-VALUES block is asked for by
// --p-values or an adjustment, and --alpha only sets the level.
TEST(CommandOptions, PValuesAreAskedForApartFromTheirLevel) {
  struct Case {
    std::vector<std::string_view> options;
    // Expected of DifOptions::Chosen(). It differs from the field below in one case: --alpha 0.01
    // moves the level off its default, which counts as a choice but doesn't ask for the P-VALUES
    // block.
    bool computes_p_values;
    bool writes_p_values;
  };
  const std::vector<Case> cases{
      {{}, false, false},
      {{"--alpha", "0.05"}, false, false},
      {{"--alpha", "0.01"}, true, false},
      {{"--p-adjust", "none"}, false, false},
      {{"--p-values"}, true, true},
      {{"--p-values", "--alpha", "0.01"}, true, true},
      {{"--p-adjust", "holm"}, true, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> arguments{"d.txt", "--analysis", "dif-gmh"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto parsed = ParseCommandLine(arguments);
    // The error text is fetched only when the assertion fails. On a successful parse that std::get
    // would throw, but gtest doesn't evaluate the streamed message then.
    ASSERT_TRUE(std::holds_alternative<BatchCommand>(parsed)) << std::get<CommandLineError>(parsed).text;
    const DifOptions& dif = std::get<BatchCommand>(parsed).dif_options;
    // The first case has no options, and front() on an empty vector is undefined.
    const std::string given = c.options.empty() ? "nothing" : std::string(c.options.front());
    EXPECT_EQ(dif.Chosen(), c.computes_p_values) << given;
    EXPECT_EQ(dif.WritesPValues(), c.writes_p_values) << given;
  }
}

// --alpha is read as the dialogs read their alpha box: a number with the
// locale's decimal separator, or with a point in any locale.
TEST(CommandOptions, AlphaIsReadAsTheDialogsReadIt) {
  struct Case {
    const char* locale;
    std::string_view text;
    std::optional<double> alpha;  // none: refused
  };
  // The bounds are exclusive, so 1 is refused. A comma is a separator only where the locale makes
  // it one: 0,01 fails under C and reads as 0.01 under de_DE. Both separators in one number, as in
  // 0,0.1, are refused. The C cases come first, so they still run on a machine without the German
  // locale.
  const std::vector<Case> cases{
      {"C", "0.01", 0.01},        {"C", " 0.01", 0.01},  {"C", "1e-2", 0.01},
      {"C", "0,01", std::nullopt}, {"C", "1", std::nullopt},
      {"de_DE.UTF-8", "0,01", 0.01}, {"de_DE.UTF-8", "0.05", 0.05}, {"de_DE.UTF-8", "0.01", 0.01},
      {"de_DE.UTF-8", "0,0.1", std::nullopt},
  };
  // A null locale only queries the current one. The name is copied because later setlocale calls
  // may overwrite the string returned.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  for (const Case& c : cases) {
    if (std::setlocale(LC_ALL, c.locale) == nullptr) {
      std::setlocale(LC_ALL, previous.c_str());
      // Skipping returns from the test, so the remaining cases are left out as well.
      GTEST_SKIP() << "no " << c.locale << " locale installed (scripts/setup generates it)";
    }
    const auto parsed = ParseCommandLine({"d.txt", "--analysis", "dif-dichotomous", "--alpha", c.text});
    // The locale belongs to the whole process, so it is put back right after the parse, before any
    // check can report or leave the loop.
    std::setlocale(LC_ALL, previous.c_str());
    if (const CommandLineError* error = std::get_if<CommandLineError>(&parsed)) {
      EXPECT_EQ(c.alpha, std::nullopt) << c.locale << " " << c.text << ": " << error->text;
      EXPECT_EQ(error->text, "--alpha: not a level between 0 and 1: \"" + std::string(c.text) + "\"");
      continue;
    }
    // An accepted text that should have been refused fails here too, because an empty optional
    // equals no number.
    EXPECT_EQ(std::get<BatchCommand>(parsed).dif_options.Alpha, c.alpha) << c.locale << " " << c.text;
  }
}

// The delta plot's options belong to the analyses with a delta plot; a
// threshold is a positive number, a purification one of the three
// procedures; --plot-kind delta-plot asks for the plot in the export.
TEST(CommandOptions, DeltaPlotOptions) {
  struct Case {
    std::vector<std::string_view> options;
    std::string refusal;  // empty: accepted
    // None means that no fixed threshold was given.
    std::optional<double> threshold = std::nullopt;
    DeltaPurification purification = DeltaPurification::None;
    // Only --plot-kind delta-plot sets this. A threshold or a purification given alone leaves it
    // false.
    bool asked = false;
  };
  // Either option brings up this text, which names both.
  const std::string scope = "--delta-threshold and --delta-purify apply to dif-dichotomous only";
  // Leaving --delta-purify out is the only way to have no purification: the word none is refused,
  // although DeltaPurification has a None value. Zero is refused as a threshold, since it has to
  // be above 0.
  const std::vector<Case> cases{
      {{"--analysis", "dif-dichotomous"}, ""},
      {{"--analysis", "dif-dichotomous", "--delta-threshold", "1.5"}, "", 1.5},
      {{"--analysis", "dif-dichotomous", "--delta-purify", "ipp2"}, "", std::nullopt, DeltaPurification::Ipp2},
      {{"--analysis", "dif-dichotomous", "--delta-purify", "ipp3", "--delta-threshold", "2"},
       "",
       2.0,
       DeltaPurification::Ipp3},
      {{"--analysis", "dif-dichotomous", "--plot", "d.svg", "--plot-kind", "delta-plot"},
       "",
       std::nullopt,
       DeltaPurification::None,
       true},
      {{"--analysis", "dif-dichotomous", "--delta-threshold", "0"}, "--delta-threshold: not a positive number: \"0\""},
      {{"--analysis", "dif-dichotomous", "--delta-threshold", "-1.5"},
       "--delta-threshold: not a positive number: \"-1.5\""},
      {{"--analysis", "dif-dichotomous", "--delta-threshold", "x"}, "--delta-threshold: not a positive number: \"x\""},
      {{"--analysis", "dif-dichotomous", "--delta-purify", "none"},
       "unknown delta plot purification: none (ipp1, ipp2 or ipp3)"},
      {{"--analysis", "dif-dichotomous", "--delta-purify", "IPP1"},
       "unknown delta plot purification: IPP1 (ipp1, ipp2 or ipp3)"},
      {{"--analysis", "dif-polytomous", "--delta-threshold", "1.5"}, scope},
      {{"--analysis", "dif-gmh", "--delta-purify", "ipp1"}, scope},
      {{"--analysis", "dif-polytomous", "--plot", "d.svg", "--plot-kind", "delta-plot"},
       "--plot-kind: delta-plot is not a graph of dif-polytomous (log-odds-ratios, conditional-differences, "
       "group-curves)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> arguments{"d.txt"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const std::string command_line = CommandLineOf(arguments);
    const std::optional<BatchCommand> parsed = ParsedOrRefused(arguments, c.refusal);
    // ParsedOrRefused has already checked the refusal, so nothing is left to compare.
    if (!parsed) continue;
    const DeltaPlotOptions& delta = parsed->dif_options.DeltaPlot;
    EXPECT_EQ(delta.FixedThreshold, c.threshold) << command_line;
    EXPECT_EQ(delta.Purification, c.purification) << command_line;
    EXPECT_EQ(delta.Asked, c.asked) << command_line;
  }
}

// The SIBTEST choices: whole numbers of cases and sign flips (at most
// kMaxSibtestPermutations), the two weights, a seed of 64 bits, which needs
// the flips it starts.
TEST(CommandOptions, SibtestOptions) {
  struct Case {
    std::vector<std::string_view> options;
    std::string refusal;  // empty: accepted
    // Designated initializers name only the fields that differ, and the rest keep their defaults.
    // The --sibtest-weights total case names none, which makes total the default.
    SibtestOptions read = {};
  };
  // The number cases sit on the edges: 1000000 flips pass and 1000001 don't, and the largest seed
  // is 2^64 - 1, one below the refused 18446744073709551616. A flip count too long for 64 bits is
  // still refused as too many, with its digits repeated as typed. Exponents such as 1e3 aren't
  // whole numbers here, though --alpha takes 1e-2. A seed needs --sibtest-permutations to be
  // given, not to be above zero: 0 flips with seed 0 is accepted, and --seed 7 alone is refused.
  const std::vector<Case> cases{
      {{}, ""},
      {{"--sibtest-min-cases", "0"}, "", {.MinCases = 0}},
      {{"--sibtest-min-cases", "20", "--sibtest-weights", "focal"},
       "",
       {.MinCases = 20, .Weights = SibtestWeights::Focal}},
      {{"--sibtest-weights", "total"}, ""},
      {{"--sibtest-permutations", "1000000", "--seed", "18446744073709551615"},
       "",
       {.Permutations = 1000000, .Seed = 18446744073709551615ull}},
      {{"--sibtest-permutations", "0", "--seed", "0"}, "", {.Seed = 0}},
      {{"--sibtest-min-cases", "-1"}, "--sibtest-min-cases: not a number of cases (0 or more): \"-1\""},
      {{"--sibtest-min-cases", "2.5"}, "--sibtest-min-cases: not a number of cases (0 or more): \"2.5\""},
      {{"--sibtest-weights", "Focal"}, "--sibtest-weights: unknown weights: Focal (total or focal)"},
      {{"--sibtest-permutations", "1000001"}, "--sibtest-permutations: at most 1000000 sign flips, not 1000001"},
      {{"--sibtest-permutations", "99999999999999999999"},
       "--sibtest-permutations: at most 1000000 sign flips, not 99999999999999999999"},
      {{"--sibtest-permutations", "1e3"}, "--sibtest-permutations: not a number of sign flips (0 or more): \"1e3\""},
      {{"--sibtest-permutations", "5", "--seed", "18446744073709551616"},
       "--seed: not a whole number from 0 to 18446744073709551615: \"18446744073709551616\""},
      {{"--sibtest-permutations", "5", "--seed", "-1"},
       "--seed: not a whole number from 0 to 18446744073709551615: \"-1\""},
      {{"--seed", "7"}, "--seed needs --sibtest-permutations"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> arguments{"d.txt", "--analysis", "dif-sibtest"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const std::string command_line = CommandLineOf(arguments);
    const std::optional<BatchCommand> parsed = ParsedOrRefused(arguments, c.refusal);
    if (!parsed) continue;
    const SibtestOptions& read = parsed->sibtest_options;
    // All four fields are compared in each accepted case, so an option that disturbs a
    // neighbouring field is caught as well.
    EXPECT_EQ(read.MinCases, c.read.MinCases) << command_line;
    EXPECT_EQ(read.Weights, c.read.Weights) << command_line;
    EXPECT_EQ(read.Permutations, c.read.Permutations) << command_line;
    EXPECT_EQ(read.Seed, c.read.Seed) << command_line;
  }
}

}  // namespace
}  // namespace quarn
