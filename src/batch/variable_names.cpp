/*
 * Turns what a user types for a variable or a group value into a variable number or a code, or
 * into a refusal that says what to type instead. Number, Named and Range all rest on Bearing,
 * which finds every variable with a given name, so that a name two variables share is refused and
 * not settled by order. Range tries a part as a whole name first and only then splits it at its
 * dashes, with End reading each side. GroupValueByLabel works likewise on value labels, replacing
 * a label by its code when exactly one code has it.
 */
#include "batch/variable_names.h"

#include <algorithm>
#include <optional>

#include "data/data_notes.h"
#include "data/delimited_record.h"
#include "data/entry_kind.h"
#include "numbers/number_format.h"
#include "numbers/number_text.h"

namespace quarn {

namespace {

// A variable's value labels are listed up to this many.
constexpr std::size_t kListedAtMost = 12;

CommandLineError Error(std::string text) { return CommandLineError{std::move(text)}; }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The name a text in double quotes stands for ("" inside for one quote);
// none for a text that is not wholly quoted.
std::optional<std::string> Unquoted(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  const std::string_view inner = text.substr(1, text.size() - 2);
  std::string name;
  for (std::size_t at = 0; at < inner.size(); ++at) {
    if (inner[at] == '"') {
      // A quote inside counts only as the first of a pair. For "a"-"b" the inner text is a"-"b,
      // whose first quote is followed by a dash, so the whole is not one quoted name and Range can
      // split it.
      if (at + 1 == inner.size() || inner[at + 1] != '"') return std::nullopt;
      ++at;
    }
    name.push_back(inner[at]);
  }
  return name;
}

// The places of the dashes of a part that lie outside double quotes.
std::vector<std::size_t> DashesOutsideQuotes(std::string_view part) {
  std::vector<std::size_t> dashes;
  bool quoted = false;
  for (std::size_t at = 0; at < part.size(); ++at) {
    // A doubled quote flips this twice and leaves it as it was, so the dash in "a""-b" still
    // counts as quoted.
    if (part[at] == '"') quoted = !quoted;
    if (part[at] == '-' && !quoted) dashes.push_back(at);
  }
  return dashes;
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

std::string NumbersListed(const std::vector<std::int32_t>& variables) {
  std::string listed;
  for (std::size_t k = 0; k < variables.size(); ++k) {
    listed += (k == 0 ? "" : k + 1 == variables.size() ? " and " : ", ") + std::to_string(variables[k]);
  }
  return listed;
}

}  // namespace

bool MayNameVariables(std::string_view part) {
  if (part.empty() || part.front() == '-' || part.front() == ' ' || part.front() == '\t') return false;
  if (part.back() == ' ' || part.back() == '\t') return false;
  return std::count(part.begin(), part.end(), '"') % 2 == 0;
}

std::vector<std::int32_t> VariablesByName::Bearing(std::string_view name) const {
  std::vector<std::int32_t> bearers;
  const std::vector<std::string>& names = data_.VariableNames();
  // Names are matched to variables by position, and the list of names need not be as long as the
  // variables are many, so the shorter of the two bounds the search.
  const std::size_t named = std::min(names.size(), static_cast<std::size_t>(data_.VariableCount()));
  for (std::size_t k = 0; k < named; ++k) {
    if (!names[k].empty() && names[k] == name) bearers.push_back(static_cast<std::int32_t>(k + 1));
  }
  return bearers;
}

std::vector<std::int32_t> VariablesByName::OthersBearing(std::int32_t number) const {
  std::vector<std::int32_t> others = Bearing(std::to_string(number));
  // A variable named by its own number is no conflict: variable 3 named 3 can be typed as 3.
  others.erase(std::remove(others.begin(), others.end(), number), others.end());
  return others;
}

std::variant<std::int32_t, CommandLineError> VariablesByName::Number(std::string_view option,
                                                                     std::int32_t number) const {
  const std::string typed = std::to_string(number);
  const std::vector<std::int32_t> others = OthersBearing(number);
  const bool in_range = number >= 1 && number <= data_.VariableCount();
  if (others.empty()) {
    if (in_range) return number;
    return Error(std::string(option) + ": variable " + typed + " is not a variable of the data file (1 to " +
                 std::to_string(data_.VariableCount()) + ")");
  }
  std::string text = std::string(option) + ": " + typed + " is ";
  text += in_range ? "the number of variable " + typed + " and " : "no variable number but ";
  text += "the name of variable " + NumbersListed(others) + "; a name that is a number is given in double quotes, " +
          Quoted(typed) + " (in a shell '" + Quoted(typed) + "')";
  const std::string& own_name = data_.VariableName(number);
  // The name is offered only when Named would accept it: it is not empty, and no other variable
  // has it.
  if (in_range && !own_name.empty() && Bearing(own_name).size() == 1) {
    text += ", and variable " + typed + " by its name, " + Quoted(own_name);
  }
  return Error(text);
}

std::variant<std::int32_t, CommandLineError> VariablesByName::Named(std::string_view option,
                                                                    std::string_view typed) const {
  const std::string name = Unquoted(typed).value_or(std::string(typed));
  const std::vector<std::int32_t> bearers = Bearing(name);
  if (bearers.size() == 1) return bearers.front();
  if (bearers.size() > 1) {
    return Error(std::string(option) + ": " + std::to_string(bearers.size()) + " variables are named " + Quoted(name) +
                 " (" + NumbersListed(bearers) + "); give the number of the one meant");
  }
  const std::vector<std::string>& names = data_.VariableNames();
  const bool file_names_variables =
      std::any_of(names.begin(), names.end(), [](const std::string& given) { return !given.empty(); });
  // Where the file gives no names at all, pointing to --variables would not help; the --header
  // hint is added only when SourcePackage is empty.
  if (!file_names_variables) {
    return Error(std::string(option) + ": no variable is named " + Quoted(name) +
                 ": the data file names no variables" +
                 (data_.SourcePackage().empty() ? " (a first line of names is read with --header)" : ""));
  }
  return Error(std::string(option) + ": no variable is named " + Quoted(name) +
               " (--variables lists the variables and their names)");
}

// Gives no reason for a failure: Range drops a split with such an end and words the refusal
// itself. Bare digits are a number, and one that is out of range or also another variable's name
// is no end; in quotes the same digits skip this branch and are looked up as a name.
std::optional<std::int32_t> VariablesByName::End(std::string_view text) const {
  const std::optional<std::string> quoted = Unquoted(text);
  if (!quoted && AllDigits(text)) {
    // Nine digits always fit a 32-bit number.
    constexpr std::size_t kDigitsThatFit = 9;
    if (text.size() > kDigitsThatFit) return std::nullopt;
    const std::int32_t number = std::stoi(std::string(text));
    if (number < 1 || number > data_.VariableCount() || !OthersBearing(number).empty()) return std::nullopt;
    return number;
  }
  const std::vector<std::int32_t> bearers = Bearing(quoted.value_or(std::string(text)));
  if (bearers.size() == 1) return bearers.front();
  return std::nullopt;
}

std::variant<std::pair<std::int32_t, std::int32_t>, CommandLineError> VariablesByName::Range(
    std::string_view option, std::string_view part) const {
  // Reads the whole part as one name, giving a range whose ends are equal, or passes on the
  // refusal of Named.
  const auto single = [&]() -> std::variant<std::pair<std::int32_t, std::int32_t>, CommandLineError> {
    const std::variant<std::int32_t, CommandLineError> named = Named(option, part);
    if (const CommandLineError* error = std::get_if<CommandLineError>(&named)) return *error;
    return std::pair{std::get<std::int32_t>(named), std::get<std::int32_t>(named)};
  };
  // A name that holds a dash is that name, not a range.
  if (Unquoted(part) || !Bearing(part).empty()) return single();
  // Each dash is tried as the joint, and a reading stands when both sides name a variable. With
  // variables a, b and a-b, the part a-b-b splits into a and b-b, which fails, and into a-b and b,
  // which stands; a variable b-b would make two readings and so a refusal.
  std::vector<std::pair<std::int32_t, std::int32_t>> readings;
  for (const std::size_t dash : DashesOutsideQuotes(part)) {
    const std::optional<std::int32_t> first = End(part.substr(0, dash));
    const std::optional<std::int32_t> last = End(part.substr(dash + 1));
    if (first && last) readings.emplace_back(*first, *last);
  }
  if (readings.empty()) {
    // With no dash there was nothing to split, so Named gives the refusal for a single name.
    if (DashesOutsideQuotes(part).empty()) return single();
    return Error(std::string(option) + ": " + Quoted(part) +
                 " names no variable and no range of variables (--variables lists the variables and their names)");
  }
  if (readings.size() > 1) {
    return Error(std::string(option) + ": " + Quoted(part) +
                 " reads as more than one range of variables; write the names at its ends in double quotes, "
                 "such as \"a\"-\"b\"");
  }
  const auto [first, last] = readings.front();
  // Equal ends pass, as a range of one variable.
  if (last < first) {
    return Error(std::string(option) + ": the range " + std::string(part) + " runs backwards, from variable " +
                 std::to_string(first) + " to variable " + std::to_string(last));
  }
  return readings.front();
}

std::string ListedValueLabels(const ValueLabels& labels) {
  std::string listed;
  std::size_t count = 0;
  for (const auto& [code, label] : labels) {
    // The count is tested before writing: twelve labels are listed whole, and a thirteenth is
    // replaced by ", ... (13 labels)".
    if (count == kListedAtMost) {
      listed += ", ... (" + std::to_string(labels.size()) + " labels)";
      break;
    }
    listed += (count++ == 0 ? "" : ", ") + FormatNumber(code) + " " + Quoted(label);
  }
  return listed;
}

std::variant<std::string, CommandLineError> GroupValueByLabel(std::string_view option, const std::string& typed,
                                                              const DataSet& data, std::int32_t group_var) {
  if (group_var < 1 || group_var > data.VariableCount() || data.CodesOf(group_var) != nullptr) return typed;
  const ValueLabels& labels = data.ValueLabelsOf(group_var);
  const std::string_view wanted = TextOfEntry(typed);
  // A number passes through untouched, so a label that is itself a number is read here as a code
  // and not as a label.
  if (labels.empty() || TrimBlanks(typed).empty() || ReadValidNumberText(typed)) return typed;
  std::vector<float> codes;
  for (const auto& [code, label] : labels) {
    if (label == wanted) codes.push_back(code);
  }
  if (codes.size() == 1) return FormatNumber(static_cast<double>(codes.front()));
  const std::string sentence =
      codes.empty() ? Quoted(wanted) + " is no value label of variable " + VariableCalled(data, group_var) + "."
                    : Quoted(wanted) + " is the value label of " + std::to_string(codes.size()) +
                          " codes of variable " + VariableCalled(data, group_var) + ", so give the code.";
  return Error(std::string(option) + ": " + sentence + " Its value labels are " + ListedValueLabels(labels) + ".");
}

}  // namespace quarn
