#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "numbers/result.h"

namespace quarn {

// A p-value or another number the report does not print: a double that may be
// NaN where it cannot be formed.
//
// Its destructor, which does nothing, is its own on purpose. GCC 12's
// std::variant takes a variant whose alternatives are all trivially copyable
// or strings to be never valueless, so that a copy of a text cell that runs
// out of memory destroys the string it never made, and the program crashes
// where std::bad_alloc belongs. One alternative that is not trivially
// copyable makes the variant check, and the export ends with its message.
struct Unprinted {
  double value = 0.0;
  ~Unprinted() {}
};

// One cell of an exported table: nothing (NA), a text, a whole number, a flag,
// a statistic as the report holds it (written unrounded by the CSV and the
// JSON and rounded as printed by the HTML page), or an unprinted number.
using ExportCell = std::variant<std::monostate, std::string, std::int64_t, bool, Result, Unprinted>;

// A table of the export: its name (the file BASE_name.csv, the member of the
// JSON document), its snake_case column names and its rows, each as long as
// the column list.
struct ExportTable {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::vector<ExportCell>> rows;
};

// The settings of a run as key and value texts, in a fixed order.
struct SettingRow {
  std::string key;
  ExportCell value;
};

// Everything an export writes of one run.
struct ExportDocument {
  std::vector<SettingRow> settings;
  std::vector<ExportTable> tables;
};

}  // namespace quarn
