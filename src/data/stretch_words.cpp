#include "data/stretch_words.h"

#include "data/data_set.h"

namespace quarn {

std::int64_t CountNumberCells(std::span<const float> cells) {
  const std::uint32_t missing = std::bit_cast<std::uint32_t>(static_cast<float>(MISSING_CODE));
  // A sum without a branch, so that the loop runs on whole vectors of cells.
  std::int64_t numbers = 0;
  for (const float cell : cells) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(cell);
    numbers += static_cast<std::int64_t>(!IsTextIdBits(bits) && bits != missing);
  }
  return numbers;
}

// A text not among the few looked through, or any text once there are more.
std::uint32_t TextIds::LookUp(std::string_view text) {
  if (texts_.size() > kTextsLookedThrough) {
    if (const auto found = index_.find(text); found != index_.end()) return found->second;
  }
  const auto id = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  if (id < kTextsLookedThrough) keys_[id] = ShortKey(text);
  if (texts_.size() == kTextsLookedThrough + 1) {
    for (std::size_t known = 0; known < texts_.size(); ++known) {
      index_.emplace(texts_[known], static_cast<std::uint32_t>(known));
    }
  } else if (texts_.size() > kTextsLookedThrough + 1) {
    index_.emplace(texts_.back(), id);
  }
  return id;
}

bool StretchWords::AddFirstWord(std::size_t column, std::int64_t line, std::string_view text, float& cell) {
  if (columns.size() <= column) columns.resize(column + 1);
  ColumnWords& words = columns[column];
  if (words.first_word_line < 0) {
    words.first_word_line = line;
    words.first_word = std::string(text);
  }
  words.last_word_line = line;
  const std::uint32_t id = words.ids.IdOf(text);
  if (id >= kTextIdLimit) return false;
  cell = TextIdCell(id);
  return true;
}

}  // namespace quarn
