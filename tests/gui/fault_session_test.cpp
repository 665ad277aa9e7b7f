// A whole session of the desktop program, as a person runs it: import,
// analyses, Save Output, Open Output, Exit; with a fault injected at each
// step. Every fault must give its message and leave the data set, the log
// and every existing file as they were.
//
// This program replaces operator new, so that a test can make the import
// run out of memory or rewrite the file between its two readings (at the
// allocation of the second reading's read block, when the file is open and
// not yet read), without any hook in the program itself.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "app/main_window.h"
#include "gui_test_support.h"

namespace {

// Armed before a click and disarmed after it; the import may run on a
// worker thread meanwhile, so the switches are atomic. Only allocations of
// exactly one read block are touched, never the windows' own.
struct AllocationFault {
  // The size of the block the import reads the session's files in: a small
  // file is read in one block of its size and one byte more.
  std::atomic<std::size_t> read_block_size{0};
  std::atomic<bool> read_blocks_fail{false};
  // Run at the given read block allocation (1 the first), then dropped.
  std::function<void()> at_read_block;
  std::atomic<bool> watching{false};
  int read_block_number = 0;
  int read_blocks = 0;
};

AllocationFault& Fault() {
  static AllocationFault fault;
  return fault;
}

void* Allocate(std::size_t size) {
  AllocationFault& fault = Fault();
  const bool read_block = size != 0 && size == fault.read_block_size;
  if (read_block && fault.read_blocks_fail) throw std::bad_alloc();
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  if (read_block && fault.watching && ++fault.read_blocks == fault.read_block_number) {
    fault.watching = false;
    fault.at_read_block();
  }
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

using quarn::Answer;
using quarn::MainWindow;
using quarn::testing::Child;
using quarn::testing::ClickCheckBox;
using quarn::testing::ClickItemNamed;
using quarn::testing::ScriptedMessages;
using quarn::testing::WhenModalShows;

namespace {

// Three 0/1 items and the grouping variable (0 reference, 1 focal).
const QByteArray kData =
    "1 0 1 0\r\n0 0 1 0\r\n1 1 1 0\r\n0 1 0 0\r\n1 1 0 0\r\n1 0 0 1\r\n0 1 1 1\r\n1 1 1 1\r\n0 0 0 1\r\n1 0 1 1\r\n";

QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("(unreadable)");
  return file.readAll();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

void Click(QWidget* widget, const char* name) { QTest::mouseClick(Child<QWidget>(widget, name), Qt::LeftButton); }

// Ends the test program with a failure when it is not dismissed in time: an
// import that reads a device without end would otherwise wait for ever.
class Watchdog {
public:
  Watchdog(std::chrono::seconds limit, const char* what)
      : thread_([this, limit, what] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return dismissed_; })) {
            std::fprintf(stderr, "FAIL: %s did not end\n", what);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      dismissed_ = true;
    }
    done_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool dismissed_ = false;
  std::thread thread_;
};

// What a fault must leave as it was.
struct Snapshot {
  std::string log;
  std::int32_t cases = 0;
  std::int32_t variables = 0;
  float last_cell = 0.0f;
  QString current_file;
  bool operator==(const Snapshot&) const = default;
};

}  // namespace

class FaultSessionTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void EveryFaultOfASessionGivesItsMessageAndLosesNothing();

private:
  Snapshot Take() const;
  void Import(const QString& name);
  void RunDichotomousDif();
  void SaveAs(const QString& name);
  void OpenLog(const QString& name);
  // The one message of a fault, with its title and the path it names.
  void ExpectOneWarning(const char* title, const QString& naming);

  std::unique_ptr<QTemporaryDir> folder_;
  QString previous_directory_;
  std::unique_ptr<ScriptedMessages> messages_;
  std::unique_ptr<MainWindow> window_;
};

void FaultSessionTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  previous_directory_ = QDir::currentPath();
  QDir::setCurrent(folder_->path());
  for (const char* name :
       {"data.txt", "gone.txt", "fifo.txt", "folder.txt", "zero.txt", "urandom.txt", "changing.txt", "large.txt"}) {
    Write(folder_->filePath(name), kData);
  }
  messages_ = std::make_unique<ScriptedMessages>();
  window_ = std::make_unique<MainWindow>(*messages_);
  window_->Start(std::chrono::milliseconds(0));
  window_->showNormal();
}

void FaultSessionTest::cleanup() {
  window_.reset();
  messages_.reset();
  QDir::setCurrent(previous_directory_);
  folder_.reset();
}

Snapshot FaultSessionTest::Take() const {
  const quarn::DataSet& data = window_->Data();
  return Snapshot{window_->Log().Text(), data.CaseCount(), data.VariableCount(),
                  data.CaseCount() > 0 ? data.Cell(data.CaseCount(), data.VariableCount()) : 0.0f,
                  Child<QLabel>(window_.get(), "lblCurrentFile")->text()};
}

void FaultSessionTest::Import(const QString& name) {
  ClickItemNamed(Child<QListWidget>(window_.get(), "filFile"), name);
  Click(window_.get(), "cmdImportData");
}

void FaultSessionTest::RunDichotomousDif() {
  WhenModalShows([](QDialog* dialog) {
    auto* items = Child<QListWidget>(dialog, "lstItems");
    for (int row = 0; row < 3; ++row) ClickCheckBox(items, row);
    ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), 3);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), "0");
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), "1");
    Click(dialog, "cmdOK");
  });
  Child<QAction>(window_.get(), "mnuDichotomousModels")->trigger();
}

void FaultSessionTest::SaveAs(const QString& name) {
  WhenModalShows([name](QDialog* dialog) {
    auto* file_name = Child<QLineEdit>(dialog, "txtSavedFileName");
    file_name->clear();
    QTest::keyClicks(file_name, name);
    Click(dialog, "cmdSave");
    // A refused save leaves the dialog open; the person cancels it.
    if (dialog->isVisible()) Click(dialog, "cmdCancel");
  });
  Child<QAction>(window_.get(), "mnuSaveOutput")->trigger();
}

void FaultSessionTest::OpenLog(const QString& name) {
  WhenModalShows([name](QDialog* dialog) {
    ClickItemNamed(Child<QListWidget>(dialog, "filFile"), name);
    Click(dialog, "cmdOpen");
    if (dialog->isVisible()) Click(dialog, "cmdCancel");
  });
  Child<QAction>(window_.get(), "mnuOpenOutput")->trigger();
}

void FaultSessionTest::ExpectOneWarning(const char* title, const QString& naming) {
  QCOMPARE(messages_->warnings.size(), std::size_t{1});
  QCOMPARE(messages_->warnings[0].title, std::string(title));
  const QString text = QString::fromStdString(messages_->warnings[0].text);
  QVERIFY2(text.contains(naming), qPrintable(text));
  messages_->warnings.clear();
}

void FaultSessionTest::EveryFaultOfASessionGivesItsMessageAndLosesNothing() {
  Import("data.txt");
  QVERIFY(messages_->warnings.empty());
  QCOMPARE(window_->Data().CaseCount(), 10);
  RunDichotomousDif();
  QVERIFY(messages_->warnings.empty());
  QVERIFY2(window_->Log().Text().find("DIF STATISTICS: DICHOTOMOUS ITEMS") != std::string::npos,
           quarn::testing::Seen(window_->Log().Text()).constData());
  SaveAs("saved");
  QVERIFY(messages_->warnings.empty());
  const QByteArray saved = Contents(folder_->filePath("saved.txt"));
  QCOMPARE(saved.toStdString(), window_->Log().Text());
  const Snapshot session = Take();

  // Import faults: a file removed after its click, a FIFO or a folder in its
  // place (as root no access right stops a read), a file whose lines change
  // between the two readings, and an import that runs out of memory.
  ClickItemNamed(Child<QListWidget>(window_.get(), "filFile"), "gone.txt");
  QVERIFY(QFile::remove(folder_->filePath("gone.txt")));
  Click(window_.get(), "cmdImportData");
  ExpectOneWarning("Data Editor", folder_->filePath("gone.txt"));
  QCOMPARE(Take(), session);

  ClickItemNamed(Child<QListWidget>(window_.get(), "filFile"), "fifo.txt");
  QVERIFY(QFile::remove(folder_->filePath("fifo.txt")));
  QCOMPARE(::mkfifo(folder_->filePath("fifo.txt").toLocal8Bit().constData(), 0600), 0);
  Click(window_.get(), "cmdImportData");
  ExpectOneWarning("Data Editor", folder_->filePath("fifo.txt"));
  QCOMPARE(Take(), session);

  ClickItemNamed(Child<QListWidget>(window_.get(), "filFile"), "folder.txt");
  QVERIFY(QFile::remove(folder_->filePath("folder.txt")));
  QVERIFY(QDir(folder_->path()).mkdir("folder.txt"));
  Click(window_.get(), "cmdImportData");
  ExpectOneWarning("Data Editor", folder_->filePath("folder.txt"));
  QCOMPARE(Take(), session);

  // Devices without an end, behind links: only the check that the file is a
  // regular one keeps their import from reading for ever.
  for (const char* device : {"zero", "urandom"}) {
    const QString name = QString::fromLatin1(device) + ".txt";
    ClickItemNamed(Child<QListWidget>(window_.get(), "filFile"), name);
    QVERIFY(QFile::remove(folder_->filePath(name)));
    QVERIFY(QFile::link("/dev/" + QString::fromLatin1(device), folder_->filePath(name)));
    {
      const Watchdog watchdog(std::chrono::seconds(30), "the import of a device");
      Click(window_.get(), "cmdImportData");
    }
    ExpectOneWarning("Data Editor", folder_->filePath(name));
    QCOMPARE(Take(), session);
    QVERIFY(QFile::remove(folder_->filePath(name)));
  }

  Fault().read_block_size = static_cast<std::size_t>(kData.size()) + 1;
  Fault().read_blocks = 0;
  Fault().read_block_number = 2;
  const QString changing = folder_->filePath("changing.txt");
  Fault().at_read_block = [changing] {
    QFile file(changing);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write("1 2 3 4 5\r\n");
  };
  Fault().watching = true;
  Import("changing.txt");
  QVERIFY2(!Fault().watching, "the second reading was not reached");
  ExpectOneWarning("Data Editor", folder_->filePath("changing.txt"));
  QCOMPARE(Take(), session);

  // As a memory limit would: every allocation of a read block fails.
  Fault().read_blocks_fail = true;
  Import("large.txt");
  Fault().read_blocks_fail = false;
  ExpectOneWarning("Data Editor", "There is not enough memory to import the file");
  QCOMPARE(Take(), session);

  // Save faults: a file-size limit (the signal it raises ignored, so that
  // the write fails instead of ending the program) over an existing file,
  // and a folder that cannot hold files (a path under a file; as root no
  // access right stops a write).
  struct rlimit previous {};
  QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  const sighandler_t previous_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = previous;
  limited.rlim_cur = 16;
  QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  SaveAs("saved");
  QCOMPARE(::setrlimit(RLIMIT_FSIZE, &previous), 0);
  ::signal(SIGXFSZ, previous_handler);
  ExpectOneWarning("Save Output", "File too large");
  QCOMPARE(Contents(folder_->filePath("saved.txt")), saved);
  QCOMPARE(Take(), session);

  SaveAs("data.txt/report");
  ExpectOneWarning("Save Output", "data.txt/report.txt");
  QCOMPARE(Contents(folder_->filePath("data.txt")), kData);
  QCOMPARE(Take(), session);
  QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
           (QStringList{"changing.txt", "data.txt", "fifo.txt", "large.txt", "saved.txt"}));

  // Open Output of a vanished file keeps the log; the saved log reopens whole.
  Write(folder_->filePath("vanishing.txt"), "never read\r\n");
  WhenModalShows([this](QDialog* dialog) {
    ClickItemNamed(Child<QListWidget>(dialog, "filFile"), "vanishing.txt");
    QFile::remove(folder_->filePath("vanishing.txt"));
    Click(dialog, "cmdOpen");
    Click(dialog, "cmdCancel");
  });
  Child<QAction>(window_.get(), "mnuOpenOutput")->trigger();
  ExpectOneWarning("Open Output", "vanishing.txt");
  QCOMPARE(Take(), session);

  Child<QAction>(window_.get(), "mnuClearOutput")->trigger();
  OpenLog("saved.txt");
  QVERIFY(messages_->warnings.empty());
  QCOMPARE(window_->Log().Text(), session.log);

  messages_->answers = {Answer::Yes, Answer::No};
  Child<QAction>(window_.get(), "mnuExit")->trigger();
  QVERIFY(!window_->isVisible());
  QCOMPARE(Contents(folder_->filePath("saved.txt")), saved);
  QCOMPARE(Contents(folder_->filePath("data.txt")), kData);
}

QTEST_MAIN(FaultSessionTest)
#include "fault_session_test.moc"
