#include "descriptive/frequencies.h"

#include <cmath>
#include <map>
#include <string>

#include "analysis/report_frame.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr std::size_t kCellKeep = 9;
constexpr std::size_t kCellWidth = 10;
constexpr std::size_t kTableWidth = 50;
constexpr std::size_t kColumns = 5;

// A row of five cells; the rows of the totals leave their last cells empty.
std::string Row(std::vector<Cell> cells) {
  cells.resize(kColumns);
  return FittedRow(cells, kCellKeep, kCellWidth);
}

// count × 100 / base in double, rounded half to even to 2 decimals.
Result Percentage(std::int64_t count, std::int64_t base) {
  return Result::Double(RoundHalfEven(static_cast<double>(count * 100) / static_cast<double>(base), 2));
}

}  // namespace

std::string WriteFrequencyTable(std::int32_t variable, const VariableFrequencies& frequencies) {
  const std::string rule = std::string(kTableWidth, '-') + kCrLf;
  std::string report = "FREQUENCIES AND PERCENTAGES FOR: " + VariableName(variable) + kCrLf + rule;
  report += Row({std::string("Value"), std::string("Freq"), std::string("% Total"), std::string("% Pres"),
                 std::string("Cum %")});
  report += rule;
  const std::int64_t total = frequencies.Total;
  const std::int64_t present = frequencies.Present();
  std::int64_t cumulative = 0;
  for (const ValueCount& value : frequencies.Values) {
    cumulative += value.Count;
    report += Row({FormatWholeNumber(value.Value), Result::Integer(value.Count), Percentage(value.Count, total),
                   Percentage(value.Count, present), Percentage(cumulative, present)});
  }
  report += std::string(kTableWidth, ' ') + kCrLf;
  report += Row({std::string("Present"), Result::Integer(present), Percentage(present, total)});
  report += Row({std::string("Missing"), Result::Integer(frequencies.Missing),
                 Percentage(frequencies.Missing, total)});
  report += Row({std::string("Total"), Result::Integer(total), Percentage(total, total)});
  report += rule;
  report += std::string(kCrLf) + kCrLf + kCrLf;
  return report;
}

VariableFrequencies CountFrequencies(const DataSet& data, std::int32_t variable) {
  VariableFrequencies frequencies;
  frequencies.Total = data.CaseCount();
  // A float of 2^24 or more in magnitude is already whole, so every cell
  // has its whole number, however large.
  std::map<double, std::int64_t> counts;
  std::vector<float> scratch;
  for (const float cell : data.Column(variable, scratch)) {
    const double whole = std::nearbyint(static_cast<double>(cell)) + 0.0;
    if (whole == static_cast<double>(MISSING_CODE)) {
      ++frequencies.Missing;
    } else {
      ++counts[whole];
    }
  }
  frequencies.Values.reserve(counts.size());
  for (const auto& [value, count] : counts) frequencies.Values.push_back({value, count});
  return frequencies;
}

std::optional<Message> RunFrequencies(const DataSet& data, const std::vector<std::int32_t>& variables,
                                      OutputSink& sink) {
  for (const std::int32_t variable : variables) {
    sink.Append(WriteFrequencyTable(variable, CountFrequencies(data, variable)));
  }
  return std::nullopt;
}

}  // namespace quarn
