#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/data_import.h"
#include "data/data_notes.h"
#include "data/windows_1252.h"
#include "described_import.h"

namespace quarn {
namespace {

const ImportChoiceNames kChoices{"--short-lines missing", "--empty-lines skip", "--delimiter whitespace"};

// Files as R, pandas and people write them, in their exact bytes. Each
// expected data set and note is read off the file by hand.
class EverydayFiles : public testing::TextFileTest {};

// The data set in words as testing::Described gives it, then the notes,
// each after " // ".
std::string Described(const std::variant<DataSet, Message>& outcome) {
  std::string text = testing::Described(outcome);
  if (const DataSet* data = std::get_if<DataSet>(&outcome)) {
    for (const std::string& note : ImportNotes(*data, false, kChoices)) text += " // " + note;
  }
  return text;
}

struct Case {
  std::string content;
  Delimiter delimiter;
  bool header;
  std::string expected;
};

void ExpectRead(const std::vector<Case>& cases, const std::function<std::string(const std::string&)>& write) {
  for (const Case& c : cases) {
    ImportOptions options;
    options.header = c.header;
    for (const std::int32_t threads : {1, 3}) {
      options.threads = threads;
      options.block_size = threads == 1 ? kImportBlockSize : 5;
      EXPECT_EQ(Described(ImportDataFile(write(c.content), c.delimiter, options)), c.expected)
          << c.content << " threads " << threads;
    }
  }
}

const std::string kSpaceNote =
    " empty on every line: with spaces as the delimiter each blank separates two values, so that two blanks in a "
    "row, or a blank at the start or end of a line, give an empty value; --delimiter whitespace reads a run of "
    "blanks as one delimiter.";

// Runs of blanks and tabs are one delimiter, those at the start and end of a
// line none, as R's read.table(header = TRUE) reads these files.
TEST_F(EverydayFiles, WhitespaceReadsValuesAlignedByBlanks) {
  ExpectRead(
      {
          {"   id  score\r\n    1     10\r\n   12      9\r\n", Delimiter::Whitespace, true, "id,score | 1 10 | 12 9"},
          {"1\t 2 \t3\n 4 5 6  \n", Delimiter::Whitespace, false, ",, | 1 2 3 | 4 5 6"},
          // A quoted text keeps its blanks; "." and NA are missing.
          {"\"a b\"  .\n  c    NA\n", Delimiter::Whitespace, false,
           ", | 1 NA | 2 NA 1:a b,c // Column 1 holds words, read as the codes a b = 1, c = 2."},
          // A line of blanks alone is an empty line, a case of zeros as ever.
          {"1 2\n   \n3 4\n", Delimiter::Whitespace, false,
           ", | 1 2 | 0 0 | 3 4 // 1 line of the file is empty, the first at row 2: it is a case whose values are "
           "all 0; --empty-lines skip reads no case from it."},
          // The same aligned file read by single spaces: each line has ten
          // values, the names six, and the note names the columns whose
          // every value is empty.
          {"   id  score\r\n    1     10\r\n   12      9\r\n", Delimiter::Space, true,
           ",,,id,,score,,,, | NA NA NA NA 1 NA NA NA NA 10 | NA NA NA 12 NA NA NA NA NA 9 // Columns 1, 2, 3, 6 "
           "(score), 7, 8 and 9 are" + kSpaceNote},
          {" 1  0\n 1  1\n", Delimiter::Space, false,
           ",,, | NA 1 NA 0 | NA 1 NA 1 // Columns 1 and 3 are" + kSpaceNote},
          {"1 0 \n0 1 \n", Delimiter::Space, false, ",, | 1 0 NA | 0 1 NA // Column 3 is" + kSpaceNote},
          // A column of "." is missing by intent: no note.
          {"1 .\n0 .\n", Delimiter::Space, false, ", | 1 NA | 0 NA"},
      },
      [this](const std::string& content) { return Write(content); });
}

// R's write.table writes row names by default and gives its line of names one
// name fewer; write.csv writes "" as the name of the row names, and pandas'
// to_csv an empty name, so that their lines of names are whole.
TEST_F(EverydayFiles, ALineOfNamesOneShortNamesTheColumnsFromTheSecond) {
  const std::string note =
      " // The line of names has one name fewer than the lines of values (3), as R's write.table writes a file "
      "with row names: the names name the columns from the second on, and column 1 (the row names) has none.";
  ExpectRead(
      {
          {"\"anger\" \"sex\"\n\"1\" 2 0\n\"2\" 3 1\n", Delimiter::Space, true, ",anger,sex | 1 2 0 | 2 3 1" + note},
          {"\"\",\"anger\",\"sex\"\n\"1\",2,0\n\"2\",3,1\n", Delimiter::Comma, true, ",anger,sex | 1 2 0 | 2 3 1"},
          {",anger,sex\n0,2,0\n1,3,1\n", Delimiter::Comma, true, ",anger,sex | 0 2 0 | 1 3 1"},
          // A delimiter at the end of every line is no column of row names.
          {"anger,sex\n2,0,\n3,1,\n", Delimiter::Comma, true, "anger,sex, | 2 0 NA | 3 1 NA"},
          // Nor is a file whose lines differ in length.
          {"anger,sex\n1,2,0\n3,1\n", Delimiter::Comma, true,
           "anger,sex, | 1 2 0 | 3 1 0 // 1 line of the file has fewer values than the widest line (3), the first "
           "at row 2: the cells it lacks read as 0; --short-lines missing reads them as missing."},
      },
      [this](const std::string& content) { return Write(content); });
}

// R's write.csv on Windows writes Windows-1252: Colère with the byte 0xE8,
// Müller with 0xFC, and 0x80 is the euro sign U+20AC.
TEST_F(EverydayFiles, AFileThatIsNotUtf8IsReadAsWindows1252) {
  ExpectRead(
      {
          {"\"\",\"Col\xE8re\",\"name\"\r\n\"1\",2,\"M\xFCller\"\r\n\"2\",3,\"\x80uro\"\r\n", Delimiter::Comma, true,
           ",Col\xC3\xA8re,name | 1 2 1 | 2 3 2 3:M\xC3\xBCller,\xE2\x82\xACuro // The file is not UTF-8 (line 1 "
           "holds the first byte that is not): its texts are read as Windows-1252. // Column 3 (name) holds words, "
           "read as the codes M\xC3\xBCller = 1, \xE2\x82\xACuro = 2."},
          {"1 a\n2 \xE9t\xE9\n", Delimiter::Whitespace, false,
           ", | 1 1 | 2 2 2:a,\xC3\xA9t\xC3\xA9 // The file is not UTF-8 (line 2 holds the first byte that is not): "
           "its texts are read as Windows-1252. // Column 2 holds words, read as the codes a = 1, \xC3\xA9t\xC3\xA9 = "
           "2."},
          // UTF-8 stays as it is, and so does a file that says by its
          // byte-order mark that it is UTF-8.
          {"1 Col\xC3\xA8re\n", Delimiter::Space, false,
           ", | 1 1 2:Col\xC3\xA8re // Column 2 holds words, read as the codes Col\xC3\xA8re = 1."},
          {"\xEF\xBB\xBF" "1 Col\xE8re\n", Delimiter::Space, false,
           ", | 1 1 2:Col\xE8re // Column 2 holds words, read as the codes Col\xE8re = 1."},
          // Numbers alone are UTF-8 whatever the code page.
          {"1 2\n", Delimiter::Space, false, ", | 1 2"},
      },
      [this](const std::string& content) { return Write(content); });
}

// By the code page's table (the WHATWG encoding standard's windows-1252).
TEST(Windows1252, EveryByteAsItsCharacter) {
  EXPECT_EQ(Windows1252AsUtf8("A\x80\x81\x8A\x9F\xA0\xE8\xFF"),
            "A\xE2\x82\xAC\xC2\x81\xC5\xA0\xC5\xB8\xC2\xA0\xC3\xA8\xC3\xBF");
  EXPECT_EQ(FirstNonUtf8Byte("ab\xC3\xA8" "c"), std::string_view::npos);
  EXPECT_EQ(FirstNonUtf8Byte("ab\xE8" "c"), 2u);
  // An overlong form and a surrogate are no UTF-8.
  EXPECT_EQ(FirstNonUtf8Byte("\xC0\xAF"), 0u);
  EXPECT_EQ(FirstNonUtf8Byte("x\xED\xA0\x80"), 1u);
}

}  // namespace
}  // namespace quarn
