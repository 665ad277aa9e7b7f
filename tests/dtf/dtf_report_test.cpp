#include "dtf/dtf_report.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn {
namespace {

// Cells are cut to 14 characters and padded to 15, the name on the right and
// the numbers on the left.
TEST(WriteDtfTable, CellsOfFifteenCharacters) {
  DtfEstimate estimate;
  estimate.Value = Result::Double(0.235);
  estimate.Se = Result::Double(0.107);
  estimate.Z = Result::Missing();
  const std::string expected = std::string("DTF STATISTICS: DICHOTOMOUS ITEMS\r\n") + std::string(60, '-') +
                               "\r\n" + "Statistic                Value             SE              Z\r\n" +
                               std::string(60, '-') + "\r\n" +
                               "A very long na           0.235          0.107              .\r\n" +
                               std::string(60, '-') + "\r\n\r\n\r\n\r\n";
  EXPECT_EQ(WriteDtfTable("DTF STATISTICS: DICHOTOMOUS ITEMS", {{"A very long name", estimate}}), expected);
}

}  // namespace
}  // namespace quarn
