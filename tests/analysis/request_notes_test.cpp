#include "analysis/request_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

// Three items and a grouping variable over four cases:
//   item 1: 0 1 1 0      item 2: 0 2 1 MISSING     item 3: 0.5 1 -1 12     group: 1 2 1 2
DataSet FourCases() {
  DataSet data(4, 4);
  const float cells[4][4] = {{0, 0, 0.5f, 1}, {1, 2, 1, 2}, {1, 1, -1, 1}, {0, MISSING_CODE, 12, 2}};
  for (std::int32_t row = 1; row <= 4; ++row) {
    for (std::int32_t variable = 1; variable <= 4; ++variable) data.SetCell(row, variable, cells[row - 1][variable - 1]);
  }
  data.SetVariableNames({"q1", "", "q3", "sex"});
  return data;
}

AnalysisRequest Request(std::vector<std::int32_t> items, float reference, float focal) {
  AnalysisRequest request;
  request.SelectedItems = std::move(items);
  request.GroupVar = 4;
  request.ReferenceValue = reference;
  request.FocalValue = focal;
  request.ReferenceText = std::to_string(static_cast<int>(reference));
  request.FocalText = std::to_string(static_cast<int>(focal));
  return request;
}

TEST(RequestNotes, TellResponsesOutsideTheCategoriesAndGroupsThatCannotBe) {
  const DataSet data = FourCases();
  // As 0/1 items: item 2 has one 2 (the missing cell is no response), item 3
  // has 0.5, -1 and 12.
  EXPECT_EQ(RequestNotes(Request({1, 2, 3}, 1, 2), data, ItemKind::Dichotomous),
            (std::vector<std::string>{"Item 2 has 1 response other than 0 and 1.",
                                      "Item 3 (q3) has 3 responses other than 0 and 1."}));
  // As polytomous items 0..9: item 2 is fine; item 3 has 0.5, -1 and 12.
  EXPECT_EQ(RequestNotes(Request({1, 2, 3}, 1, 2), data, ItemKind::Polytomous),
            (std::vector<std::string>{"Item 3 (q3) has 3 responses that are not a whole number from 0 to 9."}));
  // Group codes 1 and 2 are whole categories; no case has the code 3.
  AnalysisRequest odd = Request({1, 4}, 3, 2);
  odd.StratifyByExternal = true;
  odd.StratVar = 4;
  EXPECT_EQ(RequestNotes(odd, data, ItemKind::Polytomous),
            (std::vector<std::string>{"The grouping variable, Column 4 (sex), is also one of the items.",
                                      "The grouping variable, Column 4 (sex), is also the matching variable.",
                                      "No case has the reference value 3 in Column 4 (sex)."}));
  EXPECT_TRUE(RequestNotes(Request({1}, 1, 2), data, ItemKind::Dichotomous).empty());
  // Items of any number have no categories to fall outside of.
  EXPECT_TRUE(RequestNotes(Request({1, 2, 3}, 1, 2), data, ItemKind::AnyNumber).empty());
}

// Equal values leave the focal group empty, which the notes say; a GMH run
// has its focal groups apart and no such note.
TEST(RequestNotes, EqualReferenceAndFocalValuesLeaveTheFocalGroupEmpty) {
  const DataSet data = FourCases();
  AnalysisRequest equal = Request({1}, 2, 2);
  equal.FocalText = "2.0";
  EXPECT_EQ(RequestNotes(equal, data, ItemKind::Dichotomous),
            (std::vector<std::string>{
                "No case is in the focal group, because the reference value 2 and the focal value 2.0 are equal."}));
  equal.FocalValues = {2.0f, 1.0f};
  EXPECT_TRUE(RequestNotes(equal, data, ItemKind::Dichotomous).empty());
}

}  // namespace
}  // namespace quarn
