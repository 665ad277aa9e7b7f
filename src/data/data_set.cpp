#include "data/data_set.h"

namespace quarn {

DataSet::DataSet(std::int32_t case_count, std::int32_t variable_count)
    : case_count_(case_count),
      variable_count_(variable_count),
      columns_(static_cast<std::size_t>(variable_count),
               std::vector<float>(static_cast<std::size_t>(case_count), 0.0f)) {}

std::span<const float> DataSet::Column(std::int32_t variable, std::vector<float>& scratch) const {
  if (variable > variable_count_) {
    scratch.assign(static_cast<std::size_t>(case_count_), 0.0f);
    return scratch;
  }
  return columns_[static_cast<std::size_t>(variable - 1)];
}

}  // namespace quarn
