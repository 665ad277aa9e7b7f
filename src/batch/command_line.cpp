#include "batch/command_line.h"

#include <charconv>
#include <set>
#include <system_error>

#include "catalog.h"

namespace quarn {

namespace {

CommandLineError Error(std::string text) { return CommandLineError{std::move(text)}; }

// A variable number: decimal digits only, within the 32-bit range.
std::optional<std::int32_t> ReadVariableNumber(std::string_view text) {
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
    const std::optional<std::int32_t> first = ReadVariableNumber(part.substr(0, dash));
    const std::optional<std::int32_t> last =
        dash == std::string_view::npos ? first : ReadVariableNumber(part.substr(dash + 1));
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
  return std::nullopt;
}

bool InRange(std::int32_t variable, std::int32_t variable_count) {
  return variable >= 1 && variable <= variable_count;
}

CommandLineError OutsideError(std::string_view option, std::int32_t variable, std::int32_t variable_count) {
  return Error(std::string(option) + ": variable " + std::to_string(variable) + " is not a variable of the data file (1 to " +
               std::to_string(variable_count) + ")");
}

}  // namespace

std::variant<BatchCommand, CommandLineError> ParseCommandLine(const std::vector<std::string_view>& arguments) {
  BatchCommand command;
  bool have_data_file = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help") {
      command.help = true;
      return command;
    }
    if (argument == "--print-strata") {
      command.print_strata = true;
      continue;
    }
    if (argument == "--external-unset") {
      command.stratify_by_external = true;
      command.strat_var.reset();
      continue;
    }
    if (argument.starts_with("--")) {
      if (i + 1 >= arguments.size()) return Error(std::string(argument) + " needs a value");
      const std::string_view value = arguments[++i];
      if (argument == "--delimiter") {
        const std::optional<Delimiter> delimiter = ReadDelimiter(value);
        if (!delimiter) return Error("unknown delimiter: " + std::string(value));
        command.delimiter = *delimiter;
      } else if (argument == "--analysis") {
        if (FindAnalysis(value) == nullptr) return Error("unknown analysis: " + std::string(value));
        command.analysis = value;
      } else if (argument == "--items") {
        auto ranges = ReadItemList(value);
        if (!ranges) return Error("--items: not a list of variable numbers and ranges: " + std::string(value));
        command.item_ranges = std::move(*ranges);
      } else if (argument == "--group" || argument == "--external") {
        const std::optional<std::int32_t> variable = ReadVariableNumber(value);
        if (!variable) return Error(std::string(argument) + ": not a variable number: " + std::string(value));
        if (argument == "--group") {
          command.group_var = *variable;
        } else {
          command.stratify_by_external = true;
          command.strat_var = *variable;
        }
      } else if (argument == "--reference") {
        command.reference_text = value;
      } else if (argument == "--focal") {
        command.focal_text = value;
      } else if (argument == "--stratum-size") {
        command.stratum_size_text = value;
      } else {
        return Error("unknown option: " + std::string(argument));
      }
      continue;
    }
    if (have_data_file) return Error("more than one data file: " + std::string(argument));
    command.data_file = argument;
    have_data_file = true;
  }
  if (!have_data_file) return Error("no data file given");
  if (command.analysis.empty()) return Error("no --analysis given");
  return command;
}

std::string UsageText() {
  return "Usage: quarn-batch DATAFILE --analysis NAME [options]\n"
         "\n"
         "Imports DATAFILE, runs one analysis and writes the text of the output log.\n"
         "\n"
         "  --analysis NAME          descriptives, frequencies, dif-dichotomous, dif-polytomous,\n"
         "                           dtf-dichotomous, dtf-polytomous, dsf-cumulative, dsf-adjacent\n"
         "  --delimiter space|comma|tab   the delimiter of the data file (default space)\n"
         "  --items LIST             the items, such as 1-20,23\n"
         "  --group N                the grouping variable\n"
         "  --reference TEXT         the reference group value, as typed\n"
         "  --focal TEXT             the focal group value, as typed\n"
         "  --external N             stratify by the external variable N\n"
         "  --external-unset         stratify by external with no variable chosen\n"
         "  --stratum-size TEXT      the stratum size, as typed (default 1)\n"
         "  --print-strata           print the stratum frequencies\n"
         "  --help                   this text\n"
         "\n"
         "Exit status: 0 when the analysis ran, 1 when a message stopped it, 2 for a\n"
         "command line that cannot be understood.\n";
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
  return choices;
}

}  // namespace quarn
