#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/data_import.h"
#include "data/data_notes.h"
#include "described_import.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Files as spreadsheets and R write them: names, quotes, NA, semicolons,
// words. Each expected data set is read off the file by hand.
class SpreadsheetImportTest : public testing::TextFileTest {};

using testing::Described;

TEST_F(SpreadsheetImportTest, ReadsNamesQuotesMissingAndWords) {
  struct Case {
    std::string content;
    Delimiter delimiter;
    bool header;
    std::string expected;
  };
  const Case cases[] = {
      // A line of names over plain numbers, with a byte-order mark and CR LF.
      {"\xEF\xBB\xBFid,score\r\n1,2\r\n3,4\r\n", Delimiter::Comma, true, "id,score | 1 2 | 3 4"},
      // Names quoted, blanks around them dropped; a line of names one name
      // short of the data names the columns from the second on, as R's
      // write.table writes a file with row names; two short, it leaves the
      // last variables without a name.
      {"\"id\", \"S2WantShout\"\n1,0,7\n", Delimiter::Comma, true, ",id,S2WantShout | 1 0 7"},
      {"id\n1,0,7\n", Delimiter::Comma, true, "id,, | 1 0 7"},
      // R's write.csv: quoted row names and texts, NA unquoted; F sorts
      // before M, so F is 1 and M is 2.
      {"\"\",\"x\",\"g\"\n\"1\",0.5,\"M\"\n\"2\",NA,\"F\"\n", Delimiter::Comma, true,
       ",x,g | 1 0.5 2 | 2 NA 1 3:F,M"},
      // A quoted empty field and "NA" are missing; an unquoted empty one too.
      {"1,\"\",3,NA,\n", Delimiter::Comma, false, ",,,, | 1 NA 3 NA NA"},
      // A delimiter, a line end and "" inside quotes belong to the text.
      {"\"a,b\",1\n\"c\r\nd\",2\n\"e\"\"f\",3\n", Delimiter::Comma, false,
       ", | 1 1 | 2 2 | 3 3 1:a,b,c\r\nd,e\"f"},
      // Semicolons with decimal commas, as write.csv2 and spreadsheets write them.
      {"a;b\r\n0,5;1\r\n1,25;-2,5e1\r\n", Delimiter::Semicolon, true, "a,b | 0.5 1 | 1.25 -25"},
      // Semicolons without a decimal comma take the plain reading.
      {"1;2\r\n;4\r\n", Delimiter::Semicolon, false, ", | 1 2 | NA 4"},
      // Words of a grouping column become codes, any text too ("-" sorts
      // before "M"); numbers in a column with words keep their values, and
      // the words beside them are invalid entries.
      {"1 M\n2 F\n3 male\n4 F\n", Delimiter::Space, false, ", | 1 2 | 2 1 | 3 3 | 4 1 2:F,M,male"},
      {"1,M\r\n2,-\r\n", Delimiter::Comma, false, ", | 1 2 | 2 1 2:-,M"},
      {"1 M\n2 F\n3 male\n4 10\n5 2\n", Delimiter::Space, false, ", | 1 X | 2 X | 3 X | 4 10 | 5 2 2:M@1"},
      // A tab file with a header and a word column, a short line and an empty one.
      {"item1\titem2\tsex\n1\t0\tf\n0\n\n", Delimiter::Tab, true, "item1,item2,sex | 1 0 1 | 0 0 0 | 0 0 0 3:f"},
  };
  for (const Case& c : cases) {
    ImportOptions options;
    options.header = c.header;
    for (const std::int32_t threads : {1, 3}) {
      options.threads = threads;
      options.block_size = threads == 1 ? kImportBlockSize : 5;
      EXPECT_EQ(Described(ImportDataFile(Write(c.content), c.delimiter, options)), c.expected)
          << c.content << " threads " << threads;
    }
  }
}

// No line has more than 1000 variables, so that a name beyond the 1000th
// names none: a line of 1003 names keeps the first 1000.
TEST_F(SpreadsheetImportTest, ALineOfNamesKeepsANameForEachVariableThereCanBe) {
  std::string names = "v1";
  for (int k = 2; k <= MAX_VARIABLES + 3; ++k) names += ",v" + std::to_string(k);
  ImportOptions options;
  options.header = true;
  const std::variant<DataSet, Message> imported =
      ImportDataFile(Write(names + "\r\n1,2\r\n"), Delimiter::Comma, options);
  ASSERT_TRUE(std::holds_alternative<DataSet>(imported)) << std::get<Message>(imported).text;
  const std::vector<std::string>& kept = std::get<DataSet>(imported).VariableNames();
  ASSERT_EQ(kept.size(), 1000u);
  EXPECT_EQ(kept.front(), "v1");
  EXPECT_EQ(kept.back(), "v1000");
}

TEST_F(SpreadsheetImportTest, RefusesWithTheRowColumnAndFix) {
  struct Case {
    std::string content;
    Delimiter delimiter;
    std::string expected;
  };
  const std::string utf16 = std::string("1\0,\0" "2\0\r\0\n\0" "3\0,\0" "4\0\r\0\n\0", 20);
  const Case cases[] = {
      // A line of names without the choice that says so.
      {"id,score\r\n1,2\r\n3,4\r\n", Delimiter::Comma,
       "Data Editor: Row 1 of Column 1 has an invalid entry for analysis. The entry \"id\" looks like a variable "
       "name: if the first line holds the variable names, check \"First line holds variable names\", or --header."},
      // Names over a column of words as well: the columns of numbers still tell.
      {"score,sex\r\n1,M\r\n2,F\r\n", Delimiter::Comma,
       "Data Editor: Row 1 of Column 1 has an invalid entry for analysis. The entry \"score\" looks like a variable "
       "name: if the first line holds the variable names, check \"First line holds variable names\", or --header."},
      {"1,\"abc\r\n2,3\r\n", Delimiter::Comma,
       "Data Editor: Row 1 of Column 2 opens a double quote that is never closed."},
      {"\xFF\xFE" "1\0,\0" "2\0", Delimiter::Comma, "Data Editor: The file is encoded in UTF-16 (little-endian)"},
      {utf16, Delimiter::Comma, "Data Editor: The file is encoded in UTF-16 (little-endian)"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.content);
    const std::string described = Described(ImportDataFile(path, c.delimiter));
    EXPECT_EQ(described.substr(0, c.expected.size()), c.expected) << c.content;
  }
  EXPECT_EQ(Described(ImportDataFile(Write(utf16), Delimiter::Comma)),
            "Data Editor: The file is encoded in UTF-16 (little-endian), which the import cannot read. Save it as "
            "UTF-8 text and import it again: " +
                (folder_ / "data.csv").string());
}

// The choices as quarn-batch names them.
const ImportChoiceNames kChoices{"--short-lines missing", "--empty-lines skip", "--delimiter whitespace"};

// The notes of an import, and the two readings of short and empty lines
// that are never the default. The rows and counts are read off the files.
TEST_F(SpreadsheetImportTest, NotesShortAndEmptyLinesAndTheCodesOfWords) {
  const std::string ragged = "1 0 1 M\r\n0 1\r\n\r\n1 1 1 F\r\n1\r\n";
  const std::vector<std::string> notes = {
      "Column 4 holds words, read as the codes F = 1, M = 2.",
      "2 lines of the file have fewer values than the widest line (4), the first at row 2: the cells they lack "
      "read as 0; --short-lines missing reads them as missing.",
      "1 line of the file is empty, the first at row 3: it is a case whose values are all 0; --empty-lines skip "
      "reads no case from it."};
  for (const std::int32_t threads : {1, 4}) {
    ImportOptions options;
    options.threads = threads;
    options.block_size = threads == 1 ? kImportBlockSize : 3;
    const std::variant<DataSet, Message> imported = ImportDataFile(Write(ragged), Delimiter::Space, options);
    EXPECT_EQ(Described(imported), ",,, | 1 0 1 2 | 0 1 0 0 | 0 0 0 0 | 1 1 1 1 | 1 0 0 0 4:F,M");
    EXPECT_EQ(ImportNotes(std::get<DataSet>(imported), false, kChoices), notes);
  }
  // Without words the plain reading finds the same lines.
  const std::variant<DataSet, Message> plain = ImportDataFile(Write("1 2 3\n\n4\n5 6 7\n8 9\n"), Delimiter::Space);
  EXPECT_EQ(ImportNotes(std::get<DataSet>(plain), false, kChoices),
            (std::vector<std::string>{
                "2 lines of the file have fewer values than the widest line (3), the first at row 3: the cells they "
                "lack read as 0; --short-lines missing reads them as missing.",
                "1 line of the file is empty, the first at row 2: it is a case whose values are all 0; --empty-lines "
                "skip reads no case from it."}));
  EXPECT_TRUE(ImportNotes(std::get<DataSet>(ImportDataFile(Write("1 2\n3 4\n"), Delimiter::Space)), false, kChoices).empty());

  ImportOptions missing;
  missing.short_lines_missing = true;
  EXPECT_EQ(Described(ImportDataFile(Write(ragged), Delimiter::Space, missing)),
            ",,, | 1 0 1 2 | 0 1 NA NA | NA NA NA NA | 1 1 1 1 | 1 NA NA NA 4:F,M");
  ImportOptions skip;
  skip.skip_empty_lines = true;
  const std::variant<DataSet, Message> skipped = ImportDataFile(Write(ragged), Delimiter::Space, skip);
  EXPECT_EQ(Described(skipped), ",,, | 1 0 1 2 | 0 1 0 0 | 1 1 1 1 | 1 0 0 0 4:F,M");
  EXPECT_EQ(ImportNotes(std::get<DataSet>(skipped), false, kChoices).size(), 2u);
  // A plain file takes the options as well.
  EXPECT_EQ(Described(ImportDataFile(Write("1 2\n\n3\n"), Delimiter::Space, skip)), ", | 1 2 | 3 0");
  EXPECT_EQ(Described(ImportDataFile(Write("1 2\n\n3\n"), Delimiter::Space, missing)), ", | 1 2 | NA NA | 3 NA");
}

}  // namespace
}  // namespace quarn
