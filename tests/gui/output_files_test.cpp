#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "data/twips_widget.h"
#include "app/main_window.h"
#include "app/open_output_dialog.h"
#include "app/output_log_widget.h"
#include "app/save_output_dialog.h"
#include "gui_test_support.h"

using quarn::testing::Child;
using quarn::testing::ClickItemNamed;
using quarn::testing::ScriptedMessages;
using quarn::testing::WhenModalShows;

namespace {

QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("(unreadable)");
  return file.readAll();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

void Click(QWidget* dialog, const char* button) { QTest::mouseClick(Child<QWidget>(dialog, button), Qt::LeftButton); }

// Moves the directory list into its subdirectory `name` as a person does:
// choosing the entry and pressing Return.
void EnterSubdirectory(QWidget* dialog, const QString& name) {
  auto* directories = Child<QListWidget>(dialog, "dirDirectory");
  for (int row = 0; row < directories->count(); ++row) {
    if (directories->item(row)->text().trimmed() == name) {
      directories->setCurrentRow(row);
      QTest::keyClick(directories, Qt::Key_Return);
      return;
    }
  }
  QFAIL("no such subdirectory");
}

}  // namespace

class OutputFilesTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void DialogsHaveTheirControls();
  void SaveWritesTheLogUnderTheTypedNameWithTxt();
  void SaveTakesTheClickedNameAndOverwritesWithoutAsking();
  void NameTypedAtOnceAndEnterSave();
  void SaveWithoutANameWarnsAndWritesNothing();
  void FailedSaveWarnsWithTheReasonAndStaysOpen();
  void OpenReplacesTheLogWithTheLinesOfTheFile();
  void OpenLooksForTheClickedNameInTheDirectoryShown();
  void OpenWithoutAFileOrOfAVanishedFileLeavesTheLog();
  void MenuShowsTheSameDialogUntilItsCloseBoxIsUsed();
  void TypedLettersFindAnEntryAndEnterOpensAFolder_data();
  void TypedLettersFindAnEntryAndEnterOpensAFolder();

private:
  std::unique_ptr<QTemporaryDir> folder_;
  QString previous_directory_;
  ScriptedMessages messages_;
  std::unique_ptr<quarn::OutputLogWidget> log_;
};

void OutputFilesTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(QDir(folder_->path()).mkdir("sub"));
  previous_directory_ = QDir::currentPath();
  QDir::setCurrent(folder_->path());
  messages_ = ScriptedMessages();
  log_ = std::make_unique<quarn::OutputLogWidget>();
}

void OutputFilesTest::cleanup() {
  log_.reset();
  QDir::setCurrent(previous_directory_);
  folder_.reset();
}

void OutputFilesTest::DialogsHaveTheirControls() {
  quarn::SaveOutputDialog save(*log_, messages_);
  quarn::OpenOutputDialog open(*log_, messages_);
  const struct {
    QDialog* dialog;
    const char* name;
    const char* caption;
    QRect twips;
  } controls[] = {
      {&save, "drvDrive", nullptr, {240, 240, 2415, 315}},
      {&save, "dirDirectory", nullptr, {240, 600, 2415, 1665}},
      {&save, "filFile", nullptr, {2880, 240, 2415, 2040}},
      {&save, "lblFileName", "File name:", {2040, 2400, 735, 255}},
      {&save, "txtSavedFileName", "", {2880, 2400, 2415, 285}},
      {&save, "cmdSave", "Save", {1320, 3120, 1215, 495}},
      {&save, "cmdCancel", "Cancel", {3000, 3120, 1215, 495}},
      {&open, "drvDrive", nullptr, {240, 240, 2415, 315}},
      {&open, "dirDirectory", nullptr, {240, 600, 2415, 1665}},
      {&open, "filFile", nullptr, {2880, 240, 2415, 2040}},
      {&open, "lblFileNameLabel", "File name:", {2040, 2400, 735, 255}},
      {&open, "lblSelectedFile", "", {2880, 2400, 2415, 255}},
      {&open, "cmdOpen", "Open", {1320, 3120, 1215, 495}},
      {&open, "cmdCancel", "Cancel", {3000, 3120, 1215, 495}},
  };
  for (const auto& control : controls) {
    auto* widget = Child<QWidget>(control.dialog, control.name);
    const QRect& t = control.twips;
    const QRect place = quarn::TwipsRect(t.x(), t.y(), t.width(), t.height(), control.dialog);
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->text().isEmpty()) {
      // A caption wider than its place grows the label to the left only.
      QCOMPARE(widget->geometry().right(), place.right());
      QCOMPARE(widget->geometry().top(), place.top());
      QCOMPARE(widget->geometry().height(), place.height());
      QVERIFY(widget->width() >= std::max(place.width(), label->sizeHint().width()));
    } else {
      QCOMPARE(widget->geometry(), place);
    }
    if (control.caption == nullptr) continue;
    QString caption;
    if (auto* label = qobject_cast<QLabel*>(widget)) caption = label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) caption = button->text();
    if (auto* line = qobject_cast<QLineEdit*>(widget)) caption = line->text();
    QCOMPARE(caption, QString::fromLatin1(control.caption));
  }
  QCOMPARE(save.objectName(), QStringLiteral("frmSaveOutput"));
  QCOMPARE(save.windowTitle(), QStringLiteral("Save Output"));
  QCOMPARE(save.size(), quarn::TwipsRect(0, 0, 5595, 3825, &save).size());
  QCOMPARE(open.objectName(), QStringLiteral("frmOpenOutput"));
  QCOMPARE(open.windowTitle(), QStringLiteral("Open Output"));
  QCOMPARE(open.size(), quarn::TwipsRect(0, 0, 5535, 3840, &open).size());
  for (QDialog* dialog : {static_cast<QDialog*>(&save), static_cast<QDialog*>(&open)}) {
    QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  }
}

void OutputFilesTest::SaveWritesTheLogUnderTheTypedNameWithTxt() {
  log_->Append("Number of Cases: 2\r\nline two\r\n\r\n");
  quarn::SaveOutputDialog save(*log_, messages_);
  save.show();
  QTest::keyClicks(Child<QLineEdit>(&save, "txtSavedFileName"), "results");
  Click(&save, "cmdSave");
  QVERIFY(messages_.warnings.empty());
  QCOMPARE(Contents(folder_->filePath("results.txt")), QByteArray("Number of Cases: 2\r\nline two\r\n\r\n"));
  QVERIFY(!save.isVisible());
  QCOMPARE(save.LastOutcome(), quarn::SaveOutputDialog::Outcome::Saved);
  QCOMPARE(Child<QLineEdit>(&save, "txtSavedFileName")->text(), QStringLiteral("results"));
}

// The dialog opens with the caret in the name box: typing a name and
// pressing Enter saves under it.
void OutputFilesTest::NameTypedAtOnceAndEnterSave() {
  log_->Append("report\r\n");
  quarn::SaveOutputDialog save(*log_, messages_);
  save.show();
  QVERIFY(QTest::qWaitForWindowActive(&save));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Child<QLineEdit>(&save, "txtSavedFileName")));
  QTest::keyClicks(QApplication::focusWidget(), "typed");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QVERIFY(messages_.warnings.empty());
  QCOMPARE(Contents(folder_->filePath("typed.txt")), QByteArray("report\r\n"));
}

void OutputFilesTest::SaveTakesTheClickedNameAndOverwritesWithoutAsking() {
  Write(folder_->filePath("old.txt"), "an earlier log, longer than the new one\r\n");
  log_->Append("new\r\n");
  quarn::SaveOutputDialog save(*log_, messages_);
  save.show();
  ClickItemNamed(Child<QListWidget>(&save, "filFile"), "old.txt");
  QCOMPARE(Child<QLineEdit>(&save, "txtSavedFileName")->text(), QStringLiteral("old.txt"));
  Click(&save, "cmdSave");
  QVERIFY(messages_.questions.empty());
  QVERIFY(messages_.warnings.empty());
  QCOMPARE(Contents(folder_->filePath("old.txt")), QByteArray("new\r\n"));
  QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.txt"});
}

void OutputFilesTest::SaveWithoutANameWarnsAndWritesNothing() {
  log_->Append("log\r\n");
  quarn::SaveOutputDialog save(*log_, messages_);
  save.show();
  Click(&save, "cmdSave");
  QCOMPARE(messages_.warnings.size(), std::size_t{1});
  QCOMPARE(messages_.warnings[0], (quarn::Message{"Save Output", "A file name has not been provided."}));
  QVERIFY(!save.isVisible());
  QCOMPARE(save.LastOutcome(), quarn::SaveOutputDialog::Outcome::NoName);
  QVERIFY(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void OutputFilesTest::FailedSaveWarnsWithTheReasonAndStaysOpen() {
  log_->Append("log\r\n");
  quarn::SaveOutputDialog save(*log_, messages_);
  save.show();
  // A name with a folder that does not exist cannot be created.
  QTest::keyClicks(Child<QLineEdit>(&save, "txtSavedFileName"), "missing/results");
  Click(&save, "cmdSave");
  QCOMPARE(messages_.warnings.size(), std::size_t{1});
  QCOMPARE(messages_.warnings[0].title, std::string("Save Output"));
  QVERIFY2(QString::fromStdString(messages_.warnings[0].text).contains("missing/results.txt"),
           quarn::testing::Seen(QString::fromStdString(messages_.warnings[0].text)).constData());
  QVERIFY2(QString::fromStdString(messages_.warnings[0].text).contains("No such file or directory"),
           quarn::testing::Seen(QString::fromStdString(messages_.warnings[0].text)).constData());
  QVERIFY(save.isVisible());
  QCOMPARE(Child<QLineEdit>(&save, "txtSavedFileName")->text(), QStringLiteral("missing/results"));
}

void OutputFilesTest::OpenReplacesTheLogWithTheLinesOfTheFile() {
  Write(folder_->filePath("saved.txt"), "first\r\nsecond\rthird\nlast");
  log_->Append("an earlier report\r\n");
  quarn::OpenOutputDialog open(*log_, messages_);
  open.show();
  QCOMPARE(Child<QLabel>(&open, "lblSelectedFile")->text(), QString());
  ClickItemNamed(Child<QListWidget>(&open, "filFile"), "saved.txt");
  QCOMPARE(Child<QLabel>(&open, "lblSelectedFile")->text(), QStringLiteral("saved.txt"));
  Click(&open, "cmdOpen");
  QVERIFY(messages_.warnings.empty());
  QCOMPARE(log_->Text(), std::string("first\r\nsecond\r\nthird\r\nlast\r\n"));
  QVERIFY(!open.isVisible());
}

void OutputFilesTest::OpenLooksForTheClickedNameInTheDirectoryShown() {
  Write(folder_->filePath("log.txt"), "outer\r\n");
  Write(folder_->filePath("sub/log.txt"), "inner\r\n");
  quarn::OpenOutputDialog open(*log_, messages_);
  open.show();
  ClickItemNamed(Child<QListWidget>(&open, "filFile"), "log.txt");
  EnterSubdirectory(&open, "sub");
  Click(&open, "cmdOpen");
  QCOMPARE(log_->Text(), std::string("inner\r\n"));
}

void OutputFilesTest::OpenWithoutAFileOrOfAVanishedFileLeavesTheLog() {
  log_->Append("kept\r\n");
  quarn::OpenOutputDialog open(*log_, messages_);
  open.show();
  Click(&open, "cmdOpen");
  QCOMPARE(messages_.warnings.size(), std::size_t{1});
  QCOMPARE(messages_.warnings[0], (quarn::Message{"Open Output", "A file has not been selected."}));
  QVERIFY(!open.isVisible());

  Write(folder_->filePath("gone.txt"), "never read\r\n");
  open.show();
  ClickItemNamed(Child<QListWidget>(&open, "filFile"), "gone.txt");
  QVERIFY(QFile::remove(folder_->filePath("gone.txt")));
  Click(&open, "cmdOpen");
  QCOMPARE(messages_.warnings.size(), std::size_t{2});
  QCOMPARE(messages_.warnings[1].title, std::string("Open Output"));
  QVERIFY2(QString::fromStdString(messages_.warnings[1].text).contains("gone.txt"),
           quarn::testing::Seen(QString::fromStdString(messages_.warnings[1].text)).constData());
  QCOMPARE(log_->Text(), std::string("kept\r\n"));
  QVERIFY(open.isVisible());
}

void OutputFilesTest::MenuShowsTheSameDialogUntilItsCloseBoxIsUsed() {
  ScriptedMessages messages;
  quarn::MainWindow window(messages);
  window.Start(std::chrono::milliseconds(0));
  const auto save_output = [&window](auto&& in_dialog) {
    QString name;
    WhenModalShows([&name, in_dialog](QDialog* dialog) {
      name = Child<QLineEdit>(dialog, "txtSavedFileName")->text();
      in_dialog(dialog);
    });
    Child<QAction>(&window, "mnuSaveOutput")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return name;
  };
  save_output([](QDialog* dialog) {
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtSavedFileName"), "kept");
    Click(dialog, "cmdCancel");
  });
  QCOMPARE(save_output([](QDialog* dialog) { dialog->close(); }), QStringLiteral("kept"));
  QCOMPARE(save_output([](QDialog* dialog) { Click(dialog, "cmdCancel"); }), QString());
}

void OutputFilesTest::TypedLettersFindAnEntryAndEnterOpensAFolder_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("chosen_file");  // where the dialog shows the file chosen in filFile
  QTest::newRow("Save Output") << "mnuSaveOutput" << "txtSavedFileName";
  QTest::newRow("Open Output") << "mnuOpenOutput" << "lblSelectedFile";
}

// In the dialogs as the menu shows them, with Save or Open as the default
// button: Enter on a folder must open the folder and press neither.
void OutputFilesTest::TypedLettersFindAnEntryAndEnterOpensAFolder() {
  QFETCH(QString, command);
  QFETCH(QString, chosen_file);
  QVERIFY(QDir(folder_->path()).mkdir("second"));
  Write(folder_->filePath("sub/beta.txt"), "b\r\n");
  Write(folder_->filePath("sub/gamma.txt"), "g\r\n");
  ScriptedMessages messages;
  quarn::MainWindow window(messages);
  window.Start(std::chrono::milliseconds(0));
  QString found_folder;
  QStringList files_after_enter;
  QString chosen;
  bool open_after_enter = false;
  WhenModalShows([&](QDialog* dialog) {
    auto* directories = Child<QListWidget>(dialog, "dirDirectory");
    directories->setFocus();
    QTest::keyClicks(directories, "su");
    found_folder = directories->currentItem()->text();
    QTest::keyClick(directories, Qt::Key_Return);
    open_after_enter = dialog->isVisible();
    auto* files = Child<QListWidget>(dialog, "filFile");
    for (int row = 0; row < files->count(); ++row) files_after_enter.append(files->item(row)->text());
    files->setFocus();
    QTest::keyClicks(files, "ga");
    const QWidget* shown = Child<QWidget>(dialog, chosen_file.toLatin1().constData());
    if (auto* line = qobject_cast<const QLineEdit*>(shown)) chosen = line->text();
    if (auto* label = qobject_cast<const QLabel*>(shown)) chosen = label->text();
    Click(dialog, "cmdCancel");
  });
  Child<QAction>(&window, command.toLatin1().constData())->trigger();
  QCOMPARE(found_folder, QStringLiteral("sub"));
  QVERIFY(open_after_enter);
  QVERIFY(messages.warnings.empty());
  QCOMPARE(files_after_enter, (QStringList{"beta.txt", "gamma.txt"}));
  QCOMPARE(chosen, QStringLiteral("gamma.txt"));
}

QTEST_MAIN(OutputFilesTest)
#include "output_files_test.moc"
