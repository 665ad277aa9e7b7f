#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/data_import.h"
#include "labelled_stat_file.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

fs::path Folder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("quarn_" + name + "_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

// The fixture's labels as its writer set them (tests/data/labelled_stat_file.h).
TEST(VariableLabels, StatFilesKeepVariableLabelsAndValueLabels) {
  const fs::path folder = Folder("labels");
  for (const bool stata : {false, true}) {
    const std::string path = testing::WriteLabelledStatFile(folder / (stata ? "labelled.dta" : "labelled.sav"), stata);
    const std::variant<DataSet, Message> imported = ImportDataFile(path, Delimiter::Space);
    ASSERT_TRUE(std::holds_alternative<DataSet>(imported)) << std::get<Message>(imported).text;
    const DataSet& data = std::get<DataSet>(imported);
    SCOPED_TRACE(path);
    EXPECT_EQ(data.VariableLabel(1), "Item 1 text");
    EXPECT_EQ(data.VariableLabel(3), "Item 3 text");
    EXPECT_EQ(data.VariableLabel(4), "Sex of the pupil");
    EXPECT_EQ(data.VariableLabel(5), "Home region");
    EXPECT_EQ(data.VariableLabel(6), "");
    EXPECT_EQ(data.VariableLabel(7), "");
    // Every code of the set, also one no case has.
    EXPECT_EQ(data.ValueLabelsOf(4), (ValueLabels{{1.0f, "Male"}, {2.0f, "Female"}, {9.0f, "No answer"}}));
    EXPECT_TRUE(data.ValueLabelsOf(1).empty());
    EXPECT_TRUE(data.ValueLabelsOf(6).empty());
    // The string variable's text codes N = 1, S = 2: a code is labelled by
    // its text's label where the file has one, by the text itself where not.
    EXPECT_EQ(data.Cell(1, 5), 1.0f);
    EXPECT_EQ(data.Cell(2, 5), 2.0f);
    EXPECT_EQ(data.ValueLabelsOf(5), (ValueLabels{{1.0f, stata ? "N" : "North"}, {2.0f, "S"}}));

    const VariableDescriptions described = data.DescriptionsOf({4, 1, 6});
    ASSERT_EQ(described.size(), 3u);
    EXPECT_EQ(described.at(4).name, "sex");
    EXPECT_EQ(described.at(4).label, "Sex of the pupil");
    EXPECT_EQ(described.at(4).value_labels.at(2.0f), "Female");
    EXPECT_EQ(described.at(6).name, "note");
    EXPECT_TRUE(described.at(6).label.empty());
  }
  fs::remove_all(folder);
}

TEST(VariableLabels, TextCodesAreValueLabelsAndATextFileHasNoLabels) {
  const fs::path folder = Folder("text_codes");
  const fs::path path = folder / "groups.csv";
  std::ofstream(path) << "q1,sex,q2\n1,male,0\n0,female,1\n1,male,1\n";
  ImportOptions header;
  header.header = true;
  const std::variant<DataSet, Message> imported = ImportDataFile(path.string(), Delimiter::Comma, header);
  ASSERT_TRUE(std::holds_alternative<DataSet>(imported)) << std::get<Message>(imported).text;
  const DataSet& data = std::get<DataSet>(imported);
  // The distinct texts in sorted order are codes 1 and 2.
  EXPECT_EQ(data.ValueLabelsOf(2), (ValueLabels{{1.0f, "female"}, {2.0f, "male"}}));
  EXPECT_TRUE(data.ValueLabelsOf(1).empty());
  EXPECT_EQ(data.VariableLabel(2), "");
  const VariableDescriptions described = data.DescriptionsOf({1, 2});
  EXPECT_EQ(described.at(1).name, "q1");
  EXPECT_EQ(described.at(2).value_labels.size(), 2u);

  // Without a line of names nothing describes a numeric variable.
  const fs::path plain = folder / "plain.txt";
  std::ofstream(plain) << "1 0 1\n0 1 1\n";
  const std::variant<DataSet, Message> unnamed = ImportDataFile(plain.string(), Delimiter::Space);
  ASSERT_TRUE(std::holds_alternative<DataSet>(unnamed));
  EXPECT_TRUE(std::get<DataSet>(unnamed).DescriptionsOf({1, 2, 3}).empty());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quarn
