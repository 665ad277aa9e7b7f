#pragma once

#include <string_view>

#include "analysis/analysis_request.h"

namespace quarn {

// The responses an analysis reads as its items: 0/1 items, items of the
// whole categories 0 to 9 (polytomous items, and 0/1 items where the analysis
// takes both), or any number (the variables of the descriptive analyses).
// The notes on a run name the responses outside them.
enum class ItemKind { AnyNumber, Dichotomous, Polytomous };

// The flag rules a DIF analysis's purification has: the MH chi-square, the
// CDR flag and ETS class C of 0/1 items; the Mantel chi-square only of
// polytomous items; the GMH statistic only of several focal groups, whose
// dialog lists the CDR and ETS entries but disables them; the chi-square of
// the chosen test only of the logistic regression analyses; the SIBTEST
// chi-square only of SIBTEST.
enum class FlagRules { Dichotomous, Polytomous, SeveralFocalGroups, Regression, Sibtest };

// Whether a purification of items of these rules may flag by `rule`: 0/1
// items by any of the three, the others by their chi-square alone.
constexpr bool TakesFlagRule(FlagRules rules, PurificationRule rule) {
  return rules == FlagRules::Dichotomous || rule == PurificationRule::ChiSquare;
}

// The statistic whose chi-square flags an item under the rule mh, as the
// messages name it.
constexpr std::string_view ChiSquareRuleStatistic(FlagRules rules) {
  switch (rules) {
    case FlagRules::Dichotomous: return "the MH chi-square";
    case FlagRules::Polytomous: return "the Mantel chi-square";
    case FlagRules::SeveralFocalGroups: return "the GMH statistic";
    case FlagRules::Regression: return "the chi-square of its chosen test";
    case FlagRules::Sibtest: return "the SIBTEST chi-square";
  }
  return "the MH chi-square";
}

}  // namespace quarn
