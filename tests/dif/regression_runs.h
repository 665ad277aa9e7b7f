#pragma once

// The runs of the regression DIF tests: a checked request over a range of
// items, its strata, and the peer values of tests/data_files/peers as
// numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <variant>

#include "analysis/analysis_request.h"
#include "analysis/strata.h"
#include "../core_test_support.h"
#include "peer_tables.h"

namespace quarn::testing {

// Items first..last by `group`, reference and focal as typed, on `threads`.
inline AnalysisChoices RegressionChoices(std::int32_t first, std::int32_t last, std::int32_t group,
                                         const std::string& reference, const std::string& focal,
                                         std::int32_t threads = 1) {
  AnalysisChoices choices;
  for (std::int32_t item = first; item <= last; ++item) choices.checked_items.push_back(item);
  choices.group_var = group;
  choices.reference_text = reference;
  choices.focal_text = focal;
  choices.threads = threads;
  return choices;
}

inline AnalysisRequest CheckedRequest(const AnalysisChoices& choices) {
  std::variant<AnalysisRequest, Message> checked = ValidateRequest(choices);
  EXPECT_TRUE(std::holds_alternative<AnalysisRequest>(checked));
  return std::get<AnalysisRequest>(std::move(checked));
}

inline Strata StrataOf(const AnalysisRequest& request, const DataSet& data, ItemRange range) {
  std::variant<Strata, Message> assigned = AssignStrata(request, data, range);
  EXPECT_TRUE(std::holds_alternative<Strata>(assigned));
  return std::get<Strata>(std::move(assigned));
}

inline double PeerNumber(const PeerRow& row, const std::string& column) {
  const auto at = row.find(column);
  EXPECT_NE(at, row.end()) << column;
  return at == row.end() ? std::nan("") : std::strtod(at->second.c_str(), nullptr);
}

// Agreement to `relative` of the larger magnitude, or to 1e-12 near 0.
inline ::testing::AssertionResult Agrees(double ours, double peer, double relative) {
  const double tolerance = std::max(relative * std::max(std::fabs(ours), std::fabs(peer)), 1e-12);
  if (std::fabs(ours - peer) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ours << " against the peer's " << peer;
}

}  // namespace quarn::testing
