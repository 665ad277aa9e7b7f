#include <gtest/gtest.h>
#include <readstat.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

#include "data/data_set.h"
#include "data/stat_file_import.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

ssize_t WriteBytes(const void* bytes, size_t size, void* file) {
  return static_cast<ssize_t>(std::fwrite(bytes, 1, size, static_cast<std::FILE*>(file)));
}

// One numeric variable "x" holding these doubles, one case each.
std::string WriteNumbers(const fs::path& path, bool stata, const std::vector<double>& values) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, WriteBytes);
  readstat_variable_t* x = readstat_add_variable(writer, "x", READSTAT_TYPE_DOUBLE, 0);
  const auto cases = static_cast<long>(values.size());
  EXPECT_EQ(stata ? readstat_begin_writing_dta(writer, file, cases) : readstat_begin_writing_sav(writer, file, cases),
            READSTAT_OK);
  for (const double value : values) {
    readstat_begin_row(writer);
    readstat_insert_double_value(writer, x, value);
    readstat_end_row(writer);
  }
  EXPECT_EQ(readstat_end_writing(writer), READSTAT_OK);
  readstat_writer_free(writer);
  std::fclose(file);
  return path.string();
}

class StatFileNumbers : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quarn_stat_numbers_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

// A NaN that the package does not itself call missing (a Stata file holds
// it as a plain double) is missing; an infinity, or a double beyond the
// range of a 32-bit cell, is refused with its row and column, as the text
// reading refuses "1e300".
TEST_F(StatFileNumbers, ANanIsMissingAndANumberNoCellHoldsIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  for (const bool stata : {false, true}) {
    const char* ending = stata ? ".dta" : ".sav";
    const StatFileKind kind = stata ? StatFileKind::Dta : StatFileKind::Sav;
    const std::string with_nan = WriteNumbers(folder_ / (std::string("nan") + ending), stata, {1, nan, 2});
    std::variant<DataSet, Message> imported = ImportStatFile(with_nan, kind);
    ASSERT_TRUE(std::holds_alternative<DataSet>(imported)) << ending << ": " << std::get<Message>(imported).text;
    const DataSet& data = std::get<DataSet>(imported);
    ASSERT_EQ(data.CaseCount(), 3) << ending;
    EXPECT_EQ(data.Cell(1, 1), 1.0f) << ending;
    EXPECT_TRUE(IsMissing(data.Cell(2, 1))) << ending;
    EXPECT_EQ(data.Cell(3, 1), 2.0f) << ending;

    // ReadStat's Stata writer writes no infinity (the cell reads 0).
    const std::vector<double> beyond_cells =
        stata ? std::vector<double>{1e300} : std::vector<double>{infinity, -infinity, 1e300};
    for (const double beyond : beyond_cells) {
      const std::string path = WriteNumbers(folder_ / (std::string("beyond") + ending), stata, {1, 0, beyond});
      for (const auto& read : {ImportStatFile(path, kind), ImportStatFileThroughReadStat(path, kind)}) {
        ASSERT_TRUE(std::holds_alternative<Message>(read)) << ending << " " << beyond;
        EXPECT_EQ(std::get<Message>(read).text, "Row 3 of Column 1 has an invalid entry for analysis.")
            << ending << " " << beyond;
      }
    }
  }
}

}  // namespace
}  // namespace quarn
