#include "batch/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <set>

#include "batch/command_options.h"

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
  added.analysis = AddValueOption(app, "--analysis", "NAME", AnalysisNamesHelp(catalog))->required();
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
  command.analysis = added.analysis->as<std::string>();
  const CatalogEntry* named = FindAnalysis(catalog, command.analysis);
  if (named == nullptr) return Error("unknown analysis: " + command.analysis);
  const CatalogEntry& analysis = *named;
  const CLI::Option* matching = LastMatchingChoice(table, added, parse_order);
  for (std::size_t k = 0; k < table.size(); ++k) {
    const CommandOption& option = table[k];
    const CLI::Option& given = *added.table[k];
    if (given.count() == 0) continue;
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
  choices.logistic_options = command.logistic_options;
  choices.sibtest_options = command.sibtest_options;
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
