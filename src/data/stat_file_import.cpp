#include "data/stat_file_import.h"

#include <readstat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "data/data_notes.h"
#include "data/import_messages.h"
#include "data/readstat_source.h"
#include "data/regular_file.h"
#include "data/sav_cases.h"
#include "data/text_codes.h"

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
  // The values each variable declares missing, as closed ranges.
  std::vector<std::vector<std::pair<double, double>>> missing_ranges;
  std::int64_t cases = 0;
  // The number of cases the file announces, -1 when it does not.
  std::int64_t announced_cases = -1;
  bool too_many_variables = false;
  bool keep_user_missing = false;
  // The values are delivered too, not the dictionary alone.
  bool reading_values = false;
  StatFileKind kind = StatFileKind::Sav;
  // The most bytes a variable's name of its set of value labels can take
  // where ReadStat hands it over without an end (a Stata file's entry of a
  // fixed width, unterminated in a damaged file); 0 where it always ends.
  std::size_t label_set_width = 0;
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
  if (gathered.kind == StatFileKind::Dta) {
    gathered.label_set_width = readstat_get_file_format_version(metadata) < 110 ? 9 : 33;
  }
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
  if (gathered.reading_values && gathered.announced_cases > 0) {
    gathered.columns.back().reserve(static_cast<std::size_t>(std::min(gathered.announced_cases, kMostReserved)));
  }
  gathered.strings.emplace_back();
  std::vector<std::pair<double, double>>& ranges = gathered.missing_ranges.emplace_back();
  for (int range = 0; range < readstat_variable_get_missing_ranges_count(variable); ++range) {
    ranges.emplace_back(readstat_double_value(readstat_variable_get_missing_range_lo(variable, range)),
                        readstat_double_value(readstat_variable_get_missing_range_hi(variable, range)));
  }
  gathered.labels.push_back(TextOf(readstat_variable_get_label(variable)));
  if (label_set != nullptr && gathered.label_set_width > 0) {
    gathered.label_sets.emplace_back(label_set, ::strnlen(label_set, gathered.label_set_width));
  } else {
    gathered.label_sets.push_back(TextOf(label_set));
  }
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

// Reads the file with ReadStat: its dictionary alone when `values` is
// false, else every value as well. None when no parser could be made.
std::optional<readstat_error_t> Parse(const RegularFile& file, const std::string& path, StatFileKind kind,
                                      Gathered& gathered, bool values) {
  readstat_parser_t* parser = readstat_parser_init();
  if (parser == nullptr) return std::nullopt;
  ReadStatSource source{&file};
  ReadThrough(parser, source);
  readstat_set_metadata_handler(parser, OnMetadata);
  readstat_set_variable_handler(parser, OnVariable);
  readstat_set_value_label_handler(parser, OnValueLabel);
  gathered.reading_values = values;
  gathered.kind = kind;
  if (values) readstat_set_value_handler(parser, OnValue);
  // Without a limit ReadStat reads no case of an uncompressed .sav file
  // whose header does not count them; with one it reads them to the end of
  // the data, and a counted file's cases as before.
  readstat_set_row_limit(parser, INT32_MAX);
  readstat_error_t error = READSTAT_OK;
  switch (kind) {
    case StatFileKind::Sav:
    case StatFileKind::Zsav: error = readstat_parse_sav(parser, path.c_str(), &gathered); break;
    case StatFileKind::Por: error = readstat_parse_por(parser, path.c_str(), &gathered); break;
    case StatFileKind::Dta: error = readstat_parse_dta(parser, path.c_str(), &gathered); break;
    case StatFileKind::Sas7bdat: error = readstat_parse_sas7bdat(parser, path.c_str(), &gathered); break;
    case StatFileKind::Xpt: error = readstat_parse_xport(parser, path.c_str(), &gathered); break;
  }
  readstat_parser_free(parser);
  return error;
}

std::optional<Message> RefusalOf(const Gathered& gathered, readstat_error_t error, const std::string& path,
                                 StatFileKind kind) {
  if (gathered.too_many_variables) {
    return ImportRefusal("The file has more than " + std::to_string(MAX_VARIABLES) + " variables: " + path);
  }
  if (error != READSTAT_OK) {
    return ImportRefusal(std::string("The ") + PackageOf(kind) + " data file could not be read (" +
                         readstat_error_message(error) + "): " + path);
  }
  return std::nullopt;
}

// A string variable whose cells hold 0 where it has a text: the distinct
// texts in sorted order become the codes 1, 2, ... False when they are more
// than the codes tell apart.
bool CodeTexts(DataSet& data, std::int32_t variable, const std::vector<std::string>& strings) {
  std::vector<std::int32_t> rows;
  std::vector<std::string_view> texts;
  for (std::int32_t row = 1; row <= data.CaseCount(); ++row) {
    if (IsMissing(data.Cell(row, variable))) continue;
    rows.push_back(row);
    texts.emplace_back(strings[static_cast<std::size_t>(row - 1)]);
  }
  if (texts.empty()) return true;
  std::optional<SortedTexts> coded = SortTexts(texts);
  if (!coded) return false;
  for (std::size_t k = 0; k < rows.size(); ++k) data.SetCell(rows[k], variable, coded->codes[k]);
  data.SetCodes(variable, TextCodes{std::move(coded->sorted), rows.front(), std::string(texts.front())});
  return true;
}

bool IsFinite(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits & 0x7f800000u) != 0x7f800000u;
}

// A number the file holds that no cell can: a NaN the package did not take
// as missing is missing (as R reads it); an infinity, or a double beyond the
// range of a 32-bit float, is refused as the text reading refuses it.
std::optional<Message> CheckNumbers(DataSet& data, const Gathered& gathered) {
  std::vector<float> scratch;
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    if (gathered.is_string[static_cast<std::size_t>(variable - 1)]) continue;
    const std::span<const float> cells = data.Column(variable, scratch);
    bool all_finite = true;
    for (const float cell : cells) all_finite &= IsFinite(cell);
    if (all_finite) continue;
    for (std::int32_t row = 1; row <= data.CaseCount(); ++row) {
      const float cell = data.Cell(row, variable);
      if (std::isnan(cell)) {
        data.SetCell(row, variable, static_cast<float>(MISSING_CODE));
      } else if (!IsFinite(cell)) {
        return InvalidEntry(row, variable);
      }
    }
  }
  return std::nullopt;
}

// The data set of the cells read, with the texts of the string variables
// (strings[k][case]) and what the dictionary names.
std::variant<DataSet, Message> Finish(DataSet data, const std::vector<std::vector<std::string>>& strings,
                                      Gathered& gathered, StatFileKind kind) {
  if (std::optional<Message> refusal = CheckNumbers(data, gathered)) return *refusal;
  data.SetVariableNames(std::move(gathered.names));
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    const auto k = static_cast<std::size_t>(variable - 1);
    if (gathered.is_string[k] && !CodeTexts(data, variable, strings[k])) {
      return TooManyTexts(ColumnCalled(data, variable), kMostTextCodes);
    }
  }
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    ValueLabels labels = LabelsFromSet(gathered, static_cast<std::size_t>(variable - 1), data.CodesOf(variable));
    if (!labels.empty()) data.SetValueLabels(variable, std::move(labels));
  }
  data.SetVariableLabels(std::move(gathered.labels));
  data.SetSourcePackage(PackageOf(kind));
  return data;
}

std::vector<SavVariable> SavVariablesOf(const Gathered& dictionary) {
  std::vector<SavVariable> variables(dictionary.names.size());
  for (std::size_t k = 0; k < variables.size(); ++k) {
    variables[k].is_string = dictionary.is_string[k];
    variables[k].missing_ranges = dictionary.missing_ranges[k];
  }
  return variables;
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
  // A folder, a FIFO or a device is refused as the text import refuses it.
  const RegularFile file(path);
  if (file.IsNotRegularFile()) return ReadFailure(path);
  if (kind == StatFileKind::Sav || kind == StatFileKind::Zsav) {
    // ReadStat reads the dictionary; the cases are decoded here unless the
    // file is of a kind left to ReadStat.
    Gathered dictionary;
    const std::optional<readstat_error_t> error = Parse(file, path, kind, dictionary, false);
    if (!error) return NotEnoughMemory(path);
    if (std::optional<Message> refusal = RefusalOf(dictionary, *error, path, kind)) return *refusal;
    SavCases decoded = DecodeSavCases(path, SavVariablesOf(dictionary), keep_user_missing);
    if (decoded.outcome == SavCasesOutcome::TooFewCases) {
      return *RefusalOf(dictionary, READSTAT_ERROR_ROW_COUNT_MISMATCH, path, kind);
    }
    if (decoded.outcome == SavCasesOutcome::Decoded) {
      return Finish(std::move(decoded.data), decoded.texts, dictionary, kind);
    }
  }
  return ImportStatFileThroughReadStat(path, kind, keep_user_missing);
}

std::variant<DataSet, Message> ImportStatFileThroughReadStat(const std::string& path, StatFileKind kind,
                                                             bool keep_user_missing) {
  const RegularFile file(path);
  if (file.IsNotRegularFile()) return ReadFailure(path);
  Gathered gathered;
  gathered.keep_user_missing = keep_user_missing;
  const std::optional<readstat_error_t> error = Parse(file, path, kind, gathered, true);
  if (!error) return NotEnoughMemory(path);
  if (std::optional<Message> refusal = RefusalOf(gathered, *error, path, kind)) return *refusal;
  if (gathered.cases > INT32_MAX) return TooManyCases(path, INT32_MAX);

  const auto cases = static_cast<std::int32_t>(gathered.cases);
  const auto variables = static_cast<std::int32_t>(gathered.columns.size());
  DataSet data(cases, variables);
  for (std::int32_t variable = 1; variable <= variables; ++variable) {
    const auto k = static_cast<std::size_t>(variable - 1);
    std::vector<float>& column = gathered.columns[k];
    column.resize(static_cast<std::size_t>(cases), static_cast<float>(MISSING_CODE));
    if (gathered.is_string[k]) gathered.strings[k].resize(static_cast<std::size_t>(cases));
    for (std::int32_t row = 1; row <= cases; ++row) data.SetCell(row, variable, column[static_cast<std::size_t>(row - 1)]);
    // Copied: its memory goes back before the next column's.
    column = std::vector<float>();
  }
  return Finish(std::move(data), gathered.strings, gathered, kind);
}

}  // namespace quarn
