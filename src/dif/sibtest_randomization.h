#pragma once

#include <cstdint>
#include <vector>

#include "data/stop_request.h"
#include "dif/sibtest_dif.h"
#include "dif/sibtest_statistics.h"

namespace quarn {

// The random signs of Li and Stout's randomization test: flip `flip` of the
// item `variable` turns the difference at each score position (from 0) to
// its negative or leaves it, by the bits of a SplitMix64 stream (Steele, Lea
// and Flood 2014) keyed by the seed, the variable and the flip. Every flip
// has a stream of its own, so that the flips may be made in any order and on
// any number of threads with the same signs.
class SignFlips {
public:
  SignFlips(std::uint64_t seed, std::int32_t variable, std::int64_t flip);
  // +1 or -1 for each of `count` score positions.
  std::vector<double> Signs(std::size_t count);

private:
  std::uint64_t state_;
};

// How many of the flips first..last - 1 of the item's differences d(k) give
// a beta_cross at least `observed` in absolute value, with the crossing line
// fitted again to the flipped differences each time.
std::int64_t FlipsAtLeast(const std::vector<SibtestScore>& scores, std::int64_t item_cases, double observed,
                          std::uint64_t seed, std::int32_t variable, std::int64_t first, std::int64_t last);

// Li and Stout's randomization p of every item with a Crossing SIBTEST:
// the share of options.Permutations sign flips whose beta_cross is at
// least the item's own in absolute value, on up to `threads` threads, the
// same on any number of them.
void AddRandomizationP(std::vector<SibtestItemResult>& items, const SibtestOptions& options, std::int32_t threads,
                       const StopRequest* stop);

}  // namespace quarn
