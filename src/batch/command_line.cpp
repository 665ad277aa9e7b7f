#include "batch/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <set>

#include "batch/command_options.h"
#include "batch/variable_names.h"
#include "dif/gmh_request.h"

namespace quarn {

namespace {

CommandLineError Error(std::string text) { return CommandLineError{std::move(text)}; }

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

// --help and --version answer as soon as they are read, whatever follows and
// whatever came before, unless they are the value of an option.
struct HelpRequested {};
struct VersionRequested {};

// The help text: the usage line, what the program does, the options in the
// order they are added, and the conventions of the command line.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
    return "Usage: quarn-batch DATAFILE --analysis NAME [options]\n"
           "       quarn-batch DATAFILE --variables [options]\n\n" +
           app->get_description() + "\n" +
           make_groups(app, mode) + "\n" + app->get_footer();
  }

  // An option is shown with the name of its value; the usage line tells which
  // one is required.
  std::string make_option_opts(const CLI::Option* option) const override {
    return option->get_type_size() == 0 ? "" : " " + option->get_type_name();
  }
};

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

// The options of quarn-batch as added to a CLI11 App that is to read them:
// DATAFILE, --analysis, those of the table in its order, --help and --version.
struct AddedOptions {
  CLI::Option* data_file = nullptr;
  CLI::Option* analysis = nullptr;
  std::vector<CLI::Option*> table;  // one for each option of the table
};

AddedOptions AddOptions(CLI::App& app, const std::vector<CommandOption>& table,
                        const std::vector<CatalogEntry>& catalog) {
  AddedOptions added;
  added.data_file = app.add_option("DATAFILE")->required()->transform(WithoutAttachedMark);
  // Required unless --variables asks for the list of variables alone.
  added.analysis = AddValueOption(app, "--analysis", "NAME", AnalysisNamesHelp(catalog));
  for (const CommandOption& option : table) {
    added.table.push_back(option.value_name.empty()
                              ? AddSwitch(app, option.name, option.description)
                              : AddValueOption(app, option.name, option.value_name, option.description));
  }
  app.add_flag("--help")->description("this text")->trigger_on_parse()->each([](const std::string&) {
    throw HelpRequested{};
  });
  app.add_flag("--version")->description("the program's name and version")->trigger_on_parse()->each(
      [](const std::string&) { throw VersionRequested{}; });
  return added;
}

// Of the dialog's matching choices given, the one given last; none when none is.
const CLI::Option* LastMatchingChoice(const std::vector<CommandOption>& table, const AddedOptions& added,
                                      const std::vector<CLI::Option*>& parse_order) {
  const auto is_matching_choice = [&](const CLI::Option* parsed) {
    for (std::size_t k = 0; k < table.size(); ++k) {
      if (added.table[k] == parsed) return table[k].matching_choice;
    }
    return false;
  };
  const auto last = std::find_if(parse_order.rbegin(), parse_order.rend(), is_matching_choice);
  return last == parse_order.rend() ? nullptr : *last;
}

bool Given(const std::vector<CommandOption>& table, const AddedOptions& added, std::string_view name) {
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (table[k].name == name) return added.table[k]->count() > 0;
  }
  return false;
}

// The command the options ask for, once CLI11 has read the arguments; each
// option given holds its last value. The options are read in the order of
// the table, each checked against the analysis; then what each needs of the
// others.
std::variant<BatchCommand, CommandLineError> CommandFrom(const std::vector<CommandOption>& table,
                                                         const AddedOptions& added,
                                                         const std::vector<CLI::Option*>& parse_order,
                                                         const std::vector<CatalogEntry>& catalog) {
  BatchCommand command;
  command.data_file = added.data_file->as<std::string>();
  const bool analysis_given = added.analysis->count() > 0;
  if (!analysis_given && !Given(table, added, "--variables")) return Error("--analysis is required");
  command.analysis = analysis_given ? added.analysis->as<std::string>() : std::string();
  const CatalogEntry* named = analysis_given ? FindAnalysis(catalog, command.analysis) : &catalog.front();
  if (named == nullptr) return Error("unknown analysis: " + command.analysis);
  // Without an analysis (--variables alone) the options every analysis
  // takes are read as for any; they do not look at it.
  const CatalogEntry& analysis = *named;
  const CLI::Option* matching = LastMatchingChoice(table, added, parse_order);
  for (std::size_t k = 0; k < table.size(); ++k) {
    const CommandOption& option = table[k];
    const CLI::Option& given = *added.table[k];
    if (given.count() == 0) continue;
    if (option.scope != nullptr && !analysis_given) return Error(option.name + " needs --analysis");
    if (option.scope != nullptr && !option.scope->takes(analysis)) return OutOfScope(*option.scope, catalog);
    if (option.matching_choice && &given != matching) continue;
    const OptionReading reading{analysis, option.name, command};
    if (CommandLineRefusal refusal = option.read(given.as<std::string>(), reading)) return *refusal;
  }
  for (std::size_t k = 0; k < table.size(); ++k) {
    const CommandOption& option = table[k];
    if (!option.needs.empty() && added.table[k]->count() > 0 && !Given(table, added, option.needs)) {
      return Error(option.name + " needs " + std::string(option.needs));
    }
  }
  if (!analysis_given) return command;
  if (CommandLineRefusal refusal = CheckReadTogether(command, analysis)) return *refusal;
  return command;
}

}  // namespace

std::variant<BatchCommand, CommandLineError> ParseCommandLine(const std::vector<std::string_view>& arguments,
                                                             const std::vector<CatalogEntry>& catalog) {
  CLI::App app;
  SetUp(app);
  const std::vector<CommandOption> table = CommandOptions(catalog);
  const AddedOptions added = AddOptions(app, table, catalog);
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
  return CommandFrom(table, added, app.parse_order(), catalog);
}

std::string UsageText(const std::vector<CatalogEntry>& catalog) {
  CLI::App app;
  SetUp(app);
  AddOptions(app, CommandOptions(catalog), catalog);
  return app.help();
}

namespace {

// The variables of a list: its ranges of numbers and its parts that name
// variables, in ascending order without repeats.
std::variant<std::vector<std::int32_t>, CommandLineError> ListedVariables(
    std::string_view option, const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges,
    const std::vector<std::string>& names, const VariablesByName& variables) {
  std::set<std::int32_t> listed;
  const auto add = [&listed](std::int32_t first, std::int32_t last) {
    for (std::int32_t variable = first; variable <= last; ++variable) listed.insert(variable);
  };
  for (const auto& [first, last] : ranges) {
    for (const std::int32_t end : {first, last}) {
      const std::variant<std::int32_t, CommandLineError> number = variables.Number(option, end);
      if (const CommandLineError* error = std::get_if<CommandLineError>(&number)) return *error;
    }
    add(first, last);
  }
  for (const std::string& part : names) {
    const auto range = variables.Range(option, part);
    if (const CommandLineError* error = std::get_if<CommandLineError>(&range)) return *error;
    const auto [first, last] = std::get<std::pair<std::int32_t, std::int32_t>>(range);
    add(first, last);
  }
  return std::vector<std::int32_t>(listed.begin(), listed.end());
}

// One variable by number or name; 0 when neither is given.
std::variant<std::int32_t, CommandLineError> OneVariable(std::string_view option,
                                                         const std::optional<std::int32_t>& number,
                                                         const std::optional<std::string>& name,
                                                         const VariablesByName& variables) {
  if (number) return variables.Number(option, *number);
  if (name) return variables.Named(option, *name);
  return 0;
}

// The focal value, or for an analysis of several focal groups each value of
// the list, with a value label given for its code.
std::variant<std::string, CommandLineError> FocalByLabel(const std::string& typed, const DataSet& data,
                                                         std::int32_t group_var, bool focal_list) {
  if (!focal_list) return GroupValueByLabel("--focal", typed, data, group_var);
  std::string values;
  for (const std::string& piece : SplitFocalList(typed)) {
    const std::variant<std::string, CommandLineError> value = GroupValueByLabel("--focal", piece, data, group_var);
    if (const CommandLineError* error = std::get_if<CommandLineError>(&value)) return *error;
    values += (values.empty() ? "" : ",") + std::get<std::string>(value);
  }
  return values;
}

}  // namespace

std::variant<AnalysisChoices, CommandLineError> ChoicesFor(const BatchCommand& command, const DataSet& data,
                                                           const CatalogEntry& analysis) {
  const VariablesByName variables(data);
  AnalysisChoices choices;
  auto items = ListedVariables("--items", command.item_ranges, command.item_names, variables);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&items)) return *error;
  choices.checked_items = std::move(std::get<std::vector<std::int32_t>>(items));
  choices.print_strata = command.print_strata;
  choices.effect_sizes = command.effect_sizes;
  if (analysis.dialog != DialogKind::Groups) return choices;

  const auto group = OneVariable("--group", command.group_var, command.group_name, variables);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&group)) return *error;
  choices.group_var = std::get<std::int32_t>(group);
  const auto external = OneVariable("--external", command.strat_var, command.strat_name, variables);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&external)) return *error;
  choices.strat_var = std::get<std::int32_t>(external);
  const auto reference = GroupValueByLabel("--reference", command.reference_text, data, choices.group_var);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&reference)) return *error;
  choices.reference_text = std::get<std::string>(reference);
  const auto focal = FocalByLabel(command.focal_text, data, choices.group_var, analysis.focal_list);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&focal)) return *error;
  choices.focal_text = std::get<std::string>(focal);
  choices.stratify_by_external = command.stratify_by_external;
  choices.stratum_size_text = command.stratum_size_text;
  choices.dif_options = command.dif_options;
  choices.logistic_options = command.logistic_options;
  choices.sibtest_options = command.sibtest_options;
  auto anchors = ListedVariables("--anchors", command.anchor_ranges, command.anchor_names, variables);
  if (const CommandLineError* error = std::get_if<CommandLineError>(&anchors)) return *error;
  choices.dif_options.AnchorItems = std::move(std::get<std::vector<std::int32_t>>(anchors));
  return choices;
}

}  // namespace quarn
