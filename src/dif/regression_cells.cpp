/*
 * Turns the numbers and fit outcomes of logistic regression DIF into rounded cells, trimmed
 * stratum counts and note lines for the reports. The functions share no state and need no order of
 * calls. ItemNotes builds on FitNote and that on ModelName, so a model is named alike in every
 * note; a converged fit yields an empty string, so notes can be joined without a check.
 */
#include "dif/regression_cells.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/report_frame.h"
#include "numbers/number_format.h"
#include "numbers/p_values.h"

namespace quarn {

namespace {

constexpr int kStatisticDecimals = 4;
constexpr int kPValueDigits = 3;

Result SignificantDigits(double value, int digits) {
  char text[64];
  // %E puts one digit before the point, hence digits - 1: with 3 digits, 0.00013149 prints as
  // 1.31E-04 and reads back as 0.000131.
  std::snprintf(text, sizeof text, "%.*E", digits - 1, value);
  return Result::RoundedDouble(std::strtod(text, nullptr), value);
}

}  // namespace

// Both vectors share their slots, so focal needs at least as many entries as reference. With first
// 3, reference {0, 2, 0, 0} and focal {0, 0, 1, 0}, begin is 1 and end is 3: Lowest becomes 4,
// with {2, 0} and {0, 1} kept.
StratumMembers MembersFrom(std::int32_t first, std::vector<std::int64_t> reference, std::vector<std::int64_t> focal) {
  const auto holds_members = [&](std::size_t slot) { return reference[slot] + focal[slot] > 0; };
  std::size_t begin = 0;
  while (begin < reference.size() && !holds_members(begin)) ++begin;
  // Where no slot holds a member, begin already equals end, so end - 1 is never formed from zero
  // and both lists come out empty.
  std::size_t end = reference.size();
  while (end > begin && !holds_members(end - 1)) --end;
  StratumMembers members;
  members.Lowest = first + static_cast<std::int32_t>(begin);
  const auto from = static_cast<std::ptrdiff_t>(begin);
  const auto to = static_cast<std::ptrdiff_t>(end);
  members.Reference.assign(reference.begin() + from, reference.begin() + to);
  members.Focal.assign(focal.begin() + from, focal.begin() + to);
  return members;
}

ChiSquareCells ChiSquareTest(std::optional<double> statistic, double degrees_of_freedom) {
  if (!statistic) return {};
  const double p = ChiSquareUpperTail(*statistic, degrees_of_freedom);
  // A p that is not finite becomes missing while the statistic keeps its cell.
  return {RoundedStatistic(*statistic, kStatisticDecimals),
          std::isfinite(p) ? SignificantDigits(p, kPValueDigits) : Result::Missing()};
}

std::string ModelName(NestedModel model) {
  switch (model) {
    case NestedModel::Score: return "M1 (y ~ S)";
    case NestedModel::ScoreAndGroup: return "M2 (y ~ S + G)";
    case NestedModel::WithInteraction: return "M3 (y ~ S + G + S*G)";
  }
  return "M1 (y ~ S)";
}

std::string FitNote(std::int32_t item, NestedModel model, FitOutcome outcome) {
  const std::string start = "Note: " + VariableName(item) + ": " + ModelName(model);
  switch (outcome) {
    case FitOutcome::Converged: return {};
    case FitOutcome::Separated:
      return start + " separates the responses (a fitted probability reaches 0 or 1): its estimates do not exist." +
             kCrLf;
    case FitOutcome::NotConverged:
      return start + " did not converge in " + std::to_string(kMaxFitSteps) + " steps." + kCrLf;
    case FitOutcome::Collinear:
      return start + " cannot be fitted: its terms are collinear (one group alone, or one score in a group)." + kCrLf;
  }
  return {};
}

std::string ItemNotes(std::int32_t item, ItemDegeneracy degeneracy, const std::string& responses,
                      const std::string& constant, const std::array<FitOutcome, 3>& fits) {
  const std::string start = "Note: " + VariableName(item) + ": ";
  switch (degeneracy) {
    case ItemDegeneracy::NotFitted: return {};
    case ItemDegeneracy::NoResponses:
      return start + "no member of either group answered it" + responses + ", so no model can be fitted." + kCrLf;
    case ItemDegeneracy::Constant:
      return start + "every counted response is " + constant + ", so no model can be fitted." + kCrLf;
    case ItemDegeneracy::None: break;
  }
  std::string notes;
  // The model's numeric value is its position in fits, so enumerators and array must keep the same
  // order.
  for (const NestedModel model : kNestedModels) notes += FitNote(item, model, fits[static_cast<std::size_t>(model)]);
  return notes;
}

std::string ModelsLegend() {
  return std::string(
             "Models: S is the stratum of the matching score, G is 1 for the focal and 0 for the reference "
             "group.") +
         kCrLf + "Each item's models use the members of either group with a matching score who answered the item." +
         kCrLf;
}

}  // namespace quarn
