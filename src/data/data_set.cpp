#include "data/data_set.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quarn {

void AdviseHugePages(void* table, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(table) + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(table) + bytes) & ~(kHugePage - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  static_cast<void>(table);
  static_cast<void>(bytes);
#endif
}

namespace {

// A variable is held as a column while at least half of the lines reach it,
// so a column holds at most twice the cells the file has for it.
std::int32_t HeldColumns(const LineWidthCounts& lines_of_width, std::int64_t lines) {
  std::int32_t columns = 0;
  std::int64_t lines_reaching = lines;
  for (std::int32_t variable = 1; variable <= MAX_VARIABLES; ++variable) {
    lines_reaching -= lines_of_width[static_cast<std::size_t>(variable - 1)];
    if (lines_reaching == 0 || 2 * lines_reaching < lines) break;
    columns = variable;
  }
  return columns;
}

}  // namespace

DataSet::DataSet(std::int32_t case_count, std::int32_t variable_count)
    : case_count_(case_count),
      variable_count_(variable_count),
      column_count_(variable_count),
      columns_(static_cast<std::size_t>(variable_count) * static_cast<std::size_t>(case_count), 0.0f) {}

DataSet::DataSet(const LineWidthCounts& lines_of_width) {
  std::int64_t lines = 0;
  std::size_t widest = 0;
  for (std::size_t width = 0; width < lines_of_width.size(); ++width) {
    lines += lines_of_width[width];
    if (lines_of_width[width] > 0) widest = width;
  }
  case_count_ = static_cast<std::int32_t>(lines);
  variable_count_ = static_cast<std::int32_t>(widest);
  column_count_ = HeldColumns(lines_of_width, lines);
  columns_.resize(static_cast<std::size_t>(column_count_) * static_cast<std::size_t>(lines));
  if (column_count_ == variable_count_) return;
  std::size_t line_cells = 0;
  for (std::size_t width = static_cast<std::size_t>(column_count_) + 1; width <= widest; ++width) {
    line_cells += static_cast<std::size_t>(lines_of_width[width]) * (width - static_cast<std::size_t>(column_count_));
  }
  line_cells_.assign(line_cells, 0.0f);
  line_offsets_.assign(static_cast<std::size_t>(lines) + 1, 0);
  block_starts_.assign(static_cast<std::size_t>(lines) / kLinesPerBlock + 1, 0);
}

std::span<const float> DataSet::Column(std::int32_t variable, std::vector<float>& scratch) const {
  if (variable <= column_count_) {
    return std::span<const float>(columns_).subspan(ColumnCellIndex(1, variable), static_cast<std::size_t>(case_count_));
  }
  scratch.assign(static_cast<std::size_t>(case_count_), 0.0f);
  if (variable <= variable_count_) {
    for (std::size_t case_index = 0; case_index < scratch.size(); ++case_index) {
      scratch[case_index] = LineCell(case_index, variable);
    }
  }
  return scratch;
}

bool DataSet::StoreLine(std::size_t case_index, std::size_t line_cell, std::span<const float> cells) {
  if (case_index >= static_cast<std::size_t>(case_count_) || cells.size() > static_cast<std::size_t>(variable_count_)) {
    return false;
  }
  const std::size_t in_lines = LineCellsOf(cells.size());
  if (in_lines > 0 && (line_cell > line_cells_.size() || line_cells_.size() - line_cell < in_lines)) return false;
  const std::size_t in_columns = cells.size() - in_lines;
  const std::size_t stride = static_cast<std::size_t>(case_count_);
  // Indexed, not stepped through a pointer: without columns there is no
  // array to point into.
  std::size_t variable = 0;
  for (; variable < in_columns; ++variable) columns_[variable * stride + case_index] = cells[variable];
  for (; variable < static_cast<std::size_t>(column_count_); ++variable) columns_[variable * stride + case_index] = 0.0f;
  if (column_count_ < variable_count_) {
    std::copy(cells.begin() + static_cast<std::ptrdiff_t>(in_columns), cells.end(),
              line_cells_.begin() + static_cast<std::ptrdiff_t>(line_cell));
    line_offsets_[case_index + 1] = static_cast<std::uint16_t>(in_lines);
  }
  return true;
}

void DataSet::IndexLines() {
  if (column_count_ == variable_count_) return;
  std::size_t start = 0;
  for (std::size_t case_index = 1; case_index <= static_cast<std::size_t>(case_count_); ++case_index) {
    start += line_offsets_[case_index];
    SetLineStart(case_index, start);
  }
}

float DataSet::LineCell(std::size_t case_index, std::int32_t variable) const {
  const std::size_t cell = LineStart(case_index) + static_cast<std::size_t>(variable - column_count_ - 1);
  return cell < LineStart(case_index + 1) ? line_cells_[cell] : 0.0f;
}

std::size_t DataSet::LineStart(std::size_t case_index) const {
  return block_starts_[case_index / kLinesPerBlock] + line_offsets_[case_index];
}

void DataSet::SetLineStart(std::size_t case_index, std::size_t start) {
  // A line starts at most (kLinesPerBlock - 1) * MAX_VARIABLES cells after
  // the start of its block, which a 16-bit offset holds.
  static_assert((kLinesPerBlock - 1) * MAX_VARIABLES <= std::numeric_limits<std::uint16_t>::max());
  if (case_index % kLinesPerBlock == 0) block_starts_[case_index / kLinesPerBlock] = start;
  line_offsets_[case_index] = static_cast<std::uint16_t>(start - block_starts_[case_index / kLinesPerBlock]);
}

const std::string& DataSet::VariableName(std::int32_t variable) const {
  static const std::string kNoName;
  const std::size_t index = static_cast<std::size_t>(variable - 1);
  return variable >= 1 && index < names_.size() ? names_[index] : kNoName;
}

const TextCodes* DataSet::CodesOf(std::int32_t variable) const {
  const std::size_t index = static_cast<std::size_t>(variable - 1);
  return variable >= 1 && index < codes_.size() && codes_[index] ? &*codes_[index] : nullptr;
}

void DataSet::SetCodes(std::int32_t variable, TextCodes codes) {
  const std::size_t index = static_cast<std::size_t>(variable - 1);
  if (codes_.size() <= index) codes_.resize(index + 1);
  ValueLabels texts;
  for (std::size_t k = 0; k < codes.texts.size(); ++k) texts.emplace(static_cast<float>(k + 1), codes.texts[k]);
  SetValueLabels(variable, std::move(texts));
  codes_[index] = std::move(codes);
}

const InvalidEntries* DataSet::InvalidEntriesOf(std::int32_t variable) const {
  const std::size_t index = static_cast<std::size_t>(variable - 1);
  return variable >= 1 && index < invalid_entries_.size() && invalid_entries_[index] ? &*invalid_entries_[index]
                                                                                       : nullptr;
}

void DataSet::SetInvalidEntries(std::int32_t variable, InvalidEntries entries) {
  const std::size_t index = static_cast<std::size_t>(variable - 1);
  if (invalid_entries_.size() <= index) invalid_entries_.resize(index + 1);
  invalid_entries_[index] = std::move(entries);
}

const std::string& DataSet::VariableLabel(std::int32_t variable) const {
  static const std::string kNoLabel;
  const std::size_t index = static_cast<std::size_t>(variable - 1);
  return variable >= 1 && index < labels_.size() ? labels_[index] : kNoLabel;
}

const ValueLabels& DataSet::ValueLabelsOf(std::int32_t variable) const {
  static const ValueLabels kNoLabels;
  const std::size_t index = static_cast<std::size_t>(variable - 1);
  return variable >= 1 && index < value_labels_.size() ? value_labels_[index] : kNoLabels;
}

void DataSet::SetValueLabels(std::int32_t variable, ValueLabels labels) {
  const std::size_t index = static_cast<std::size_t>(variable - 1);
  if (value_labels_.size() <= index) value_labels_.resize(index + 1);
  value_labels_[index] = std::move(labels);
}

VariableDescriptions DataSet::DescriptionsOf(const std::vector<std::int32_t>& variables) const {
  VariableDescriptions descriptions;
  for (const std::int32_t variable : variables) {
    VariableDescription description{VariableName(variable), VariableLabel(variable), ValueLabelsOf(variable)};
    if (!description.IsEmpty()) descriptions.emplace(variable, std::move(description));
  }
  return descriptions;
}

}  // namespace quarn
