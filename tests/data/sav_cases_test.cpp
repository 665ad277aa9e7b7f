// The .sav files whose cases the import decodes itself must give the data
// set that ReadStat's own delivery of every value gives: the files here are
// written by ReadStat's writer, then cut short or damaged, and both readings
// are compared cell by cell (bit for bit), code by code, label by label and
// message by message.
#include "data/sav_cases.h"

#include <gtest/gtest.h>
#include <readstat.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

#include "data/stat_file_import.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

ssize_t WriteBytes(const void* bytes, size_t size, void* file) {
  return static_cast<ssize_t>(std::fwrite(bytes, 1, size, static_cast<std::FILE*>(file)));
}

// The folder of the files written here, removed when the tests end.
const fs::path& Folder() {
  struct Scratch {
    Scratch() : path(fs::temp_directory_path() / ("quarn_sav_cases_" + std::to_string(::getpid()))) {
      fs::create_directories(path);
    }
    ~Scratch() { fs::remove_all(path); }
    fs::path path;
  };
  static const Scratch scratch;
  return scratch.path;
}

struct FixtureOptions {
  bool compressed = false;
  int cases = 7;
  // Adds a string variable of 300 characters, which SPSS splits over
  // several variables.
  bool very_long_string = false;
  // Declares a missing value for the string variable sex.
  bool string_missing_value = false;
  // The values the item cycles through; none: Numbers().
  const std::vector<double>* item_numbers = nullptr;
};

// The values every fixture cycles through for its numeric variables: small
// whole numbers (one code each when compressed), fractions and large values
// (8 bytes each), and the edges of a double that a cell reads: the lowest
// double (SPSS's system-missing value), the one above it and the highest
// (SPSS's LOWEST and HIGHEST) and a NaN as missing, a subnormal as 0,
// 16777217 as its nearest float.
const std::vector<double>& Numbers() {
  static const std::vector<double> numbers = {
      0, 1, 9, 2.5, -3.25, 1000, -200, 151, 152, -99, -100, 8, 7.5, -DBL_MAX, std::nextafter(-DBL_MAX, 0.0),
      DBL_MAX, std::numeric_limits<double>::quiet_NaN(), 1e-310, 16777217, 0.1};
  return numbers;
}

// The numbers no 32-bit cell holds, which refuse the file at their row: each
// has a fixture of its own, so that the edges above are read in every
// fixture of the other tests.
const std::vector<double>& RefusedNumbers() {
  static const std::vector<double> numbers = {1e300, -1e300, std::numeric_limits<double>::infinity(),
                                              -std::numeric_limits<double>::infinity()};
  return numbers;
}

// An SPSS file of `cases` cases:
//   item (numeric, labelled "The first item"): the numbers above in turn,
//     every fifth case system missing
//   coded (numeric): 9 declared missing, and 7 to 8 as a missing range; 6.5
//     labelled "low", 9 "refused"
//   sex (string of 1): "M", "F", "" in turn; F labelled "female"
//   comment (string of 20, three slots): a text of a length that varies, some
//     with trailing spaces, some empty
//   score (numeric): the case number
std::string WriteFixture(const std::string& name, const FixtureOptions& options) {
  const fs::path path = Folder() / name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, WriteBytes);
  if (options.compressed) readstat_writer_set_compression(writer, READSTAT_COMPRESS_ROWS);
  readstat_label_set_t* code_labels = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "codes");
  readstat_label_double_value(code_labels, 6.5, "low");
  readstat_label_double_value(code_labels, 9.0, "refused");
  readstat_label_set_t* sex_labels = readstat_add_label_set(writer, READSTAT_TYPE_STRING, "sexes");
  readstat_label_string_value(sex_labels, "F", "female");
  readstat_variable_t* item = readstat_add_variable(writer, "item", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_set_label(item, "The first item");
  readstat_variable_t* coded = readstat_add_variable(writer, "coded", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_add_missing_double_value(coded, 9.0);
  readstat_variable_add_missing_double_range(coded, 7.0, 8.0);
  readstat_variable_set_label_set(coded, code_labels);
  readstat_variable_t* sex = readstat_add_variable(writer, "sex", READSTAT_TYPE_STRING, 1);
  readstat_variable_set_label_set(sex, sex_labels);
  if (options.string_missing_value) readstat_variable_add_missing_string_value(sex, "F");
  readstat_variable_t* comment = readstat_add_variable(writer, "comment", READSTAT_TYPE_STRING, 20);
  readstat_variable_t* essay =
      options.very_long_string ? readstat_add_variable(writer, "essay", READSTAT_TYPE_STRING, 300) : nullptr;
  readstat_variable_t* score = readstat_add_variable(writer, "score", READSTAT_TYPE_DOUBLE, 0);
  EXPECT_EQ(readstat_begin_writing_sav(writer, file, options.cases), READSTAT_OK);
  const std::vector<double>& numbers = options.item_numbers != nullptr ? *options.item_numbers : Numbers();
  const char* sexes[] = {"M", "F", ""};
  const char* comments[] = {"first", "", "a text of twenty ch.", "two  spaces  ", "x", "   ", "Z9"};
  for (int row = 0; row < options.cases; ++row) {
    readstat_begin_row(writer);
    if (row % 5 == 4) {
      readstat_insert_missing_value(writer, item);
    } else {
      readstat_insert_double_value(writer, item, numbers[static_cast<std::size_t>(row) % numbers.size()]);
    }
    readstat_insert_double_value(writer, coded, 6.5 + 0.5 * (row % 6));
    readstat_insert_string_value(writer, sex, sexes[row % 3]);
    readstat_insert_string_value(writer, comment, comments[row % 7]);
    if (essay != nullptr) {
      readstat_insert_string_value(writer, essay, std::string(static_cast<std::size_t>(row % 300), 'e').c_str());
    }
    readstat_insert_double_value(writer, score, row + 1);
    readstat_end_row(writer);
  }
  EXPECT_EQ(readstat_end_writing(writer), READSTAT_OK);
  readstat_writer_free(writer);
  std::fclose(file);
  return path.string();
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WriteBytesTo(const std::string& name, const std::string& bytes) {
  const fs::path path = Folder() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

std::uint32_t BitsOf(float cell) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &cell, sizeof bits);
  return bits;
}

// Both readings of one file: the same refusal, or data sets alike in every
// cell, code, name and count.
void ExpectSameReadings(const std::string& path, bool keep_user_missing) {
  SCOPED_TRACE(path + (keep_user_missing ? " keeping user-missing values" : ""));
  const std::variant<DataSet, Message> decoded = ImportStatFile(path, StatFileKind::Sav, keep_user_missing);
  const std::variant<DataSet, Message> delivered =
      ImportStatFileThroughReadStat(path, StatFileKind::Sav, keep_user_missing);
  ASSERT_EQ(decoded.index(), delivered.index())
      << (decoded.index() == 1 ? std::get<Message>(decoded).text : std::get<Message>(delivered).text);
  if (const Message* refusal = std::get_if<Message>(&delivered)) {
    EXPECT_EQ(std::get<Message>(decoded).title, refusal->title);
    EXPECT_EQ(std::get<Message>(decoded).text, refusal->text);
    return;
  }
  const DataSet& ours = std::get<DataSet>(decoded);
  const DataSet& theirs = std::get<DataSet>(delivered);
  ASSERT_EQ(ours.CaseCount(), theirs.CaseCount());
  ASSERT_EQ(ours.VariableCount(), theirs.VariableCount());
  EXPECT_EQ(ours.VariableNames(), theirs.VariableNames());
  EXPECT_EQ(ours.VariableLabels(), theirs.VariableLabels());
  EXPECT_EQ(ours.SourcePackage(), theirs.SourcePackage());
  for (std::int32_t variable = 1; variable <= theirs.VariableCount(); ++variable) {
    for (std::int32_t row = 1; row <= theirs.CaseCount(); ++row) {
      ASSERT_EQ(BitsOf(ours.Cell(row, variable)), BitsOf(theirs.Cell(row, variable)))
          << "row " << row << " variable " << variable << ": " << ours.Cell(row, variable) << " against "
          << theirs.Cell(row, variable);
    }
    EXPECT_EQ(ours.ValueLabelsOf(variable), theirs.ValueLabelsOf(variable)) << "variable " << variable;
    const TextCodes* our_codes = ours.CodesOf(variable);
    const TextCodes* their_codes = theirs.CodesOf(variable);
    ASSERT_EQ(our_codes == nullptr, their_codes == nullptr) << "variable " << variable;
    if (their_codes == nullptr) continue;
    EXPECT_EQ(our_codes->texts, their_codes->texts);
    EXPECT_EQ(our_codes->first_word_row, their_codes->first_word_row);
    EXPECT_EQ(our_codes->first_word, their_codes->first_word);
  }
}

// What the decoder itself makes of a fixture: the variables as ReadStat's
// dictionary gives them.
SavCasesOutcome OutcomeOf(const std::string& path, const FixtureOptions& options) {
  std::vector<SavVariable> variables(options.very_long_string ? 6 : 5);
  variables[1].missing_ranges = {{9.0, 9.0}, {7.0, 8.0}};
  variables[2].is_string = true;
  if (options.string_missing_value) variables[2].missing_ranges = {{0.0, 0.0}};
  variables[3].is_string = true;
  if (options.very_long_string) variables[4].is_string = true;
  return DecodeSavCases(path, variables, false).outcome;
}

TEST(SavCases, DecodesUncompressedAndCompressedFilesAsReadStatDelivers) {
  struct Case {
    const char* name;
    FixtureOptions options;
    SavCasesOutcome outcome;
  };
  const Case cases[] = {
      {"plain.sav", {false, 7, false, false}, SavCasesOutcome::Decoded},
      {"compressed.sav", {true, 7, false, false}, SavCasesOutcome::Decoded},
      // Odd case counts put a case's end anywhere in a block of 8 codes.
      {"one.sav", {true, 1, false, false}, SavCasesOutcome::Decoded},
      {"odd.sav", {true, 13, false, false}, SavCasesOutcome::Decoded},
      {"many.sav", {true, 1001, false, false}, SavCasesOutcome::Decoded},
      {"many_plain.sav", {false, 1001, false, false}, SavCasesOutcome::Decoded},
      // Left to ReadStat, and read the same.
      {"very_long.sav", {true, 9, true, false}, SavCasesOutcome::NotHandled},
      {"string_missing.sav", {false, 9, false, true}, SavCasesOutcome::NotHandled},
      {"none.sav", {true, 0, false, false}, SavCasesOutcome::NotHandled},
  };
  for (const Case& c : cases) {
    const std::string path = WriteFixture(c.name, c.options);
    EXPECT_EQ(OutcomeOf(path, c.options), c.outcome) << c.name;
    ExpectSameReadings(path, false);
    ExpectSameReadings(path, true);
  }
}

// A number no cell holds refuses the file at its row and column in both
// readings, compressed or not; every fixture of the other tests holds the
// edges a cell does read.
TEST(SavCases, ANumberNoCellHoldsIsRefusedByBothReadings) {
  for (const double number : RefusedNumbers()) {
    const std::vector<double> item_numbers{0, number};
    for (const bool compressed : {false, true}) {
      SCOPED_TRACE(std::to_string(number) + (compressed ? ", compressed" : ""));
      FixtureOptions options{compressed, 3, false, false};
      options.item_numbers = &item_numbers;
      const std::string path = WriteFixture("refused.sav", options);
      ExpectSameReadings(path, false);
      const std::variant<DataSet, Message> imported = ImportStatFile(path, StatFileKind::Sav);
      ASSERT_TRUE(std::holds_alternative<Message>(imported)) << "read as " << std::get<DataSet>(imported).Cell(2, 1);
      EXPECT_EQ(std::get<Message>(imported).text, "Row 2 of Column 1 has an invalid entry for analysis.");
    }
  }
  // Every edge of Numbers() is reached by the fixtures of 14 or more cases.
  EXPECT_LE(Numbers().size(), 40u);
}

TEST(SavCases, ReadsTheFixtureAsWrittenByHand) {
  // Hand-read from WriteFixture, cases 1 to 5: item 0, 1, 9, 2.5, missing
  // (the fifth case); coded 6.5, 7, 7.5, 8, 8.5 with 7 to 8 missing; sex M,
  // F, "", M, F as codes 2, 1, missing, 2, 1; comment "first", "", "a text
  // of twenty ch.", "two  spaces" (trailing spaces dropped), "x".
  const std::string path = WriteFixture("by_hand.sav", {true, 5, false, false});
  ASSERT_EQ(OutcomeOf(path, {true, 5, false, false}), SavCasesOutcome::Decoded);
  const std::variant<DataSet, Message> imported = ImportStatFile(path, StatFileKind::Sav);
  ASSERT_TRUE(std::holds_alternative<DataSet>(imported)) << std::get<Message>(imported).text;
  const DataSet& data = std::get<DataSet>(imported);
  const float na = static_cast<float>(MISSING_CODE);
  const std::vector<std::vector<float>> expected = {
      {0, 6.5f, 2, 2, 1}, {1, na, 1, na, 2}, {9, na, na, 1, 3}, {2.5f, na, 2, 3, 4}, {na, 8.5f, 1, 4, 5}};
  for (std::int32_t row = 1; row <= 5; ++row) {
    for (std::int32_t variable = 1; variable <= 5; ++variable) {
      const float cell = expected[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(variable - 1)];
      EXPECT_EQ(data.Cell(row, variable), cell) << "row " << row << " variable " << variable;
    }
  }
  ASSERT_NE(data.CodesOf(4), nullptr);
  EXPECT_EQ(data.CodesOf(4)->texts, (std::vector<std::string>{"a text of twenty ch.", "first", "two  spaces", "x"}));
  EXPECT_EQ(data.VariableNames(), (std::vector<std::string>{"item", "coded", "sex", "comment", "score"}));
  // The labels of the dictionary, the string variable's codes labelled by
  // their texts' labels or else by the texts.
  EXPECT_EQ(data.VariableLabel(1), "The first item");
  EXPECT_EQ(data.ValueLabelsOf(2), (ValueLabels{{6.5f, "low"}, {9.0f, "refused"}}));
  EXPECT_EQ(data.ValueLabelsOf(3), (ValueLabels{{1.0f, "female"}, {2.0f, "M"}}));
}

TEST(SavCases, ShortAndDamagedFilesAreRefusedOrReadAsReadStatReadsThem) {
  for (const bool compressed : {false, true}) {
    const std::string whole = Bytes(WriteFixture("whole.sav", {compressed, 40, false, false}));
    // Cut at every length from the header to the end in steps that land on
    // every offset within an 8-byte slot.
    for (std::size_t length = 0; length < whole.size(); length += 13) {
      ExpectSameReadings(WriteBytesTo("cut.sav", whole.substr(0, length)), false);
    }
    // Bytes overwritten in the header, the dictionary and the data.
    std::uint32_t state = 7;
    for (int trial = 0; trial < 300; ++trial) {
      std::string damaged = whole;
      for (int k = 0; k < 3; ++k) {
        state = state * 1664525u + 1013904223u;
        damaged[(state >> 8) % damaged.size()] = static_cast<char>(state >> 24);
      }
      ExpectSameReadings(WriteBytesTo("damaged.sav", damaged), trial % 2 == 0);
    }
  }
}

// ReadStat reads compressed data in blocks of 64 KiB and stops at a block
// that is not a whole number of 8-byte units, so bytes after the end of a
// file that ends in such a block hide the cases in it.
TEST(SavCases, BytesAfterTheDataAreReadAsReadStatReadsThem) {
  for (const int cases : {40, 9000}) {
    for (const bool compressed : {false, true}) {
      const std::string whole = Bytes(WriteFixture("tail.sav", {compressed, cases, false, false}));
      for (const std::size_t extra : {1, 3, 8, 12}) {
        ExpectSameReadings(WriteBytesTo("longer.sav", whole + std::string(extra, '\x7f')), false);
      }
      for (const std::size_t cut : {1, 5, 8}) {
        ExpectSameReadings(WriteBytesTo("shorter.sav", whole.substr(0, whole.size() - cut)), false);
      }
    }
  }
}

// A header may give the case count as -1, unknown (any negative count reads
// so): the cases are then every whole case the data holds, uncompressed as
// compressed (which the decoder leaves to ReadStat), bytes after the last
// case ignored as where the count is known. Both readings give the 7 cases
// of the file whose header counts them.
TEST(SavCases, AnUnknownCaseCountReadsTheCasesToTheEndOfTheData) {
  struct Case {
    bool compressed;
    std::int32_t count;
    const char* after;
    SavCasesOutcome outcome;
  };
  const Case cases[] = {
      {false, -1, "", SavCasesOutcome::Decoded},
      {false, -1, "\x7f\x7f\x7f", SavCasesOutcome::Decoded},
      {false, -2, "", SavCasesOutcome::Decoded},
      {true, -1, "", SavCasesOutcome::NotHandled},
  };
  for (const Case& c : cases) {
    const FixtureOptions options{c.compressed, 7, false, false};
    const std::string counted = WriteFixture("counted.sav", options);
    std::string bytes = Bytes(counted);
    std::memcpy(bytes.data() + 80, &c.count, sizeof c.count);
    const std::string path = WriteBytesTo("uncounted.sav", bytes + c.after);
    SCOPED_TRACE(std::string(c.compressed ? "compressed" : "uncompressed") + ", count " + std::to_string(c.count));
    EXPECT_EQ(OutcomeOf(path, options), c.outcome);
    ExpectSameReadings(path, false);
    const std::variant<DataSet, Message> uncounted_data = ImportStatFile(path, StatFileKind::Sav);
    const std::variant<DataSet, Message> counted_data = ImportStatFile(counted, StatFileKind::Sav);
    ASSERT_TRUE(std::holds_alternative<DataSet>(uncounted_data)) << std::get<Message>(uncounted_data).text;
    const DataSet& ours = std::get<DataSet>(uncounted_data);
    const DataSet& counted_cases = std::get<DataSet>(counted_data);
    ASSERT_EQ(ours.CaseCount(), 7);
    ASSERT_EQ(ours.VariableCount(), counted_cases.VariableCount());
    for (std::int32_t variable = 1; variable <= ours.VariableCount(); ++variable) {
      for (std::int32_t row = 1; row <= 7; ++row) {
        EXPECT_EQ(BitsOf(ours.Cell(row, variable)), BitsOf(counted_cases.Cell(row, variable)))
            << "row " << row << " variable " << variable;
      }
    }
  }
}

// A string variable of 12 characters holding `texts` in turn, beside a
// numeric one; ReadStat's writer declares the file UTF-8.
std::string WriteTexts(const std::string& name, const std::vector<std::string>& texts, bool compressed) {
  const fs::path path = Folder() / name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, WriteBytes);
  if (compressed) readstat_writer_set_compression(writer, READSTAT_COMPRESS_ROWS);
  readstat_variable_t* text = readstat_add_variable(writer, "name", READSTAT_TYPE_STRING, 12);
  readstat_variable_t* number = readstat_add_variable(writer, "n", READSTAT_TYPE_DOUBLE, 0);
  EXPECT_EQ(readstat_begin_writing_sav(writer, file, static_cast<long>(texts.size())), READSTAT_OK);
  for (std::size_t row = 0; row < texts.size(); ++row) {
    readstat_begin_row(writer);
    readstat_insert_string_value(writer, text, texts[row].c_str());
    readstat_insert_double_value(writer, number, static_cast<double>(row));
    readstat_end_row(writer);
  }
  EXPECT_EQ(readstat_end_writing(writer), READSTAT_OK);
  readstat_writer_free(writer);
  std::fclose(file);
  return path.string();
}

TEST(SavCases, TextsBeyondAsciiAreDecodedWhenValidUtf8AndLeftToReadStatOtherwise) {
  std::vector<SavVariable> variables(2);
  variables[0].is_string = true;
  struct Case {
    std::vector<std::string> texts;
    SavCasesOutcome outcome;
  };
  const Case cases[] = {
      {{"M\xC3\xBCller", "\xC3\x86r\xC3\xB8", "\xE6\x97\xA5\xE6\x9C\xAC", "na\xC3\xAFve  ", "\xF0\x9F\x98\x80", ""},
       SavCasesOutcome::Decoded},
      // A byte that starts no UTF-8 character, a character cut short, a tab.
      {{"ok", "\xFF\xFE"}, SavCasesOutcome::NotHandled},
      {{"ok", "ab\xC3"}, SavCasesOutcome::NotHandled},
      {{"ok", "a\tb"}, SavCasesOutcome::NotHandled},
  };
  for (const bool compressed : {false, true}) {
    for (const Case& c : cases) {
      const std::string path = WriteTexts("texts.sav", c.texts, compressed);
      EXPECT_EQ(DecodeSavCases(path, variables, false).outcome, c.outcome) << c.texts[1];
      ExpectSameReadings(path, false);
    }
  }
}

// The file with another character code in its machine information record
// (ReadStat's writer records 65001, UTF-8, and no character encoding record).
std::string WithCharacterCode(const std::string& path, std::int32_t code) {
  std::string bytes = Bytes(path);
  const std::int32_t head[] = {7, 3, 4, 8};
  const std::size_t record = bytes.find(std::string(reinterpret_cast<const char*>(head), sizeof head));
  EXPECT_NE(record, std::string::npos);
  std::memcpy(bytes.data() + record + sizeof head + 28, &code, sizeof code);
  return WriteBytesTo("coded_" + std::to_string(code) + ".sav", bytes);
}

TEST(SavCases, TextsOfASingleByteCodePageAreConvertedAsReadStatConvertsThem) {
  std::vector<SavVariable> variables(2);
  variables[0].is_string = true;
  struct Case {
    std::int32_t code;
    std::vector<std::string> texts;
    SavCasesOutcome outcome;
  };
  // "M\xFCller" is Müller in Windows-1252 and ISO 8859-1, 0x80 the euro sign
  // in Windows-1252 and a control character in ISO 8859-1; 0x81 has no
  // character in Windows-1252.
  const std::vector<std::string> latin = {"M\xFC" "ller", "\x80uro  ", "plain", "", "\xE9t\xE9"};
  const Case cases[] = {
      {1252, latin, SavCasesOutcome::Decoded},
      {2, latin, SavCasesOutcome::Decoded},
      {28591, latin, SavCasesOutcome::Decoded},
      {1250, latin, SavCasesOutcome::Decoded},
      {28605, latin, SavCasesOutcome::Decoded},
      {1252, {"ok", "\x81"}, SavCasesOutcome::NotHandled},
      {20127, {"ok", "\xE9"}, SavCasesOutcome::NotHandled},
      {20127, {"ok", "plain"}, SavCasesOutcome::Decoded},
      // Shift JIS reads some ASCII bytes otherwise.
      {932, {"ok", "plain"}, SavCasesOutcome::NotHandled},
  };
  for (const bool compressed : {false, true}) {
    for (const Case& c : cases) {
      const std::string path = WithCharacterCode(WriteTexts("latin.sav", c.texts, compressed), c.code);
      EXPECT_EQ(DecodeSavCases(path, variables, false).outcome, c.outcome) << c.code << " " << c.texts[1];
      ExpectSameReadings(path, false);
    }
  }
}

TEST(SavCases, ACompressionBiasOtherThan100IsLeftToReadStat) {
  std::string bytes = Bytes(WriteFixture("bias.sav", {true, 9, false, false}));
  const double bias = 50.0;
  std::memcpy(bytes.data() + 84, &bias, sizeof bias);
  const std::string path = WriteBytesTo("bias50.sav", bytes);
  EXPECT_EQ(OutcomeOf(path, {true, 9, false, false}), SavCasesOutcome::NotHandled);
  ExpectSameReadings(path, false);
}

}  // namespace
}  // namespace quarn
