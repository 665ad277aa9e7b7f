#include "dif/sibtest_randomization.h"

#include <cmath>

namespace quarn {

namespace {

constexpr std::uint64_t kGoldenGamma = 0x9e3779b97f4a7c15ull;
constexpr std::size_t kSignsPerDraw = 64;

// SplitMix64's output function: a bijection of 64-bit words that spreads
// every input bit over the whole word.
std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

SignFlips::SignFlips(std::uint64_t seed, std::int32_t variable, std::int64_t flip)
    : state_(Mix(Mix(Mix(seed) + static_cast<std::uint64_t>(variable)) + static_cast<std::uint64_t>(flip))) {}

std::vector<double> SignFlips::Signs(std::size_t count) {
  std::vector<double> signs(count, 1.0);
  std::uint64_t bits = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (k % kSignsPerDraw == 0) {
      state_ += kGoldenGamma;
      bits = Mix(state_);
    }
    if ((bits >> (k % kSignsPerDraw)) & 1u) signs[k] = -1.0;
  }
  return signs;
}

std::int64_t FlipsAtLeast(const std::vector<SibtestScore>& scores, std::int64_t item_cases, double observed,
                          std::uint64_t seed, std::int32_t variable, std::int64_t first, std::int64_t last) {
  const std::vector<double> differences = DifferencesOf(scores);
  std::vector<double> flipped(differences.size());
  std::int64_t at_least = 0;
  for (std::int64_t flip = first; flip < last; ++flip) {
    const std::vector<double> signs = SignFlips(seed, variable, flip).Signs(differences.size());
    for (std::size_t k = 0; k < differences.size(); ++k) flipped[k] = signs[k] * differences[k];
    const CrossingLine line = FitCrossingLine(scores, flipped, item_cases);
    if (std::fabs(SignedCrossingBeta(scores, flipped, line.Crossing)) >= std::fabs(observed)) ++at_least;
  }
  return at_least;
}

}  // namespace quarn
