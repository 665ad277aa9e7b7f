#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quarn {

// Asks the system to back a large table with huge pages where it can, so
// that filling it takes a few hundred page faults instead of one per 4 KiB.
void AdviseHugePages(void* table, std::size_t bytes);

// Allocates like std::allocator but leaves new elements of a resize
// unwritten, so that the threads that fill a large table are the first to
// touch its pages, each its own part.
template <typename T>
struct UnwrittenAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnwrittenAllocator<U>;
  };
  UnwrittenAllocator() = default;
  template <typename U>
  UnwrittenAllocator(const UnwrittenAllocator<U>&) {}
  T* allocate(std::size_t count) {
    T* table = std::allocator<T>::allocate(count);
    AdviseHugePages(table, count * sizeof(T));
    return table;
  }
  template <typename U>
  void construct(U* place) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Arguments>
  void construct(U* place, Arguments&&... arguments) {
    ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
  }
};

inline constexpr std::int32_t MAX_VARIABLES = 1000;
// The code of a missing response. A stratum, group code or odds ratio that a
// case or an item does not have holds the same value.
inline constexpr std::int32_t MISSING_CODE = 9999999;

// A text column, a variable whose entries are all texts (or missing): code k
// (from 1) stands for texts[k - 1], the distinct texts in sorted order. The
// first text and its row (from 1) name the entry where an analysis reads the
// column as numbers.
struct TextCodes {
  std::vector<std::string> texts;
  std::int32_t first_word_row = 0;
  std::string first_word;
};

// A mixed column, a variable that holds numbers and texts: its numbers
// stand, its texts are invalid entries for analysis, their cells
// kInvalidEntryCell. The first text and its row (from 1).
struct InvalidEntries {
  std::int32_t first_row = 0;
  std::string first_text;
};

// The cell of an invalid entry: a NaN, which no number of a file reads as and
// no comparison matches.
inline constexpr float kInvalidEntryCell = std::bit_cast<float>(0xFFC00000u);

// The texts a variable's codes stand for, such as 1 -> "Male".
using ValueLabels = std::map<float, std::string>;

// What a data file tells of a variable beyond its cells: its name, its
// label (a longer description) and the texts of its codes; each may be empty.
struct VariableDescription {
  std::string name;
  std::string label;
  ValueLabels value_labels;
  bool IsEmpty() const { return name.empty() && label.empty() && value_labels.empty(); }
};

// The descriptions of some variables by their number (1..MAX_VARIABLES):
// only those that have a name, a label or value labels.
using VariableDescriptions = std::map<std::int32_t, VariableDescription>;

// The lines of a file with fewer tokens than its widest line: short lines
// (some tokens) and empty lines (none), with the first row of each (from
// 1, 0 when there is none).
struct RaggedLines {
  std::int64_t short_lines = 0;
  std::int64_t first_short_row = 0;
  std::int64_t empty_lines = 0;
  std::int64_t first_empty_row = 0;
};

// How the import read a text file where it went beyond the rules of the
// format, for the notes it gives.
struct TextFileReading {
  // The file is not UTF-8 and was read as Windows-1252; the first byte that
  // is not UTF-8 lies in this line of the file (from 1, a line of names
  // included).
  bool windows_1252 = false;
  std::int64_t first_non_utf8_line = 0;
  // The line of names has one name fewer than the lines of values, as R's
  // write.table writes a file with row names: it names the columns from the
  // second on.
  bool names_from_column_2 = false;
  // The columns of a space-delimited file whose every value is empty, by
  // two blanks in a row or a blank at the start or end of each line.
  std::vector<std::int32_t> empty_columns;
};

// How many lines of a data file have each number of tokens, 0 to MAX_VARIABLES.
using LineWidthCounts = std::array<std::int64_t, MAX_VARIABLES + 1>;

// The one data set in memory: cases by variables of 32-bit floats. A cell
// beyond the last token of a short line, or beyond the last variable, reads 0.
//
// The leading variables that at least half of the cases have are held as
// columns, one contiguous run of floats per variable, one run after the other. The cells of the
// variables after them are held line by line: the cells each line has, one
// line after the other, with the start of every line. A rectangular file is
// all columns; a file of many short lines and a few long ones keeps only the
// cells its lines hold, not a rectangle of zeros.
class DataSet {
public:
  DataSet() = default;
  // Every cell 0, every variable held as a column.
  DataSet(std::int32_t case_count, std::int32_t variable_count);
  // Room for the lines of a file of these widths, its cells not yet written:
  // StoreLine writes every cell of a case, then IndexLines ends the filling.
  // The file has at most INT32_MAX lines.
  explicit DataSet(const LineWidthCounts& lines_of_width);

  std::int32_t CaseCount() const { return case_count_; }
  std::int32_t VariableCount() const { return variable_count_; }
  // Variables 1..ColumnCount are held as columns, the others line by line.
  std::int32_t ColumnCount() const { return column_count_; }

  // Cell (case 1..CaseCount, variable 1..MAX_VARIABLES).
  float Cell(std::int32_t case_number, std::int32_t variable) const {
    if (variable > variable_count_) return 0.0f;
    if (variable <= column_count_) {
      return columns_[ColumnCellIndex(case_number, variable)];
    }
    return LineCell(static_cast<std::size_t>(case_number - 1), variable);
  }
  // Sets a cell of a variable held as a column (every variable of a data set
  // made with a case and variable count).
  void SetCell(std::int32_t case_number, std::int32_t variable, float value) {
    columns_[ColumnCellIndex(case_number, variable)] = value;
  }
  // The cells of one variable (1..MAX_VARIABLES), case 1 first; a variable
  // beyond the last one of the file has a 0 in every case. The cells are
  // the stored ones where the data set holds the variable as one column, or
  // else written into `scratch`, which must outlive the returned view.
  std::span<const float> Column(std::int32_t variable, std::vector<float>& scratch) const;

  // The cells a line of this many tokens holds line by line.
  std::size_t LineCellsOf(std::size_t tokens) const {
    return tokens > static_cast<std::size_t>(column_count_) ? tokens - static_cast<std::size_t>(column_count_) : 0;
  }
  // Stores the cells of one case (from 0), variable 1 first; those beyond the
  // columns go to the line-by-line cells from `line_cell` on. Lines may be
  // stored in any order and from several threads at once, each case once.
  // False when the data set has no room for them: a case beyond the last, a
  // wider line or more line cells than the widths it was made for. The
  // columns the line does not reach get 0.
  bool StoreLine(std::size_t case_index, std::size_t line_cell, std::span<const float> cells);
  // Once every line is stored: makes the line starts of the cells held line
  // by line from the number of cells each line stored.
  void IndexLines();

  // The name a variable (1..MAX_VARIABLES) has in the first line of its file;
  // empty when the file has no line of names or none for it.
  const std::string& VariableName(std::int32_t variable) const;
  void SetVariableNames(std::vector<std::string> names) { names_ = std::move(names); }
  // Entry k - 1 names variable k; may be shorter than VariableCount.
  const std::vector<std::string>& VariableNames() const { return names_; }
  // The label a statistics package's file gives a variable (1..MAX_VARIABLES);
  // empty when it has none.
  const std::string& VariableLabel(std::int32_t variable) const;
  // Entry k - 1 labels variable k; may be shorter than VariableCount.
  void SetVariableLabels(std::vector<std::string> labels) { labels_ = std::move(labels); }
  const std::vector<std::string>& VariableLabels() const { return labels_; }
  // The texts of a variable's codes: those its file gave, or for a variable
  // whose entries were words the word each code stands for; empty for none.
  const ValueLabels& ValueLabelsOf(std::int32_t variable) const;
  void SetValueLabels(std::int32_t variable, ValueLabels labels);
  // The name, label and value labels of each of these variables that has
  // any, for what outlives the data set (a run's graphs and export).
  VariableDescriptions DescriptionsOf(const std::vector<std::int32_t>& variables) const;
  // The codes of a variable whose entries were words; null for a variable of numbers.
  const TextCodes* CodesOf(std::int32_t variable) const;
  // Also makes each text the value label of its code.
  void SetCodes(std::int32_t variable, TextCodes codes);
  // The texts of a mixed column; null for a variable without invalid entries.
  const InvalidEntries* InvalidEntriesOf(std::int32_t variable) const;
  void SetInvalidEntries(std::int32_t variable, InvalidEntries entries);
  // The statistics package whose data file this is ("SPSS", "Stata", "SAS");
  // empty for a text file.
  const std::string& SourcePackage() const { return source_package_; }
  void SetSourcePackage(std::string package) { source_package_ = std::move(package); }
  const RaggedLines& Ragged() const { return ragged_; }
  void SetRagged(const RaggedLines& ragged) { ragged_ = ragged; }
  const TextFileReading& Reading() const { return reading_; }
  void SetReading(const TextFileReading& reading) { reading_ = reading; }

private:
  std::size_t ColumnCellIndex(std::int32_t case_number, std::int32_t variable) const {
    return static_cast<std::size_t>(variable - 1) * static_cast<std::size_t>(case_count_) +
           static_cast<std::size_t>(case_number - 1);
  }
  float LineCell(std::size_t case_index, std::int32_t variable) const;
  std::size_t LineStart(std::size_t case_index) const;
  void SetLineStart(std::size_t case_index, std::size_t start);

  std::int32_t case_count_ = 0;
  std::int32_t variable_count_ = 0;
  // Variables 1..column_count_ are held as columns, one after the other.
  std::int32_t column_count_ = 0;
  std::vector<float, UnwrittenAllocator<float>> columns_;
  // The cells of variables column_count_ + 1 and up, line after line. Line
  // i (from 0) starts at block_starts_[i / kLinesPerBlock] + line_offsets_[i];
  // entry CaseCount marks the end of the last line. Until IndexLines, entry
  // i + 1 holds the number of cells line i stored.
  static constexpr std::size_t kLinesPerBlock = 64;
  std::vector<float> line_cells_;
  std::vector<std::uint16_t> line_offsets_;
  std::vector<std::size_t> block_starts_;
  // Entry k - 1 for variable k; shorter than VariableCount when the last
  // variables have no name or no text codes.
  std::vector<std::string> names_;
  std::vector<std::optional<TextCodes>> codes_;
  std::vector<std::optional<InvalidEntries>> invalid_entries_;
  std::vector<std::string> labels_;
  std::vector<ValueLabels> value_labels_;
  RaggedLines ragged_;
  TextFileReading reading_;
  std::string source_package_;
};

inline bool IsMissing(float cell) { return cell == static_cast<float>(MISSING_CODE); }

}  // namespace quarn
