#pragma once

#include "data/message.h"
#include "dif/purified_items.h"

namespace quarn {

// The refusal of the CDR and ETS flag rules by the logistic regression
// analyses, which are purified by the chi-square of their chosen test.
inline Message RegressionFlagRuleRefusal() {
  return Message{kAnalysisErrorTitle,
                 "The CDR and ETS flag rules are those of the Mantel-Haenszel tests of dichotomous items; "
                 "logistic regression DIF is purified by its chosen test."};
}

}  // namespace quarn
