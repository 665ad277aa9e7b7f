// The threaded reading of quoted fields, "NA", decimal commas and words,
// held against the one-thread reading of fields (ImportOptions::fields_only)
// that the import kept for them before: every file gives the same data set
// or the same message, on any number of threads and read blocks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "data/data_import.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Everything an import gives, in words: the message, or the counts, the
// names, the short and empty lines, the text codes and every cell's bits.
std::string Everything(const std::variant<DataSet, Message>& outcome) {
  if (const Message* message = std::get_if<Message>(&outcome)) return message->title + ": " + message->text;
  const DataSet& data = std::get<DataSet>(outcome);
  std::string text = std::to_string(data.CaseCount()) + " x " + std::to_string(data.VariableCount()) + " names";
  for (const std::string& name : data.VariableNames()) text += " [" + name + "]";
  const RaggedLines& ragged = data.Ragged();
  text += " short " + std::to_string(ragged.short_lines) + "@" + std::to_string(ragged.first_short_row) + " empty " +
          std::to_string(ragged.empty_lines) + "@" + std::to_string(ragged.first_empty_row);
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    const TextCodes* codes = data.CodesOf(variable);
    if (codes == nullptr) continue;
    text += " codes " + std::to_string(variable) + " from row " + std::to_string(codes->first_word_row) + " [" +
            codes->first_word + "]:";
    for (const std::string& entry : codes->texts) text += " [" + entry + "]";
  }
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    if (const InvalidEntries* invalid = data.InvalidEntriesOf(variable)) {
      text += " mixed " + std::to_string(variable) + " from row " + std::to_string(invalid->first_row) + " [" +
              invalid->first_text + "]";
    }
  }
  for (std::int32_t row = 1; row <= data.CaseCount(); ++row) {
    text += "\n";
    for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
      text += " " + std::to_string(std::bit_cast<std::uint32_t>(data.Cell(row, variable)));
    }
  }
  return text;
}

class ThreadedFieldsTest : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = (fs::temp_directory_path() / ("quarn_threaded_fields_" + std::to_string(::getpid()) + ".csv")).string();
  }
  void TearDown() override { fs::remove(path_); }

  // The file read by the one-thread reading of fields, and by the import
  // on 1 to 4 threads in blocks of a few characters to the full size, so
  // that stretches start and end all over the file.
  void ExpectSameAsFieldReading(const std::string& content, Delimiter delimiter, bool header,
                                const std::string& what) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
    ImportOptions fields;
    fields.header = header;
    fields.fields_only = true;
    const std::string expected = Everything(ImportDataFile(path_, delimiter, fields));
    for (const std::int32_t threads : {1, 2, 4}) {
      for (const std::size_t block_size : {std::size_t{3}, std::size_t{7}, std::size_t{29}, kImportBlockSize}) {
        ImportOptions options;
        options.header = header;
        options.threads = threads;
        options.block_size = block_size;
        EXPECT_EQ(Everything(ImportDataFile(path_, delimiter, options)), expected)
            << what << " on " << threads << " threads in blocks of " << block_size;
      }
    }
  }

  std::string path_;
};

TEST_F(ThreadedFieldsTest, TrickyFilesReadAsTheFieldReadingReadsThem) {
  // More rows than one stretch: 40 lines of numbers before and after a word.
  std::string long_file;
  for (int row = 1; row <= 80; ++row) {
    long_file += std::to_string(row % 3) + "," + (row == 41 ? std::string("\"F\"") : std::to_string(row % 2)) + "\r\n";
  }
  // More distinct words than are looked through one by one, some longer
  // than a short key, repeated in another order further on.
  // A quoted delimiter in every stretch, and lines that cross them.
  std::string quoted_rows;
  for (int row = 1; row <= 60; ++row) {
    quoted_rows += std::to_string(row % 4) + ",\"" + (row % 3 == 0 ? "Smith, J" : "Lee") + "\"," +
                   std::to_string(row % 2) + (row % 7 == 0 ? "\r\n" : "\n");
  }
  std::string many_words;
  for (int row = 0; row < 36; ++row) {
    const int word = (row * 7) % 12;
    many_words += std::to_string(row) + "," + (word % 3 == 0 ? "participant" : "w") + std::to_string(word) + "\n";
  }
  struct Case {
    const char* what;
    std::string content;
    Delimiter delimiter;
    bool header;
  };
  const Case cases[] = {
      {"quotes with \"\" inside", "\"a\"\"b\",1\n\"c\",\"2\"\n\"a\"\"b\",3\n", Delimiter::Comma, false},
      {"quoted empty, NA and its blanks", "1,\"\",NA\n\"\", NA ,2\n3,4,\"NA\"\n", Delimiter::Comma, false},
      {"words as R writes them, with names", "\"\",\"x\",\"g\"\n\"1\",0.5,\"M\"\n\"2\",NA,\"F\"\n", Delimiter::Comma,
       true},
      {"numbers and words mixed in a column", "1,M\n2,10\n3,F\n4,9\n5,010\n6, M \n", Delimiter::Comma, false},
      {"a date, a time and an identifier beside numbers",
       "1,2024-03-30,12:30,12345-6789\n2,2024-04-02,08:05,12345-6790\n3,NA,12:30,\"1-2\"\n", Delimiter::Comma, false},
      {"a typo in a column of numbers", "1,12\n2,12a\n3,7\n4,1O\n", Delimiter::Comma, false},
      {"a typo in row 1 beside a number", "12a,1\n3,4\n5,6\n", Delimiter::Comma, false},
      {"a text in row 1 alone beside a number", "x,1\n,2\n,3\n", Delimiter::Comma, false},
      {"a lone sign and blanks as texts", "1,-\n2,  \n3,+\n4,\t\n", Delimiter::Comma, false},
      {"short and empty lines beside numbers and texts", "1,2,F\n\n3\n4,5,7\n6,7\n", Delimiter::Comma, false},
      {"a number before the first word of its column", "1,2\n2,x\n3,2.0\n", Delimiter::Comma, false},
      {"the missing code as a number among words", "1,9999999\n2,F\n3,\"9999999\"\n4,9.999999e6\n",
       Delimiter::Comma, false},
      {"a byte-order mark and CR LF", "\xEF\xBB\xBFid,sex\r\n1,\"F\"\r\n2,\"M\"\r\n", Delimiter::Comma, true},
      {"a lone CR as line end", "1 a\r2 b\r3 a", Delimiter::Space, false},
      {"semicolons with decimal commas", "x;g\n0,5;A\n1,25;B\n2;A\n", Delimiter::Semicolon, true},
      {"short and empty lines among words", "1,2,F\n\n3\n4,5,M\n6,7\n", Delimiter::Comma, false},
      {"a word in a column held line by line", "1\n2\n3\n4,F\n5\n", Delimiter::Comma, false},
      {"text after a closing quote", "\"a\"b,1\n\"a\"\"\",2\nab,3\n", Delimiter::Comma, false},
      {"a delimiter inside quotes", "\"Smith, J\",1\n\"Lee\",2\n", Delimiter::Comma, false},
      {"delimiters inside quotes, with \"\" and text after the quote",
       "\"Smith, J\",1,\"a,\"\"b\"\",c\"x\n\"Lee\",2,\",\"\n\"Smith, J\",3,\",,\"\n", Delimiter::Comma, false},
      {"a quoted delimiter in the names and in a number", "\"id\",\"last, first\"\n1,\"1,5\"\n2,\"3\"\n",
       Delimiter::Comma, true},
      {"quoted semicolons beside decimal commas", "\"a;b\";0,5\n\"c\";\"1;2\"\n\"a;b\";2\n", Delimiter::Semicolon, false},
      {"quoted tabs and blanks", "\"a\tb\"\t1\n\"c\"\t2\n", Delimiter::Tab, false},
      {"quoted spaces", "\"New York\" 1\n\"Oslo\" 2\n\"New York\" \"3 4\"\n", Delimiter::Space, false},
      {"a quote inside a token opens no field", "a\"b,1\nc\",2\n\"d\",3\n", Delimiter::Comma, false},
      {"quoted delimiters on a short line", "\"x,y\",1,2\n\"x,y\"\n\n3,4,5\n", Delimiter::Comma, false},
      {"too many variables only outside quotes", "\"" + std::string(1200, ',') + "\",1\nF,2\n", Delimiter::Comma,
       false},
      {"a line end inside quotes after quoted delimiters", "\"a,b\",1\n\"c,\nd\",2\n", Delimiter::Comma, false},
      {"a line end inside quotes", "\"two\nlines\",1\n\"one\",2\n", Delimiter::Comma, false},
      {"a quote never closed", "1,\"a\n2,3\n", Delimiter::Comma, false},
      {"a line of names not declared", "id,score\n1,2\n3,4\n", Delimiter::Comma, false},
      {"words in row 1 alone over missing entries", "id,g\n1,\n2,NA\n", Delimiter::Comma, false},
      {"an invalid entry after words", "1,F\n2,M\n3,-\n", Delimiter::Comma, false},
      {"an invalid entry before any word", "1,-\n2,M\n", Delimiter::Comma, false},
      {"too many variables after a word", "F," + std::string(1000 * 2, ',') + "\n", Delimiter::Comma, false},
      {"numbers only, quoted", "\"1\",\"2\"\n\"3\",\"4.5\"\n", Delimiter::Comma, false},
      {"tabs and words beyond ASCII", "1\t\xC3\xA9t\xC3\xA9\n2\thiver\n", Delimiter::Tab, false},
      {"more rows than one stretch, a word in the middle", long_file, Delimiter::Comma, false},
      {"many distinct words, short and long", many_words, Delimiter::Comma, false},
      {"quoted delimiters all over the file", quoted_rows, Delimiter::Comma, false},
      {"quoted delimiters with names, short and empty lines", "g,x\n" + quoted_rows + "\n\"a,b\"\n", Delimiter::Comma,
       true},
  };
  for (const Case& c : cases) ExpectSameAsFieldReading(c.content, c.delimiter, c.header, c.what);
}

// A refusal in the middle of the file, where a stretch ends or begins, after
// words in the stretches before it: the field reading's message, the first
// in file order.
TEST_F(ThreadedFieldsTest, ARefusalAtAStretchBoundaryIsTheFirstInFileOrder) {
  std::string content;
  for (int row = 1; row <= 30; ++row) content += (row % 4 == 0 ? "M" : "F") + std::string(",1\n");
  for (const char* refused : {"F,1e39\n", "F,\"x\n", "F,1,2\n"}) {
    for (std::size_t cut = 0; cut <= 8; ++cut) {
      std::string file = content;
      file.insert(file.size() / 2 + cut, std::string(refused) + "\n");
      ExpectSameAsFieldReading(file, Delimiter::Comma, false, std::string("refused by ") + refused);
    }
  }
}

// A line with delimiters inside quotes moved across the boundaries of the
// stretches, so that each stretch's own look at the quotes starts before,
// inside and after its quoted field; some lines have a quote inside a token
// as well, which opens nothing, and one is longer than a stretch.
TEST_F(ThreadedFieldsTest, QuotedDelimitersAcrossAStretchBoundaryAreTheQuotedFieldsOwn) {
  std::string content;
  for (int row = 1; row <= 30; ++row) content += std::to_string(row % 3) + ",\"g\",1\n";
  for (const char* quoted : {"1,\"x,y\"a\"b,2\n", "a\"b,\"x,y\",2\n", "1,\"x,\"\"y\"\"\",2\n",
                             "1,\"a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z\"a\"b\",2\n"}) {
    for (std::size_t cut = 0; cut <= 14; ++cut) {
      std::string file = content;
      file.insert(file.size() / 2 + cut, quoted);
      ExpectSameAsFieldReading(file, Delimiter::Comma, false, std::string("with ") + quoted);
    }
  }
}

// Files made of the pieces spreadsheets, R and people write, at random
// (seeded, so every run reads the same files).
TEST_F(ThreadedFieldsTest, RandomFilesOfSpreadsheetPiecesReadAsTheFieldReadingReadsThem) {
  const char* const entries[] = {"0",  "1",   "2",      "10",   "0.5", "\"3\"",  "F",      "M",    "\"F\"",
                                 "NA", " NA", "\"\"",   ".",    " ",   "",       "0,5",    "\"a\"\"b\"", " g1",
                                 "01", "1e3", "\"x\"y", "-",    "\"",  "\"a;b\"", "\"a,b\""};
  const char* const line_ends[] = {"\n", "\r\n", "\r"};
  const Delimiter delimiters[] = {Delimiter::Comma, Delimiter::Semicolon, Delimiter::Space};
  std::mt19937 random(20261221);
  for (int file = 0; file < 120; ++file) {
    const Delimiter delimiter = delimiters[random() % 3];
    const char separator = DelimiterCharacter(delimiter);
    const std::size_t columns = 1 + random() % 4;
    // Most files hold only entries the rules read, so that they import.
    const std::size_t kinds = random() % 2 == 0 ? 17 : std::size(entries);
    std::string content;
    const std::size_t lines = 1 + random() % 40;
    for (std::size_t line = 0; line < lines; ++line) {
      const std::size_t width = random() % 8 == 0 ? random() % (columns + 1) : columns;
      for (std::size_t k = 0; k < width; ++k) {
        if (k > 0) content += separator;
        content += entries[random() % kinds];
      }
      content += line_ends[random() % 3];
    }
    ExpectSameAsFieldReading(content, delimiter, random() % 4 == 0, "random file " + std::to_string(file) + ":\n" +
                                                                         content);
  }
}

}  // namespace
}  // namespace quarn
