#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quarn {

// Which test flags an item in the logistic regression analyses: the
// likelihood-ratio test of the nested models or the Wald test of the same
// coefficients of the larger model.
enum class LogisticTest { LikelihoodRatio, Wald };

// Which comparison of the nested models flags an item: uniform DIF (y ~ S
// against y ~ S + G, 1 df), non-uniform DIF (y ~ S + G against
// y ~ S + G + S*G, 1 df) or both (y ~ S against y ~ S + G + S*G, 2 df).
enum class LogisticComparison { Uniform, NonUniform, Both };
inline constexpr std::array<LogisticComparison, 3> kLogisticComparisons{
    LogisticComparison::Uniform, LogisticComparison::NonUniform, LogisticComparison::Both};
// 2 for both, 1 for the others.
double DegreesOfFreedomOf(LogisticComparison comparison);

// The choices of the logistic regression analyses beyond those every DIF
// analysis has. The ordinal analysis has likelihood-ratio tests only and
// reads the comparison alone.
struct LogisticOptions {
  LogisticTest Test = LogisticTest::LikelihoodRatio;
  LogisticComparison Comparison = LogisticComparison::Both;
};

// The names quarn-batch reads and the export writes: lr, wald; uniform,
// nonuniform, both. None for a name not known.
std::string_view LogisticTestName(LogisticTest test);
std::optional<LogisticTest> LogisticTestNamed(std::string_view name);
std::string_view LogisticComparisonName(LogisticComparison comparison);
std::optional<LogisticComparison> LogisticComparisonNamed(std::string_view name);

}  // namespace quarn
