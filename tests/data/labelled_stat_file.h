#pragma once

// A small SPSS or Stata file with variable labels and value labels, made
// with ReadStat's writer. Two hundred cases r (from 0) of
//   i1, i2, i3 (numeric, labelled "Item 1 text" ...): 0/1 responses, the
//               draws of LabelledResponses
//   sex (numeric, "Sex of the pupil"): 1 + r % 2, labels 1 "Male", 2 "Female"
//               and 9 "No answer", which no case has
//   region (string, "Home region"): "N" where r % 3 == 0, else "S"; in the
//               SPSS file "N" is labelled "North", "S" has no label
//   note (numeric, no label, no value labels): r

#include <readstat.h>

#include <array>
#include <cstdio>
#include <random>
#include <vector>
#include <filesystem>
#include <string>

namespace quarn::testing {

inline constexpr int kLabelledCases = 200;

// The items' responses of each case: the parity of successive draws of
// std::minstd_rand seeded with 7 (a generator the standard fixes), so that
// the items are neither constant nor tied to the groups.
inline std::vector<std::array<int, 3>> LabelledResponses() {
  std::minstd_rand draws(7);
  std::vector<std::array<int, 3>> responses(kLabelledCases);
  for (std::array<int, 3>& items : responses) {
    for (int& response : items) response = static_cast<int>(draws() % 2);
  }
  return responses;
}

inline ssize_t WriteLabelledBytes(const void* bytes, size_t size, void* file) {
  return static_cast<ssize_t>(std::fwrite(bytes, 1, size, static_cast<std::FILE*>(file)));
}

// The file's path, or empty when it could not be written.
inline std::string WriteLabelledStatFile(const std::filesystem::path& path, bool stata) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, WriteLabelledBytes);
  readstat_variable_t* items[3];
  for (int k = 0; k < 3; ++k) {
    const std::string name = "i" + std::to_string(k + 1);
    items[k] = readstat_add_variable(writer, name.c_str(), READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_label(items[k], ("Item " + std::to_string(k + 1) + " text").c_str());
  }
  // Stata labels whole numbers only.
  readstat_label_set_t* sexes =
      readstat_add_label_set(writer, stata ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE, "sexes");
  for (const auto& [code, label] : {std::pair{1, "Male"}, {2, "Female"}, {9, "No answer"}}) {
    if (stata) {
      readstat_label_int32_value(sexes, code, label);
    } else {
      readstat_label_double_value(sexes, code, label);
    }
  }
  readstat_variable_t* sex =
      readstat_add_variable(writer, "sex", stata ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_set_label(sex, "Sex of the pupil");
  readstat_variable_set_label_set(sex, sexes);
  readstat_variable_t* region = readstat_add_variable(writer, "region", READSTAT_TYPE_STRING, 8);
  readstat_variable_set_label(region, "Home region");
  if (!stata) {
    readstat_label_set_t* regions = readstat_add_label_set(writer, READSTAT_TYPE_STRING, "regions");
    readstat_label_string_value(regions, "N", "North");
    readstat_variable_set_label_set(region, regions);
  }
  readstat_variable_t* note = readstat_add_variable(writer, "note", READSTAT_TYPE_DOUBLE, 0);
  bool written = (stata ? readstat_begin_writing_dta(writer, file, kLabelledCases)
                        : readstat_begin_writing_sav(writer, file, kLabelledCases)) == READSTAT_OK;
  const std::vector<std::array<int, 3>> responses = LabelledResponses();
  for (int r = 0; r < kLabelledCases; ++r) {
    readstat_begin_row(writer);
    for (int k = 0; k < 3; ++k) readstat_insert_double_value(writer, items[k], responses[r][k]);
    if (stata) {
      readstat_insert_int32_value(writer, sex, 1 + r % 2);
    } else {
      readstat_insert_double_value(writer, sex, 1 + r % 2);
    }
    readstat_insert_string_value(writer, region, r % 3 == 0 ? "N" : "S");
    readstat_insert_double_value(writer, note, r);
    readstat_end_row(writer);
  }
  written = readstat_end_writing(writer) == READSTAT_OK && written;
  readstat_writer_free(writer);
  written = std::fclose(file) == 0 && written;
  return written ? path.string() : std::string();
}

}  // namespace quarn::testing
