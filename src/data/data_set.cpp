#include "data/data_set.h"

namespace quarn {

DataSet::DataSet(std::int32_t case_count, std::int32_t variable_count)
    : case_count_(case_count),
      variable_count_(variable_count),
      columns_(static_cast<std::size_t>(variable_count),
               std::vector<float>(static_cast<std::size_t>(case_count), 0.0f)),
      zero_column_(static_cast<std::size_t>(case_count), 0.0f) {}

}  // namespace quarn
