#include "data/sav_cases.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "data/regular_file.h"

namespace quarn {

namespace {

// The bit patterns ReadStat takes as the system-missing value: SPSS's own
// (-DBL_MAX) and the lowest and highest values a file may name.
constexpr std::uint64_t kSystemMissingBits = 0xFFEFFFFFFFFFFFFFull;
constexpr std::uint64_t kLowestBits = 0xFFEFFFFFFFFFFFFEull;
constexpr std::uint64_t kHighestBits = 0x7FEFFFFFFFFFFFFFull;
constexpr std::int64_t kHeaderBytes = 176;
// ReadStat reads compressed data in blocks of this size and stops at a
// block whose size is not a whole number of 8-byte units.
constexpr std::int64_t kReadStatBlockBytes = 65536;
// The bytes read at a time: a whole number of ReadStat's blocks.
constexpr std::int64_t kChunkBytes = 64 * kReadStatBlockBytes;
// A string variable of more than this many 8-byte slots is refused by ReadStat.
constexpr std::int32_t kMostTextSlots = 32;

// Where the data records start and how a case lies in them, read from the
// file's header and dictionary records.
struct SavLayout {
  bool compressed = false;
  // Negative when the header does not give the number of cases.
  std::int32_t cases = 0;
  std::int64_t data_start = 0;
  // Per variable: whether it is a string and its number of 8-byte slots.
  std::vector<bool> is_string;
  std::vector<std::int32_t> slot_counts;
  std::int32_t slots = 0;
  // The character code of the machine information record (0 without one)
  // and the name in the character encoding record (empty without one).
  std::int32_t character_code = 0;
  std::string encoding_name;
};

// How ReadStat reads the texts of a file's string variables, as far as the
// decoding follows it: printable ASCII as it is (any encoding that keeps
// ASCII), printable UTF-8 as it is (a UTF-8 file, or one that declares no
// encoding), or printable text converted from a single-byte code page.
enum class TextRule { Ascii, Utf8, CodePage, NotHandled };

class DictionaryReader {
public:
  explicit DictionaryReader(const RegularFile& file) : file_(file) {}
  bool Bytes(void* into, std::int64_t size) {
    if (size < 0 || at_ + size > file_.Size()) return false;
    int error = 0;
    if (file_.ReadAt(at_, static_cast<char*>(into), static_cast<std::size_t>(size), error) != size) return false;
    at_ += size;
    return true;
  }
  bool Int(std::int32_t& value) { return Bytes(&value, 4); }
  bool Skip(std::int64_t size) {
    if (size < 0 || at_ + size > file_.Size()) return false;
    at_ += size;
    return true;
  }
  std::int64_t At() const { return at_; }

private:
  const RegularFile& file_;
  std::int64_t at_ = 0;
};

// An encoding's name as the character encoding record holds it, in capitals
// without its padding.
std::string EncodingName(std::string name) {
  while (!name.empty() && (name.back() == '\0' || name.back() == ' ')) name.pop_back();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

// The single-byte code pages ReadStat converts from, by the character code
// of the machine information record, with the names it gives iconv (2 and
// 3, meant as ASCII, it reads as Windows-1252).
std::string CodePageOf(std::int32_t code) {
  if (code == 2 || code == 3) return "WINDOWS-1252";
  if (code >= 1250 && code <= 1257) return "WINDOWS-" + std::to_string(code);
  if (code >= 28591 && code <= 28599) return "ISO-8859-" + std::to_string(code - 28590);
  if (code == 28603) return "ISO-8859-13";
  if (code == 28605) return "ISO-8859-15";
  return "";
}

TextRule TextRuleOf(const SavLayout& layout, std::string& code_page) {
  const bool named_utf8 = layout.encoding_name.empty() || layout.encoding_name == "UTF-8";
  if ((layout.character_code == 0 || layout.character_code == 65001) && named_utf8) return TextRule::Utf8;
  code_page = CodePageOf(layout.character_code);
  if (!code_page.empty() && (layout.encoding_name.empty() || layout.encoding_name == code_page)) {
    return TextRule::CodePage;
  }
  const std::string& name = layout.encoding_name;
  const bool ascii_name = name.empty() || name == "UTF-8" || name == "US-ASCII" || name.starts_with("WINDOWS-125") ||
                          name.starts_with("ISO-8859-");
  if (ascii_name && (!CodePageOf(layout.character_code).empty() || layout.character_code == 65001 ||
                     layout.character_code == 20127)) {
    return TextRule::Ascii;
  }
  return TextRule::NotHandled;
}

bool IsPrintableAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// Well-formed UTF-8 (no overlong form, surrogate or code point beyond
// U+10FFFF) without control characters.
bool IsPrintableUtf8(const std::string& text) {
  const auto* byte = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = byte + text.size();
  while (byte < end) {
    const unsigned char lead = *byte;
    if (lead >= 0x20 && lead <= 0x7E) {
      ++byte;
      continue;
    }
    int length = 0;
    std::uint32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07u;
    } else {
      return false;
    }
    if (end - byte < length) return false;
    for (int k = 1; k < length; ++k) {
      if ((byte[k] & 0xC0u) != 0x80u) return false;
      point = (point << 6) | (byte[k] & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF) ||
        (point >= 0x80 && point < 0xA0)) {
      return false;
    }
    byte += length;
  }
  return true;
}

bool ReadVariableRecord(DictionaryReader& reader, SavLayout& layout) {
  struct {
    std::int32_t type, has_label, missing_count, print, write;
    char name[8];
  } record;
  static_assert(sizeof(record) == 28);
  if (!reader.Bytes(&record, sizeof record)) return false;
  if (record.has_label != 0) {
    std::int32_t label_bytes = 0;
    if (!reader.Int(label_bytes) || label_bytes < 0) return false;
    if (!reader.Skip((static_cast<std::int64_t>(label_bytes) + 3) / 4 * 4)) return false;
  }
  if (record.missing_count < -3 || record.missing_count > 3) return false;
  if (!reader.Skip(8 * static_cast<std::int64_t>(std::abs(record.missing_count)))) return false;
  ++layout.slots;
  if (record.type < 0) {
    // The next 8 bytes of the string variable before it.
    if (layout.is_string.empty() || !layout.is_string.back()) return false;
    return ++layout.slot_counts.back() <= kMostTextSlots;
  }
  if (record.type > 255) return false;
  layout.is_string.push_back(record.type > 0);
  layout.slot_counts.push_back(1);
  return true;
}

bool SkipValueLabelRecords(DictionaryReader& reader) {
  std::int32_t labels = 0;
  if (!reader.Int(labels) || labels < 0) return false;
  for (std::int32_t k = 0; k < labels; ++k) {
    unsigned char value_and_length[9];
    if (!reader.Bytes(value_and_length, 9)) return false;
    if (!reader.Skip((value_and_length[8] + 8) / 8 * 8 - 1)) return false;
  }
  std::int32_t type = 0;
  std::int32_t variables = 0;
  if (!reader.Int(type) || type != 4 || !reader.Int(variables) || variables < 0) return false;
  return reader.Skip(4 * static_cast<std::int64_t>(variables));
}

bool ReadExtensionRecord(DictionaryReader& reader, SavLayout& layout) {
  std::int32_t head[3];
  if (!reader.Bytes(head, sizeof head)) return false;
  const std::int32_t subtype = head[0];
  if (head[1] < 0 || head[2] < 0) return false;
  const std::int64_t size = static_cast<std::int64_t>(head[1]) * head[2];
  if (size > INT32_MAX) return false;
  switch (subtype) {
    case 3: {
      std::int32_t integers[8];
      if (size != 32 || !reader.Bytes(integers, 32)) return false;
      layout.character_code = integers[7];
      return true;
    }
    case 4: {
      std::uint64_t values[3];
      if (size != 24 || !reader.Bytes(values, 24)) return false;
      return values[0] == kSystemMissingBits && values[1] == kHighestBits && values[2] == kLowestBits;
    }
    case 14:
      // Very long strings, split over several variables.
      return false;
    case 20: {
      std::string name(static_cast<std::size_t>(std::min<std::int64_t>(size, 64)), '\0');
      if (size > 64 || !reader.Bytes(name.data(), size)) return false;
      layout.encoding_name = EncodingName(name);
      if (layout.encoding_name.empty()) return false;
      return true;
    }
    default: return reader.Skip(size);
  }
}

// The layout of the cases, or false for a file this decoder leaves to ReadStat.
bool ReadLayout(const RegularFile& file, SavLayout& layout) {
  // The header: a magic text and product name of 64 bytes, then the
  // layout code, nominal case size, compression, weight index and case
  // count as 32-bit integers and the compression bias as a double.
  unsigned char header_bytes[kHeaderBytes];
  DictionaryReader reader(file);
  if (!reader.Bytes(header_bytes, kHeaderBytes)) return false;
  struct {
    std::int32_t layout_code, nominal_case_size, compression, weight_index, cases;
    double bias;
  } header;
  std::memcpy(&header, header_bytes + 64, 20);
  std::memcpy(&header.bias, header_bytes + 84, 8);
  if (header.layout_code != 2 && header.layout_code != 3) return false;
  if (header.compression != 0 && header.compression != 1) return false;
  layout.compressed = header.compression == 1;
  // A compressed file of an unknown number of cases (-1 in the header) is
  // left to ReadStat, which reads it to its end.
  if (header.cases == 0 || (header.cases < 0 && layout.compressed)) return false;
  if (layout.compressed && header.bias != 100.0) return false;
  layout.cases = header.cases;
  while (true) {
    std::int32_t type = 0;
    if (!reader.Int(type)) return false;
    switch (type) {
      case 2:
        if (!ReadVariableRecord(reader, layout)) return false;
        break;
      case 3:
        if (!SkipValueLabelRecords(reader)) return false;
        break;
      case 6: {
        std::int32_t lines = 0;
        if (!reader.Int(lines) || lines < 0 || !reader.Skip(80 * static_cast<std::int64_t>(lines))) return false;
        break;
      }
      case 7:
        if (!ReadExtensionRecord(reader, layout)) return false;
        break;
      case 999:
        if (!reader.Skip(4)) return false;
        layout.data_start = reader.At();
        return layout.slots > 0;
      default: return false;
    }
  }
}

float NumericCell(std::uint64_t bits, const std::vector<std::pair<double, double>>& missing_ranges) {
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  if (std::isnan(value) || bits == kSystemMissingBits || bits == kLowestBits || bits == kHighestBits) {
    return static_cast<float>(MISSING_CODE);
  }
  for (const auto& [lo, hi] : missing_ranges) {
    if (value >= lo && value <= hi) return static_cast<float>(MISSING_CODE);
  }
  return static_cast<float>(value);
}

std::uint64_t BitsOf(const unsigned char* bytes) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, bytes, sizeof bits);
  return bits;
}

// Writes the slots of the cases, one after the other, into their cells.
class CaseWriter {
public:
  CaseWriter(const SavLayout& layout, const std::vector<SavVariable>& variables, bool keep_user_missing,
             std::int32_t capacity, TextRule text_rule, const std::string& code_page, SavCases& cases)
      : cases_(cases), capacity_(capacity), text_rule_(text_rule) {
    if (text_rule == TextRule::CodePage) converter_ = ::iconv_open("UTF-8", code_page.c_str());
    const std::vector<std::pair<double, double>> none;
    for (std::size_t k = 0; k < layout.is_string.size(); ++k) {
      for (std::int32_t part = 0; part < layout.slot_counts[k]; ++part) {
        const bool last = part + 1 == layout.slot_counts[k];
        slots_.push_back(Slot{static_cast<std::int32_t>(k) + 1, layout.is_string[k], last});
      }
      ranges_.push_back(keep_user_missing ? none : variables[k].missing_ranges);
    }
    cases.data = DataSet(capacity, static_cast<std::int32_t>(layout.is_string.size()));
    cases.texts.resize(layout.is_string.size());
    for (std::size_t k = 0; k < layout.is_string.size(); ++k) {
      if (layout.is_string[k]) cases.texts[k].resize(static_cast<std::size_t>(capacity));
    }
  }

  ~CaseWriter() {
    if (converter_ != kNoConverter) ::iconv_close(converter_);
  }
  CaseWriter(const CaseWriter&) = delete;
  CaseWriter& operator=(const CaseWriter&) = delete;

  std::int32_t SlotsPerCase() const { return static_cast<std::int32_t>(slots_.size()); }
  bool IsText(std::int32_t slot) const { return slots_[static_cast<std::size_t>(slot)].text; }
  std::int32_t CasesDone() const { return case_; }
  std::int32_t Capacity() const { return capacity_; }
  bool Full() const { return case_ == capacity_; }
  std::int32_t VariableOf(std::int32_t slot) const { return slots_[static_cast<std::size_t>(slot)].variable; }
  const std::vector<std::pair<double, double>>& RangesOf(std::int32_t variable) const {
    return ranges_[static_cast<std::size_t>(variable - 1)];
  }

  // A numeric slot's cell.
  void Number(float cell) {
    cases_.data.SetCell(case_ + 1, slots_[static_cast<std::size_t>(slot_)].variable, cell);
    Next();
  }
  // A slot of a string variable as its 8 bytes; false for a text whose
  // reading the decoding leaves to ReadStat.
  bool Text(const unsigned char* bytes) {
    const Slot& slot = slots_[static_cast<std::size_t>(slot_)];
    text_.append(reinterpret_cast<const char*>(bytes), 8);
    if (slot.last) {
      if (!ReadText()) return false;
      if (text_.empty()) {
        cases_.data.SetCell(case_ + 1, slot.variable, static_cast<float>(MISSING_CODE));
      } else {
        cases_.texts[static_cast<std::size_t>(slot.variable - 1)][static_cast<std::size_t>(case_)] = text_;
        text_.clear();
      }
    }
    Next();
    return true;
  }
  // A slot of either kind as its 8 bytes.
  bool Bytes(const unsigned char* bytes) {
    if (IsText(slot_)) return Text(bytes);
    Number(NumericCell(BitsOf(bytes), RangesOf(VariableOf(slot_))));
    return true;
  }
  std::int32_t CurrentSlot() const { return slot_; }

private:
  struct Slot {
    std::int32_t variable;  // from 1
    bool text;
    bool last;              // the last slot of its variable
  };
  // The text of a string variable's slots as ReadStat gives it: without
  // its padding spaces, converted to UTF-8.
  bool ReadText() {
    const bool printable = std::none_of(text_.begin(), text_.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    if (!printable) return false;
    while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    switch (text_rule_) {
      case TextRule::Ascii: return IsPrintableAscii(text_);
      case TextRule::Utf8: return IsPrintableUtf8(text_);
      case TextRule::CodePage: return IsPrintableAscii(text_) || Convert();
      case TextRule::NotHandled: break;
    }
    return false;
  }
  bool Convert() {
    if (converter_ == kNoConverter) return false;
    converted_.resize(4 * text_.size() + 1);
    char* in = text_.data();
    std::size_t in_left = text_.size();
    char* out = converted_.data();
    std::size_t out_left = converted_.size() - 1;
    ::iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(converter_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left != 0) {
      return false;
    }
    text_.assign(converted_.data(), static_cast<std::size_t>(out - converted_.data()));
    return true;
  }
  void Next() {
    if (++slot_ == static_cast<std::int32_t>(slots_.size())) {
      slot_ = 0;
      ++case_;
    }
  }

  static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
  SavCases& cases_;
  std::int32_t capacity_;
  TextRule text_rule_;
  iconv_t converter_ = kNoConverter;
  std::string converted_;
  std::vector<Slot> slots_;
  std::vector<std::vector<std::pair<double, double>>> ranges_;
  std::string text_;
  std::int32_t case_ = 0;
  std::int32_t slot_ = 0;
};

// The data records as they are: each case its slots of 8 bytes.
bool DecodeUncompressed(const RegularFile& file, const SavLayout& layout, CaseWriter& writer) {
  const std::int64_t case_bytes = 8 * static_cast<std::int64_t>(layout.slots);
  const std::int64_t cases_per_chunk =
      std::max<std::int64_t>(1, std::min<std::int64_t>(kChunkBytes / case_bytes, writer.Capacity()));
  std::vector<unsigned char> chunk(static_cast<std::size_t>(cases_per_chunk * case_bytes));
  std::int64_t at = layout.data_start;
  const bool all_numeric = std::none_of(layout.is_string.begin(), layout.is_string.end(), [](bool s) { return s; });
  std::vector<const std::vector<std::pair<double, double>>*> ranges;
  for (std::int32_t slot = 0; slot < writer.SlotsPerCase(); ++slot) {
    ranges.push_back(&writer.RangesOf(writer.VariableOf(slot)));
  }
  while (!writer.Full()) {
    int error = 0;
    const std::int64_t read = file.ReadAt(at, reinterpret_cast<char*>(chunk.data()), chunk.size(), error);
    if (read <= 0) return true;
    at += read;
    const std::int64_t whole_cases = read / case_bytes;
    for (std::int64_t c = 0; c < whole_cases && !writer.Full(); ++c) {
      const unsigned char* slot_bytes = chunk.data() + c * case_bytes;
      for (std::int32_t slot = 0; slot < layout.slots; ++slot, slot_bytes += 8) {
        if (all_numeric) {
          writer.Number(NumericCell(BitsOf(slot_bytes), *ranges[static_cast<std::size_t>(slot)]));
        } else if (!writer.Bytes(slot_bytes)) {
          return false;
        }
      }
    }
    if (whole_cases * case_bytes != read) return true;
  }
  return true;
}

// The bytecode compression: blocks of 8 codes, each code a small whole
// number (its value + 100), the system-missing value, 8 spaces, or the mark
// that the next 8 bytes hold the slot as it is.
bool DecodeCompressed(const RegularFile& file, const SavLayout& layout, CaseWriter& writer) {
  std::int64_t end = file.Size();
  const std::int64_t last_block = (end - layout.data_start) % kReadStatBlockBytes;
  if (last_block % 8 != 0) end -= last_block;
  // Each numeric variable's cell for every code that stands for a value.
  std::vector<std::array<float, 256>> cells(layout.is_string.size());
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const auto& ranges = writer.RangesOf(static_cast<std::int32_t>(k) + 1);
    for (int code = 1; code <= 251; ++code) {
      const double value = code - 100.0;
      std::uint64_t bits = 0;
      std::memcpy(&bits, &value, sizeof bits);
      cells[k][static_cast<std::size_t>(code)] = NumericCell(bits, ranges);
    }
    cells[k][254] = NumericCell(0x2020202020202020ull, ranges);
    cells[k][255] = static_cast<float>(MISSING_CODE);
  }
  static constexpr unsigned char kSpaces[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  const std::int64_t chunk_bytes = std::clamp<std::int64_t>(end - layout.data_start, 8, kChunkBytes);
  std::vector<unsigned char> chunk(static_cast<std::size_t>(chunk_bytes));
  std::int64_t chunk_start = layout.data_start;
  std::int64_t chunk_size = 0;
  std::int64_t in_chunk = 0;
  // The next 8 bytes of the data, false at its end.
  auto next8 = [&](const unsigned char*& bytes) {
    if (in_chunk == chunk_size) {
      chunk_start += chunk_size;
      const std::int64_t wanted = std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size()), end - chunk_start);
      if (wanted <= 0) return false;
      int error = 0;
      chunk_size =
          file.ReadAt(chunk_start, reinterpret_cast<char*>(chunk.data()), static_cast<std::size_t>(wanted), error);
      in_chunk = 0;
      if (chunk_size != wanted) return false;
    }
    bytes = chunk.data() + in_chunk;
    in_chunk += 8;
    return true;
  };
  const unsigned char* codes = nullptr;
  while (!writer.Full() && next8(codes)) {
    const std::array<unsigned char, 8> block = {codes[0], codes[1], codes[2], codes[3],
                                                codes[4], codes[5], codes[6], codes[7]};
    for (const unsigned char code : block) {
      if (code == 0) continue;
      if (code == 252) return true;
      const std::int32_t slot = writer.CurrentSlot();
      if (code == 253) {
        const unsigned char* raw = nullptr;
        if (!next8(raw)) return true;
        if (!writer.Bytes(raw)) return false;
      } else if (writer.IsText(slot)) {
        if (code != 254 || !writer.Text(kSpaces)) return false;
      } else {
        writer.Number(cells[static_cast<std::size_t>(writer.VariableOf(slot) - 1)][code]);
      }
      if (writer.Full()) return true;
    }
  }
  return true;
}

}  // namespace

SavCases DecodeSavCases(const std::string& path, const std::vector<SavVariable>& variables, bool keep_user_missing) {
  SavCases cases;
  const RegularFile file(path);
  if (!file.IsOpen()) return cases;
  SavLayout layout;
  if (!ReadLayout(file, layout) || layout.is_string.size() != variables.size()) return cases;
  std::string code_page;
  const TextRule text_rule = TextRuleOf(layout, code_page);
  for (std::size_t k = 0; k < variables.size(); ++k) {
    if (layout.is_string[k] != variables[k].is_string) return cases;
    if (variables[k].is_string && (!variables[k].missing_ranges.empty() || text_rule == TextRule::NotHandled)) {
      return cases;
    }
  }
  // No more cases than the data could hold: each takes at least one byte a
  // slot when compressed, 8 when not. Where the header does not count them,
  // the cases are every whole case of the data.
  const std::int64_t data_bytes = file.Size() - layout.data_start;
  const std::int64_t most_cases = data_bytes / (static_cast<std::int64_t>(layout.slots) * (layout.compressed ? 1 : 8));
  if (layout.cases < 0) layout.cases = static_cast<std::int32_t>(std::min<std::int64_t>(most_cases, INT32_MAX));
  const auto capacity = static_cast<std::int32_t>(std::min<std::int64_t>(layout.cases, most_cases));
  CaseWriter writer(layout, variables, keep_user_missing, capacity, text_rule, code_page, cases);
  const bool decoded =
      layout.compressed ? DecodeCompressed(file, layout, writer) : DecodeUncompressed(file, layout, writer);
  if (!decoded) {
    cases = SavCases();
    return cases;
  }
  cases.outcome = writer.CasesDone() < layout.cases ? SavCasesOutcome::TooFewCases : SavCasesOutcome::Decoded;
  return cases;
}

}  // namespace quarn
