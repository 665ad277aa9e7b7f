#include "data/text_codes.h"

#include <gtest/gtest.h>
#include <readstat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_import.h"
#include "data/stat_file_import.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Sorted by their bytes: capitals before "_" before small letters, "a b"
// before "b", a character beyond ASCII last; each text's code its place
// (from 1) among the distinct texts.
TEST(SortTexts, DistinctTextsInByteOrderAndTheCodeOfEach) {
  const std::vector<std::string_view> texts = {"b", "B", "_x", "a b", "\xC3\xA9", "b", "Zed", "B"};
  const std::optional<SortedTexts> coded = SortTexts(texts);
  ASSERT_TRUE(coded);
  EXPECT_EQ(coded->sorted, (std::vector<std::string>{"B", "Zed", "_x", "a b", "b", "\xC3\xA9"}));
  EXPECT_EQ(coded->codes, (std::vector<float>{5, 1, 3, 4, 6, 5, 2, 1}));
  EXPECT_TRUE(SortTexts({})->sorted.empty());
  // Three distinct texts: as many as the codes may tell apart, then one more.
  const std::vector<std::string_view> three = {"c", "a", "b", "a"};
  EXPECT_TRUE(SortTexts(three, 3));
  EXPECT_FALSE(SortTexts(three, 2));
}

ssize_t WriteBytes(const void* bytes, size_t size, void* file) {
  return static_cast<ssize_t>(std::fwrite(bytes, 1, size, static_cast<std::FILE*>(file)));
}

// The texts of the test above (and a missing one) as the string variable g
// of an SPSS or Stata file, beside a numeric variable n = 1, 2, ...
std::string WriteStringFile(const fs::path& path, const std::vector<std::string>& texts, bool stata) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, WriteBytes);
  readstat_variable_t* n = readstat_add_variable(writer, "n", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_t* g = readstat_add_variable(writer, "g", READSTAT_TYPE_STRING, 8);
  const auto cases = static_cast<long>(texts.size());
  EXPECT_EQ(stata ? readstat_begin_writing_dta(writer, file, cases) : readstat_begin_writing_sav(writer, file, cases),
            READSTAT_OK);
  for (std::size_t row = 0; row < texts.size(); ++row) {
    readstat_begin_row(writer);
    readstat_insert_double_value(writer, n, static_cast<double>(row + 1));
    readstat_insert_string_value(writer, g, texts[row].c_str());
    readstat_end_row(writer);
  }
  EXPECT_EQ(readstat_end_writing(writer), READSTAT_OK);
  readstat_writer_free(writer);
  std::fclose(file);
  return path.string();
}

// The texts of column 2 and its cells, "NA" for missing.
std::string TextsAndCells(const std::variant<DataSet, Message>& imported) {
  if (const Message* refusal = std::get_if<Message>(&imported)) return refusal->text;
  const DataSet& data = std::get<DataSet>(imported);
  std::string described;
  if (const TextCodes* codes = data.CodesOf(2)) {
    for (const std::string& text : codes->texts) described += "[" + text + "]";
    described += " from row " + std::to_string(codes->first_word_row) + " [" + codes->first_word + "]:";
  }
  for (std::int32_t row = 1; row <= data.CaseCount(); ++row) {
    const float cell = data.Cell(row, 2);
    described += IsMissing(cell) ? " NA" : " " + std::to_string(static_cast<int>(cell));
  }
  return described;
}

// Every reader codes a column of texts alike: the text file on one thread
// and on several, its one-thread reading of fields, and the SPSS and Stata
// readers (the SPSS cases decoded here or delivered by ReadStat).
TEST(SortTexts, EveryReaderCodesTheSameTextsAlike) {
  const fs::path folder = fs::temp_directory_path() / ("quarn_text_codes_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::vector<std::string> texts = {"b", "B", "_x", "a b", "", "\xC3\xA9", "b", "Zed", "B"};
  const std::string expected = "[B][Zed][_x][a b][b][\xC3\xA9] from row 1 [b]: 5 1 3 4 NA 6 5 2 1";

  std::string csv;
  for (std::size_t row = 0; row < texts.size(); ++row) csv += std::to_string(row + 1) + "," + texts[row] + "\n";
  const std::string text_file = (folder / "texts.csv").string();
  std::ofstream(text_file, std::ios::binary) << csv;
  for (const bool fields_only : {false, true}) {
    for (const std::int32_t threads : {1, 3}) {
      ImportOptions options;
      options.fields_only = fields_only;
      options.threads = threads;
      options.block_size = threads == 1 ? kImportBlockSize : 7;
      EXPECT_EQ(TextsAndCells(ImportDataFile(text_file, Delimiter::Comma, options)), expected)
          << "fields only " << fields_only << ", threads " << threads;
    }
  }
  const std::string sav = WriteStringFile(folder / "texts.sav", texts, false);
  EXPECT_EQ(TextsAndCells(ImportStatFile(sav, StatFileKind::Sav)), expected);
  EXPECT_EQ(TextsAndCells(ImportStatFileThroughReadStat(sav, StatFileKind::Sav)), expected);
  EXPECT_EQ(TextsAndCells(ImportStatFile(WriteStringFile(folder / "texts.dta", texts, true), StatFileKind::Dta)),
            expected);
  fs::remove_all(folder);
}

// A text column of more texts than its codes tell apart is refused, named,
// in both readings of a text file (the limit lowered to three texts).
TEST(SortTexts, ATextColumnOfTooManyTextsIsRefused) {
  const fs::path path = fs::temp_directory_path() / ("quarn_too_many_texts_" + std::to_string(::getpid()) + ".csv");
  std::ofstream(path, std::ios::binary) << "n,id\n1,a\n2,b\n3,a\n4,c\n5,d\n";
  for (const bool fields_only : {false, true}) {
    ImportOptions options;
    options.header = true;
    options.max_texts = 3;
    options.fields_only = fields_only;
    const std::variant<DataSet, Message> refused = ImportDataFile(path.string(), Delimiter::Comma, options);
    ASSERT_TRUE(std::holds_alternative<Message>(refused)) << fields_only;
    EXPECT_EQ(std::get<Message>(refused),
              (Message{"Data Editor", "Column 2 (id) holds more than 3 different texts, more than its codes can tell "
                                      "apart."}));
    options.max_texts = 4;
    EXPECT_TRUE(std::holds_alternative<DataSet>(ImportDataFile(path.string(), Delimiter::Comma, options)));
  }
  fs::remove(path);
}

}  // namespace
}  // namespace quarn
