#include "data/text_file_readings.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "data/delimited_record.h"
#include "data/file_start.h"
#include "data/regular_file.h"

namespace quarn {

bool StartsWithUtf8Mark(const std::string& path) {
  RegularFile file(path);
  char mark[3] = {};
  int error = 0;
  return file.IsOpen() && file.ReadAt(0, mark, sizeof mark, error) == 3 && std::memcmp(mark, "\xEF\xBB\xBF", 3) == 0;
}

std::vector<std::int32_t> EmptyColumns(const std::string& path, const DataSet& data, const ImportOptions& options) {
  std::vector<std::int32_t> missing;
  std::vector<float> scratch;
  for (std::int32_t variable = 1; variable <= data.VariableCount() && data.CaseCount() > 0; ++variable) {
    const std::span<const float> cells = data.Column(variable, scratch);
    if (std::all_of(cells.begin(), cells.end(), IsMissing)) missing.push_back(variable);
  }
  if (missing.empty()) return missing;
  RegularFile file(path);
  const FileStart start = FindFileStart(file, options.header);
  if (!file.IsOpen() || start.read_failed) return {};
  std::string text(static_cast<std::size_t>(std::max<std::int64_t>(file.Size() - start.data_start, 0)), '\0');
  int error = 0;
  const std::int64_t read = file.ReadAt(start.data_start, text.data(), text.size(), error);
  if (read != static_cast<std::int64_t>(text.size())) return {};
  std::vector<bool> empty(missing.size(), true);
  RecordReader reader(text, ' ');
  std::vector<Field> fields;
  while (!reader.AtEnd()) {
    std::size_t count = 0;
    reader.Next(fields, count);
    for (std::size_t k = 0; k < missing.size(); ++k) {
      const auto at = static_cast<std::size_t>(missing[k] - 1);
      if (at < count && (fields[at].quoted || !fields[at].text.empty())) empty[k] = false;
    }
  }
  std::vector<std::int32_t> columns;
  for (std::size_t k = 0; k < missing.size(); ++k) {
    if (empty[k]) columns.push_back(missing[k]);
  }
  return columns;
}

void NameColumnsFromTheSecond(DataSet& data) {
  std::vector<std::string> names = data.VariableNames();
  const std::int32_t count = data.VariableCount();
  if (count < 2 || names.size() + 1 != static_cast<std::size_t>(count) || data.Ragged().short_lines > 0) return;
  std::vector<float> scratch;
  const std::span<const float> last = data.Column(count, scratch);
  if (std::all_of(last.begin(), last.end(), IsMissing)) return;
  names.insert(names.begin(), std::string());
  data.SetVariableNames(std::move(names));
  TextFileReading reading = data.Reading();
  reading.names_from_column_2 = true;
  data.SetReading(reading);
}

}  // namespace quarn
