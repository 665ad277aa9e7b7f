// The widths of lines with quoted fields, counted as the reading of fields
// splits them, and the lines that only that reading reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "data/data_file_format.h"
#include "data/line_scan.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

class QuotedWidthsTest : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = (fs::temp_directory_path() / ("quarn_quoted_widths_" + std::to_string(::getpid()) + ".csv")).string();
  }
  void TearDown() override { fs::remove(path_); }

  // The lines of each width (the widths with none left out) of the file
  // from byte `begin` to its end, counted in blocks of block_size.
  QuotedWidths Count(const std::string& content, std::int64_t begin, std::size_t block_size) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << content;
    return CountQuotedWidths(RegularFile(path_), begin, -1, ',', block_size);
  }
  static std::map<std::size_t, std::int64_t> Widths(const QuotedWidths& counted) {
    std::map<std::size_t, std::int64_t> widths;
    for (std::size_t width = 0; width < counted.widths.size(); ++width) {
      if (counted.widths[width] != 0) widths[width] = counted.widths[width];
    }
    return widths;
  }

  std::string path_;
};

TEST_F(QuotedWidthsTest, DelimitersInsideQuotedFieldsSeparateNothing) {
  // The fields of each line by hand, only the commas outside quotes
  // separating: a quote opens a field only as its first character, "" inside
  // stands for one, and what follows the closing quote belongs to the field.
  const std::string content =
      "\"Smith, J\",1\n"              // "Smith, J" | 1: 2
      "\"a,\"\"b,\",c\"x,y\",2\r\n"  // "a,""b," | c"x | y" | 2: 4
      "\"\",\",\"\r"                  // "" | ",": 2
      "\",,,\"\n"                     // ",,,": 1
      "\n"                            // empty: 0
      "a\"b,\"c,d\"e,f";              // a"b | "c,d"e | f, without a line end: 3
  for (const std::size_t block_size : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
    const QuotedWidths counted = Count(content, 0, block_size);
    EXPECT_FALSE(counted.read_failed);
    EXPECT_FALSE(counted.line_end_in_quotes);
    EXPECT_EQ(Widths(counted), (std::map<std::size_t, std::int64_t>{{0, 1}, {1, 1}, {2, 2}, {3, 1}, {4, 1}}))
        << "in blocks of " << block_size;
  }
}

TEST_F(QuotedWidthsTest, ALineEndInsideQuotesOrAQuoteNeverClosedIsLeftToTheFieldReading) {
  for (const std::string& content : {std::string("1,\"a\nb\",2\n"), std::string("1,\"a\r\n"),
                                     std::string("1,2\n3,\"a,b")}) {
    EXPECT_TRUE(Count(content, 0, 3).line_end_in_quotes) << content;
  }
  // A closing quote as the file's last character closes the field.
  EXPECT_FALSE(Count("1,\"a,b\"", 0, 3).line_end_in_quotes);
}

TEST_F(QuotedWidthsTest, AStretchAfterACarriageReturnSkipsTheLineFeedOfItsLineEnd) {
  // From byte 4, just after the CR of "1,2\r": the LF ends no empty line.
  const QuotedWidths counted = Count("1,2\r\n\"a,b\",3\r\n", 4, 4096);
  EXPECT_EQ(Widths(counted), (std::map<std::size_t, std::int64_t>{{2, 1}}));
}

// The first reading's look at the quotes, which decides which stretches
// are counted again: a delimiter or line end that may lie inside a quoted
// field is always seen (a file of ordinary quoted fields costs no second
// count), and an odd number of quotes tells that the stretch after this one
// may start inside one.
TEST_F(QuotedWidthsTest, TheFirstReadingSeesEveryDelimiterThatMayLieInsideQuotes) {
  struct Case {
    const char* content;
    bool may_quote_delimiter;
    bool odd_quotes;
  };
  const Case cases[] = {
      {"1,\"g\",2\n\"\",\"a\"\"b\"\n", false, false},
      {"1,\"a,b\",2\n", true, false},
      {"1,\"a\nb\",2\n", true, false},
      // A quote inside a token: the delimiters after it count as inside.
      {"a\"b,1\n", true, true},
      // A stretch that ends inside a quoted field, and one that starts there.
      {"1,2\n3,\"x", false, true},
      {",y\",2\n", true, true},
  };
  for (const Case& c : cases) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << c.content;
    // Blocks of 5 characters and the pieces of 64 inside each block.
    for (const std::size_t block_size : {std::size_t{5}, std::size_t{4096}}) {
      const ScannedLines lines = ScanLines(RegularFile(path_), 0, -1, ',', block_size);
      EXPECT_EQ(lines.may_quote_delimiter, c.may_quote_delimiter) << c.content << " in blocks of " << block_size;
      EXPECT_EQ(lines.odd_quotes, c.odd_quotes) << c.content << " in blocks of " << block_size;
    }
  }
  // Quotes spread over more than one piece of 64 characters.
  const std::string across = std::string(62, '1') + ",\"" + std::string(70, 'a') + ",b\"\n";
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << across;
  EXPECT_TRUE(ScanLines(RegularFile(path_), 0, -1, ',', 4096).may_quote_delimiter);
}

// The first record longer than the longest line starts where the reading of
// fields starts it: after records whose quoted fields hold line ends, "",
// delimiters and a quote after the closing one; after a lone CR and after
// CR LF, whatever the blocks it is read in. The offsets are counted by hand.
TEST_F(QuotedWidthsTest, TheFirstRecordTooLongStartsWhereTheReadingOfFieldsStartsIt) {
  const std::string longest(MAX_LINE_LENGTH, 'x');
  // "a,\r\nb""c",d"e (16 characters with its CR LF) | f"g (4 with a lone CR) |
  // h | i: 24 characters.
  const std::string records = "\"a,\r\nb\"\"c\",d\"e\r\nf\"g\rh\ni\n";
  const struct {
    const char* what;
    std::string content;
    std::int64_t begin;
    std::int64_t start;
  } cases[] = {
      {"a record of the longest length", longest, 0, -1},
      {"one character longer", longest + "x", 0, 0},
      {"after the records", records + longest + "\r\n" + longest + "x\r\n1", 0, 24 + 1048578},
      {"a quoted field of the longest length and its quotes", "1\r\n\"" + longest + "\"\r\n", 0, 3},
      {"a quoted field with a line end, of the longest length",
       "\"" + std::string(MAX_LINE_LENGTH - 4, 'q') + "\r\n\"\r\n2", 0, -1},
      {"a quote never closed", records + "\"" + std::string(MAX_LINE_LENGTH, '\n'), 0, 24},
      {"from after a line of names", "n,m\r\n" + longest + "y", 5, 5},
  };
  for (const auto& example : cases) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << example.content;
    for (const std::size_t block_size : {std::size_t{5}, std::size_t{1} << 20}) {
      const LongRecord found = FindFirstLongRecord(RegularFile(path_), example.begin, ',', block_size);
      EXPECT_FALSE(found.read_failed);
      EXPECT_EQ(found.start, example.start) << example.what << " in blocks of " << block_size;
    }
  }
}

}  // namespace
}  // namespace quarn
