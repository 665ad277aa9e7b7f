#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "analysis/analysis_request.h"
#include "analysis/output_sink.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"

namespace quarn {

// An analysis of the six group dialogs: from the data set, the checked
// request and the strata to appends on the sink. A returned message is an
// "Analysis Error" that ended the run.
using GroupAnalysis = std::optional<Message> (*)(const DataSet& data, const AnalysisRequest& request,
                                                 const Strata& strata, OutputSink& sink);
// An analysis of the two descriptive dialogs: the checked variables only.
using VariableAnalysis = std::optional<Message> (*)(const DataSet& data,
                                                    const std::vector<std::int32_t>& variables,
                                                    std::int32_t threads, OutputSink& sink);

enum class DialogKind { Variables, Groups };

struct CatalogEntry {
  std::string_view batch_name;  // the --analysis name of quarn-batch
  std::string_view form_name;   // objectName of the dialog
  std::string_view caption;     // caption of the dialog
  DialogKind dialog;
  ItemRange item_range;               // whether AssignStrata gathers ItemMin/ItemMax
  GroupAnalysis group_analysis;       // for DialogKind::Groups
  VariableAnalysis variable_analysis; // for DialogKind::Variables
};

// The eight analyses, in menu order.
const std::vector<CatalogEntry>& Catalog();
const CatalogEntry* FindAnalysis(std::string_view batch_name);

// What OK runs: the request check and the strata (for group analyses), then
// the analysis. Returns the message that stopped the run, if any.
std::optional<Message> RunAnalysis(const CatalogEntry& entry, const DataSet& data,
                                   const AnalysisChoices& choices, OutputSink& sink);

}  // namespace quarn
