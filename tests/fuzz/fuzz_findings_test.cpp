// Inputs that the fuzz targets of fuzz/ found faults with, kept as cases of
// the normal suite. Each input is also in the seed corpus of its fuzz
// target, whose run in CI replays it under clang's sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <variant>

#include "data/data_import.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

DataSet ImportText(const std::string& content, Delimiter delimiter) {
  const fs::path path = fs::temp_directory_path() / ("quarn_fuzz_finding_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(path, std::ios::binary) << content;
  std::variant<DataSet, Message> imported = ImportDataFile(path.string(), delimiter);
  fs::remove(path);
  if (const Message* message = std::get_if<Message>(&imported)) {
    ADD_FAILURE() << message->text;
    return DataSet();
  }
  return std::get<DataSet>(std::move(imported));
}

// Fewer than half of the lines have a token, so no variable is held as a
// column: storing a line once stepped a pointer into the empty column array
// (undefined behaviour that clang's sanitizer reports). fuzz corpus:
// import_fuzzer/empty_lines.
TEST(FuzzFindings, AFileOfMostlyEmptyLinesHoldsItsCellsLineByLine) {
  const DataSet data = ImportText("1\r\n\r\n\r\n", Delimiter::Space);
  ASSERT_EQ(data.CaseCount(), 3);
  ASSERT_EQ(data.VariableCount(), 1);
  EXPECT_EQ(data.Cell(1, 1), 1.0f);
  EXPECT_EQ(data.Cell(2, 1), 0.0f);
  EXPECT_EQ(data.Cell(3, 1), 0.0f);
}

}  // namespace
}  // namespace quarn
