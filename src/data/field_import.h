#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/data_set.h"
#include "data/import_messages.h"
#include "data/message.h"
#include "data/stop_request.h"
#include "data/text_codes.h"

namespace quarn {

// Reads the cases of a delimited text as spreadsheets and R write them, the
// reading of the files the plain reading refuses: fields in double quotes
// ("" inside for one), a quoted empty field and "NA" as missing, with a
// semicolon as delimiter a decimal comma ("0,5"), and texts. A text column
// (texts alone) gets text codes: its distinct texts in sorted order become
// the codes 1, 2, ...; in a mixed column (numbers and texts) the texts are
// invalid entries. Everything the plain reading accepts reads the same here.
// `text` is the file from its first case on; `names_given` tells that the
// line before it held the variable names (`names`), else a row 1 of texts
// over columns of numbers is refused as a line of names not declared.
struct FieldReading {
  char delimiter = ' ';
  bool names_given = false;
  std::int32_t max_cases = INT32_MAX;
  bool short_lines_missing = false;
  bool skip_empty_lines = false;
  // Looked at once every few thousand lines: when set, the reading ends with
  // WorkStopped.
  const StopRequest* stop = nullptr;
  std::size_t max_texts = kMostTextCodes;
  std::vector<std::string> names;
  // How the refusal of a line of names says to read it as names.
  const char* header_hint = kHeaderCheckBoxOrOptionHint;
  // Runs of blanks and tabs are one delimiter (Delimiter::Whitespace).
  bool runs_of_blanks = false;
};
std::variant<DataSet, Message> ImportFields(std::string_view text, const FieldReading& reading,
                                            const std::string& path);

}  // namespace quarn
