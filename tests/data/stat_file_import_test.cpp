#include "data/stat_file_import.h"

#include <gtest/gtest.h>
#include <readstat.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "data/data_import.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

ssize_t WriteBytes(const void* bytes, size_t size, void* file) {
  return static_cast<ssize_t>(std::fwrite(bytes, 1, size, static_cast<std::FILE*>(file)));
}

// A small SPSS or Stata file made with ReadStat's writer: four cases of
//   q1 (numeric): 1, 0, system missing, 9 (9 a user-defined missing code in SPSS)
//   sex (string): "M", "F", "", "M"
//   q2 (numeric): 0.5, 1, tagged missing .a in Stata (plain missing in SPSS), 2
std::string WriteFixture(const fs::path& path, bool stata) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, WriteBytes);
  readstat_variable_t* q1 = readstat_add_variable(writer, "q1", READSTAT_TYPE_DOUBLE, 0);
  if (!stata) readstat_variable_add_missing_double_value(q1, 9.0);
  readstat_variable_t* sex = readstat_add_variable(writer, "sex", READSTAT_TYPE_STRING, 8);
  readstat_variable_t* q2 = readstat_add_variable(writer, "q2", READSTAT_TYPE_DOUBLE, 0);
  EXPECT_EQ(stata ? readstat_begin_writing_dta(writer, file, 4) : readstat_begin_writing_sav(writer, file, 4),
            READSTAT_OK);
  const double q1_values[] = {1, 0, -1, 9};
  const char* sexes[] = {"M", "F", "", "M"};
  const double q2_values[] = {0.5, 1, -1, 2};
  for (int row = 0; row < 4; ++row) {
    readstat_begin_row(writer);
    if (row == 2) {
      readstat_insert_missing_value(writer, q1);
    } else {
      readstat_insert_double_value(writer, q1, q1_values[row]);
    }
    readstat_insert_string_value(writer, sex, sexes[row]);
    if (row == 2 && stata) {
      readstat_insert_tagged_missing_value(writer, q2, 'a');
    } else if (row == 2) {
      readstat_insert_missing_value(writer, q2);
    } else {
      readstat_insert_double_value(writer, q2, q2_values[row]);
    }
    readstat_end_row(writer);
  }
  EXPECT_EQ(readstat_end_writing(writer), READSTAT_OK);
  readstat_writer_free(writer);
  std::fclose(file);
  return path.string();
}

std::string Cells(const DataSet& data) {
  std::string text;
  for (std::int32_t row = 1; row <= data.CaseCount(); ++row) {
    text += row > 1 ? " |" : "|";
    for (std::int32_t variable = 1; variable <= data.VariableCount(); ++variable) {
      const float cell = data.Cell(row, variable);
      char number[32];
      std::snprintf(number, sizeof number, " %g", static_cast<double>(cell));
      text += IsMissing(cell) ? std::string(" NA") : std::string(number);
    }
  }
  return text;
}

TEST(StatFileImport, ReadsSpssAndStataFilesMissingValuesStringsAndNames) {
  const fs::path folder = fs::temp_directory_path() / ("quarn_stat_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const bool stata : {false, true}) {
    const std::string path = WriteFixture(folder / (stata ? "exam.dta" : "exam.SAV"), stata);
    const std::variant<DataSet, Message> imported = ImportDataFile(path, Delimiter::Space);
    ASSERT_TRUE(std::holds_alternative<DataSet>(imported)) << std::get<Message>(imported).text;
    const DataSet& data = std::get<DataSet>(imported);
    // Hand-read from the fixture: 9 is missing only where SPSS declares it
    // so; the empty string is missing; F is code 1 and M code 2.
    EXPECT_EQ(Cells(data), std::string("| 1 2 0.5 | 0 1 1 | NA NA NA | ") + (stata ? "9" : "NA") + " 2 2") << path;
    EXPECT_EQ(data.VariableNames(), (std::vector<std::string>{"q1", "sex", "q2"}));
    ASSERT_NE(data.CodesOf(2), nullptr);
    EXPECT_EQ(data.CodesOf(2)->texts, (std::vector<std::string>{"F", "M"}));
    EXPECT_EQ(ImportReport(path, data), std::string("Opened the ") + (stata ? "Stata" : "SPSS") + " data file: " +
                                             path + "\r\nNumber of Cases: 4\r\nNumber of Variables: 3\r\n\r\n\r\n\r\n\r\n");
  }
  // The SPSS file's user-defined missing code 9 kept as a value; system
  // missing stays missing.
  ImportOptions keep;
  keep.keep_user_missing = true;
  const std::variant<DataSet, Message> kept = ImportDataFile((folder / "exam.SAV").string(), Delimiter::Space, keep);
  ASSERT_TRUE(std::holds_alternative<DataSet>(kept));
  EXPECT_EQ(Cells(std::get<DataSet>(kept)), "| 1 2 0.5 | 0 1 1 | NA NA NA | 9 2 2");

  // A chosen format is read whatever the extension says.
  const std::string unnamed = WriteFixture(folder / "exam.bin", false);
  ImportOptions as_spss;
  as_spss.format_given = true;
  as_spss.format = StatFileKind::Sav;
  const std::variant<DataSet, Message> chosen = ImportDataFile(unnamed, Delimiter::Space, as_spss);
  ASSERT_TRUE(std::holds_alternative<DataSet>(chosen));
  EXPECT_TRUE(ImportReport(unnamed, std::get<DataSet>(chosen)).starts_with("Opened the SPSS data file: "));
  // Read as a text file, its bytes are texts.
  ImportOptions as_text;
  as_text.format_given = true;
  const std::string sav = (folder / "exam.SAV").string();
  const std::variant<DataSet, Message> text = ImportDataFile(sav, Delimiter::Space, as_text);
  ASSERT_TRUE(std::holds_alternative<DataSet>(text));
  EXPECT_TRUE(ImportReport(sav, std::get<DataSet>(text)).starts_with("Opened the text file: "));

  // Bytes that are no SPSS file are refused with the package's name.
  const fs::path broken = folder / "broken.sav";
  std::FILE* file = std::fopen(broken.c_str(), "wb");
  std::fputs("1 2 3\r\n", file);
  std::fclose(file);
  const std::variant<DataSet, Message> refused = ImportDataFile(broken.string(), Delimiter::Space);
  ASSERT_TRUE(std::holds_alternative<Message>(refused));
  EXPECT_TRUE(std::get<Message>(refused).text.starts_with("The SPSS data file could not be read (")) 
      << std::get<Message>(refused).text;
  fs::remove_all(folder);
}

// A FIFO would make the reading wait for a writer for ever, and a folder or a
// device is no data file: whatever the kind of file, named by its extension
// or chosen, each is refused before it is read, as the text import refuses
// it. An import still waiting after a few seconds is let go by writing to
// the FIFO once, and fails the test.
TEST(StatFileImport, OnlyARegularFileIsRead) {
  const fs::path folder = fs::temp_directory_path() / ("quarn_stat_special_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Case {
    std::string path;
    std::optional<StatFileKind> format;
  };
  std::vector<Case> cases;
  for (const char* name : {"x.sav", "x.zsav", "x.por", "x.dta", "x.sas7bdat", "x.xpt", "x.bin"}) {
    const std::string fifo = (folder / name).string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, std::string(name) == "x.bin" ? std::optional(StatFileKind::Sav) : std::nullopt});
  }
  fs::create_directory(folder / "folder.dta");
  cases.push_back({(folder / "folder.dta").string(), std::nullopt});
  cases.push_back({"/dev/null", StatFileKind::Sav});
  for (const Case& c : cases) {
    ImportOptions options;
    options.format_given = c.format.has_value();
    options.format = c.format.value_or(StatFileKind::Sav);
    std::future<std::variant<DataSet, Message>> import =
        std::async(std::launch::async, [&] { return ImportDataFile(c.path, Delimiter::Space, options); });
    bool waited = false;
    while (import.wait_for(std::chrono::seconds(waited ? 1 : 5)) != std::future_status::ready) {
      waited = true;
      const int writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    EXPECT_FALSE(waited) << c.path << " was waited on";
    const std::variant<DataSet, Message> outcome = import.get();
    ASSERT_TRUE(std::holds_alternative<Message>(outcome)) << c.path;
    EXPECT_EQ(std::get<Message>(outcome).title, "Data Editor");
    EXPECT_EQ(std::get<Message>(outcome).text, "The file could not be read: " + c.path);
  }
  fs::remove_all(folder);
}

TEST(StatFileImport, KindsFollowTheExtension) {
  EXPECT_EQ(StatFileKindOf("/d/a.sav"), StatFileKind::Sav);
  EXPECT_EQ(StatFileKindOf("a.ZSAV"), StatFileKind::Zsav);
  EXPECT_EQ(StatFileKindOf("a.por"), StatFileKind::Por);
  EXPECT_EQ(StatFileKindOf("a.dta"), StatFileKind::Dta);
  EXPECT_EQ(StatFileKindOf("a.sas7bdat"), StatFileKind::Sas7bdat);
  EXPECT_EQ(StatFileKindOf("a.xpt"), StatFileKind::Xpt);
  EXPECT_EQ(StatFileKindOf("a.txt"), std::nullopt);
  EXPECT_EQ(StatFileKindOf("sav.d/file"), std::nullopt);
  EXPECT_EQ(StatFileKindOf("file"), std::nullopt);
}

}  // namespace
}  // namespace quarn
