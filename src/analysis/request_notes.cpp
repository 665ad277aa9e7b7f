#include "analysis/request_notes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "data/data_notes.h"
#include "data/parallel_chunks.h"

namespace quarn {

namespace {

constexpr float kHighestCategory = 9.0f;

// The present responses of a column outside its categories: for 0/1 items
// any but 0 and 1, for polytomous items any that is not a whole number 0 to
// 9. Each test is a comparison whose result is added, without a branch, so
// that the loop runs at the speed of reading the column.
std::int64_t CountOutside(std::span<const float> responses, bool dichotomous_items) {
  const float missing = static_cast<float>(MISSING_CODE);
  std::int64_t outside = 0;
  if (dichotomous_items) {
    // The responses are compared by their bits, as the counting does: 1.0f
    // has one pattern, 0.0f and -0.0f differ only in the sign bit, and so
    // does no other float. Blocks keep the running count in 32 bits.
    constexpr std::uint32_t kOneBits = 0x3F800000u;
    const std::uint32_t missing_bits = std::bit_cast<std::uint32_t>(missing);
    constexpr std::size_t kBlock = 1 << 16;
    for (std::size_t first = 0; first < responses.size(); first += kBlock) {
      const std::size_t last = std::min(responses.size(), first + kBlock);
      std::uint32_t in_block = 0;
      for (std::size_t i = first; i < last; ++i) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(responses[i]);
        in_block += static_cast<std::uint32_t>((bits != kOneBits) & ((bits << 1) != 0u) & (bits != missing_bits));
      }
      outside += in_block;
    }
    return outside;
  }
  for (const float x : responses) {
    const bool in_range = (x >= 0.0f) & (x <= kHighestCategory);
    // Within 0..9 a float is whole when it survives the round trip through an integer.
    const bool whole = static_cast<float>(static_cast<std::int32_t>(in_range ? x : 0.0f)) == x;
    outside += static_cast<std::int64_t>(!(in_range & whole) & (x != missing));
  }
  return outside;
}

std::string Responses(std::int64_t count) {
  return std::to_string(count) + (count == 1 ? " response" : " responses");
}

}  // namespace

std::vector<std::string> RequestNotes(const AnalysisRequest& request, const DataSet& data, ItemKind items) {
  // The items are read on the run's threads, each item's column once; items
  // of any number have no responses outside their categories to count.
  const bool dichotomous_items = items == ItemKind::Dichotomous;
  const std::size_t item_count = items == ItemKind::AnyNumber ? 0 : request.SelectedItems.size();
  std::vector<std::int64_t> outside(item_count, 0);
  ForEachChunk(item_count, request.Threads, [&](std::size_t first, std::size_t last) {
    std::vector<float> column_scratch;
    for (std::size_t k = first; k < last; ++k) {
      outside[k] = CountOutside(data.Column(request.SelectedItems[k], column_scratch), dichotomous_items);
    }
  });
  std::vector<std::string> notes;
  for (std::size_t k = 0; k < item_count; ++k) {
    if (outside[k] == 0) continue;
    notes.push_back("Item " + VariableCalled(data, request.SelectedItems[k]) + " has " + Responses(outside[k]) +
                    (dichotomous_items ? " other than 0 and 1." : " that are not a whole number from 0 to 9."));
  }
  std::vector<float> scratch;
  const std::string group = ColumnCalled(data, request.GroupVar);
  if (std::find(request.SelectedItems.begin(), request.SelectedItems.end(), request.GroupVar) !=
      request.SelectedItems.end()) {
    notes.push_back("The grouping variable, " + group + ", is also one of the items.");
  }
  if (request.StratifyByExternal && request.StratVar == request.GroupVar) {
    notes.push_back("The grouping variable, " + group + ", is also the matching variable.");
  }
  const std::span<const float> groups = data.Column(request.GroupVar, scratch);
  const auto no_case_has = [&](float value) { return std::find(groups.begin(), groups.end(), value) == groups.end(); };
  if (no_case_has(request.ReferenceValue)) {
    notes.push_back("No case has the reference value " + request.ReferenceText + " in " + group + ".");
  }
  if (no_case_has(request.FocalValue)) {
    notes.push_back("No case has the focal value " + request.FocalText + " in " + group + ".");
  }
  // The reference test comes first, so with equal values every case of the
  // value is a reference member.
  if (request.FocalValues.empty() && request.FocalValue == request.ReferenceValue) {
    notes.push_back("No case is in the focal group, because the reference value " + request.ReferenceText +
                    " and the focal value " + request.FocalText + " are equal.");
  }
  return notes;
}

}  // namespace quarn
