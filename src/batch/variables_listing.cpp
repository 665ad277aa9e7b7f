/*
 * Gathers a heading and a row of five texts per variable, then goes over the rows twice, first to
 * find each column's widest text in characters and then to pad to it.
 */
#include "batch/variables_listing.h"

#include <algorithm>
#include <array>
#include <vector>

#include "batch/message_line.h"
#include "batch/variable_names.h"

namespace quarn {

namespace {

constexpr std::size_t kColumns = 5;
constexpr const char* kColumnGap = "  ";

using Line = std::array<std::string, kColumns>;

// The characters of a UTF-8 text: its bytes that begin a character.
std::size_t Characters(const std::string& text) {
  // Bytes of the form 10xxxxxx continue a character and are not counted: é, the two bytes C3 A9,
  // counts once.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

std::string KindOf(const DataSet& data, std::int32_t variable) {
  // Text codes are tested first, so a column that has both is listed as text codes.
  if (data.CodesOf(variable) != nullptr) return "text codes";
  if (data.InvalidEntriesOf(variable) != nullptr) return "mixed";
  return "numbers";
}

}  // namespace

std::string VariablesListing(const DataSet& data) {
  std::vector<Line> lines{{"Variable", "Name", "Label", "Kind", "Value labels"}};
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    lines.push_back({std::to_string(variable), EscapeControlCharacters(data.VariableName(variable)),
                     EscapeControlCharacters(data.VariableLabel(variable)), KindOf(data, variable),
                     EscapeControlCharacters(ListedValueLabels(data.ValueLabelsOf(variable)))});
  }
  std::array<std::size_t, kColumns> widths{};
  for (const Line& line : lines) {
    for (std::size_t k = 0; k < kColumns; ++k) widths[k] = std::max(widths[k], Characters(line[k]));
  }
  std::string listing;
  for (const Line& line : lines) {
    std::string text;
    for (std::size_t k = 0; k < kColumns; ++k) {
      if (k > 0) text += kColumnGap;
      text += line[k] + std::string(widths[k] - Characters(line[k]), ' ');
    }
    // Drops the padding after the last filled column; the number or heading in the first column
    // keeps a line from ending up blank.
    text.erase(text.find_last_not_of(' ') + 1);
    listing += text + "\n";
  }
  return listing;
}

}  // namespace quarn
