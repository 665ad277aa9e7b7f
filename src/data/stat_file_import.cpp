#include "data/stat_file_import.h"

#include <readstat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

#include "data/import_messages.h"

namespace quarn {

namespace {

// What the parser's handlers gather: the cells of every variable by case,
// and the texts of the string variables.
struct Gathered {
  std::vector<std::string> names;
  std::vector<bool> is_string;
  // columns[variable][case]
  std::vector<std::vector<float>> columns;
  std::vector<std::vector<std::string>> strings;
  std::int64_t cases = 0;
  // The number of cases the file announces, -1 when it does not.
  std::int64_t announced_cases = -1;
  bool too_many_variables = false;
  bool keep_user_missing = false;
  // Each variable's label and the name of its set of value labels (empty
  // when it has none); the sets by name, numeric codes and string values apart.
  std::vector<std::string> labels;
  std::vector<std::string> label_sets;
  std::map<std::string, ValueLabels> numeric_label_sets;
  std::map<std::string, std::map<std::string, std::string>> string_label_sets;
};

std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

int OnMetadata(readstat_metadata_t* metadata, void* context) {
  auto& gathered = *static_cast<Gathered*>(context);
  if (readstat_get_var_count(metadata) > MAX_VARIABLES) {
    gathered.too_many_variables = true;
    return READSTAT_HANDLER_ABORT;
  }
  gathered.announced_cases = readstat_get_row_count(metadata);
  return READSTAT_HANDLER_OK;
}

int OnVariable(int index, readstat_variable_t* variable, const char* label_set, void* context) {
  auto& gathered = *static_cast<Gathered*>(context);
  if (index >= MAX_VARIABLES) {
    gathered.too_many_variables = true;
    return READSTAT_HANDLER_ABORT;
  }
  const char* name = readstat_variable_get_name(variable);
  gathered.names.emplace_back(name != nullptr ? name : "");
  gathered.is_string.push_back(readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING);
  gathered.columns.emplace_back();
  // Room for the cases announced, within reason for a damaged file.
  constexpr std::int64_t kMostReserved = std::int64_t{1} << 24;
  if (gathered.announced_cases > 0) {
    gathered.columns.back().reserve(static_cast<std::size_t>(std::min(gathered.announced_cases, kMostReserved)));
  }
  gathered.strings.emplace_back();
  gathered.labels.push_back(TextOf(readstat_variable_get_label(variable)));
  gathered.label_sets.push_back(TextOf(label_set));
  return READSTAT_HANDLER_OK;
}

// One value label of a set: a numeric code (a missing code has no cell to
// label, and a code that is no number, from a damaged file, cannot be
// ordered among the others) or a string value.
int OnValueLabel(const char* label_set, readstat_value_t value, const char* label, void* context) {
  auto& gathered = *static_cast<Gathered*>(context);
  if (label_set == nullptr || label == nullptr) return READSTAT_HANDLER_OK;
  if (readstat_value_type(value) == READSTAT_TYPE_STRING) {
    gathered.string_label_sets[label_set][TextOf(readstat_string_value(value))] = label;
    return READSTAT_HANDLER_OK;
  }
  if (readstat_value_is_tagged_missing(value) != 0 || readstat_value_is_system_missing(value) != 0) {
    return READSTAT_HANDLER_OK;
  }
  const auto code = static_cast<float>(readstat_double_value(value));
  if (!std::isnan(code)) gathered.numeric_label_sets[label_set][code] = label;
  return READSTAT_HANDLER_OK;
}

// The value labels of a variable from its set: the numeric codes as they
// stand; for a string variable each text code labelled by its text's label,
// or by the text itself where the set has none for it.
ValueLabels LabelsFromSet(const Gathered& gathered, std::size_t k, const TextCodes* codes) {
  const std::string& set = gathered.label_sets[k];
  if (codes == nullptr) {
    const auto found = gathered.numeric_label_sets.find(set);
    return found != gathered.numeric_label_sets.end() ? found->second : ValueLabels();
  }
  static const std::map<std::string, std::string> kNoLabels;
  const auto found = gathered.string_label_sets.find(set);
  const std::map<std::string, std::string>& texts_labels =
      found != gathered.string_label_sets.end() ? found->second : kNoLabels;
  ValueLabels labels;
  for (std::size_t code = 0; code < codes->texts.size(); ++code) {
    const std::string& text = codes->texts[code];
    const auto labelled = texts_labels.find(text);
    labels.emplace(static_cast<float>(code + 1), labelled != texts_labels.end() ? labelled->second : text);
  }
  return labels;
}

int OnValue(int case_index, readstat_variable_t* variable, readstat_value_t value, void* context) {
  auto& gathered = *static_cast<Gathered*>(context);
  const auto k = static_cast<std::size_t>(readstat_variable_get_index(variable));
  if (k >= gathered.columns.size()) return READSTAT_HANDLER_ABORT;
  const auto row = static_cast<std::size_t>(case_index);
  gathered.cases = std::max<std::int64_t>(gathered.cases, case_index + 1);
  std::vector<float>& column = gathered.columns[k];
  const bool missing = gathered.keep_user_missing
                           ? readstat_value_is_system_missing(value) != 0 || readstat_value_is_tagged_missing(value) != 0
                           : readstat_value_is_missing(value, variable) != 0;
  if (column.size() == row && !missing && !gathered.is_string[k]) {
    column.push_back(static_cast<float>(readstat_double_value(value)));
    return READSTAT_HANDLER_OK;
  }
  if (column.size() <= row) column.resize(row + 1, static_cast<float>(MISSING_CODE));
  if (missing) return READSTAT_HANDLER_OK;
  if (gathered.is_string[k]) {
    const char* text = readstat_string_value(value);
    if (text == nullptr || *text == '\0') return READSTAT_HANDLER_OK;
    std::vector<std::string>& strings = gathered.strings[k];
    if (strings.size() <= row) strings.resize(row + 1);
    strings[row] = text;
    column[row] = 0.0f;
    return READSTAT_HANDLER_OK;
  }
  column[row] = static_cast<float>(readstat_double_value(value));
  return READSTAT_HANDLER_OK;
}

readstat_error_t Parse(readstat_parser_t* parser, const std::string& path, StatFileKind kind, Gathered& gathered) {
  switch (kind) {
    case StatFileKind::Sav:
    case StatFileKind::Zsav: return readstat_parse_sav(parser, path.c_str(), &gathered);
    case StatFileKind::Por: return readstat_parse_por(parser, path.c_str(), &gathered);
    case StatFileKind::Dta: return readstat_parse_dta(parser, path.c_str(), &gathered);
    case StatFileKind::Sas7bdat: return readstat_parse_sas7bdat(parser, path.c_str(), &gathered);
    case StatFileKind::Xpt: break;
  }
  return readstat_parse_xport(parser, path.c_str(), &gathered);
}

}  // namespace

std::optional<StatFileKind> StatFileKindOf(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find_first_of("/\\", dot) != std::string::npos) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::map<std::string, StatFileKind> kinds = {
      {"sav", StatFileKind::Sav}, {"zsav", StatFileKind::Zsav},         {"por", StatFileKind::Por},
      {"dta", StatFileKind::Dta}, {"sas7bdat", StatFileKind::Sas7bdat}, {"xpt", StatFileKind::Xpt}};
  const auto found = kinds.find(extension);
  if (found == kinds.end()) return std::nullopt;
  return found->second;
}

const char* PackageOf(StatFileKind kind) {
  switch (kind) {
    case StatFileKind::Dta: return "Stata";
    case StatFileKind::Sas7bdat:
    case StatFileKind::Xpt: return "SAS";
    case StatFileKind::Sav:
    case StatFileKind::Zsav:
    case StatFileKind::Por: break;
  }
  return "SPSS";
}

std::variant<DataSet, Message> ImportStatFile(const std::string& path, StatFileKind kind, bool keep_user_missing) {
  Gathered gathered;
  gathered.keep_user_missing = keep_user_missing;
  readstat_parser_t* parser = readstat_parser_init();
  if (parser == nullptr) return NotEnoughMemory(path);
  readstat_set_metadata_handler(parser, OnMetadata);
  readstat_set_variable_handler(parser, OnVariable);
  readstat_set_value_handler(parser, OnValue);
  readstat_set_value_label_handler(parser, OnValueLabel);
  const readstat_error_t error = Parse(parser, path, kind, gathered);
  readstat_parser_free(parser);
  if (gathered.too_many_variables) {
    return ImportRefusal("The file has more than " + std::to_string(MAX_VARIABLES) + " variables: " + path);
  }
  if (error != READSTAT_OK) {
    return ImportRefusal(std::string("The ") + PackageOf(kind) + " data file could not be read (" +
                         readstat_error_message(error) + "): " + path);
  }
  if (gathered.cases > INT32_MAX) return TooManyCases(path, INT32_MAX);

  const auto cases = static_cast<std::int32_t>(gathered.cases);
  const auto variables = static_cast<std::int32_t>(gathered.columns.size());
  DataSet data(cases, variables);
  for (std::int32_t variable = 1; variable <= variables; ++variable) {
    const auto k = static_cast<std::size_t>(variable - 1);
    std::vector<float>& column = gathered.columns[k];
    column.resize(static_cast<std::size_t>(cases), static_cast<float>(MISSING_CODE));
    if (gathered.is_string[k]) {
      // The distinct texts in sorted order are the codes 1, 2, ...
      std::vector<std::string>& strings = gathered.strings[k];
      strings.resize(static_cast<std::size_t>(cases));
      std::map<std::string, std::int32_t> codes;
      for (std::size_t row = 0; row < strings.size(); ++row) {
        if (!IsMissing(column[row])) codes.emplace(strings[row], 0);
      }
      TextCodes text_codes;
      for (auto& [text, code] : codes) {
        text_codes.texts.push_back(text);
        code = static_cast<std::int32_t>(text_codes.texts.size());
      }
      for (std::size_t row = 0; row < strings.size(); ++row) {
        if (IsMissing(column[row])) continue;
        column[row] = static_cast<float>(codes[strings[row]]);
        if (text_codes.first_word_row == 0) {
          text_codes.first_word_row = static_cast<std::int32_t>(row) + 1;
          text_codes.first_word = strings[row];
        }
      }
      if (!text_codes.texts.empty()) data.SetCodes(variable, std::move(text_codes));
    }
    for (std::int32_t row = 1; row <= cases; ++row) data.SetCell(row, variable, column[static_cast<std::size_t>(row - 1)]);
  }
  data.SetVariableNames(std::move(gathered.names));
  for (std::int32_t variable = 1; variable <= variables; ++variable) {
    const auto k = static_cast<std::size_t>(variable - 1);
    ValueLabels labels = LabelsFromSet(gathered, k, data.CodesOf(variable));
    if (!labels.empty()) data.SetValueLabels(variable, std::move(labels));
  }
  data.SetVariableLabels(std::move(gathered.labels));
  data.SetSourcePackage(PackageOf(kind));
  return data;
}

}  // namespace quarn
