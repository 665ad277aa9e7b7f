#include "dif/category_counts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "data/parallel_chunks.h"
#include "numbers/nearest_whole.h"
#include "numbers/number_format.h"

namespace quarn {

std::optional<std::size_t> ResponseCategory(float response) {
  const double category = NearestWhole(static_cast<double>(response));
  if (!(category >= 0.0 && category <= static_cast<double>(MAX_CATEGORY))) return std::nullopt;
  return static_cast<std::size_t>(category);
}

Message ResponseOutsideCategories(std::size_t case_index, float response, std::int32_t item) {
  return Message{kAnalysisErrorTitle, "Case " + std::to_string(case_index + 1) + " has the response " +
                                          FormatNumber(response) + " to " + VariableName(item) +
                                          ", outside the categories 0 to 9."};
}

ItemCategories CategoriesOf(float item_min, float item_max) {
  ItemCategories categories;
  for (float c = item_min; c <= item_max; c += 1.0f) {
    categories.Score.push_back(c);
    categories.Slot.push_back(static_cast<std::size_t>(std::nearbyint(c)));
  }
  return categories;
}

CategoryCounts::CategoryCounts(const Strata& strata)
    : min_stratum_(strata.MinStratum),
      stratum_count_(static_cast<std::size_t>(strata.StratumCount())),
      cells_(stratum_count_ * 2 * CATEGORY_SLOTS, 0) {}

std::int64_t CategoryCounts::GroupTotal(std::int32_t group, std::size_t slot) const {
  std::int64_t total = 0;
  for (std::size_t k = 0; k < categories_.Count(); ++k) total += At(group, slot, k);
  return total;
}

void CategoryCounts::Reset(const ItemCategories& categories) {
  categories_ = categories;
  std::fill(cells_.begin(), cells_.end(), 0);
}

std::optional<Message> CountItemResponses(const DataSet& data, const AnalysisRequest& request,
                                          std::size_t item_position, const Strata& strata,
                                          CategoryCounts& counts) {
  const std::int32_t item = request.SelectedItems[item_position];
  counts.Reset(CategoriesOf(strata.ItemMin[item_position], strata.ItemMax[item_position]));
  std::vector<float> scratch;
  const std::span<const float> responses = data.Column(item, scratch);
  // The cases are counted into tables of this call, laid out as the cells
  // of CategoryCounts with one more cell for the cases that do not count,
  // and with every pointer the loop reads held in a local; a data set has at
  // most INT32_MAX cases. The cases are taken in blocks: first the cell of
  // every case of the block, in a loop without a branch that the compiler
  // can run on several cases at once, then one increment a case. Even and
  // odd cases count into tables of their own, so that two neighbouring cases
  // of the same cell do not wait for each other.
  //
  // A response is clamped to -1..10 (not a number to -1) and rounded in
  // single precision: added to 1.5 x 2^23, a float of magnitude up to 2^22
  // lands where neighbouring floats are 1 apart, so the addition rounds it
  // (halves to even, as std::nearbyint does) and the low bits of the sum are
  // the whole number. Every response outside the categories 0..9 stays
  // outside them.
  const std::uint32_t not_counted = static_cast<std::uint32_t>(counts.StratumCount() * 2 * CATEGORY_SLOTS);
  std::vector<std::int32_t> even_cells(not_counted + 1, 0);
  std::vector<std::int32_t> odd_cells(not_counted + 1, 0);
  std::int32_t* const even = even_cells.data();
  std::int32_t* const odd = odd_cells.data();
  const float* const x_of = responses.data();
  const std::int32_t* const group_of = strata.GroupCode.data();
  const std::int32_t* const stratum_of = strata.Stratum.data();
  const std::int32_t min_stratum = counts.MinStratum();
  const std::size_t case_count = responses.size();
  static_assert(REFERENCE_GROUP + FOCAL_GROUP == 1 && REFERENCE_GROUP * FOCAL_GROUP == 0,
                "the group codes are 0 and 1");
  constexpr float kShift = 0x1.8p23f;
  const std::int32_t shift_bits = std::bit_cast<std::int32_t>(kShift);
  constexpr float kBelow = -1.0f;
  constexpr float kAbove = MAX_CATEGORY + 1.0f;

  constexpr std::size_t kBlock = 512;
  std::uint32_t cell[kBlock];
  for (std::size_t first = 0; first < case_count; first += kBlock) {
    const std::size_t size = std::min(kBlock, case_count - first);
    std::uint32_t refused = 0;
    for (std::size_t j = 0; j < size; ++j) {
      const std::size_t i = first + j;
      const std::uint32_t group = static_cast<std::uint32_t>(group_of[i]);
      const float x = x_of[i];
      const bool counted = group <= 1u && !IsMissing(x);
      const float above_below = x > kBelow ? x : kBelow;
      const float clamped = above_below < kAbove ? above_below : kAbove;
      const std::uint32_t category = static_cast<std::uint32_t>(std::bit_cast<std::int32_t>(clamped + kShift) - shift_bits);
      const bool in_range = category <= static_cast<std::uint32_t>(MAX_CATEGORY);
      refused |= counted && !in_range ? 1u : 0u;
      const std::uint32_t slot = static_cast<std::uint32_t>(stratum_of[i] - min_stratum);
      cell[j] = counted && in_range ? (slot * 2u + group) * static_cast<std::uint32_t>(CATEGORY_SLOTS) + category
                                    : not_counted;
    }
    if (refused != 0) [[unlikely]] {
      for (std::size_t i = first; i < first + size; ++i) {
        const std::int32_t group = group_of[i];
        const float x = x_of[i];
        if ((group == REFERENCE_GROUP || group == FOCAL_GROUP) && !IsMissing(x) && !ResponseCategory(x)) {
          return ResponseOutsideCategories(i, x, item);
        }
      }
    }
    std::size_t j = 0;
    for (; j + 1 < size; j += 2) {
      ++even[cell[j]];
      ++odd[cell[j + 1]];
    }
    if (j < size) ++even[cell[j]];
  }
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    for (const std::int32_t group : {REFERENCE_GROUP, FOCAL_GROUP}) {
      for (std::size_t category = 0; category < CATEGORY_SLOTS; ++category) {
        const std::size_t cell = CategoryCounts::CellIndex(group, slot, category);
        counts.Add(group, slot, category, static_cast<std::int64_t>(even[cell]) + odd[cell]);
      }
    }
  }
  return std::nullopt;
}

std::optional<ItemRefusal> ForEachCountedItem(
    const DataSet& data, const AnalysisRequest& request, const Strata& strata,
    const std::function<void(std::size_t position, const CategoryCounts& counts)>& compute) {
  const std::size_t item_count = request.SelectedItems.size();
  std::vector<std::optional<Message>> refusals(item_count);
  ForEachChunk(item_count, request.Threads, [&](std::size_t first, std::size_t last) {
    CategoryCounts counts(strata);
    for (std::size_t position = first; position < last; ++position) {
      StopIfRequested(request.Stop);
      refusals[position] = CountItemResponses(data, request, position, strata, counts);
      if (refusals[position]) return;
      compute(position, counts);
    }
  });
  for (std::size_t position = 0; position < item_count; ++position) {
    if (refusals[position]) return ItemRefusal{position, *refusals[position]};
  }
  return std::nullopt;
}

StratumGroupFrequencies GroupFrequencies(const CategoryCounts& counts) {
  StratumGroupFrequencies frequencies;
  for (std::size_t slot = 0; slot < counts.StratumCount(); ++slot) {
    frequencies.Reference.push_back(counts.GroupTotal(REFERENCE_GROUP, slot));
    frequencies.Focal.push_back(counts.GroupTotal(FOCAL_GROUP, slot));
  }
  return frequencies;
}

}  // namespace quarn
