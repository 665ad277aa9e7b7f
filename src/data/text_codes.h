#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// The most distinct texts a column's codes tell apart: the codes 1, 2, ...
// are 32-bit floats, which hold every whole number up to 2^24 and no longer
// every one above it.
inline constexpr std::size_t kMostTextCodes = std::size_t{1} << 24;

// The texts of a column as codes: its distinct texts in sorted (byte) order,
// code k standing for sorted[k - 1], and the code of each text given.
struct SortedTexts {
  std::vector<std::string> sorted;
  std::vector<float> codes;  // codes[i] is the code of the i-th text given
};

// The codes of `texts`, which may repeat; none when they hold more distinct
// texts than `most`.
std::optional<SortedTexts> SortTexts(std::span<const std::string_view> texts, std::size_t most = kMostTextCodes);

}  // namespace quarn
