#pragma once

#include <vector>

#include "../core_test_support.h"
#include "analysis/analysis_request.h"
#include "data/data_set.h"

namespace quarn::testing {

// Five cases: item 1 (0..2, case 1's response as given), item 2 (1..2,
// missing for case 2), the group (1 reference, 2 focal) and an external
// stratifier (1 or 2).
inline DataSet SmallPolytomousData(float first_response) {
  return DataOf({{first_response, 1, 1, 1},
                 {2, static_cast<float>(MISSING_CODE), 1, 1},
                 {1, 2, 2, 1},
                 {0, 2, 2, 2},
                 {2, 1, 1, 2}});
}

// Items 1 and 2 by the group, reference 1, focal 2, stratified by the
// external variable 4, the stratum table printed.
inline AnalysisRequest ExternalRequest() {
  AnalysisRequest request;
  request.SelectedItems = {1, 2};
  request.GroupVar = 3;
  request.ReferenceText = "1";
  request.FocalText = "2";
  request.ReferenceValue = 1.0f;
  request.FocalValue = 2.0f;
  request.StratifyByExternal = true;
  request.StratVar = 4;
  request.StratumSize = 1.0;
  request.PrintStrata = true;
  return request;
}

}  // namespace quarn::testing
