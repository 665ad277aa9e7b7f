#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/report_frame.h"
#include "analysis/strata.h"
#include "data/data_set.h"
#include "data/message.h"

namespace quarn {

inline constexpr std::size_t CATEGORY_SLOTS = 10;  // categories 0..MAX_CATEGORY

// The category of a response, 0..9: the response made whole, halves to
// even; none for a response outside the categories.
std::optional<std::size_t> ResponseCategory(float response);
// The "Analysis Error" of a counted response outside the categories, with
// its case (from 0) and item.
Message ResponseOutsideCategories(std::size_t case_index, float response, std::int32_t item);

// The categories of a polytomous item: ItemMin, ItemMin + 1, ..., ItemMax,
// each with its score (the category value, used in score sums) and the slot
// of the count table it reads (the score made whole, halves to even, as the
// responses are). An item without responses 0..9 has none.
struct ItemCategories {
  std::vector<float> Score;
  std::vector<std::size_t> Slot;
  std::size_t Count() const { return Score.size(); }
  // Cut points are every category but the last.
  std::size_t CutPointCount() const { return Count() == 0 ? 0 : Count() - 1; }
};
ItemCategories CategoriesOf(float item_min, float item_max);

// The counts of one polytomous item by group, stratum and category, for the
// strata MinStratum..MaxStratum, with the categories of the item it was
// filled for. The same table serves every item of a run in turn.
class CategoryCounts {
public:
  explicit CategoryCounts(const Strata& strata);

  std::int32_t MinStratum() const { return min_stratum_; }
  std::size_t StratumCount() const { return stratum_count_; }
  std::int32_t StratumNumber(std::size_t slot) const {
    return min_stratum_ + static_cast<std::int32_t>(slot);
  }
  const ItemCategories& Categories() const { return categories_; }

  // Members of group (REFERENCE_GROUP or FOCAL_GROUP) in the stratum at
  // `slot` whose response falls in the k-th category of the item.
  std::int64_t At(std::int32_t group, std::size_t slot, std::size_t k) const {
    return cells_[CellIndex(group, slot, categories_.Slot[k])];
  }
  // n_R or n_F of a stratum: the group's members over the item's categories.
  std::int64_t GroupTotal(std::int32_t group, std::size_t slot) const;

  // Sets the item's categories and empties every cell, for CountItemResponses
  // and for tests that fill a table by hand.
  void Reset(const ItemCategories& categories);
  void Add(std::int32_t group, std::size_t slot, std::size_t category_slot, std::int64_t count) {
    cells_[CellIndex(group, slot, category_slot)] += count;
  }

  // Where a cell lies in a table of StratumCount() * 2 * CATEGORY_SLOTS cells.
  static std::size_t CellIndex(std::int32_t group, std::size_t slot, std::size_t category_slot) {
    return (slot * 2 + static_cast<std::size_t>(group)) * CATEGORY_SLOTS + category_slot;
  }

private:

  std::int32_t min_stratum_;
  std::size_t stratum_count_;
  ItemCategories categories_;
  std::vector<std::int64_t> cells_;
};

// Refills the table for the item at position `item_position` of
// SelectedItems in one pass over the cases: every member of either group
// with a stratum and a response that is not missing adds 1 to the cell of
// its group, stratum and category (the response made whole, halves to even).
// A counted response outside the categories 0..9 ends the run with an
// "Analysis Error" message that names it.
std::optional<Message> CountItemResponses(const DataSet& data, const AnalysisRequest& request,
                                          std::size_t item_position, const Strata& strata,
                                          CategoryCounts& counts);

// The first selected item, in list order, whose responses could not be
// counted, and the message that says why.
struct ItemRefusal {
  std::size_t Position = 0;
  Message Refusal;
};

// Counts every selected item on up to request.Threads threads, each run of
// items with a count table of its own, and hands each filled table to
// compute(position, counts) on the thread that counted it. The items after a
// refused one in the same run are not computed.
std::optional<ItemRefusal> ForEachCountedItem(
    const DataSet& data, const AnalysisRequest& request, const Strata& strata,
    const std::function<void(std::size_t position, const CategoryCounts& counts)>& compute);

// n_R and n_F of every stratum over the item's categories.
StratumGroupFrequencies GroupFrequencies(const CategoryCounts& counts);

}  // namespace quarn
