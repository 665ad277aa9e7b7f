// Tests that watch the allocations of the import and of the output files.
//
// This file replaces operator new and delete for the whole core test program.
// Unless a test arms it, the replacement only counts the bytes held; a test
// can read the peak of an import, make one chosen allocation fail, or run a
// step at an allocation of a chosen size: the second reading's read block
// (the file is open by then and not yet read) or the data set's columns
// (the first reading is over and the second not begun).
#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../allocation_watch.h"
#include "data/data_import.h"
#include "data/output_file.h"

namespace {

using quarn::testing::AllocationWatch;
using quarn::testing::Watch;

// The threads of an import allocate at once: the watch changes under this
// lock, which allocates nothing itself.
class WatchLock {
public:
  WatchLock() {
    while (Flag().test_and_set(std::memory_order_acquire)) {
    }
  }
  ~WatchLock() { Flag().clear(std::memory_order_release); }

private:
  static std::atomic_flag& Flag() {
    static std::atomic_flag flag;
    return flag;
  }
};

void* Allocate(std::size_t size, bool may_throw) {
  AllocationWatch& watch = Watch();
  bool fails = false;
  {
    const WatchLock lock;
    if (watch.failing >= 0 && watch.made++ == watch.failing) fails = watch.failed = true;
  }
  void* memory = fails ? nullptr : std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) {
    if (may_throw) throw std::bad_alloc();
    return nullptr;
  }
  std::function<void()> step;
  {
    const WatchLock lock;
    watch.held += ::malloc_usable_size(memory);
    watch.peak = std::max(watch.peak, watch.held);
    if (size == watch.step_size && watch.at_read_block && ++watch.read_blocks == watch.read_block_number) {
      step = std::move(watch.at_read_block);
      watch.at_read_block = nullptr;
    }
  }
  if (step) step();
  return memory;
}

void Release(void* memory) {
  if (memory == nullptr) return;
  {
    const WatchLock lock;
    Watch().held -= ::malloc_usable_size(memory);
  }
  std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, true); }
void* operator new[](std::size_t size) { return Allocate(size, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, false); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, false); }
void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { Release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Release(memory); }

namespace quarn {
namespace {

namespace fs = std::filesystem;
using testing::FailingAllocation;
using testing::kReadBlock;
using testing::PeakBytesOf;

class AllocationTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("quarn_allocation_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const std::string& content, const std::string& name = "data.txt") {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    return path.string();
  }

  fs::path folder_;
};

std::string Refusal(const std::variant<DataSet, Message>& outcome) {
  const Message* message = std::get_if<Message>(&outcome);
  if (message == nullptr) return "imported";
  EXPECT_EQ(message->title, "Data Editor");
  return message->text;
}

// 999,000 empty lines and one line of 999 commas: 999,001 cases, 1000
// variables, 1000 cells. Held line by line the data set takes 2 bytes per
// line start (about 2.0 MB) and 8 bytes per 64 lines (0.12 MB) besides its
// 4000 bytes of cells; the reading adds one 1 MiB read block: 3.2 MB in all.
// A rectangle of 999,001 x 1000 floats would take 4.0 GB.
TEST_F(AllocationTest, AFileOfEmptyLinesAndOneWideLineTakesMemoryForItsLinesNotForARectangle) {
  const std::string path = Write(std::string(999000, '\r') + std::string(999, ','));
  std::variant<DataSet, Message> outcome;
  const std::size_t peak = PeakBytesOf([&] { outcome = ImportDataFile(path, Delimiter::Comma); });
  ASSERT_TRUE(std::holds_alternative<DataSet>(outcome)) << Refusal(outcome);
  const DataSet& data = std::get<DataSet>(outcome);
  EXPECT_EQ(data.CaseCount(), 999001);
  EXPECT_EQ(data.VariableCount(), 1000);
  EXPECT_EQ(data.Cell(999001, 1), MISSING_CODE);
  EXPECT_EQ(data.Cell(999001, 1000), MISSING_CODE);
  EXPECT_EQ(data.Cell(999000, 1), 0.0f);
  EXPECT_EQ(data.Cell(1, 1000), 0.0f);
  EXPECT_LT(peak, std::size_t{4} << 20);
}

// 20,000 lines of 52 tokens: 52 columns of 20,000 floats, 4,160,000 bytes,
// each read as it is stored. The import needs the columns, one read block
// and a few small tables besides.
TEST_F(AllocationTest, ARectangularFileIsHeldAsColumnsOfExactlyItsCells) {
  std::string line = "1";
  for (int k = 2; k <= 52; ++k) line += " " + std::to_string(k);
  std::string content;
  for (int i = 0; i < 20000; ++i) content += line + "\r\n";
  const std::string path = Write(content);
  std::variant<DataSet, Message> outcome;
  const std::size_t peak = PeakBytesOf([&] { outcome = ImportDataFile(path, Delimiter::Space); });
  ASSERT_TRUE(std::holds_alternative<DataSet>(outcome)) << Refusal(outcome);
  const DataSet& data = std::get<DataSet>(outcome);
  const std::size_t matrix = std::size_t{4} * 20000 * 52;
  EXPECT_LE(peak, matrix + kReadBlock + 16384);
  std::vector<float> scratch;
  for (std::int32_t variable = 1; variable <= 52; ++variable) {
    const std::span<const float> column = data.Column(variable, scratch);
    EXPECT_EQ(column.size(), 20000u);
    EXPECT_EQ(column[19999], static_cast<float>(variable));
  }
  EXPECT_TRUE(scratch.empty());
}

// Every allocation of an import in turn fails: each time the import ends
// with its message instead of the exception, until the import needs fewer
// allocations than the one that fails and succeeds.
TEST_F(AllocationTest, AnImportThatRunsOutOfMemoryAtAnyAllocationEndsWithAMessage) {
  const std::string path = Write("1 2 3\r\n4\r\n5\r\n");
  long failing = 0;
  for (;; ++failing) {
    ASSERT_LT(failing, 1000);
    std::variant<DataSet, Message> outcome;
    if (!FailingAllocation(failing, [&] { outcome = ImportDataFile(path, Delimiter::Space); })) {
      ASSERT_TRUE(std::holds_alternative<DataSet>(outcome)) << Refusal(outcome);
      EXPECT_EQ(std::get<DataSet>(outcome).Cell(1, 3), 3.0f);
      break;
    }
    EXPECT_EQ(Refusal(outcome), "There is not enough memory to import the file: " + path) << failing;
  }
  EXPECT_GT(failing, 3);
}

TEST_F(AllocationTest, OutputFilesThatRunOutOfMemoryEndWithTheirMessages) {
  const std::string path = Write("a\r\nb\r\n", "log.txt");
  for (long failing = 0;; ++failing) {
    ASSERT_LT(failing, 1000);
    std::variant<std::string, Message> read;
    if (!FailingAllocation(failing, [&] { read = ReadOutputFile(path); })) {
      EXPECT_EQ(std::get<std::string>(read), "a\r\nb\r\n");
      break;
    }
    ASSERT_TRUE(std::holds_alternative<Message>(read)) << failing;
    EXPECT_EQ(std::get<Message>(read).title, "Open Output");
  }
  for (long failing = 0;; ++failing) {
    ASSERT_LT(failing, 1000);
    std::optional<Message> saved;
    if (!FailingAllocation(failing, [&] { saved = SaveOutputFile(path, "c\r\n"); })) {
      EXPECT_EQ(saved, std::nullopt);
      break;
    }
    ASSERT_TRUE(saved.has_value()) << failing;
    EXPECT_EQ(saved->title, "Save Output");
  }
}

// A small file is read in blocks of its own size: three short lines, with or
// without a line of names, take a few KiB at the peak of their import, where
// each reading (and the line of names) used to take a block of 1 MiB.
TEST_F(AllocationTest, ASmallFileIsReadInBlocksOfItsSize) {
  for (const bool header : {false, true}) {
    const std::string path = Write(header ? "x y\r\n1 2\r\n3 4\r\n" : "1 2\r\n3 4\r\n5 6\r\n");
    ImportOptions options;
    options.header = header;
    std::variant<DataSet, Message> outcome;
    const std::size_t peak = PeakBytesOf([&] { outcome = ImportDataFile(path, Delimiter::Space, options); });
    ASSERT_TRUE(std::holds_alternative<DataSet>(outcome)) << Refusal(outcome);
    EXPECT_EQ(std::get<DataSet>(outcome).Cell(2, 2), 4.0f);
    EXPECT_LT(peak, std::size_t{64} << 10) << (header ? "with names" : "without names") << ": " << peak;
  }
}

// A record of the reading of fields longer than the longest line is refused
// without the file being held in memory: the reading of fields never reads
// past the first 1 MiB + 1 bytes of the first such record. Each file here
// has 6 MiB of short lines inside a quoted field, which the reading used to
// read whole (and copy into the field) before it refused the record, at a
// peak of three times the file; each is refused at its row with less than
// the file's size at the peak of its import. An invalid entry before the
// long record is refused first, as before.
TEST_F(AllocationTest, ARecordLongerThanTheLongestLineIsRefusedWithoutTheFileBeingReadWhole) {
  std::string lines;
  while (lines.size() < (std::size_t{6} << 20)) lines += "1,2\r\n";
  const struct {
    const char* what;
    std::string content;
    std::string message;
  } cases[] = {
      {"a quote never closed at byte 0", "\"" + lines, "Row 1 is longer than 1048576 characters."},
      {"a quote never closed in row 2", "1,2\r\n\"" + lines, "Row 2 is longer than 1048576 characters."},
      {"a quoted field closed at the end", "1,2\r\n3,\"" + lines + "\"\r\n4,5\r\n",
       "Row 2 is longer than 1048576 characters."},
      {"an invalid entry before it", "1,1e39\r\n\"" + lines, "Row 1 of Column 2 has an invalid entry for analysis."},
  };
  for (const auto& example : cases) {
    const std::string path = Write(example.content);
    std::variant<DataSet, Message> outcome;
    const std::size_t peak = PeakBytesOf([&] { outcome = ImportDataFile(path, Delimiter::Comma); });
    EXPECT_EQ(Refusal(outcome), example.message) << example.what;
    EXPECT_LT(peak, example.content.size()) << example.what;
  }
}

// The file is rewritten in place once the second reading has opened it.
// Where its lines keep their number and widths the data set is the new
// version; any other change is refused, as the data set would mix the shape
// of one version with the cells of the other.
TEST_F(AllocationTest, AFileThatChangesShapeBetweenTheReadingsIsRefused) {
  const struct {
    const char* what;
    const char* first;
    const char* second;
    bool imported;
  } cases[] = {
      {"narrower", "1 2 3\r\n4 5 6\r\n", "1 2\r\n4 5\r\n", false},
      {"narrower and ragged", "1 2 3\r\n4\r\n", "1 2\r\n4 5\r\n", false},
      {"wider", "1 2\r\n3 4\r\n", "1 2 3\r\n4 5 6\r\n", false},
      {"another line", "1\r\n2\r\n", "1\r\n2\r\n3\r\n", false},
      {"a line less", "1\r\n2\r\n3\r\n", "1\r\n2\r\n", false},
      {"same widths in another order", "1 2 3\r\n4\r\n", "7\r\n8 9 6\r\n", true},
  };
  for (const auto& example : cases) {
    const std::string path = Write(example.first);
    // A file read in one stretch is read in one block of its size and one
    // byte more; the second such block is the second reading's.
    Watch().step_size = std::string_view(example.first).size() + 1;
    Watch().read_blocks = 0;
    Watch().read_block_number = 2;
    Watch().at_read_block = [&] { Write(example.second); };
    const std::variant<DataSet, Message> outcome = ImportDataFile(path, Delimiter::Space);
    Watch().step_size = kReadBlock;
    ASSERT_FALSE(Watch().at_read_block) << example.what << ": the second reading was not reached";
    if (!example.imported) {
      EXPECT_EQ(Refusal(outcome), "The file could not be read: " + path) << example.what;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<DataSet>(outcome)) << example.what;
    const DataSet& data = std::get<DataSet>(outcome);
    EXPECT_EQ(data.Cell(1, 1), 7.0f);
    EXPECT_EQ(data.Cell(1, 2), 0.0f);
    EXPECT_EQ(data.Cell(2, 3), 6.0f);
  }
}

// The same on several threads, the file rewritten between the two readings:
// every stretch of the second reading finds the new version. 300 lines of
// three tokens (3600 bytes of columns, the one allocation of that size) or
// of widths 3 and 1 become other lines. Where the new lines have the widths
// of the old ones but other lengths, the stretches of the first reading no
// longer start at line starts, and the whole file is read again in one pass.
TEST_F(AllocationTest, AFileThatChangesShapeBetweenTheReadingsIsRefusedOnAnyNumberOfThreads) {
  const auto lines = [](const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
  };
  const struct {
    const char* what;
    std::string first;
    std::string second;
    bool imported;
    float cells[3];  // of the new version: (1, 1), (1, 2), (300, 3)
  } cases[] = {
      {"narrower", lines("1 2 3\r\n", 300), lines("1 2\r\n", 300), false, {}},
      {"another line", lines("1 2 3\r\n", 300), lines("1 2 3\r\n", 301), false, {}},
      {"same widths in another order", lines("1 2 3\r\n", 150) + lines("4\r\n", 150),
       lines("7\r\n", 150) + lines("8 9 6\r\n", 150), true, {7.0f, 0.0f, 6.0f}},
      {"same widths, other lengths", lines("1 2 3\r\n", 150) + lines("4\r\n", 150),
       lines("10 20 30\r\n", 150) + lines("40\r\n", 150), true, {10.0f, 20.0f, 0.0f}},
  };
  for (const auto& example : cases) {
    for (const std::int32_t threads : {1, 4}) {
      const std::string path = Write(example.first);
      Watch().step_size = 3600;
      Watch().read_blocks = 0;
      Watch().read_block_number = 1;
      Watch().at_read_block = [&] { Write(example.second); };
      ImportOptions options;
      options.threads = threads;
      options.block_size = 64;
      const std::variant<DataSet, Message> outcome = ImportDataFile(path, Delimiter::Space, options);
      Watch().step_size = kReadBlock;
      ASSERT_FALSE(Watch().at_read_block) << example.what << ": the columns were not made";
      if (!example.imported) {
        EXPECT_EQ(Refusal(outcome), "The file could not be read: " + path) << example.what << " " << threads;
        continue;
      }
      ASSERT_TRUE(std::holds_alternative<DataSet>(outcome)) << example.what << " " << Refusal(outcome);
      const DataSet& data = std::get<DataSet>(outcome);
      EXPECT_EQ(data.Cell(1, 1), example.cells[0]) << example.what << " " << threads;
      EXPECT_EQ(data.Cell(1, 2), example.cells[1]) << example.what << " " << threads;
      EXPECT_EQ(data.Cell(300, 3), example.cells[2]) << example.what << " " << threads;
    }
  }
}

}  // namespace
}  // namespace quarn
