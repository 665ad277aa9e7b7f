#include "catalog.h"

#include <gtest/gtest.h>

#include <new>

namespace quarn {
namespace {

std::optional<Message> RunOutOfMemory(const DataSet&, const AnalysisRequest&, const Strata&, OutputSink& sink) {
  sink.Append("first block\r\n");
  throw std::bad_alloc();
}

AnalysisChoices OneItemByGroup() {
  AnalysisChoices choices;
  choices.checked_items = {1};
  choices.group_var = 2;
  choices.reference_text = "1";
  choices.focal_text = "0";
  return choices;
}

// An analysis that runs out of memory ends with a message instead of ending
// the program; what it appended before stays.
TEST(RunAnalysis, OutOfMemoryIsAMessage) {
  CatalogEntry entry = *FindAnalysis("dif-dichotomous");
  entry.group_analysis = &RunOutOfMemory;
  DataSet data(2, 2);
  data.SetCell(1, 2, 1.0f);
  StringSink sink;
  EXPECT_EQ(RunAnalysis(entry, data, OneItemByGroup(), sink),
            (Message{"Analysis Error", "There is not enough memory to run this analysis."}));
  EXPECT_EQ(sink.Text(), "first block\r\n");
}

}  // namespace
}  // namespace quarn
