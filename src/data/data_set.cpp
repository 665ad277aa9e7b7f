#include "data/data_set.h"

#include <algorithm>
#include <limits>

namespace quarn {

namespace {

// A variable is held as a column while at least half of the lines reach it,
// so a column holds at most twice the cells the file has for it.
std::int32_t ColumnCount(const LineWidthCounts& lines_of_width, std::int64_t lines) {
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
  column_count_ = ColumnCount(lines_of_width, lines);
  columns_.assign(static_cast<std::size_t>(column_count_) * static_cast<std::size_t>(lines), 0.0f);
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

bool DataSet::StoreLine(std::span<const float> cells) {
  if (stored_cases_ == case_count_ || cells.size() > static_cast<std::size_t>(variable_count_)) return false;
  const std::size_t case_index = static_cast<std::size_t>(stored_cases_);
  const std::size_t in_columns = std::min(cells.size(), static_cast<std::size_t>(column_count_));
  // Indexed, not stepped through a pointer: without columns there is no
  // array to point into.
  for (std::size_t variable = 0; variable < in_columns; ++variable) {
    columns_[variable * static_cast<std::size_t>(case_count_) + case_index] = cells[variable];
  }
  if (column_count_ < variable_count_) {
    const std::span<const float> beyond = cells.subspan(in_columns);
    if (line_cells_.size() - stored_line_cells_ < beyond.size()) return false;
    std::copy(beyond.begin(), beyond.end(), line_cells_.begin() + static_cast<std::ptrdiff_t>(stored_line_cells_));
    stored_line_cells_ += beyond.size();
    SetLineStart(case_index + 1, stored_line_cells_);
  }
  ++stored_cases_;
  return true;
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

}  // namespace quarn
