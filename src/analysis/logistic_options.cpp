#include "analysis/logistic_options.h"

namespace quarn {

std::string_view LogisticTestName(LogisticTest test) {
  return test == LogisticTest::Wald ? "wald" : "lr";
}

std::optional<LogisticTest> LogisticTestNamed(std::string_view name) {
  if (name == "lr") return LogisticTest::LikelihoodRatio;
  if (name == "wald") return LogisticTest::Wald;
  return std::nullopt;
}

double DegreesOfFreedomOf(LogisticComparison comparison) {
  return comparison == LogisticComparison::Both ? 2.0 : 1.0;
}

std::string_view LogisticComparisonName(LogisticComparison comparison) {
  switch (comparison) {
    case LogisticComparison::Uniform: return "uniform";
    case LogisticComparison::NonUniform: return "nonuniform";
    case LogisticComparison::Both: return "both";
  }
  return "both";
}

std::optional<LogisticComparison> LogisticComparisonNamed(std::string_view name) {
  for (const LogisticComparison comparison : kLogisticComparisons) {
    if (name == LogisticComparisonName(comparison)) return comparison;
  }
  return std::nullopt;
}

}  // namespace quarn
