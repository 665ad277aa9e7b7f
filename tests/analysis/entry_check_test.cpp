#include "analysis/entry_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/output_sink.h"
#include "catalog.h"

namespace quarn {
namespace {

// Four 0/1 items and a group over four cases. Column 3 is a mixed column
// whose first text is at row 3, column 5 a text column (codes from row 2),
// column 6 a mixed column whose first text is at row 2.
DataSet WithTexts() {
  DataSet data(4, 6);
  const float cells[4][6] = {
      {1, 0, 1, 0, MISSING_CODE, 1}, {0, 1, 0, 1, 1, kInvalidEntryCell}, {1, 1, kInvalidEntryCell, 0, 2, 0},
      {0, 0, 1, 1, 1, 1}};
  for (std::int32_t row = 1; row <= 4; ++row) {
    for (std::int32_t variable = 1; variable <= 6; ++variable) data.SetCell(row, variable, cells[row - 1][variable - 1]);
  }
  data.SetInvalidEntries(3, InvalidEntries{3, "l"});
  data.SetCodes(5, TextCodes{{"F", "M"}, 2, "F"});
  data.SetInvalidEntries(6, InvalidEntries{2, "x"});
  return data;
}

TEST(FirstInvalidEntry, TheFirstInFileOrderAmongTheVariablesRead) {
  using enum VariableUse;
  struct Case {
    std::vector<VariableRead> read;
    std::string expected;  // the message, or empty
  };
  const std::vector<Case> cases = {
      {{{1, Numbers}, {2, Numbers}, {4, Numbers}}, ""},
      {{{1, Numbers}, {3, Numbers}}, "Row 3 of Column 3 has an invalid entry for analysis."},
      // A mixed column stops a reading as categories too.
      {{{3, Categories}}, "Row 3 of Column 3 has an invalid entry for analysis."},
      // A text column only a reading as numbers.
      {{{1, Numbers}, {5, Categories}}, ""},
      {{{5, Numbers}}, "Row 2 of Column 5 has an invalid entry for analysis."},
      // The lowest row first, then the lowest column, in any order of reading.
      {{{6, Numbers}, {3, Numbers}}, "Row 2 of Column 6 has an invalid entry for analysis."},
      {{{6, Categories}, {5, Numbers}}, "Row 2 of Column 5 has an invalid entry for analysis."},
      {{{3, Numbers}, {5, Numbers}}, "Row 2 of Column 5 has an invalid entry for analysis."},
      // A variable beyond the data set's has no entries.
      {{{7, Numbers}}, ""},
  };
  const DataSet data = WithTexts();
  for (const Case& c : cases) {
    const std::optional<Message> refusal = FirstInvalidEntry(data, c.read);
    EXPECT_EQ(refusal ? refusal->title + ": " + refusal->text : "",
              c.expected.empty() ? "" : "Data Editor: " + c.expected)
        << c.expected;
  }
}

// The desktop's OK and quarn-batch share the run: refused, it appends
// nothing, and the message is the import's.
TEST(FirstInvalidEntry, ARefusedRunAppendsNothing) {
  const DataSet data = WithTexts();
  AnalysisChoices choices;
  choices.checked_items = {1, 2, 3};
  choices.group_var = 4;
  choices.reference_text = "0";
  choices.focal_text = "1";
  StringSink sink;
  EXPECT_EQ(RunAnalysis(*FindAnalysis("dif-dichotomous"), data, choices, sink),
            (Message{"Data Editor", "Row 3 of Column 3 has an invalid entry for analysis."}));
  EXPECT_EQ(sink.Text(), "");
  choices.checked_items = {1, 2};
  EXPECT_EQ(RunAnalysis(*FindAnalysis("dif-dichotomous"), data, choices, sink), std::nullopt);
  EXPECT_NE(sink.Text(), "");
}

}  // namespace
}  // namespace quarn
