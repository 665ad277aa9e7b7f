/*
 * Builds the table of options a quarn-batch command line may carry, along with the checks that no
 * single option can settle. Each entry joins an option's spelling and help with a reader, which
 * checks the typed value, stores it in the BatchCommand through OptionReading, and returns either
 * an error or the empty refusal kRead. Scopes and needed options are plain data in the entries,
 * for the caller to apply; the reader of --purify-rule counts on its scope having been checked
 * first. CheckReadTogether judges combinations, so it belongs after the last option has been read.
 * Much of the help and error text is worked out from the catalog's entries.
 */
#include "batch/command_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <system_error>
#include <utility>

#include "analysis/delta_plot_options.h"
#include "analysis/purification_rule_names.h"
#include "batch/variable_names.h"
#include "analysis/typed_alpha.h"
#include "dif/p_value_adjustment.h"
#include "graphs/delta_plot_graph.h"
#include "numbers/number_text.h"

namespace quarn {

namespace {

// The widest line of a description the help builds from the catalog.
constexpr std::size_t kHelpWidth = 62;

CommandLineError Error(std::string text) { return CommandLineError{std::move(text)}; }

// A variable number or a count: decimal digits only, within the 32-bit range.
std::optional<std::int32_t> ReadWholeNumber(std::string_view text) {
  // An empty text is no number. ReadItemList counts on this for a part such as "5-", whose upper
  // end is empty and must not pass as a range.
  if (text.empty()) return std::nullopt;
  // std::from_chars would accept a leading minus for a signed type, so the digits are checked
  // first and "-5" is refused here.
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int32_t number = 0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), number);
  // Too many digits end here: 2147483647 is read, while 2147483648 makes from_chars report an
  // error and gives no number.
  if (read.ec != std::errc() || read.ptr != text.data() + text.size()) return std::nullopt;
  return number;
}

// A variable list as typed: its numbers and ascending ranges of numbers,
// and its parts that name variables, to be found once the file is read.
struct VariableList {
  // Both ends are inclusive, and a single number n is held as the range n..n.
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  // Each name part is kept as typed, with its double quotes, and a range of names such as i01-i20
  // stays one string.
  std::vector<std::string> names;
};

// "1-20,23" or "i01-i20,\"2\"": parts separated by commas outside double quotes.
std::optional<VariableList> ReadItemList(std::string_view list) {
  // One bad part refuses the whole list, so a caller gets every part or none. "1-20,23" is cut at
  // index 4 and at its end, index 7, and gives the ranges 1..20 and 23..23.
  VariableList read;
  bool quoted = false;
  std::size_t start = 0;
  // The loop runs one step past the last character, so that the end of the text closes the last
  // part just as a comma does. The tests of at against list.size() keep that extra step from
  // reading beyond the text.
  for (std::size_t at = 0; at <= list.size(); ++at) {
    // Each double quote turns quoting on or off, so a comma inside quotes belongs to its name.
    // With a quote left open, the rest of the list becomes one part.
    if (at < list.size() && list[at] == '"') quoted = !quoted;
    if (at < list.size() && (list[at] != ',' || quoted)) continue;
    const std::string_view part = list.substr(start, at - start);
    start = at + 1;
    // Only the first dash splits a part. In "1-2-3" the upper end would be "2-3", which is no
    // whole number, so the part is not taken as a range.
    const std::size_t dash = part.find('-');
    // Without a dash the position is npos and substr takes the whole part, which then serves as
    // both ends.
    const std::optional<std::int32_t> first = ReadWholeNumber(part.substr(0, dash));
    const std::optional<std::int32_t> last =
        dash == std::string_view::npos ? first : ReadWholeNumber(part.substr(dash + 1));
    if (first && last) {
      // Ranges must ascend: "20-1" refuses the list instead of being turned round or read as
      // empty. Equal ends, as in "7-7", are fine.
      if (*last < *first) return std::nullopt;
      read.ranges.emplace_back(*first, *last);
    } else if (!part.empty() && std::isdigit(static_cast<unsigned char>(part.front())) &&
               part.find_first_not_of("0123456789-") == std::string_view::npos) {
      // Digits and dashes alone are numbers, never names: "1-2-3", "99999999999".
      return std::nullopt;
    } else if (MayNameVariables(part)) {
      // This branch comes after the numeric ones, so a part that can be read as a number or a
      // numeric range is never kept as a name.
      read.names.emplace_back(part);
    } else {
      return std::nullopt;
    }
  }
  return read;
}

// A count or a seed: decimal digits only, within the unsigned 64-bit range.
std::optional<std::uint64_t> ReadUnsigned64(std::string_view text) {
  // The test for an empty text has to stand by itself, because find_first_not_of finds nothing
  // wrong in an empty text either.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::uint64_t number = 0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), number);
  // 18446744073709551615, which is 2^64 - 1, is the largest number read; one more is out of range
  // and gives no number.
  if (read.ec != std::errc() || read.ptr != text.data() + text.size()) return std::nullopt;
  return number;
}

// The names are matched exactly and in lower case, so "Comma" is unknown. A delimiter added here
// also needs its place in the value_name and the description of --delimiter.
std::optional<Delimiter> ReadDelimiter(std::string_view name) {
  if (name == "space") return Delimiter::Space;
  if (name == "comma") return Delimiter::Comma;
  if (name == "tab") return Delimiter::Tab;
  if (name == "semicolon") return Delimiter::Semicolon;
  if (name == "whitespace") return Delimiter::Whitespace;
  return std::nullopt;
}

// A size WxH of two whole numbers of pixels, each within the sides a graph
// may have.
std::optional<PlotSize> ReadPlotSize(std::string_view text) {
  // The first x in either case splits the text: "960x600" gives 960 and 600. A second x falls into
  // the height, which then fails as a whole number, and so does a side left empty.
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  const std::optional<std::int32_t> width = ReadWholeNumber(text.substr(0, cross));
  const std::optional<std::int32_t> height = ReadWholeNumber(text.substr(cross + 1));
  // A side that could not be read is an empty optional; it is tested before it is dereferenced.
  // Both limits are themselves allowed.
  const auto fits = [](std::optional<std::int32_t> side) {
    return side && *side >= kPlotSideAtLeast && *side <= kPlotSideAtMost;
  };
  if (!fits(width) || !fits(height)) return std::nullopt;
  return PlotSize{*width, *height};
}

// One variable: its number, or the name it is to be found by.
std::variant<std::int32_t, std::string, CommandLineError> ReadVariable(const std::string& value,
                                                                      const OptionReading& reading) {
  // Numbers win over names: a value of digits alone within range is a variable's number, even if
  // some variable bears that name.
  if (const std::optional<std::int32_t> variable = ReadWholeNumber(value)) return *variable;
  // Digits that reach this line were too large for 32 bits, such as "99999999999". They are
  // refused as a bad number and not looked up as a name, the same rule ReadItemList keeps.
  const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  if (!digits && MayNameVariables(value)) return value;
  return Error(std::string(reading.option) + ": not a variable number: \"" + value + "\"");
}

// "a, b and c": the texts between commas, the last one after `last_separator`.
template <typename Text>
std::string Listed(const std::vector<Text>& texts, std::string_view last_separator) {
  // No texts give an empty string, and a single text stands without any separator. Two texts get
  // just the last separator, as in "a and b".
  std::string listed;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (k > 0) listed += k + 1 == texts.size() ? last_separator : std::string_view(", ");
    listed += texts[k];
  }
  return listed;
}

// The text in lines of at most kHelpWidth characters, broken at blanks.
std::string Wrapped(std::string_view text) {
  std::string wrapped;
  std::size_t line_start = 0;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    // Words are taken one at a time. When no blank is left, the position is npos and the word is
    // the whole remaining text.
    const std::string_view word = text.substr(0, blank);
    // The length of the current line, one blank and the new word must fit together: after 55
    // characters a word of 6 still fits, making 62, and a word of 7 starts a new line. The first
    // test keeps a line from being broken before its first word, so a word longer than the width
    // stands whole on a line of its own.
    if (wrapped.size() > line_start && wrapped.size() - line_start + 1 + word.size() > kHelpWidth) {
      wrapped += '\n';
      line_start = wrapped.size();
    } else if (wrapped.size() > line_start) {
      wrapped += ' ';
    }
    wrapped += word;
    // Drops the word with the blank after it; after the last word it empties the text, which ends
    // the loop.
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
  }
  return wrapped;
}

// Collects names in catalog order. The test is a plain function pointer, so the same predicates
// can serve here and in the constexpr scopes below, where OutOfScope picks them up.
std::vector<std::string_view> AnalysesThatTake(const std::vector<CatalogEntry>& catalog,
                                                bool (*takes)(const CatalogEntry& analysis)) {
  std::vector<std::string_view> names;
  for (const CatalogEntry& entry : catalog) {
    if (takes(entry)) names.push_back(entry.batch_name);
  }
  return names;
}

// The graphs of the catalog's analyses, those with the same kinds together:
// "log-odds-ratios (default), conditional-differences or group-curves for
// dif-dichotomous and dif-polytomous; ...". An analysis's first kind is its
// default.
std::string PlotKindHelp(const std::vector<CatalogEntry>& catalog) {
  // Each pair holds a list of kinds and the analyses that share it. A vector, searched in order,
  // keeps the groups as the catalog first brings them up.
  std::vector<std::pair<std::vector<std::string_view>, std::vector<std::string_view>>> kinds_and_analyses;
  for (const CatalogEntry& entry : catalog) {
    // An analysis without graphs would otherwise form a group with no kinds and leave a gap in the
    // help.
    if (entry.graphs.empty()) continue;
    std::vector<std::string_view> kinds;
    for (const GraphEntry& graph : entry.graphs) kinds.push_back(graph.kind);
    // The lists are compared element by element, order included. Two analyses with the same kinds
    // but a different first one stay apart, since their defaults differ.
    const auto same = std::find_if(kinds_and_analyses.begin(), kinds_and_analyses.end(),
                                   [&](const auto& listed) { return listed.first == kinds; });
    if (same == kinds_and_analyses.end()) {
      kinds_and_analyses.push_back({kinds, {entry.batch_name}});
    } else {
      same->second.push_back(entry.batch_name);
    }
  }
  std::string help;
  for (const auto& [kinds, analyses] : kinds_and_analyses) {
    // The kinds are copied into strings of their own because the first one may be extended.
    std::vector<std::string> shown(kinds.begin(), kinds.end());
    // A lone kind leaves no choice, so it is shown without the mark.
    if (shown.size() > 1) shown.front() += " (default)";
    help += (help.empty() ? "" : "; ") + Listed(shown, " or ") + " for " + Listed(analyses, " and ");
  }
  return Wrapped(help);
}

// Under this test the reader of --purify-rule may dereference dif_options; a scope that lets
// through an analysis without them would break it.
bool TakesDifOptions(const CatalogEntry& analysis) { return analysis.dif_options.has_value(); }
bool TakesEffectSizes(const CatalogEntry& analysis) { return analysis.effect_sizes; }
bool TakesFocalList(const CatalogEntry& analysis) { return analysis.focal_list; }
// There is no flag for the delta plot in the catalog entry: an analysis takes its options exactly
// when the plot is among its graphs.
bool TakesDeltaPlot(const CatalogEntry& analysis) { return FindGraph(analysis, kDeltaPlotKind) != nullptr; }
// The analyses whose purification may flag by every rule, not by the chi-square alone.
bool TakesEveryFlagRule(const CatalogEntry& analysis) {
  // The rule cdr stands in for all the rules beyond the chi-square, so an analysis that took some
  // of them but not cdr would be missing from the help. The first test guards the dereference.
  return analysis.dif_options && TakesFlagRule(*analysis.dif_options, PurificationRule::Cdr);
}
bool TakesLogisticTest(const CatalogEntry& analysis) { return analysis.logistic_test; }
bool TakesLogisticType(const CatalogEntry& analysis) { return analysis.logistic_type; }
bool TakesSibtestOptions(const CatalogEntry& analysis) { return analysis.sibtest_options; }

// The text is the beginning of a sentence that OutOfScope completes with " to ... only", so it has
// to end in its verb. The table's entries keep the addresses of these scopes, which therefore live
// at namespace level and not inside CommandOptions.
constexpr OptionScope kDifOptions{
    TakesDifOptions,
    "--purify, --purify-max, --purify-rule, --alpha, --p-adjust, --adjust-each-step, --anchors and --match apply"};
// This has the same test as kDifOptions but a sentence of its own, so a refused --p-values is
// named alone.
constexpr OptionScope kPValues{TakesDifOptions, "--p-values applies"};
constexpr OptionScope kEffectSizes{TakesEffectSizes, "--effect-sizes applies"};
constexpr OptionScope kDeltaPlotOptions{TakesDeltaPlot, "--delta-threshold and --delta-purify apply"};
constexpr OptionScope kLogisticTest{TakesLogisticTest, "--logistic-test applies"};
constexpr OptionScope kLogisticType{TakesLogisticType, "--logistic-type applies"};
constexpr OptionScope kSibtestOptions{
    TakesSibtestOptions, "--sibtest-min-cases, --sibtest-weights, --sibtest-permutations and --seed apply"};

// What a reader returns when the value is read.
constexpr CommandLineRefusal kRead;

// Two refusals are kept apart: a word that names no rule at all, and a real rule that this
// analysis does not take. The second message says which statistic the analysis flags by.
CommandLineRefusal ReadPurifyRule(const std::string& value, const OptionReading& reading) {
  const std::optional<PurificationRule> rule = PurificationRuleNamed(value);
  if (!rule) return Error("unknown purification rule: " + value + " (" + PurificationRuleNames(", ", " or ") + ")");
  // Dereferenced without a test, since kDifOptions admits just the analyses that have these
  // options. The scope therefore has to be checked before this reader is called.
  const FlagRules rules = *reading.analysis.dif_options;
  if (!TakesFlagRule(rules, *rule)) {
    return Error("--purify-rule " + value + ": " + std::string(reading.analysis.batch_name) + " flags by " +
                 std::string(ChiSquareRuleStatistic(rules)) + "; its only rule is " +
                 std::string(PurificationRuleName(PurificationRule::ChiSquare)));
  }
  reading.command.dif_options.PurifyRule = *rule;
  return kRead;
}

// Judges the name alone; no file is opened here, so a path that cannot be written is not noticed
// at this point. The empty name is tested first to get a message of its own.
CommandLineRefusal ReadPlotFile(const std::string& value, const OptionReading& reading) {
  if (value.empty()) return Error("--plot needs a file name");
  if (!GraphFileTypeOf(value)) return Error("--plot: the file name must end in .png, .svg or .pdf: \"" + value + "\"");
  reading.command.plot_file = value;
  return kRead;
}

CommandLineRefusal ReadFormat(const std::string& value, const OptionReading& reading) {
  ImportOptions& import = reading.command.import;
  import.format_given = true;
  // "text" is no statistics file kind, so it is accepted before the lookup and leaves format as it
  // is; format_given alone records the choice. Other values get a dot in front, "sav" becoming
  // ".sav", because the lookup works on file extensions.
  if (value == "text") return kRead;
  import.format = StatFileKindOf("." + value);
  if (!import.format) return Error("unknown format: " + value);
  return kRead;
}

// A reading that differs from the default rule, named by its one value.
CommandLineRefusal OnlyReading(std::string_view option, const std::string& value, std::string_view reading) {
  // The match is exact, so the caller may switch its rule on as soon as this returns no refusal.
  if (value == reading) return kRead;
  return Error(std::string(option) + ": the only reading is \"" + std::string(reading) + "\", not \"" + value + "\"");
}

// Every command with --adjust-each-step has --purify by then; it needs a
// method, too.
CommandLineRefusal AdjustedAtEachStepWithAMethod(const BatchCommand& command, const CatalogEntry&) {
  const DifOptions& dif = command.dif_options;
  // This cannot be settled while --adjust-each-step is being read, because --p-adjust may come
  // after it on the command line.
  if (dif.AdjustEachStep && dif.PAdjust == PAdjustMethod::None) {
    return Error("--adjust-each-step needs --p-adjust with a method");
  }
  return kRead;
}

// The graph --plot asks for, if it is one the analysis has.
CommandLineRefusal PlotKindOfTheAnalysis(const BatchCommand& command, const CatalogEntry& analysis) {
  // Without --plot there is no graph to check, and the kind is left alone. The kind is looked up
  // here and not in its reader, so that it is judged against the finished command.
  if (!command.plot_file || FindGraph(analysis, command.plot_kind) != nullptr) return kRead;
  const std::string name(analysis.batch_name);
  // An analysis with no graphs gets its own message, as the list of kinds in the one below would
  // be empty.
  if (analysis.graphs.empty()) return Error("--plot: the analysis " + name + " has no graph");
  std::vector<std::string_view> kinds;
  for (const GraphEntry& graph : analysis.graphs) kinds.push_back(graph.kind);
  return Error("--plot-kind: " + command.plot_kind + " is not a graph of " + name + " (" + Listed(kinds, ", ") + ")");
}

// The checks run in this order and the first refusal wins. A new check needs the same signature as
// these two, or the array's type cannot be deduced.
constexpr std::array kReadTogether{AdjustedAtEachStepWithAMethod, PlotKindOfTheAnalysis};

}  // namespace

// The table is built anew on each call, because some descriptions depend on the catalog. The
// readers capture nothing and reach the command just through OptionReading, so they hold no state
// between calls. Fields an entry leaves out, such as scope or needs, keep their defaults.
std::vector<CommandOption> CommandOptions(const std::vector<CatalogEntry>& catalog) {
  return {
      {.name = "--delimiter",
       .value_name = "space|comma|tab|semicolon|whitespace",
       .description = "the delimiter of the data file (default space);\n"
                      "with semicolon a decimal comma is read; with whitespace\n"
                      "runs of blanks and tabs are one delimiter",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const std::optional<Delimiter> delimiter = ReadDelimiter(value);
         if (!delimiter) return Error("unknown delimiter: " + value);
         reading.command.delimiter = *delimiter;
         return kRead;
       }},
      {.name = "--items",
       .value_name = "LIST",
       .description = "the items, such as 1-20,23, or by name, such as i01-i20",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         std::optional<VariableList> list = ReadItemList(value);
         if (!list) return Error("--items: not a list of variable numbers and ranges: \"" + value + "\"");
         // Ranges and names are both replaced, even by empty lists, so nothing of an earlier list
         // could be mixed with this one.
         reading.command.item_ranges = std::move(list->ranges);
         reading.command.item_names = std::move(list->names);
         return kRead;
       }},
      {.name = "--group",
       .value_name = "N",
       .description = "the grouping variable, by number or name",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const auto variable = ReadVariable(value, reading);
         if (const CommandLineError* error = std::get_if<CommandLineError>(&variable)) return *error;
         // Number and name are both cleared before one of them is set, which keeps the rule that
         // at most one holds a value: reading 3 and then a name leaves the name alone.
         reading.command.group_var = std::nullopt;
         reading.command.group_name = std::nullopt;
         if (const std::int32_t* number = std::get_if<std::int32_t>(&variable)) reading.command.group_var = *number;
         if (const std::string* name = std::get_if<std::string>(&variable)) reading.command.group_name = *name;
         return kRead;
       }},
      {.name = "--reference",
       .value_name = "TEXT",
       .description = "the reference group value, as typed, or its value label",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // Stored without a check: whether the text is a code or a value label can be told only
         // against the data set, after the import.
         reading.command.reference_text = value;
         return kRead;
       }},
      {.name = "--focal",
       .value_name = "TEXT",
       .description = "the focal group value, as typed; for " +
                      Listed(AnalysesThatTake(catalog, TakesFocalList), " and ") +
                      " two or more,\nseparated by commas, such as 1,2,3",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // The commas are not split here; the whole text, such as 1,2,3, is stored as one string.
         reading.command.focal_text = value;
         return kRead;
       }},
      {.name = "--external",
       .value_name = "N",
       .description = "stratify by the external variable N (a number or a name)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const auto variable = ReadVariable(value, reading);
         if (const CommandLineError* error = std::get_if<CommandLineError>(&variable)) return *error;
         // The choice of external stratification is kept apart from the variable, so that the
         // choice can also stand without one, as --external-unset makes it. Below, number and name
         // exclude each other as they do for --group.
         reading.command.stratify_by_external = true;
         reading.command.strat_var = std::nullopt;
         reading.command.strat_name = std::nullopt;
         if (const std::int32_t* number = std::get_if<std::int32_t>(&variable)) reading.command.strat_var = *number;
         if (const std::string* name = std::get_if<std::string>(&variable)) reading.command.strat_name = *name;
         return kRead;
       },
       .matching_choice = true},
      {.name = "--external-unset",
       .description = "stratify by external with no variable chosen",
       .read = [](const std::string&, const OptionReading& reading) -> CommandLineRefusal {
         // Sets the choice and leaves strat_var and strat_name untouched.
         reading.command.stratify_by_external = true;
         return kRead;
       },
       .matching_choice = true},
      {.name = "--stratum-size",
       .value_name = "TEXT",
       .description = "the stratum size, as typed (default 1)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // Kept as text and not parsed here, so this reader refuses nothing, not even an empty
         // value.
         reading.command.stratum_size_text = value;
         return kRead;
       }},
      {.name = "--print-strata",
       .description = "print the stratum frequencies",
       .read = [](const std::string&, const OptionReading& reading) -> CommandLineRefusal {
         reading.command.print_strata = true;
         return kRead;
       }},
      {.name = "--effect-sizes",
       .description = "dif-polytomous: SMD and the ETS classes; dif-dichotomous:\n"
                      "STD P-DIF; in a block after the report",
       .read = [](const std::string&, const OptionReading& reading) -> CommandLineRefusal {
         reading.command.effect_sizes = true;
         return kRead;
       },
       .scope = &kEffectSizes},
      {.name = "--threads",
       .value_name = "N",
       .description = "use at most N cores (default all); the output is the same",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const std::optional<std::int32_t> count = ReadWholeNumber(value);
         // ReadWholeNumber accepts 0, so the lower limit needs its own test.
         if (!count || *count < 1) return Error("--threads: not a number of threads (1 or more): \"" + value + "\"");
         reading.command.threads = *count;
         return kRead;
       }},
      {.name = "--plot",
       .value_name = "FILE",
       .description = "also draw the graph of the run into FILE (.png, .svg or .pdf)",
       .read = ReadPlotFile},
      {.name = "--plot-kind",
       .value_name = "KIND",
       .description = PlotKindHelp(catalog),
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // Any word is accepted at this point; PlotKindOfTheAnalysis refuses a kind the analysis
         // lacks once the whole command is read.
         reading.command.plot_kind = value;
         // The run's export then holds the plot's values.
         if (value == kDeltaPlotKind) reading.command.dif_options.DeltaPlot.Asked = true;
         return kRead;
       },
       .needs = "--plot"},
      {.name = "--plot-size",
       .value_name = "WxH",
       .description = "the graph's width and height in pixels, each 100 to 10000\n"
                      "(default 960x600, taller for a chart of many rows)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // The result is stored before it is tested, so a value that cannot be read leaves
         // plot_size empty and is then refused.
         reading.command.plot_size = ReadPlotSize(value);
         if (reading.command.plot_size) return kRead;
         // The limits are written out here and in the description, while ReadPlotSize tests them
         // by constants; a change to the constants has to be carried into both texts.
         return Error("--plot-size: not a width x height of whole numbers from 100 to 10000, such as 960x600: \"" +
                      value + "\"");
       },
       .needs = "--plot"},
      {.name = "--results",
       .value_name = "BASE",
       .description = "also write the results as CSV files BASE_items.csv ...;\n"
                      "FILE.json: one JSON document; FILE.html: one HTML page",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // Only the empty name is refused. The ending, which decides between CSV, JSON and HTML,
         // is not looked at here.
         if (value.empty()) return Error("--results needs a file name");
         reading.command.results_file = value;
         return kRead;
       }},
      {.name = "--purify",
       .description = "purify the matching sum step by step (DIF analyses)",
       .read = [](const std::string&, const OptionReading& reading) -> CommandLineRefusal {
         reading.command.dif_options.Purify = true;
         return kRead;
       },
       .scope = &kDifOptions},
      {.name = "--purify-max",
       .value_name = "N",
       .description = "at most N purification steps (default 10)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const std::optional<std::int32_t> steps = ReadWholeNumber(value);
         if (!steps || *steps < 1) return Error("--purify-max: not a number of steps (1 or more): \"" + value + "\"");
         reading.command.dif_options.PurifyMaxSteps = *steps;
         return kRead;
       },
       .scope = &kDifOptions,
       .needs = "--purify"},
      {.name = "--purify-rule",
       .value_name = PurificationRuleNames("|", "|"),
       .description = "what flags an item (default mh: the chi-square; cdr and ets-c\nfor " +
                      Listed(AnalysesThatTake(catalog, TakesEveryFlagRule), " and ") + " only)",
       .read = ReadPurifyRule,
       .scope = &kDifOptions,
       .needs = "--purify"},
      {.name = "--alpha",
       .value_name = "A",
       .description = "the level of the flags and p-values (default 0.05)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const std::optional<double> alpha = ReadAlphaText(value);
         // Two steps: the text must be readable as a number, and the number must be a valid level.
         // Both failures share one message.
         if (!alpha || !IsAlphaLevel(*alpha)) return Error("--alpha: not a level between 0 and 1: \"" + value + "\"");
         reading.command.dif_options.Alpha = alpha;
         return kRead;
       },
       .scope = &kDifOptions},
      {.name = "--p-values",
       .description = "the p-values of the items in a block after the report",
       .read = [](const std::string&, const OptionReading& reading) -> CommandLineRefusal {
         reading.command.dif_options.PValues = true;
         return kRead;
       },
       .scope = &kPValues},
      {.name = "--p-adjust",
       .value_name = "METHOD",
       .description = "none, bonferroni, holm, hochberg, hommel, bh or by",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const std::optional<PAdjustMethod> method = PAdjustMethodNamed(value);
         if (!method) {
           // The methods are spelled out here and in the description, apart from the lookup, so a
           // new method has to be added in all three places.
           return Error("unknown adjustment method: " + value +
                        " (none, bonferroni, holm, hochberg, hommel, bh or by)");
         }
         reading.command.dif_options.PAdjust = *method;
         return kRead;
       },
       .scope = &kDifOptions},
      {.name = "--adjust-each-step",
       .description = "the adjusted p decides the flags of every step",
       .read = [](const std::string&, const OptionReading& reading) -> CommandLineRefusal {
         reading.command.dif_options.AdjustEachStep = true;
         return kRead;
       },
       .scope = &kDifOptions,
       .needs = "--purify"},
      {.name = "--anchors",
       .value_name = "LIST",
       .description = "the items of the matching sum, such as 1-5",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // Read by the same rules as --items, so anchors too may be numbers, ascending ranges or
         // names. Whether they fit the data is not decided here.
         std::optional<VariableList> list = ReadItemList(value);
         if (!list) return Error("--anchors: not a list of variable numbers and ranges: \"" + value + "\"");
         reading.command.anchor_ranges = std::move(list->ranges);
         reading.command.anchor_names = std::move(list->names);
         return kRead;
       },
       .scope = &kDifOptions},
      {.name = "--match",
       .value_name = "rest",
       .description = "match each item on the sum of the other items",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // "sum" is accepted as well, though the help shows just "rest".
         if (value != "rest" && value != "sum") {
           return Error("--match: unknown matching score: " + value + " (sum or rest)");
         }
         // An analysis that does not stratify matches on the rest score anyway, so asking it for
         // the sum is refused instead of being ignored, while "rest" is accepted for it.
         if (value == "sum" && !reading.analysis.stratifying) {
           return Error("--match sum: " + std::string(reading.analysis.batch_name) +
                        " matches each item on its rest score");
         }
         // Both values assign the field, so "sum" sets it back to false.
         reading.command.dif_options.RestScore = value == "rest";
         return kRead;
       },
       .scope = &kDifOptions,
       .matching_choice = true},
      {.name = "--sibtest-min-cases",
       .value_name = "N",
       .description = "SIBTEST uses a score where each group has more than\n"
                      "N cases (default 5)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const std::optional<std::int32_t> cases = ReadWholeNumber(value);
         // Zero is a proper value here, unlike for --purify-max, so there is no lower limit to
         // test; a negative number has already failed as a whole number.
         if (!cases) return Error("--sibtest-min-cases: not a number of cases (0 or more): \"" + value + "\"");
         reading.command.sibtest_options.MinCases = *cases;
         return kRead;
       },
       .scope = &kSibtestOptions},
      {.name = "--sibtest-weights",
       .value_name = "total|focal",
       .description = "weigh the scores by the cases of both groups or of the\n"
                      "focal group (default total)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         if (value != "total" && value != "focal") {
           return Error("--sibtest-weights: unknown weights: " + value + " (total or focal)");
         }
         reading.command.sibtest_options.Weights = value == "focal" ? SibtestWeights::Focal : SibtestWeights::Total;
         return kRead;
       },
       .scope = &kSibtestOptions},
      {.name = "--sibtest-permutations",
       .value_name = "N",
       .description = "how many random sign flips give the Crossing\n"
                      "SIBTEST's randomization p, at most " + std::to_string(kMaxSibtestPermutations) +
                      " (default 0:\nnone)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // The digits are checked before the number is read, so that a failure of ReadUnsigned64
         // below can mean only that the number is too large. That case then gets the message about
         // the maximum and not the one about a malformed number.
         if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
           return Error("--sibtest-permutations: not a number of sign flips (0 or more): \"" + value + "\"");
         }
         const std::optional<std::uint64_t> flips = ReadUnsigned64(value);
         if (!flips || *flips > static_cast<std::uint64_t>(kMaxSibtestPermutations)) {
           return Error("--sibtest-permutations: at most " + std::to_string(kMaxSibtestPermutations) +
                        " sign flips, not " + value);
         }
         // The value is at most kMaxSibtestPermutations by now, so the change to a signed type
         // keeps it as it is.
         reading.command.sibtest_options.Permutations = static_cast<std::int64_t>(*flips);
         return kRead;
       },
       .scope = &kSibtestOptions},
      {.name = "--seed",
       .value_name = "S",
       .description = "the start of the random sign flips, 0 to 2^64 - 1\n"
                      "(default 1); the same seed gives the same p",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // The full unsigned range is allowed, 0 included, which is why the seed is not read with
         // ReadWholeNumber.
         const std::optional<std::uint64_t> seed = ReadUnsigned64(value);
         if (!seed) return Error("--seed: not a whole number from 0 to 18446744073709551615: \"" + value + "\"");
         reading.command.sibtest_options.Seed = *seed;
         return kRead;
       },
       .scope = &kSibtestOptions,
       .needs = "--sibtest-permutations"},
      {.name = "--delta-threshold",
       .value_name = "T",
       .description = "the delta plot flags an item farther than T from its axis\n"
                      "(Angoff's 1.5; default: the normal approximation at --alpha)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const std::optional<TypedNumber> threshold = ReadValidNumberText(value);
         // Written as a negated "greater than" so that a value that is not a number would be
         // refused too, along with 0 and negative numbers.
         if (!threshold || !(threshold->value > 0.0)) {
           return Error("--delta-threshold: not a positive number: \"" + value + "\"");
         }
         reading.command.dif_options.DeltaPlot.FixedThreshold = threshold->value;
         return kRead;
       },
       .scope = &kDeltaPlotOptions},
      {.name = "--delta-purify",
       .value_name = "ipp1|ipp2|ipp3",
       .description = "refit the delta plot's axis on the items it does not flag:\n"
                      "ipp1 keeps the threshold, ipp2 updates its slope, ipp3 all",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const std::optional<DeltaPurification> purification = DeltaPurificationNamed(value);
         // None is a value of the type but no answer to this option: to do without the refit, the
         // option is left out.
         if (!purification || *purification == DeltaPurification::None) {
           return Error("unknown delta plot purification: " + value + " (ipp1, ipp2 or ipp3)");
         }
         reading.command.dif_options.DeltaPlot.Purification = *purification;
         return kRead;
       },
       .scope = &kDeltaPlotOptions},
      {.name = "--logistic-test",
       .value_name = "lr|wald",
       .description = "the test that flags an item: lr, the likelihood ratio\n"
                      "(default), or wald",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         const std::optional<LogisticTest> test = LogisticTestNamed(value);
         if (!test) return Error("unknown logistic test: " + value + " (lr or wald)");
         reading.command.logistic_options.Test = *test;
         return kRead;
       },
       .scope = &kLogisticTest},
      {.name = "--logistic-type",
       .value_name = "uniform|nonuniform|both",
       .description = "the comparison that flags an item: uniform (1 df),\n"
                      "nonuniform (1 df) or both (2 df, the default)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // Matching the word is left to LogisticComparisonNamed; the three names in the message
         // and in value_name are separate text and must be kept in step with it.
         const std::optional<LogisticComparison> comparison = LogisticComparisonNamed(value);
         if (!comparison) return Error("unknown logistic type: " + value + " (uniform, nonuniform or both)");
         reading.command.logistic_options.Comparison = *comparison;
         return kRead;
       },
       .scope = &kLogisticType},
      {.name = "--header",
       .description = "the first line of the data file holds the variable names",
       .read = [](const std::string&, const OptionReading& reading) -> CommandLineRefusal {
         reading.command.import.header = true;
         return kRead;
       }},
      {.name = "--short-lines",
       .value_name = "missing",
       .description = "the cells a short line lacks are missing (default 0)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         // The refusal is returned before the field is touched, so the rule is switched on by its
         // one word alone. --empty-lines and --user-missing work the same way.
         if (CommandLineRefusal refusal = OnlyReading(reading.option, value, "missing")) return refusal;
         reading.command.import.short_lines_missing = true;
         return kRead;
       }},
      {.name = "--empty-lines",
       .value_name = "skip",
       .description = "empty lines are no cases (default: cases of 0)",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         if (CommandLineRefusal refusal = OnlyReading(reading.option, value, "skip")) return refusal;
         reading.command.import.skip_empty_lines = true;
         return kRead;
       }},
      {.name = "--format",
       .value_name = "text|sav|zsav|por|dta|sas7bdat|xpt",
       .description = "the data file's format (default: by its extension)",
       .read = ReadFormat},
      {.name = "--user-missing",
       .value_name = "values",
       .description = "an SPSS file's user-defined missing codes are values",
       .read = [](const std::string& value, const OptionReading& reading) -> CommandLineRefusal {
         if (CommandLineRefusal refusal = OnlyReading(reading.option, value, "values")) return refusal;
         reading.command.import.keep_user_missing = true;
         return kRead;
       }},
      {.name = "--variables",
       .description = "list each variable's number, name, label, kind and value\n"
                      "labels instead of running an analysis",
       .read = [](const std::string&, const OptionReading& reading) -> CommandLineRefusal {
         reading.command.list_variables = true;
         return kRead;
       }},
  };
}

std::string AnalysisNamesHelp(const std::vector<CatalogEntry>& catalog) {
  std::string names;
  // A comma and a blank go between the names, and none before the first. Wrapped then breaks at
  // those blanks, so a comma stays at the end of its line.
  for (const CatalogEntry& entry : catalog) names += (names.empty() ? "" : ", ") + std::string(entry.batch_name);
  return Wrapped(names);
}

CommandLineError OutOfScope(const OptionScope& scope, const std::vector<CatalogEntry>& catalog) {
  // For kPValues and two analyses a and b the text becomes "--p-values applies to a and b only".
  // The names come from the scope's own test, so the message agrees with what is accepted.
  return Error(std::string(scope.options) + " to " + Listed(AnalysesThatTake(catalog, scope.takes), " and ") +
               " only");
}

CommandLineRefusal CheckReadTogether(const BatchCommand& command, const CatalogEntry& analysis) {
  for (const auto check : kReadTogether) {
    // Stops at the first refusal, so one error is reported even if several combinations are wrong.
    if (CommandLineRefusal refusal = check(command, analysis)) return refusal;
  }
  return kRead;
}

}  // namespace quarn
