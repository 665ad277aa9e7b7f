#include "dif/sibtest_randomization.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "data/parallel_chunks.h"
#include "numbers/number_format.h"

namespace quarn {

namespace {

constexpr std::uint64_t kGoldenGamma = 0x9e3779b97f4a7c15ull;
constexpr std::size_t kSignsPerDraw = 64;
// The sign flips of one item are made in runs of this many, each run on one thread.
constexpr std::int64_t kFlipsPerRun = 256;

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

// The randomization p of every item with a Crossing SIBTEST: the flips of
// all items in runs of kFlipsPerRun, the runs spread over the threads. Each
// thread adds its counts to the items' totals once; whole numbers add up to
// the same totals in any order, so the p does not depend on the threads.
void AddRandomizationP(std::vector<SibtestItemResult>& items, const SibtestOptions& options, std::int32_t threads,
                       const StopRequest* stop) {
  std::vector<std::size_t> formed;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!items[k].Statistics.BetaCross.IsMissing()) formed.push_back(k);
  }
  const std::size_t runs_per_item =
      static_cast<std::size_t>((options.Permutations + kFlipsPerRun - 1) / kFlipsPerRun);
  std::vector<std::atomic<std::int64_t>> at_least(items.size());
  ForEachChunk(formed.size() * runs_per_item, threads, [&](std::size_t first, std::size_t last) {
    std::vector<std::int64_t> counted(items.size(), 0);
    for (std::size_t r = first; r < last; ++r) {
      StopIfRequested(stop);
      const std::size_t k = formed[r / runs_per_item];
      const std::int64_t first_flip = static_cast<std::int64_t>(r % runs_per_item) * kFlipsPerRun;
      const SibtestItemResult& item = items[k];
      const double observed = SignedCrossingBeta(item.Scores, DifferencesOf(item.Scores), item.Line.Crossing);
      counted[k] += FlipsAtLeast(item.Scores, item.Statistics.NReference + item.Statistics.NFocal, observed,
                                 options.Seed, item.Variable, first_flip,
                                 std::min(options.Permutations, first_flip + kFlipsPerRun));
    }
    for (const std::size_t k : formed) at_least[k] += counted[k];
  });
  for (const std::size_t k : formed) {
    const double p = static_cast<double>(at_least[k].load()) / static_cast<double>(options.Permutations);
    items[k].Statistics.RandomizationP = RoundedStatistic(p, kSibtestPDecimals);
  }
}

}  // namespace quarn
