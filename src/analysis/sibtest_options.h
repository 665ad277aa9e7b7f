#pragma once

#include <cstdint>

namespace quarn {

// Whose distribution over the used matching scores weights the conditional
// differences: both groups' cases (Shealy and Stout's choice) or the focal
// group's alone.
enum class SibtestWeights { Total, Focal };

inline constexpr std::int64_t kDefaultSibtestMinCases = 5;
inline constexpr std::uint64_t kDefaultSibtestSeed = 1;
// The most random sign flips a run may ask for: enough for a p to six
// decimals; a million flips of an item of 50 matching scores take a few
// seconds of one core.
inline constexpr std::int64_t kMaxSibtestPermutations = 1000000;

// The choices of a SIBTEST run beyond those of every DIF analysis.
struct SibtestOptions {
  // A matching score is used only where each group has more than this many cases.
  std::int64_t MinCases = kDefaultSibtestMinCases;
  SibtestWeights Weights = SibtestWeights::Total;
  // Random sign flips for Li and Stout's randomization p of the Crossing
  // SIBTEST; 0 leaves it out.
  std::int64_t Permutations = 0;
  // The start of the sign flips: the same seed gives the same p.
  std::uint64_t Seed = kDefaultSibtestSeed;
};

}  // namespace quarn
