#pragma once

#include <string>
#include <vector>

#include "analysis/analysis_features.h"
#include "analysis/analysis_request.h"
#include "data/data_set.h"

namespace quarn {

// What in a checked request or in its items' responses is likely a mistake,
// though the analysis runs as the rules say: responses of 0/1 items other
// than 0 and 1, or of polytomous items that are not a whole category 0 to 9
// (items of any number have none); the grouping variable among the items or as the
// matching variable; a reference or focal value no case has; equal
// reference and focal values, which leave the focal group empty. One
// sentence each, none for a clean request.
std::vector<std::string> RequestNotes(const AnalysisRequest& request, const DataSet& data, ItemKind items);

}  // namespace quarn
