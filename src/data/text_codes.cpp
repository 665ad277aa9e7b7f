#include "data/text_codes.h"

#include <algorithm>
#include <numeric>

namespace quarn {

std::optional<SortedTexts> SortTexts(std::span<const std::string_view> texts, std::size_t most) {
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return texts[a] < texts[b]; });
  SortedTexts coded;
  coded.codes.resize(texts.size());
  for (const std::size_t at : order) {
    if (coded.sorted.empty() || coded.sorted.back() != texts[at]) {
      if (coded.sorted.size() == most) return std::nullopt;
      coded.sorted.emplace_back(texts[at]);
    }
    coded.codes[at] = static_cast<float>(coded.sorted.size());
  }
  return coded;
}

}  // namespace quarn
