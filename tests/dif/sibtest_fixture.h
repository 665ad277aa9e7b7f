#pragma once

// The set-up of the SIBTEST tests: a request of items by a grouping
// variable, and the run as OK makes it (the request check, the strata of the
// sum, the analysis).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "analysis/analysis_request.h"
#include "analysis/strata.h"
#include "dif/sibtest_dif.h"
#include "dif/sibtest_request.h"

namespace quarn::testing {

// Items first..last by the grouping variable `group`, on three threads.
inline AnalysisChoices ItemsByGroup(std::int32_t first, std::int32_t last, std::int32_t group,
                                    const std::string& reference, const std::string& focal) {
  AnalysisChoices choices;
  for (std::int32_t item = first; item <= last; ++item) choices.checked_items.push_back(item);
  choices.group_var = group;
  choices.reference_text = reference;
  choices.focal_text = focal;
  choices.threads = 3;
  return choices;
}

struct SibtestRun {
  AnalysisRequest Request;
  Strata RunStrata;
  SibtestResults Results;
};

// The run of the choices with these SIBTEST options, or the message that
// stopped it.
inline std::variant<SibtestRun, Message> RunSibtest(const DataSet& data, AnalysisChoices choices,
                                                    const SibtestOptions& options = {}) {
  choices.sibtest_options = options;
  std::variant<AnalysisRequest, Message> checked = ValidateSibtestRequest(choices);
  if (Message* message = std::get_if<Message>(&checked)) return *message;
  SibtestRun run;
  run.Request = std::get<AnalysisRequest>(std::move(checked));
  std::variant<Strata, Message> strata = AssignStrata(run.Request, data, ItemRange::NotGathered);
  if (Message* message = std::get_if<Message>(&strata)) return *message;
  run.RunStrata = std::get<Strata>(std::move(strata));
  std::variant<SibtestResults, Message> results = ComputeSibtest(data, run.Request, run.RunStrata);
  if (Message* message = std::get_if<Message>(&results)) return *message;
  run.Results = std::get<SibtestResults>(std::move(results));
  return run;
}

// The run of choices that must run.
inline SibtestRun RunOf(const DataSet& data, const AnalysisChoices& choices, const SibtestOptions& options = {}) {
  std::variant<SibtestRun, Message> run = RunSibtest(data, choices, options);
  if (const Message* message = std::get_if<Message>(&run)) {
    ADD_FAILURE() << message->title << ": " << message->text;
    return {};
  }
  return std::get<SibtestRun>(std::move(run));
}

}  // namespace quarn::testing
