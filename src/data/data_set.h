#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quarn {

inline constexpr std::int32_t MAX_VARIABLES = 1000;
// The code of a missing response. A stratum, group code or odds ratio that a
// case or an item does not have holds the same value.
inline constexpr std::int32_t MISSING_CODE = 9999999;

// The one data set in memory: cases by variables of 32-bit floats, stored
// column by column for the variables the file has. A cell beyond the last
// variable of the file reads as 0.
class DataSet {
public:
  DataSet() = default;
  DataSet(std::int32_t case_count, std::int32_t variable_count);

  std::int32_t CaseCount() const { return case_count_; }
  std::int32_t VariableCount() const { return variable_count_; }

  // Cell (case 1..CaseCount, variable 1..MAX_VARIABLES).
  float Cell(std::int32_t case_number, std::int32_t variable) const {
    if (variable > variable_count_) return 0.0f;
    return columns_[static_cast<std::size_t>(variable - 1)][static_cast<std::size_t>(case_number - 1)];
  }
  void SetCell(std::int32_t case_number, std::int32_t variable, float value) {
    columns_[static_cast<std::size_t>(variable - 1)][static_cast<std::size_t>(case_number - 1)] = value;
  }
  // The cells of one variable (1..MAX_VARIABLES), case 1 first; a variable
  // beyond the last one of the file has a 0 in every case. The cells are
  // the stored ones where the data set holds the variable as one column, or
  // else written into `scratch`, which must outlive the returned view.
  std::span<const float> Column(std::int32_t variable, std::vector<float>& scratch) const;

private:
  std::int32_t case_count_ = 0;
  std::int32_t variable_count_ = 0;
  std::vector<std::vector<float>> columns_;
};

inline bool IsMissing(float cell) { return cell == static_cast<float>(MISSING_CODE); }

}  // namespace quarn
