#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// The distinct texts of one column of one stretch, each with an id (from 0)
// in the order they were first met.
class TextIds {
public:
  std::uint32_t IdOf(std::string_view text) {
    if (texts_.size() <= kTextsLookedThrough) {
      const std::uint64_t key = ShortKey(text);
      for (std::size_t id = 0; id < texts_.size(); ++id) {
        if (key != 0 ? keys_[id] == key : texts_[id] == text) return static_cast<std::uint32_t>(id);
      }
    }
    return LookUp(text);
  }
  const std::vector<std::string>& Texts() const { return texts_; }

private:
  // Group codes are short: a text of 1 to 7 characters is compared as one
  // number, its characters and its length; 0 for any other text.
  static std::uint64_t ShortKey(std::string_view text) {
    if (text.empty() || text.size() > 7) return 0;
    std::uint64_t key = static_cast<std::uint64_t>(text.size()) << 56;
    for (std::size_t k = 0; k < text.size(); ++k) {
      key |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[k])) << (8 * k);
    }
    return key;
  }
  std::uint32_t LookUp(std::string_view text);

  // A column of group codes has a few texts: those are looked for one by
  // one, the others in the index.
  static constexpr std::size_t kTextsLookedThrough = 8;
  std::vector<std::string> texts_;
  std::array<std::uint64_t, kTextsLookedThrough> keys_{};
  std::map<std::string, std::uint32_t, std::less<>> index_;
};

// Until the codes of a column of texts are known, a cell of a text holds the
// text's id as the payload of a quiet NaN, which no number of a file reads as.
inline constexpr std::uint32_t kTextIdLimit = std::uint32_t{1} << 22;
inline float TextIdCell(std::uint32_t id) { return std::bit_cast<float>(0x7FC00000u | id); }
inline bool IsTextIdBits(std::uint32_t bits) { return (bits & 0xFFC00000u) == 0x7FC00000u; }
inline bool ReadTextIdCell(float cell, std::uint32_t& id) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(cell);
  if (!IsTextIdBits(bits)) return false;
  id = bits & (kTextIdLimit - 1);
  return true;
}

// How many cells of a column with texts hold a number: neither a text's id
// nor missing. A cell a short line does not reach reads 0 and counts as one.
std::int64_t CountNumberCells(std::span<const float> cells);

// The texts of one column met in a stretch: where the first and the last
// are (lines of the stretch from 0), the first one and the distinct texts.
struct ColumnWords {
  std::int64_t first_word_line = -1;
  std::int64_t last_word_line = -1;
  std::string first_word;
  TextIds ids;
};

// The texts a stretch holds, by column (from 1).
struct StretchWords {
  std::vector<ColumnWords> columns;

  // A text (as TextOfEntry gives it) at a line of the stretch:
  // the cell that holds its id. False when the column has more distinct
  // texts in the stretch than ids.
  bool AddWord(std::size_t column, std::int64_t line, std::string_view text, float& cell) {
    if (columns.size() <= column || columns[column].first_word_line < 0) return AddFirstWord(column, line, text, cell);
    ColumnWords& words = columns[column];
    words.last_word_line = line;
    const std::uint32_t id = words.ids.IdOf(text);
    cell = TextIdCell(id);
    return id < kTextIdLimit;
  }

private:
  bool AddFirstWord(std::size_t column, std::int64_t line, std::string_view text, float& cell);
};

}  // namespace quarn
