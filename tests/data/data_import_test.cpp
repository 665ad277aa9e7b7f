#include "data/data_import.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <span>
#include <vector>
#include <unistd.h>

namespace quarn {
namespace {

namespace fs = std::filesystem;

class ImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quarn_import_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const std::string& content, const std::string& name = "data.txt") {
    fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  fs::path folder_;
};

DataSet Imported(const std::variant<DataSet, Message>& outcome) {
  if (const Message* message = std::get_if<Message>(&outcome)) {
    ADD_FAILURE() << message->text;
    return DataSet();
  }
  return std::get<DataSet>(outcome);
}

std::string Refusal(const std::variant<DataSet, Message>& outcome) {
  const Message* message = std::get_if<Message>(&outcome);
  if (message == nullptr) return "imported";
  EXPECT_EQ(message->title, "Data Editor");
  return message->text;
}

TEST_F(ImportTest, CountsCasesAndVariables) {
  struct Case {
    const char* content;
    Delimiter delimiter;
    std::int32_t cases;
    std::int32_t variables;
  };
  const Case cases[] = {
      {"", Delimiter::Space, 0, 0},
      {"1 2\r\n3 4\r\n", Delimiter::Space, 2, 2},
      {"1 2\r\n3 4\r\n\r\n", Delimiter::Space, 3, 2},    // an empty last line is a case
      {"1 2\r3 4", Delimiter::Space, 2, 2},              // lone CR, no final line end
      {"1 2\n3 4\n", Delimiter::Space, 2, 2},            // lone LF ends a line too
      {"1 2 3 \r\n", Delimiter::Space, 1, 4},            // trailing blank: one more, missing, variable
      {"1  2\r\n", Delimiter::Space, 1, 3},              // two blanks: a missing variable between
      {"1\r\n1,2,3\r\n1,2\r\n", Delimiter::Comma, 3, 3}, // ragged lines
      {"\xEF\xBB\xBF" "5\t6\r\n", Delimiter::Tab, 1, 2},   // byte-order mark skipped
  };
  for (const Case& c : cases) {
    DataSet data = Imported(ImportDataFile(Write(c.content), c.delimiter));
    EXPECT_EQ(data.CaseCount(), c.cases) << c.content;
    EXPECT_EQ(data.VariableCount(), c.variables) << c.content;
  }
}

TEST_F(ImportTest, StoresNumbersMissingTokensAndZerosOfShortLines) {
  DataSet data = Imported(ImportDataFile(Write("1, ,.,, 4 ,+3,1e2,5.,.5,0.1\r\n7\r\n"), Delimiter::Comma));
  ASSERT_EQ(data.VariableCount(), 10);
  const float first_row[] = {1.0f, MISSING_CODE, MISSING_CODE, MISSING_CODE, 4.0f, 3.0f, 100.0f, 5.0f, 0.5f, 0.1f};
  for (std::int32_t variable = 1; variable <= 10; ++variable) {
    EXPECT_EQ(data.Cell(1, variable), first_row[variable - 1]) << variable;
  }
  EXPECT_EQ(data.Cell(2, 1), 7.0f);
  EXPECT_EQ(data.Cell(2, 2), 0.0f);  // short line: 0, not missing
  EXPECT_EQ(data.Cell(2, 500), 0.0f);
  std::vector<float> scratch;
  const std::span<const float> beyond = data.Column(500, scratch);
  EXPECT_EQ(std::vector<float>(beyond.begin(), beyond.end()), std::vector<float>(2, 0.0f));  // beyond the file: zeros
}

TEST_F(ImportTest, RefusesBadInputWithTheRowAndColumn) {
  struct Case {
    std::string content;
    Delimiter delimiter;
    std::string message;
  };
  const std::string too_wide = [] {
    std::string line = "1";
    for (int i = 1; i < MAX_VARIABLES + 1; ++i) line += " 1";
    return line;
  }();
  const Case cases[] = {
      {"2 1e39\r\n", Delimiter::Space, "Row 1 of Column 2 has an invalid entry for analysis."},
      {"-1e39\r\n", Delimiter::Space, "Row 1 of Column 1 has an invalid entry for analysis."},
      {"1 2\r\n" + too_wide + "\r\n", Delimiter::Space, "Row 2 has more than 1000 variables."},
      {"1e39" + too_wide, Delimiter::Space, "Row 1 of Column 1 has an invalid entry for analysis."},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(ImportDataFile(Write(c.content), c.delimiter)), c.message);
}

TEST_F(ImportTest, ExactlyTheLargestNumberOfVariablesImports) {
  std::string line = "1";
  for (int i = 1; i < MAX_VARIABLES; ++i) line += " 1";
  EXPECT_EQ(Imported(ImportDataFile(Write(line), Delimiter::Space)).VariableCount(), MAX_VARIABLES);
}

// Only a regular file is read: a folder, a FIFO (which would wait for a
// writer) and a device (which may never end) are refused at once. Neither
// depends on access rights, so this holds for root as well.
TEST_F(ImportTest, AFileThatCannotBeReadIsNamed) {
  const std::string fifo = (folder_ / "fifo.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {(folder_ / "absent.txt").string(), folder_.string(), fifo, std::string("/dev/null")}) {
    EXPECT_EQ(Refusal(ImportDataFile(path, Delimiter::Space)), "The file could not be read: " + path);
  }
  if (::geteuid() != 0) {
    const std::string locked = Write("1\r\n", "locked.txt");
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(Refusal(ImportDataFile(locked, Delimiter::Space)), "The file could not be read: " + locked);
  }
}

TEST_F(ImportTest, AFileWithMoreLinesThanTheLargestCaseCountIsRefused) {
  const std::string path = Write("1\r\n2\r\n3\r\n");
  ImportOptions options;
  options.max_cases = 2;
  EXPECT_EQ(Refusal(ImportDataFile(path, Delimiter::Space, options)), "The file has more than 2 cases: " + path);
  options.max_cases = 3;
  EXPECT_EQ(Imported(ImportDataFile(path, Delimiter::Space, options)).CaseCount(), 3);
}

// Lines of 1 to 5 tokens in a pattern that repeats every 7 lines: only line
// 7, 14, ... has 5 tokens, so the later variables are held line by line and
// the line starts cross blocks of 64 lines. Token k of line i is i * 10 + k.
TEST_F(ImportTest, RaggedLinesReadTheSameThroughCellsAndColumns) {
  const auto width = [](std::int32_t line) { return line % 7 == 0 ? 5 : 1 + line % 3; };
  std::string content;
  for (std::int32_t line = 1; line <= 300; ++line) {
    for (std::int32_t k = 1; k <= width(line); ++k) content += (k > 1 ? "," : "") + std::to_string(line * 10 + k);
    content += "\r\n";
  }
  DataSet data = Imported(ImportDataFile(Write(content), Delimiter::Comma));
  ASSERT_EQ(data.CaseCount(), 300);
  ASSERT_EQ(data.VariableCount(), 5);
  std::vector<float> scratch;
  for (std::int32_t variable = 1; variable <= 6; ++variable) {
    const std::span<const float> column = data.Column(variable, scratch);
    ASSERT_EQ(column.size(), 300u);
    for (std::int32_t line = 1; line <= 300; ++line) {
      const float expected = variable <= width(line) ? static_cast<float>(line * 10 + variable) : 0.0f;
      EXPECT_EQ(data.Cell(line, variable), expected) << line << " " << variable;
      EXPECT_EQ(column[static_cast<std::size_t>(line - 1)], expected) << line << " " << variable;
    }
  }
  // 300 lines reach variable 1 and 214 variable 2, at least half of them:
  // those two are columns. 128 lines reach variable 3: it is held line by line.
  scratch.clear();
  EXPECT_NE(data.Column(2, scratch).data(), scratch.data());
  EXPECT_TRUE(scratch.empty());
  EXPECT_EQ(data.Column(3, scratch).data(), scratch.data());
}

TEST_F(ImportTest, LongLinesAndTokensSpanningReadBlocks) {
  // The file is read in blocks of 1 MiB. A first line of 600,000 characters
  // puts the second, of 1000 tokens of 1047 characters (1,047,999 in all),
  // across the end of the first block.
  std::string line = std::string(1046, '0') + "1";
  for (int i = 1; i < MAX_VARIABLES; ++i) line += " " + std::string(1046, '0') + "1";
  DataSet data = Imported(ImportDataFile(Write(std::string(599999, '0') + "2\r\n" + line + "\r\n3"), Delimiter::Space));
  EXPECT_EQ(data.CaseCount(), 3);
  EXPECT_EQ(data.Cell(1, 1), 2.0f);
  EXPECT_EQ(data.Cell(2, 1), 1.0f);
  EXPECT_EQ(data.Cell(2, MAX_VARIABLES), 1.0f);
  EXPECT_EQ(data.Cell(3, 1), 3.0f);
  // A token of a million characters whose CR ends the first read block: the
  // CR LF split across the blocks ends one line only.
  data = Imported(ImportDataFile(Write(std::string((1 << 20) - 2, '0') + "5\r\n7"), Delimiter::Space));
  EXPECT_EQ(data.CaseCount(), 2);
  EXPECT_EQ(data.Cell(1, 1), 5.0f);
  EXPECT_EQ(data.Cell(2, 1), 7.0f);
}

// A line is held whole while it is read, so its length is bounded: a file
// without line ends cannot fill the memory.
TEST_F(ImportTest, ALineOfMoreThanTheLargestLengthIsRefusedWithItsRow) {
  const std::string longest = std::string(MAX_LINE_LENGTH - 1, '0') + "4";
  DataSet data = Imported(ImportDataFile(Write("1\r\n" + longest + "\r\n"), Delimiter::Space));
  EXPECT_EQ(data.CaseCount(), 2);
  EXPECT_EQ(data.Cell(2, 1), 4.0f);
  EXPECT_EQ(Refusal(ImportDataFile(Write("1\r\n" + longest + "0\r\n"), Delimiter::Space)),
            "Row 2 is longer than 1048576 characters.");
  EXPECT_EQ(Refusal(ImportDataFile(Write(std::string(3 * MAX_LINE_LENGTH, ',')), Delimiter::Comma)),
            "Row 1 is longer than 1048576 characters.");
}

// An import in words: its message, or its counts and every cell (as bits,
// so that -0 and 0 differ), read cell by cell and column by column.
std::string Summary(const std::variant<DataSet, Message>& outcome) {
  if (const Message* message = std::get_if<Message>(&outcome)) return message->text;
  const DataSet& data = std::get<DataSet>(outcome);
  std::string summary = std::to_string(data.CaseCount()) + " x " + std::to_string(data.VariableCount());
  std::vector<float> scratch;
  for (std::int32_t variable = 1; variable <= data.VariableCount() + 1; ++variable) {
    const std::span<const float> column = data.Column(variable, scratch);
    summary += "\n";
    for (std::int32_t row = 1; row <= data.CaseCount(); ++row) {
      const float cell = data.Cell(row, variable);
      if (std::bit_cast<std::uint32_t>(cell) != std::bit_cast<std::uint32_t>(column[static_cast<std::size_t>(row - 1)])) {
        return "cell and column differ at " + std::to_string(row) + ", " + std::to_string(variable);
      }
      summary += std::to_string(std::bit_cast<std::uint32_t>(cell)) + " ";
    }
  }
  return summary;
}

// Files whose line ends, tokens, refusals and byte-order mark fall on every
// boundary of the stretches that threads read and of the read blocks: read
// on one thread in blocks of 1 MiB, and on up to 16 threads in blocks down to
// one character, each gives the same data set or the same message. The
// counts and messages expected are worked out by hand from the lines.
TEST_F(ImportTest, AnyThreadsAndBlocksGiveWhatOnePassInFileOrderGives) {
  const std::string too_wide = [] {
    std::string line = "1";
    for (int i = 1; i < MAX_VARIABLES + 1; ++i) line += " 1";
    return line;
  }();
  const std::string widest = too_wide.substr(2);
  const std::string too_long = std::string(MAX_LINE_LENGTH, '0') + "1";
  const std::string longest = std::string(MAX_LINE_LENGTH - 1, '0') + "4";
  std::string ragged;  // widths 1 to 5 by turns: variables 4 and 5 are held line by line
  for (int line = 0; line < 40; ++line) {
    for (int k = 0; k <= line % 5; ++k) ragged += (k > 0 ? "," : "") + std::to_string(line * 10 + k);
    ragged += line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\r" : "\n";
  }
  struct Case {
    std::string content;
    Delimiter delimiter;
    std::string expected;  // the message, or the counts of the data set
    std::int32_t max_cases = INT32_MAX;
  };
  const Case cases[] = {
      {"", Delimiter::Space, "0 x 0"},
      {"\xEF\xBB\xBF", Delimiter::Space, "0 x 0"},
      {"\r\n", Delimiter::Space, "1 x 0"},
      {"\n\r", Delimiter::Space, "2 x 0"},
      {"1 2\r\n3 4\r\n5 6", Delimiter::Space, "3 x 2"},
      {"\xEF\xBB\xBF" "5\t6\r\n\r\n7\t\t8\n9", Delimiter::Tab, "4 x 3"},
      {"1\r\r\n\n\r2,3\r\n,,\r\n 4 , ,.\r\n", Delimiter::Comma, "7 x 3"},
      {"12345678,1234567,-0,+3,1e2,0.1,1e-50,.5,5.,-7\r\n9\r\n", Delimiter::Comma, "2 x 10"},
      {ragged, Delimiter::Comma, "40 x 5"},
      {"5\r\n" + widest + "\r\n", Delimiter::Space, "2 x 1000"},
      {"1 2\r\n3 4\r\n5 1e39\r\n6 7 +\r\n", Delimiter::Space, "Row 3 of Column 2 has an invalid entry for analysis."},
      {"1,1e39\r\n", Delimiter::Comma, "Row 1 of Column 2 has an invalid entry for analysis."},
      {"1\r\n-1e39\r\n", Delimiter::Space, "Row 2 of Column 1 has an invalid entry for analysis."},
      {"1 2\r\n" + too_wide + "\r\n1 1e39\r\n", Delimiter::Space, "Row 2 has more than 1000 variables."},
      {"1 2\r\n1 1e39\r\n" + too_wide, Delimiter::Space, "Row 2 of Column 2 has an invalid entry for analysis."},
      {"1 2\r\n1 1 1e39" + too_wide.substr(5), Delimiter::Space, "Row 2 of Column 3 has an invalid entry for analysis."},
      {"1 1e39\r\n" + too_long + "\r\n", Delimiter::Space, "Row 2 is longer than 1048576 characters."},
      // Entries that are no number are texts: a mixed column (column 2) and
      // text columns, which the threads code alike wherever they are read.
      {"1 2\r\n3 4\r\n5 -\r\n6 7 +\r\n", Delimiter::Space, "4 x 3"},
      {std::string("1,  \r\n1\0002,x\r\n2024-03-30,12:30\r\n", 31), Delimiter::Comma, "3 x 2"},
      {"1\r\n2\r\n" + too_long, Delimiter::Space, "Row 3 is longer than 1048576 characters."},
      {"1\r\n" + longest + "\r\n2", Delimiter::Space, "3 x 1"},
      {"1\r\n2\r\n3", Delimiter::Space, "The file has more than 2 cases: ", 2},
      {"1\r\n2\r\n" + too_long, Delimiter::Space, "Row 3 is longer than 1048576 characters.", 2},
      {"1\r\n2\r\n3\r\n" + too_long, Delimiter::Space, "The file has more than 2 cases: ", 2},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.content);
    ImportOptions options;
    options.max_cases = c.max_cases;
    const std::string one_pass = Summary(ImportDataFile(path, c.delimiter, options));
    const std::string expected = c.expected.ends_with(": ") ? c.expected + path : c.expected;
    EXPECT_EQ(one_pass.substr(0, one_pass.find('\n')), expected) << c.content.substr(0, 40);
    const bool long_file = c.content.size() > 100000;
    for (const std::int32_t threads : {1, 2, 5, 16}) {
      for (const std::size_t block : long_file ? std::vector<std::size_t>{4096, 65536}
                                               : std::vector<std::size_t>{1, 2, 3, 7, 64}) {
        options.threads = threads;
        options.block_size = block;
        EXPECT_EQ(Summary(ImportDataFile(path, c.delimiter, options)), one_pass)
            << c.content.substr(0, 40) << " threads " << threads << " block " << block;
      }
    }
  }
}

TEST(ImportReport, ThreeLinesAndFourEmptyLines) {
  DataSet data(316, 26);
  EXPECT_EQ(ImportReport("data/verbal.txt", data),
            "Opened the text file: data/verbal.txt\r\nNumber of Cases: 316\r\nNumber of Variables: 26\r\n\r\n\r\n\r\n\r\n");
}

}  // namespace
}  // namespace quarn
