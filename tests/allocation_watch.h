#pragma once

// The watch over the allocations of the core test program. The program's
// operator new and delete, replaced in tests/data/import_allocation_test.cpp,
// count through it the bytes held; a test can read the peak of a step, make
// one chosen allocation fail, or run a step at an allocation of a chosen
// size.

#include <cstddef>
#include <functional>

namespace quarn::testing {

// The size of one block that the line reader reads at a time.
inline constexpr std::size_t kReadBlock = 1 << 20;

struct AllocationWatch {
  std::size_t held = 0;
  std::size_t peak = 0;
  // The allocation that fails, counted from 0 when armed; -1 for none.
  long failing = -1;
  long made = 0;
  bool failed = false;
  // Run at the given allocation of `step_size` bytes (1 the first), then
  // dropped: by default the read blocks.
  std::function<void()> at_read_block;
  std::size_t step_size = kReadBlock;
  int read_block_number = 0;
  int read_blocks = 0;
};

inline AllocationWatch& Watch() {
  static AllocationWatch watch;
  return watch;
}

// The most bytes held at once while step runs, above those held before.
inline std::size_t PeakBytesOf(const std::function<void()>& step) {
  AllocationWatch& watch = Watch();
  const std::size_t before = watch.held;
  watch.peak = before;
  step();
  return watch.peak - before;
}

// Runs step with its allocation number `failing` (from 0) failing; false
// when step made fewer allocations, so that none failed.
inline bool FailingAllocation(long failing, const std::function<void()>& step) {
  AllocationWatch& watch = Watch();
  watch.failing = failing;
  watch.made = 0;
  watch.failed = false;
  step();
  watch.failing = -1;
  return watch.failed;
}

}  // namespace quarn::testing
