/*
 * Narrows a request that passed the common validation to one SIBTEST can run, returning a message
 * at the first choice that conflicts with rest-score matching or with purification by the SIBTEST
 * chi-square.
 */
#include "dif/sibtest_request.h"

#include <string>
#include <utility>

namespace quarn {

namespace {

Message AnalysisError(std::string text) { return Message{kAnalysisErrorTitle, std::move(text)}; }

}  // namespace

std::variant<AnalysisRequest, Message> ValidateSibtestRequest(const AnalysisChoices& choices) {
  std::variant<AnalysisRequest, Message> checked = ValidateRequest(choices);
  if (std::holds_alternative<Message>(checked)) return checked;
  AnalysisRequest request = std::get<AnalysisRequest>(std::move(checked));
  if (request.StratifyByExternal) {
    return AnalysisError("SIBTEST matches each item on the rest score of its matching items; it cannot be "
                         "stratified by an external variable.");
  }
  if (request.StratumSize != 1.0) {
    return AnalysisError("SIBTEST matches each item on its whole rest score; the stratum size must be 1.");
  }
  // The rule matters only when purification is on; without it any PurifyRule passes.
  if (request.Dif.Purify && request.Dif.PurifyRule != PurificationRule::ChiSquare) {
    return AnalysisError("The CDR and ETS flag rules are those of the Mantel-Haenszel statistics; SIBTEST items "
                         "are purified by the SIBTEST chi-square.");
  }
  if (request.PrintStrata) {
    return AnalysisError("SIBTEST matches each item on its own rest score and prints no strata.");
  }
  // Set whatever the caller chose, so every request returned from here has rest-score matching
  // switched on.
  request.Dif.RestScore = true;
  return request;
}

}  // namespace quarn
