// The SPSS, Stata and SAS readers from any bytes: byte 0 chooses the kind of
// file and whether SPSS user-missing values are kept, the rest is the file.
// The import either refuses it with a "Data Editor" message or gives a data
// set whose every cell is a number or missing, whose text codes name cells
// of their column, and whose names fit its variables; it never crashes,
// leaks or reads out of bounds. A .sav file, whose cases the import decodes
// itself, reads exactly as with every value delivered by ReadStat.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "data/stat_file_import.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "statistics file import: %s\n", what.c_str());
  std::abort();
}

struct ScratchFile {
  ScratchFile() {
    const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(folder) + "/quarn_stat_fuzz_" + std::to_string(::getpid());
  }
  ~ScratchFile() { std::remove(path.c_str()); }
  std::string path;
};

// The cases of a .sav file decoded by the import itself are those ReadStat
// delivers: the same refusal, or the same cells (bit for bit), text codes,
// names and labels.
void ExpectSameAsReadStat(const std::variant<quarn::DataSet, quarn::Message>& decoded,
                          const std::variant<quarn::DataSet, quarn::Message>& delivered) {
  if (decoded.index() != delivered.index()) Fail("one reading refused the file, the other did not");
  if (const quarn::Message* refusal = std::get_if<quarn::Message>(&delivered)) {
    if (std::get<quarn::Message>(decoded).text != refusal->text) Fail("another refusal than ReadStat's");
    return;
  }
  const quarn::DataSet& ours = std::get<quarn::DataSet>(decoded);
  const quarn::DataSet& theirs = std::get<quarn::DataSet>(delivered);
  if (ours.CaseCount() != theirs.CaseCount() || ours.VariableCount() != theirs.VariableCount()) Fail("another size");
  if (ours.VariableNames() != theirs.VariableNames()) Fail("other names");
  if (ours.VariableLabels() != theirs.VariableLabels()) Fail("other variable labels");
  for (std::int32_t variable = 1; variable <= theirs.VariableCount(); ++variable) {
    for (std::int32_t row = 1; row <= theirs.CaseCount(); ++row) {
      const float our_cell = ours.Cell(row, variable);
      const float their_cell = theirs.Cell(row, variable);
      if (std::memcmp(&our_cell, &their_cell, sizeof our_cell) != 0) {
        Fail("another cell at row " + std::to_string(row) + " of variable " + std::to_string(variable));
      }
    }
    if (ours.ValueLabelsOf(variable) != theirs.ValueLabelsOf(variable)) {
      Fail("other value labels of variable " + std::to_string(variable));
    }
    const quarn::TextCodes* our_codes = ours.CodesOf(variable);
    const quarn::TextCodes* their_codes = theirs.CodesOf(variable);
    if ((our_codes == nullptr) != (their_codes == nullptr) ||
        (our_codes != nullptr && (our_codes->texts != their_codes->texts ||
                                  our_codes->first_word_row != their_codes->first_word_row ||
                                  our_codes->first_word != their_codes->first_word))) {
      Fail("other text codes of variable " + std::to_string(variable));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  constexpr quarn::StatFileKind kKinds[] = {quarn::StatFileKind::Sav, quarn::StatFileKind::Por,
                                            quarn::StatFileKind::Dta, quarn::StatFileKind::Sas7bdat,
                                            quarn::StatFileKind::Xpt};
  const quarn::StatFileKind kind = kKinds[bytes[0] % 5];
  static const ScratchFile scratch;
  std::FILE* out = std::fopen(scratch.path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (std::fwrite(bytes + 1, 1, size - 1, out) != size - 1 || std::fclose(out) != 0) std::abort();

  const bool keep_user_missing = (bytes[0] / 5) % 2 == 1;
  const std::variant<quarn::DataSet, quarn::Message> imported =
      quarn::ImportStatFile(scratch.path, kind, keep_user_missing);
  if (kind == quarn::StatFileKind::Sav) {
    ExpectSameAsReadStat(imported, quarn::ImportStatFileThroughReadStat(scratch.path, kind, keep_user_missing));
  }
  if (const quarn::Message* message = std::get_if<quarn::Message>(&imported)) {
    if (message->title != "Data Editor") Fail("title " + message->title);
    return 0;
  }
  const quarn::DataSet& data = std::get<quarn::DataSet>(imported);
  if (data.VariableCount() > quarn::MAX_VARIABLES) Fail("more variables than the largest number");
  if (data.VariableNames().size() > static_cast<std::size_t>(data.VariableCount())) Fail("names beyond the variables");
  for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
    const quarn::TextCodes* codes = data.CodesOf(variable);
    for (std::int32_t row = 1; row <= data.CaseCount(); ++row) {
      const float cell = data.Cell(row, variable);
      if (std::isnan(cell)) Fail("a cell that is not a number");
      if (codes != nullptr && !quarn::IsMissing(cell) &&
          (cell < 1.0f || cell > static_cast<float>(codes->texts.size()) || std::floor(cell) != cell)) {
        Fail("a text code outside the texts of variable " + std::to_string(variable));
      }
    }
  }
  return 0;
}
