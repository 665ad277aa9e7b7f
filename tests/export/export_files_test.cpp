#include "export/export_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "results_folder.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// The settings and two tables: BASE_run.csv, BASE_items.csv and
// BASE_conditional.csv, the last of 20,000 rows (about 100 KB).
ExportDocument ThreeFiles() {
  ExportDocument document;
  document.settings = {{"analysis", std::string("dif-dichotomous")}};
  document.tables.push_back({"items", {"item"}, {{std::int64_t{1}}, {std::int64_t{2}}}});
  ExportTable conditional{"conditional", {"item", "stratum"}, {}};
  for (std::int64_t row = 0; row < 20000; ++row) conditional.rows.push_back({std::int64_t{1}, row});
  document.tables.push_back(conditional);
  return document;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs `step` with files limited to `bytes` (a write beyond fails, for root
// too) and the signal of such a write ignored.
void WithFileSizeLimit(rlim_t bytes, const std::function<void()>& step) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous_signal {};
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous_signal), 0);
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limited = previous;
  limited.rlim_cur = bytes;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  step();
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::sigaction(SIGXFSZ, &previous_signal, nullptr);
}

// The CSV files of a run are one set: when one of them cannot be written,
// not one file of the earlier export is replaced, and no temporary file is
// left beside them. Here the second file's name is taken by a folder, or the
// third file is larger than a file may grow.
TEST(ExportFiles, ACsvSetThatFailsPartWayKeepsEveryOldFile) {
  struct Case {
    const char* what;
    const char* failing_file;
    const char* reason;
    bool items_is_folder;
    rlim_t file_size_limit;
  };
  const Case cases[] = {
      {"a folder in the place of the second file", "out_items.csv", "not a regular file", true, RLIM_INFINITY},
      {"the third file beyond the file size limit", "out_conditional.csv", "File too large", false, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::ResultsFolder folder;
    const std::string base = folder.path() + "/out";
    WriteText(base + "_run.csv", "old run\r\n");
    WriteText(base + "_conditional.csv", "old conditional\r\n");
    if (c.items_is_folder) {
      fs::create_directory(base + "_items.csv");
    } else {
      WriteText(base + "_items.csv", "old items\r\n");
    }
    std::optional<Message> failure;
    WithFileSizeLimit(c.file_size_limit, [&] { failure = WriteExport(base, ExportFormat::Csv, ThreeFiles(), "", {}); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->title, "Export Results");
    EXPECT_EQ(failure->text,
              "The file could not be saved: " + folder.path() + "/" + c.failing_file + " (" + c.reason + ")");
    EXPECT_EQ(folder.Files(), (std::set<std::string>{"out_run.csv", "out_items.csv", "out_conditional.csv"}));
    EXPECT_EQ(testing::ReadWholeFile(base + "_run.csv"), "old run\r\n");
    EXPECT_EQ(testing::ReadWholeFile(base + "_conditional.csv"), "old conditional\r\n");
    if (!c.items_is_folder) {
      EXPECT_EQ(testing::ReadWholeFile(base + "_items.csv"), "old items\r\n");
    }
  }
}

// Renaming the written files can still fail part-way: in a sticky folder
// (as /tmp is) a user cannot rename over another user's file. The files
// before it are then the new ones, it and the files after it are as they
// were, no temporary is left, and the message says which files were
// replaced. The export runs in a child process as the user nobody, over a
// file of its own and, second, a file of root's; so only root can set it up.
TEST(ExportFiles, ARenameThatFailsPartWayNamesTheFilesReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  constexpr uid_t kNobody = 65534;
  const testing::ResultsFolder folder;
  fs::permissions(folder.path(), fs::perms::all | fs::perms::sticky_bit);
  const std::string base = folder.path() + "/out";
  WriteText(base + "_run.csv", "old run\r\n");
  WriteText(base + "_items.csv", "old items\r\n");
  WriteText(base + "_conditional.csv", "old conditional\r\n");
  ASSERT_EQ(::chown((base + "_run.csv").c_str(), kNobody, kNobody), 0);
  int message_pipe[2];
  ASSERT_EQ(::pipe(message_pipe), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(message_pipe[0]);
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    const std::optional<Message> failure = WriteExport(base, ExportFormat::Csv, ThreeFiles(), "", {});
    const std::string text = failure ? failure->title + ": " + failure->text : "written";
    ::_exit(::write(message_pipe[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
  }
  ::close(message_pipe[1]);
  std::string message;
  char buffer[512];
  for (ssize_t read = 0; (read = ::read(message_pipe[0], buffer, sizeof buffer)) > 0;) message.append(buffer, read);
  ::close(message_pipe[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(message, "Export Results: The file could not be saved: " + base + "_items.csv (Operation not permitted). "
                     "The files before it were saved: " + base + "_run.csv; the others are as they were.");
  EXPECT_EQ(folder.Files(), (std::set<std::string>{"out_run.csv", "out_items.csv", "out_conditional.csv"}));
  EXPECT_EQ(testing::ReadWholeFile(base + "_run.csv"), "key,value\r\nanalysis,dif-dichotomous\r\n");
  EXPECT_EQ(testing::ReadWholeFile(base + "_items.csv"), "old items\r\n");
  EXPECT_EQ(testing::ReadWholeFile(base + "_conditional.csv"), "old conditional\r\n");
}

}  // namespace
}  // namespace quarn
