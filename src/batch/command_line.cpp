#include "batch/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>
#include <system_error>

#include "catalog.h"
#include "dif/p_value_adjustment.h"

namespace quarn {

namespace {

CommandLineError Error(std::string text) { return CommandLineError{std::move(text)}; }

// A variable number or a count: decimal digits only, within the 32-bit range.
std::optional<std::int32_t> ReadWholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int32_t number = 0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), number);
  if (read.ec != std::errc() || read.ptr != text.data() + text.size()) return std::nullopt;
  return number;
}

// "1-20,23": numbers and ascending ranges separated by commas.
std::optional<std::vector<std::pair<std::int32_t, std::int32_t>>> ReadItemList(std::string_view list) {
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view part = list.substr(0, comma);
    const std::size_t dash = part.find('-');
    const std::optional<std::int32_t> first = ReadWholeNumber(part.substr(0, dash));
    const std::optional<std::int32_t> last =
        dash == std::string_view::npos ? first : ReadWholeNumber(part.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    ranges.emplace_back(*first, *last);
    if (comma == std::string_view::npos) return ranges;
    list.remove_prefix(comma + 1);
  }
}

std::optional<Delimiter> ReadDelimiter(std::string_view name) {
  if (name == "space") return Delimiter::Space;
  if (name == "comma") return Delimiter::Comma;
  if (name == "tab") return Delimiter::Tab;
  if (name == "semicolon") return Delimiter::Semicolon;
  return std::nullopt;
}

// CLI11 reads "--name=" with nothing after the "=" as "--name" alone, and then
// takes the next argument as the value; and it reads "--switch=value" as the
// switch. So every argument written "--name=value" reaches CLI11 with a NUL
// byte after it, a byte no argument can hold: an empty value then stays a
// value, a switch that shows the mark was given a value, and every value and
// data file is read with the mark taken off again.
constexpr char kAttachedMark = '\0';

std::string WithAttachedMark(std::string_view argument) {
  std::string marked(argument);
  if (marked.starts_with("--") && marked.find('=') != std::string::npos) marked += kAttachedMark;
  return marked;
}

std::string WithoutAttachedMark(std::string text) {
  if (text.ends_with(kAttachedMark)) text.pop_back();
  return text;
}

bool IsAttachedValue(const std::string& result) { return result.ends_with(kAttachedMark); }

// A switch given a value with "=" is a fault, as in GNU programs.
CLI::Validator TakesNoValue() {
  return CLI::Validator([](const std::string& result) { return IsAttachedValue(result) ? "takes no value" : ""; },
                        "");
}

// An option with one value, shown in the help as `value_name`; given more
// than once, its last value counts.
CLI::Option* AddValueOption(CLI::App& app, const std::string& name, const std::string& value_name,
                            const std::string& description) {
  return app.add_option(name, description)
      ->type_name(value_name)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->transform(WithoutAttachedMark);
}

CLI::Option* AddSwitch(CLI::App& app, const std::string& name, const std::string& description) {
  return app.add_flag(name, description)->check(TakesNoValue());
}

std::optional<PurificationRule> ReadPurificationRule(std::string_view name) {
  if (name == "mh") return PurificationRule::ChiSquare;
  if (name == "cdr") return PurificationRule::Cdr;
  if (name == "ets-c") return PurificationRule::EtsC;
  return std::nullopt;
}

// A level strictly between 0 and 1, written as a plain decimal number.
std::optional<double> ReadAlpha(std::string_view text) {
  double alpha = 0.0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), alpha);
  if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !(alpha > 0.0 && alpha < 1.0)) {
    return std::nullopt;
  }
  return alpha;
}

std::variant<std::int32_t, CommandLineError> VariableOf(const CLI::Option& option) {
  const std::string text = option.as<std::string>();
  const std::optional<std::int32_t> variable = ReadWholeNumber(text);
  if (!variable) return Error(option.get_name() + ": not a variable number: \"" + text + "\"");
  return *variable;
}

bool InRange(std::int32_t variable, std::int32_t variable_count) {
  return variable >= 1 && variable <= variable_count;
}

CommandLineError OutsideError(std::string_view option, std::int32_t variable, std::int32_t variable_count) {
  return Error(std::string(option) + ": variable " + std::to_string(variable) + " is not a variable of the data file (1 to " +
               std::to_string(variable_count) + ")");
}

// --help and --version answer as soon as they are read, whatever follows and
// whatever came before, unless they are the value of an option.
struct HelpRequested {};
struct VersionRequested {};

// The help text: the usage line, what the program does, the options in the
// order they are added, and the conventions of the command line.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
    return "Usage: quarn-batch DATAFILE --analysis NAME [options]\n\n" + app->get_description() + "\n" +
           make_groups(app, mode) + "\n" + app->get_footer();
  }

  // An option is shown with the name of its value; the usage line tells which
  // one is required.
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_size() == 0 ? "" : " " + option->get_type_name();
  }
};

// The options of quarn-batch, added to a CLI11 App that is to read them.
struct Options {
  explicit Options(CLI::App& app)
      : data_file(app.add_option("DATAFILE")->required()->transform(WithoutAttachedMark)),
        analysis(AddValueOption(app, "--analysis", "NAME",
                                "descriptives, frequencies, dif-dichotomous, dif-polytomous,\n"
                                "dtf-dichotomous, dtf-polytomous, dsf-cumulative, dsf-adjacent,\n"
                                "dif-gmh")
                     ->required()),
        delimiter(
            AddValueOption(app, "--delimiter", "space|comma|tab|semicolon",
                           "the delimiter of the data file (default space);\n"
                           "with semicolon a decimal comma is read")),
        items(AddValueOption(app, "--items", "LIST", "the items, such as 1-20,23")),
        group(AddValueOption(app, "--group", "N", "the grouping variable")),
        reference(AddValueOption(app, "--reference", "TEXT", "the reference group value, as typed")),
        focal(AddValueOption(app, "--focal", "TEXT",
                             "the focal group value, as typed; for dif-gmh two or more,\n"
                             "separated by commas, such as 1,2,3")),
        external(AddValueOption(app, "--external", "N", "stratify by the external variable N")),
        external_unset(AddSwitch(app, "--external-unset", "stratify by external with no variable chosen")),
        stratum_size(AddValueOption(app, "--stratum-size", "TEXT", "the stratum size, as typed (default 1)")),
        print_strata(AddSwitch(app, "--print-strata", "print the stratum frequencies")),
        effect_sizes(AddSwitch(app, "--effect-sizes",
                               "dif-polytomous: SMD and the ETS classes; dif-dichotomous:\n"
                               "STD P-DIF; in a block after the report")),
        threads(AddValueOption(app, "--threads", "N", "use at most N cores (default all); the output is the same")),
        plot(AddValueOption(app, "--plot", "FILE", "also draw the graph of the run into FILE (.png, .svg or .pdf)")),
        plot_kind(AddValueOption(app, "--plot-kind", "KIND",
                                 "log-odds-ratios (default), conditional-differences or\n"
                                 "group-curves for dif-dichotomous and dif-polytomous;\n"
                                 "dsf-steps for dsf-cumulative and dsf-adjacent;\n"
                                 "dtf for dtf-dichotomous and dtf-polytomous")),
        plot_size(AddValueOption(app, "--plot-size", "WxH",
                                 "the graph's width and height in pixels, each 100 to 10000\n"
                                 "(default 960x600, taller for a chart of many rows)")),
        results(AddValueOption(app, "--results", "BASE",
                               "also write the results as CSV files BASE_items.csv ...;\n"
                               "FILE.json: one JSON document; FILE.html: one HTML page")),
        purify(AddSwitch(app, "--purify", "purify the matching sum step by step (DIF analyses)")),
        purify_max(AddValueOption(app, "--purify-max", "N", "at most N purification steps (default 10)")),
        purify_rule(AddValueOption(app, "--purify-rule", "mh|cdr|ets-c",
                                   "what flags an item (default mh: the chi-square; dif-gmh: mh only)")),
        alpha(AddValueOption(app, "--alpha", "A", "the level of the flags and p-values (default 0.05)")),
        p_adjust(AddValueOption(app, "--p-adjust", "METHOD", "none, bonferroni, holm, hochberg, hommel, bh or by")),
        adjust_each_step(AddSwitch(app, "--adjust-each-step", "the adjusted p decides the flags of every step")),
        anchors(AddValueOption(app, "--anchors", "LIST", "the items of the matching sum, such as 1-5")),
        match(AddValueOption(app, "--match", "rest", "match each item on the sum of the other items")),
        header(AddSwitch(app, "--header", "the first line of the data file holds the variable names")),
        short_lines(AddValueOption(app, "--short-lines", "missing",
                                   "the cells a short line lacks are missing (default 0)")),
        empty_lines(AddValueOption(app, "--empty-lines", "skip", "empty lines are no cases (default: cases of 0)")),
        format(AddValueOption(app, "--format", "text|sav|zsav|por|dta|sas7bdat|xpt",
                              "the data file's format (default: by its extension)")),
        user_missing(AddValueOption(app, "--user-missing", "values",
                                    "an SPSS file's user-defined missing codes are values")) {
    app.add_flag("--help")->description("this text")->trigger_on_parse()->each([](const std::string&) {
      throw HelpRequested{};
    });
    app.add_flag("--version")->description("the program's name and version")->trigger_on_parse()->each(
        [](const std::string&) { throw VersionRequested{}; });
  }

  CLI::Option* data_file;
  CLI::Option* analysis;
  CLI::Option* delimiter;
  CLI::Option* items;
  CLI::Option* group;
  CLI::Option* reference;
  CLI::Option* focal;
  CLI::Option* external;
  CLI::Option* external_unset;
  CLI::Option* stratum_size;
  CLI::Option* print_strata;
  CLI::Option* effect_sizes;
  CLI::Option* threads;
  CLI::Option* plot;
  CLI::Option* plot_kind;
  CLI::Option* plot_size;
  CLI::Option* results;
  CLI::Option* purify;
  CLI::Option* purify_max;
  CLI::Option* purify_rule;
  CLI::Option* alpha;
  CLI::Option* p_adjust;
  CLI::Option* adjust_each_step;
  CLI::Option* anchors;
  CLI::Option* match;
  CLI::Option* header;
  CLI::Option* short_lines;
  CLI::Option* empty_lines;
  CLI::Option* format;
  CLI::Option* user_missing;
};

// The App that reads the command line of quarn-batch and writes its help.
void SetUp(CLI::App& app) {
  app.set_help_flag();
  app.formatter(std::make_shared<HelpFormatter>());
  app.get_formatter()->column_width(27);
  app.description("Imports DATAFILE, runs one analysis and writes the text of the output log.");
  app.footer(
      "A value may also follow after \"=\", as in --items=1-20,23. When an option is\n"
      "given more than once, the last one counts; so does the later of --external,\n"
      "--external-unset and --match. After \"--\" every argument is the data file.\n"
      "\n"
      "Exit status: 0 when the analysis ran, 1 when a message stopped it or the output\n"
      "could not be written, 2 for a command line that cannot be understood.\n");
  // A path such as /data/exam.txt is a data file on every system, not a
  // Windows-style option.
  app.allow_windows_style_options(false);
  // Arguments CLI11 cannot place are named in this program's own words.
  app.allow_extras();
}

// A size WxH of two whole numbers of pixels, each within the sides a graph
// may have.
std::optional<PlotSize> ReadPlotSize(std::string_view text) {
  const std::size_t cross = text.find_first_of("xX");
  if (cross == std::string_view::npos) return std::nullopt;
  const std::optional<std::int32_t> width = ReadWholeNumber(text.substr(0, cross));
  const std::optional<std::int32_t> height = ReadWholeNumber(text.substr(cross + 1));
  const auto fits = [](std::optional<std::int32_t> side) {
    return side && *side >= kPlotSideAtLeast && *side <= kPlotSideAtMost;
  };
  if (!fits(width) || !fits(height)) return std::nullopt;
  return PlotSize{*width, *height};
}

// The purification and adjustment options, read and checked as far as the
// command line alone allows; the rest is the request's check.
std::optional<CommandLineError> ReadDifOptions(const Options& options, BatchCommand& command) {
  DifOptions& dif = command.dif_options;
  const bool any = options.purify->count() + options.purify_max->count() + options.purify_rule->count() +
                       options.alpha->count() + options.p_adjust->count() + options.adjust_each_step->count() +
                       options.anchors->count() + options.match->count() >
                   0;
  if (!any) return std::nullopt;
  if (command.analysis != "dif-dichotomous" && command.analysis != "dif-polytomous" && command.analysis != "dif-gmh") {
    return Error("--purify, --purify-max, --purify-rule, --alpha, --p-adjust, --adjust-each-step, --anchors and "
                 "--match apply to dif-dichotomous, dif-polytomous and dif-gmh only");
  }
  dif.Purify = options.purify->count() > 0;
  if (options.purify_max->count() > 0) {
    const std::string text = options.purify_max->as<std::string>();
    const std::optional<std::int32_t> steps = ReadWholeNumber(text);
    if (!steps || *steps < 1) return Error("--purify-max: not a number of steps (1 or more): \"" + text + "\"");
    dif.PurifyMaxSteps = *steps;
  }
  if (options.purify_rule->count() > 0) {
    const std::string name = options.purify_rule->as<std::string>();
    const std::optional<PurificationRule> rule = ReadPurificationRule(name);
    if (!rule) return Error("unknown purification rule: " + name + " (mh, cdr or ets-c)");
    if (command.analysis == "dif-gmh" && *rule != PurificationRule::ChiSquare) {
      return Error("--purify-rule " + name + ": dif-gmh flags by the GMH statistic; its only rule is mh");
    }
    if (command.analysis == "dif-polytomous" && *rule != PurificationRule::ChiSquare) {
      return Error("--purify-rule " + name + ": dif-polytomous flags by the Mantel chi-square; its only rule is mh");
    }
    dif.PurifyRule = *rule;
  }
  if (!dif.Purify && (options.purify_max->count() > 0 || options.purify_rule->count() > 0)) {
    return Error(std::string(options.purify_max->count() > 0 ? "--purify-max" : "--purify-rule") + " needs --purify");
  }
  if (options.alpha->count() > 0) {
    const std::string text = options.alpha->as<std::string>();
    dif.Alpha = ReadAlpha(text);
    if (!dif.Alpha) return Error("--alpha: not a level between 0 and 1: \"" + text + "\"");
  }
  if (options.p_adjust->count() > 0) {
    const std::string name = options.p_adjust->as<std::string>();
    const std::optional<PAdjustMethod> method = PAdjustMethodNamed(name);
    if (!method) {
      return Error("unknown adjustment method: " + name + " (none, bonferroni, holm, hochberg, hommel, bh or by)");
    }
    dif.PAdjust = *method;
  }
  dif.AdjustEachStep = options.adjust_each_step->count() > 0;
  if (dif.AdjustEachStep && !dif.Purify) return Error("--adjust-each-step needs --purify");
  if (dif.AdjustEachStep && dif.PAdjust == PAdjustMethod::None) {
    return Error("--adjust-each-step needs --p-adjust with a method");
  }
  if (options.anchors->count() > 0) {
    const std::string list = options.anchors->as<std::string>();
    auto ranges = ReadItemList(list);
    if (!ranges) return Error("--anchors: not a list of variable numbers and ranges: \"" + list + "\"");
    command.anchor_ranges = std::move(*ranges);
  }
  return std::nullopt;
}

// The graph --plot asks for, if it is one the analysis has.
std::optional<CommandLineError> PlotError(const BatchCommand& command) {
  if (!command.plot_file) {
    if (!command.plot_kind.empty()) return Error("--plot-kind needs --plot");
    if (command.plot_size) return Error("--plot-size needs --plot");
    return std::nullopt;
  }
  if (command.plot_file->empty()) return Error("--plot needs a file name");
  if (!GraphFileTypeOf(*command.plot_file)) {
    return Error("--plot: the file name must end in .png, .svg or .pdf: \"" + *command.plot_file + "\"");
  }
  const CatalogEntry& entry = *FindAnalysis(command.analysis);
  if (FindGraph(entry, command.plot_kind) != nullptr) return std::nullopt;
  if (entry.graphs.empty()) return Error("--plot: the analysis " + command.analysis + " has no graph");
  std::string names;
  for (const GraphEntry& graph : entry.graphs) names += (names.empty() ? "" : ", ") + std::string(graph.kind);
  return Error("--plot-kind: " + command.plot_kind + " is not a graph of " + command.analysis + " (" + names + ")");
}

// The refusal of the first argument CLI11 could not place, if there is one.
// `extras` holds them in order; CLI11 lists among them the "--" that ends the
// options, so the first "--" there is that mark, and whatever follows it was
// given as a data file.
std::optional<CommandLineError> ExtraArgumentError(const std::vector<std::string>& extras) {
  const auto mark = std::find(extras.begin(), extras.end(), "--");
  if (mark != extras.begin()) {
    const std::string extra = WithoutAttachedMark(extras.front());
    if (extra.starts_with("--")) return Error("unknown option: " + extra.substr(0, extra.find('=')));
    if (extra.size() > 1 && extra.front() == '-') return Error("unknown option: " + extra);
    return Error("more than one data file: " + extra);
  }
  if (mark != extras.end() && mark + 1 != extras.end()) {
    return Error("more than one data file: " + WithoutAttachedMark(*(mark + 1)));
  }
  return std::nullopt;
}

// The command the options ask for, once CLI11 has read the arguments; each
// option given holds its last value.
std::variant<BatchCommand, CommandLineError> CommandFrom(const Options& options,
                                                         const std::vector<CLI::Option*>& parse_order) {
  BatchCommand command;
  command.data_file = options.data_file->as<std::string>();
  command.analysis = options.analysis->as<std::string>();
  if (FindAnalysis(command.analysis) == nullptr) return Error("unknown analysis: " + command.analysis);
  if (options.delimiter->count() > 0) {
    const std::string name = options.delimiter->as<std::string>();
    const std::optional<Delimiter> read = ReadDelimiter(name);
    if (!read) return Error("unknown delimiter: " + name);
    command.delimiter = *read;
  }
  if (options.items->count() > 0) {
    const std::string list = options.items->as<std::string>();
    auto ranges = ReadItemList(list);
    if (!ranges) return Error("--items: not a list of variable numbers and ranges: \"" + list + "\"");
    command.item_ranges = std::move(*ranges);
  }
  if (options.group->count() > 0) {
    const std::variant<std::int32_t, CommandLineError> variable = VariableOf(*options.group);
    if (const CommandLineError* error = std::get_if<CommandLineError>(&variable)) return *error;
    command.group_var = std::get<std::int32_t>(variable);
  }
  if (options.reference->count() > 0) command.reference_text = options.reference->as<std::string>();
  if (options.focal->count() > 0) command.focal_text = options.focal->as<std::string>();
  if (options.stratum_size->count() > 0) command.stratum_size_text = options.stratum_size->as<std::string>();
  command.print_strata = options.print_strata->count() > 0;
  command.effect_sizes = options.effect_sizes->count() > 0;
  if (command.effect_sizes && command.analysis != "dif-dichotomous" && command.analysis != "dif-polytomous") {
    return Error("--effect-sizes applies to dif-dichotomous and dif-polytomous only");
  }

  if (std::optional<CommandLineError> error = ReadDifOptions(options, command)) return *error;

  // Of --external N, --external-unset and --match the later one decides, as
  // of the dialog's option buttons.
  const auto last_external = std::find_if(parse_order.rbegin(), parse_order.rend(), [&](const CLI::Option* option) {
    return option == options.external || option == options.external_unset || option == options.match;
  });
  if (last_external != parse_order.rend() && *last_external == options.match) {
    const std::string name = options.match->as<std::string>();
    if (name != "rest" && name != "sum") return Error("--match: unknown matching score: " + name + " (sum or rest)");
    command.dif_options.RestScore = name == "rest";
  } else if (last_external != parse_order.rend()) {
    command.stratify_by_external = true;
    if (*last_external == options.external) {
      const std::variant<std::int32_t, CommandLineError> variable = VariableOf(*options.external);
      if (const CommandLineError* error = std::get_if<CommandLineError>(&variable)) return *error;
      command.strat_var = std::get<std::int32_t>(variable);
    }
  }

  if (options.threads->count() > 0) {
    const std::string text = options.threads->as<std::string>();
    const std::optional<std::int32_t> count = ReadWholeNumber(text);
    if (!count || *count < 1) return Error("--threads: not a number of threads (1 or more): \"" + text + "\"");
    command.threads = *count;
  }
  if (options.plot->count() > 0) command.plot_file = options.plot->as<std::string>();
  if (options.plot_kind->count() > 0) command.plot_kind = options.plot_kind->as<std::string>();
  if (options.plot_size->count() > 0) {
    const std::string text = options.plot_size->as<std::string>();
    command.plot_size = ReadPlotSize(text);
    if (!command.plot_size) {
      return Error("--plot-size: not a width x height of whole numbers from 100 to 10000, such as 960x600: \"" + text +
                   "\"");
    }
  }
  command.header = options.header->count() > 0;
  if (options.short_lines->count() > 0) {
    const std::string reading = options.short_lines->as<std::string>();
    if (reading != "missing") return Error("--short-lines: the only reading is \"missing\", not \"" + reading + "\"");
    command.short_lines_missing = true;
  }
  if (options.format->count() > 0) {
    const std::string name = options.format->as<std::string>();
    command.format_given = true;
    if (name != "text") {
      command.format = StatFileKindOf("." + name);
      if (!command.format) return Error("unknown format: " + name);
    }
  }
  if (options.user_missing->count() > 0) {
    const std::string reading = options.user_missing->as<std::string>();
    if (reading != "values") return Error("--user-missing: the only reading is \"values\", not \"" + reading + "\"");
    command.keep_user_missing = true;
  }
  if (options.empty_lines->count() > 0) {
    const std::string reading = options.empty_lines->as<std::string>();
    if (reading != "skip") return Error("--empty-lines: the only reading is \"skip\", not \"" + reading + "\"");
    command.skip_empty_lines = true;
  }
  if (std::optional<CommandLineError> error = PlotError(command)) return *error;
  if (options.results->count() > 0) {
    command.results_file = options.results->as<std::string>();
    if (command.results_file->empty()) return Error("--results needs a file name");
  }
  return command;
}

}  // namespace

std::variant<BatchCommand, CommandLineError> ParseCommandLine(const std::vector<std::string_view>& arguments) {
  CLI::App app;
  SetUp(app);
  const Options options(app);
  // CLI11 reads its arguments from the back of the list.
  std::vector<std::string> reversed;
  for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
    reversed.push_back(WithAttachedMark(*argument));
  }
  BatchCommand asked;
  try {
    app.parse(reversed);
  } catch (const HelpRequested&) {
    asked.help = true;
    return asked;
  } catch (const VersionRequested&) {
    asked.version = true;
    return asked;
  } catch (const CLI::ParseError& error) {
    return Error(error.what());
  }
  if (std::optional<CommandLineError> error = ExtraArgumentError(app.remaining())) return *error;
  return CommandFrom(options, app.parse_order());
}

std::string UsageText() {
  CLI::App app;
  SetUp(app);
  const Options options(app);
  return app.help();
}

std::variant<AnalysisChoices, CommandLineError> ChoicesFor(const BatchCommand& command,
                                                           std::int32_t variable_count, bool uses_groups) {
  AnalysisChoices choices;
  std::set<std::int32_t> items;
  for (const auto& [first, last] : command.item_ranges) {
    if (!InRange(first, variable_count)) return OutsideError("--items", first, variable_count);
    if (!InRange(last, variable_count)) return OutsideError("--items", last, variable_count);
    for (std::int32_t item = first; item <= last; ++item) items.insert(item);
  }
  choices.checked_items.assign(items.begin(), items.end());
  choices.print_strata = command.print_strata;
  choices.effect_sizes = command.effect_sizes;
  if (!uses_groups) return choices;

  if (command.group_var) {
    if (!InRange(*command.group_var, variable_count)) {
      return OutsideError("--group", *command.group_var, variable_count);
    }
    choices.group_var = *command.group_var;
  }
  if (command.strat_var) {
    if (!InRange(*command.strat_var, variable_count)) {
      return OutsideError("--external", *command.strat_var, variable_count);
    }
    choices.strat_var = *command.strat_var;
  }
  choices.reference_text = command.reference_text;
  choices.focal_text = command.focal_text;
  choices.stratify_by_external = command.stratify_by_external;
  choices.stratum_size_text = command.stratum_size_text;
  choices.dif_options = command.dif_options;
  std::set<std::int32_t> anchors;
  for (const auto& [first, last] : command.anchor_ranges) {
    if (!InRange(first, variable_count)) return OutsideError("--anchors", first, variable_count);
    if (!InRange(last, variable_count)) return OutsideError("--anchors", last, variable_count);
    for (std::int32_t item = first; item <= last; ++item) anchors.insert(item);
  }
  choices.dif_options.AnchorItems.assign(anchors.begin(), anchors.end());
  return choices;
}

}  // namespace quarn
