#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dif/logistic_fit.h"
#include "dif/model_fit.h"
#include "numbers/result.h"

namespace quarn {

// Why an item of a regression analysis has no model: none was fitted (its
// own matching sum holds no item), no member of either group answered it,
// or every counted response is the same.
enum class ItemDegeneracy { NotFitted, None, NoResponses, Constant };

// The members of each group who answered an item, by stratum from the
// lowest to the highest that holds one: the scores S its models saw, which
// on a purified, rest or anchored sum are that item's own. Empty where no
// member answered it.
struct StratumMembers {
  std::int32_t Lowest = 0;
  std::vector<std::int64_t> Reference;
  std::vector<std::int64_t> Focal;
};

// The members of strata first, first + 1, ... without the strata before the
// first and after the last that hold one.
StratumMembers MembersFrom(std::int32_t first, std::vector<std::int64_t> reference, std::vector<std::int64_t> focal);

// What the logistic regression reports print of a chi-square test: the
// statistic to 4 decimals and its upper-tail p to 3 significant digits
// (0.000131, 1.23E-10: every p fits its 9 characters), each keeping its
// unrounded value for the export; "." for none.
struct ChiSquareCells {
  Result Statistic;
  Result P;
};
ChiSquareCells ChiSquareTest(std::optional<double> statistic, double degrees_of_freedom);

// "M1 (y ~ S)", "M2 (y ~ S + G)", "M3 (y ~ S + G + S*G)".
std::string ModelName(NestedModel model);

// The note of a model whose fit did not converge, with its reason; empty for
// a converged fit.
std::string FitNote(std::int32_t item, NestedModel model, FitOutcome outcome);

// The notes of an item: why no model can be fitted, or for each model that
// did not converge its reason; `responses` names what was counted ("with 0
// or 1"), `constant` the one response of a constant item ("1", "in category
// 2"). Nothing for an item without a fit of its own (NotFitted), which the
// purification's note covers.
std::string ItemNotes(std::int32_t item, ItemDegeneracy degeneracy, const std::string& responses,
                      const std::string& constant, const std::array<FitOutcome, 3>& fits);

// The lines under a regression table that say what S and G are and how
// missing responses are read.
std::string ModelsLegend();

}  // namespace quarn
