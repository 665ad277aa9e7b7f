#include "analysis/parallel_chunks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace quarn {
namespace {

TEST(ForEachChunk, EveryIndexOnceInConsecutiveRuns) {
  for (const std::int32_t threads : {1, 2, 3, 8, 40}) {
    std::vector<int> seen(17, 0);
    ForEachChunk(seen.size(), threads, [&](std::size_t first, std::size_t last) {
      ASSERT_LT(first, last);
      for (std::size_t k = first; k < last; ++k) ++seen[k];
    });
    EXPECT_EQ(seen, std::vector<int>(17, 1)) << threads;
  }
  bool called = false;
  ForEachChunk(0, 4, [&](std::size_t, std::size_t) { called = true; });
  EXPECT_FALSE(called);
}

TEST(ForEachChunk, AFailureOnAnyThreadReachesTheCaller) {
  EXPECT_THROW(ForEachChunk(10, 4,
                            [](std::size_t first, std::size_t) {
                              if (first > 0) throw std::runtime_error("run failed");
                            }),
               std::runtime_error);
}

}  // namespace
}  // namespace quarn
