#include "data/output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace quarn {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quarn_output_file_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  std::string Contents(const std::string& name) const {
    std::ifstream file(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // Every name in the folder, to see that no temporary file is left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

TEST(SavedFileNameTest, AppendsTxtUnlessTheNameEndsInExactlyTxt) {
  const struct {
    const char* typed;
    const char* saved;
  } cases[] = {
      {"results", "results.txt"},
      {"results.txt", "results.txt"},
      {"results.TXT", "results.TXT.txt"},
      {"results.dat", "results.dat.txt"},
      {"a.txt.bak", "a.txt.bak.txt"},
      {"txt", "txt.txt"},
      {".txt", ".txt"},
  };
  for (const auto& example : cases) {
    EXPECT_EQ(SavedFileName(example.typed), example.saved) << example.typed;
  }
}

TEST(FilePathInTest, JoinsWithOneSlash) {
  EXPECT_EQ(FilePathIn("/home/user", "log.txt"), "/home/user/log.txt");
  EXPECT_EQ(FilePathIn("/", "log.txt"), "/log.txt");
  EXPECT_EQ(FilePathIn("C:/", "log.txt"), "C:/log.txt");
}

TEST_F(OutputFileTest, SaveWritesTheLogExactlyAndReplacesAnExistingFile) {
  Write("results.txt", "an older and longer log that must disappear completely\r\n");
  const std::string log = "Opened the text file: /x/verbal.txt\r\nNumber of Cases: 316\r\n\r\n";
  EXPECT_EQ(SaveOutputFile(PathOf("results.txt"), log), std::nullopt);
  EXPECT_EQ(Contents("results.txt"), log);
  EXPECT_EQ(Names(), std::vector<std::string>{"results.txt"});
}

TEST_F(OutputFileTest, SaveKeepsTheAccessRightsOfTheFileItReplaces) {
  Write("results.txt", "old\r\n");
  fs::permissions(PathOf("results.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(SaveOutputFile(PathOf("results.txt"), "new\r\n"), std::nullopt);
  EXPECT_EQ(fs::status(PathOf("results.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(OutputFileTest, FailedSaveReportsWhyAndLeavesNoFile) {
  const struct {
    const char* what;
    std::string path;
  } cases[] = {
      {"folder that does not exist", PathOf("missing/results.txt")},
      {"a regular file used as a folder", PathOf("plain.txt/results.txt")},
      {"a folder in the way of the name", PathOf("folder.txt")},
  };
  Write("plain.txt", "x");
  fs::create_directory(folder_ / "folder.txt");
  for (const auto& example : cases) {
    const std::optional<Message> failure = SaveOutputFile(example.path, "log\r\n");
    ASSERT_TRUE(failure.has_value()) << example.what;
    EXPECT_EQ(failure->title, "Save Output");
    EXPECT_NE(failure->text.find(example.path), std::string::npos) << failure->text;
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder.txt", "plain.txt"})) << example.what;
  }
}

// A write that runs out of room (here: past a file-size limit, which even
// root cannot write beyond) must not have touched the file being replaced.
TEST_F(OutputFileTest, SaveThatFailsWhileWritingLeavesTheExistingFileIntact) {
  Write("results.txt", "the log saved before\r\n");
  struct sigaction ignore_size_signal {};
  ignore_size_signal.sa_handler = SIG_IGN;
  struct sigaction previous_signal {};
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore_size_signal, &previous_signal), 0);
  rlimit previous_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
  rlimit small_limit = previous_limit;
  small_limit.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small_limit), 0);

  const std::optional<Message> failure = SaveOutputFile(PathOf("results.txt"), std::string(100000, 'x'));

  ::setrlimit(RLIMIT_FSIZE, &previous_limit);
  ::sigaction(SIGXFSZ, &previous_signal, nullptr);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->title, "Save Output");
  EXPECT_EQ(Contents("results.txt"), "the log saved before\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"results.txt"});
}

TEST_F(OutputFileTest, ReadEndsLinesAtCrLfLoneCrAndLoneLfAndEndsEveryLineWithCrLf) {
  const struct {
    const char* what;
    std::string file;
    std::string log;
  } cases[] = {
      {"empty file", "", ""},
      {"CR LF", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"lone CR", "a\rb\r", "a\r\nb\r\n"},
      {"lone LF", "a\nb\n", "a\r\nb\r\n"},
      {"no line end after the last line", "a\r\nb", "a\r\nb\r\n"},
      {"empty lines kept", "a\n\n\r\n\rb", "a\r\n\r\n\r\n\r\nb\r\n"},
      {"LF CR is two line ends", "a\n\rb", "a\r\n\r\nb\r\n"},
      {"one empty line", "\r\n", "\r\n"},
      {"NUL bytes kept", std::string("a\0b\n", 4), std::string("a\0b\r\n", 5)},
  };
  for (const auto& example : cases) {
    Write("log.txt", example.file);
    const std::variant<std::string, Message> read = ReadOutputFile(PathOf("log.txt"));
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << example.what;
    EXPECT_EQ(std::get<std::string>(read), example.log) << example.what;
  }
}

TEST_F(OutputFileTest, ReadOfAFileThatCannotBeReadIsAnOpenOutputMessage) {
  fs::create_directory(folder_ / "folder.txt");
  for (const std::string& path : {PathOf("missing.txt"), PathOf("folder.txt")}) {
    const std::variant<std::string, Message> read = ReadOutputFile(path);
    ASSERT_TRUE(std::holds_alternative<Message>(read)) << path;
    EXPECT_EQ(std::get<Message>(read).title, "Open Output");
    EXPECT_NE(std::get<Message>(read).text.find(path), std::string::npos);
  }
}

TEST_F(OutputFileTest, SavedLogReadsBackAsTheSameLines) {
  const std::string log = "Number of Cases: 3\r\n  Var 1   0.5\r\n\r\n\r\n";
  ASSERT_EQ(SaveOutputFile(PathOf(SavedFileName("round")), log), std::nullopt);
  const std::variant<std::string, Message> read = ReadOutputFile(PathOf("round.txt"));
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read), log);
}

}  // namespace
}  // namespace quarn
