#pragma once

// What the core tests share: the data files of tests/data_files/data read as
// the import reads them, a data set written row by row, and the worked
// example's request.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "analysis/analysis_request.h"
#include "data/data_import.h"
#include "data/data_set.h"

namespace quarn::testing {

// A data file of tests/data_files/data, imported; a refusal fails the test.
inline DataSet Imported(const std::string& name, Delimiter delimiter = Delimiter::Space) {
  std::variant<DataSet, Message> imported =
      ImportDataFile(std::string(QUARN_TEST_DATA) + "/data/" + name, delimiter);
  if (const Message* refusal = std::get_if<Message>(&imported)) ADD_FAILURE() << name << ": " << refusal->text;
  return std::get<DataSet>(std::move(imported));
}

// A data set of these cases, one row each, variable 1 first.
inline DataSet DataOf(const std::vector<std::vector<float>>& cases) {
  std::size_t variables = 0;
  for (const std::vector<float>& row : cases) variables = std::max(variables, row.size());
  DataSet data(static_cast<std::int32_t>(cases.size()), static_cast<std::int32_t>(variables));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (std::size_t v = 0; v < cases[i].size(); ++v) {
      data.SetCell(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(v + 1), cases[i][v]);
    }
  }
  return data;
}

// The worked example's request as a dialog leaves it: items 1-24 of
// verbal.txt (or verbal_poly.txt), grouping variable 26, reference 0, focal 1,
// stratified by the sum, stratum size 1.
inline AnalysisChoices VerbalChoices(const DifOptions& options = {}) {
  AnalysisChoices choices;
  for (std::int32_t item = 1; item <= 24; ++item) choices.checked_items.push_back(item);
  choices.group_var = 26;
  choices.reference_text = "0";
  choices.focal_text = "1";
  choices.dif_options = options;
  return choices;
}

// The same request checked, as an analysis receives it.
inline AnalysisRequest VerbalRequest(const DifOptions& options = {}) {
  const std::variant<AnalysisRequest, Message> checked = ValidateRequest(VerbalChoices(options));
  if (const Message* refusal = std::get_if<Message>(&checked)) ADD_FAILURE() << refusal->text;
  return std::get<AnalysisRequest>(checked);
}

}  // namespace quarn::testing
