#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// The distinct texts of one column of one stretch, each with an id (from 0)
// in the order they were first met.
class TextIds {
public:
  std::uint32_t IdOf(std::string_view text);
  const std::vector<std::string>& Texts() const { return texts_; }

private:
  // A column of group codes has a few texts: those are looked for one by one.
  static constexpr std::size_t kTextsLookedThrough = 8;
  std::vector<std::string> texts_;
  std::map<std::string, std::uint32_t, std::less<>> index_;
};

// Until the codes of a column of words are known, a cell of a text holds the
// text's id as the payload of a quiet NaN, which no number of a file reads as.
inline constexpr std::uint32_t kTextIdLimit = std::uint32_t{1} << 22;
inline float TextIdCell(std::uint32_t id) { return std::bit_cast<float>(0x7FC00000u | id); }
inline bool ReadTextIdCell(float cell, std::uint32_t& id) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(cell);
  if ((bits & 0xFFC00000u) != 0x7FC00000u) return false;
  id = bits & (kTextIdLimit - 1);
  return true;
}

// The words of one column met in a stretch: where the first and the last
// are (lines of the stretch from 0) and the distinct texts.
struct ColumnWords {
  std::int64_t first_word_line = -1;
  std::int64_t last_word_line = -1;
  std::string first_word;
  TextIds ids;
};

// The words a stretch holds, by column (from 1).
struct StretchWords {
  std::vector<ColumnWords> columns;

  // A word (its blanks and tabs around it removed) at a line of the stretch:
  // the cell that holds its id. False when the column has more distinct
  // texts in the stretch than ids.
  bool AddWord(std::size_t column, std::int64_t line, std::string_view text, float& cell);
  bool Any() const { return !columns.empty(); }
};

}  // namespace quarn
