#pragma once

// What the tests of text files share: a folder for the file a test writes,
// and the data set an import gives described in one line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "data/data_import.h"

namespace quarn::testing {

// A folder of its own for each test, removed after it; Write puts a file's
// exact bytes into it.
class TextFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("quarn_text_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& content) {
    const std::filesystem::path path = folder_ / "data.csv";
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::filesystem::path folder_;
};

// The data set in words: "names | row | row ...", each cell as %g, NA or
// (an invalid entry) X, then each text column as "k:text,text" and each
// mixed column as "k:first text@row".
inline std::string Described(const std::variant<DataSet, Message>& outcome) {
  if (const Message* message = std::get_if<Message>(&outcome)) return message->title + ": " + message->text;
  const DataSet& data = std::get<DataSet>(outcome);
  std::string text;
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    text += (variable > 1 ? "," : "") + data.VariableName(variable);
  }
  for (std::int32_t row = 1; row <= data.CaseCount(); ++row) {
    text += " |";
    for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
      const float cell = data.Cell(row, variable);
      char number[32];
      std::snprintf(number, sizeof number, "%g", static_cast<double>(cell));
      text += std::string(" ") + (IsMissing(cell) ? "NA" : std::isnan(cell) ? "X" : number);
    }
  }
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    if (const TextCodes* codes = data.CodesOf(variable)) {
      text += " " + std::to_string(variable) + ":";
      for (std::size_t k = 0; k < codes->texts.size(); ++k) text += (k > 0 ? "," : "") + codes->texts[k];
    }
    if (const InvalidEntries* invalid = data.InvalidEntriesOf(variable)) {
      text += " " + std::to_string(variable) + ":" + invalid->first_text + "@" + std::to_string(invalid->first_row);
    }
  }
  return text;
}

}  // namespace quarn::testing
