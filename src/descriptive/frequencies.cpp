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
// Whole numbers are counted in 64 bits; a cell of 2^63 or more in magnitude
// has no such whole number.
constexpr double kWholeLimit = 9223372036854775808.0;

std::string Row(std::vector<Cell> cells) {
  cells.resize(kColumns);
  std::string line;
  for (std::size_t column = 0; column < cells.size(); ++column) {
    line += FitCell(CellText(cells[column]), kCellKeep, kCellWidth,
                    column == 0 ? Alignment::Left : Alignment::Right);
  }
  return line + kCrLf;
}

// count × 100 / base in double, rounded half to even to 2 decimals.
Result Percentage(std::int64_t count, std::int64_t base) {
  return Result::Double(RoundHalfEven(static_cast<double>(count * 100) / static_cast<double>(base), 2));
}

std::string FrequencyReport(std::int32_t variable, const VariableFrequencies& frequencies) {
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
    report += Row({Result::Integer(value.Value), Result::Integer(value.Count), Percentage(value.Count, total),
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

}  // namespace

std::variant<VariableFrequencies, Message> CountFrequencies(const DataSet& data, std::int32_t variable) {
  VariableFrequencies frequencies;
  frequencies.Total = data.CaseCount();
  std::map<std::int64_t, std::int64_t> counts;
  std::vector<float> scratch;
  for (const float cell : data.Column(variable, scratch)) {
    const double whole = std::nearbyint(static_cast<double>(cell));
    if (!(std::fabs(whole) < kWholeLimit)) {
      return Message{kAnalysisErrorTitle, VariableName(variable) + " holds the value " + FormatNumber(cell) +
                                              ", too large to be counted as a whole number."};
    }
    const std::int64_t value = static_cast<std::int64_t>(whole);
    if (value == MISSING_CODE) {
      ++frequencies.Missing;
    } else {
      ++counts[value];
    }
  }
  frequencies.Values.reserve(counts.size());
  for (const auto& [value, count] : counts) frequencies.Values.push_back({value, count});
  return frequencies;
}

std::optional<Message> RunFrequencies(const DataSet& data, const std::vector<std::int32_t>& variables,
                                      OutputSink& sink) {
  for (const std::int32_t variable : variables) {
    std::variant<VariableFrequencies, Message> counted = CountFrequencies(data, variable);
    if (const Message* message = std::get_if<Message>(&counted)) return *message;
    sink.Append(FrequencyReport(variable, std::get<VariableFrequencies>(counted)));
  }
  return std::nullopt;
}

}  // namespace quarn
