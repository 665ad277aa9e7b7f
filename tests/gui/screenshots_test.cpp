// The README's pictures, made from the real windows: the main window and the
// dichotomous DIF dialog during a first analysis of examples/verbal.txt,
// driven as a person would drive them and grabbed offscreen. The pictures go
// to the folder named by QUARN_SCREENSHOTS (scripts/screenshots sets it to
// docs/images), or to a scratch folder; the test fails when one cannot be made.

#include <QDir>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "gui_test_support.h"

using quarn::MainWindow;
using quarn::testing::Child;
using quarn::testing::ClickCheckBox;
using quarn::testing::ClickItemNamed;
using quarn::testing::ScriptedMessages;
using quarn::testing::WhenModalShows;

namespace {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 720;

// The desktop program's own control font (src/app/main.cpp).
void UseTheProgramsFont() {
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                             {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                              QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")});
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(8.25);
  QApplication::setFont(font);
}

}  // namespace

class ScreenshotsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void FirstDichotomousAnalysis();

private:
  // Saves the widget as it is drawn now; fails the test when that cannot be done.
  void Save(QWidget* widget, const QString& name);

  std::unique_ptr<QTemporaryDir> scratch_;
  QDir folder_;
  QStringList saved_;
};

void ScreenshotsTest::initTestCase() {
  UseTheProgramsFont();
  const QString wanted = qEnvironmentVariable("QUARN_SCREENSHOTS");
  if (wanted.isEmpty()) {
    scratch_ = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch_->isValid());
    folder_.setPath(scratch_->path());
  } else {
    QVERIFY(QDir().mkpath(wanted));
    folder_.setPath(wanted);
  }
}

void ScreenshotsTest::Save(QWidget* widget, const QString& name) {
  const QImage image = widget->grab().toImage();
  QVERIFY2(!image.isNull() && image.width() > 100 && image.height() > 100, qPrintable(name));
  // A picture of one colour would mean nothing was drawn.
  QVERIFY2(image.pixel(image.width() / 2, image.height() / 2) != image.pixel(5, 5) ||
               image.pixel(image.width() / 3, image.height() / 4) != image.pixel(5, 5),
           qPrintable(name));
  const QString path = folder_.filePath(name);
  QVERIFY2(image.save(path, "PNG"), qPrintable(path));
  QVERIFY2(!QImage(path).isNull(), qPrintable(path));
  saved_.append(name);
}

void ScreenshotsTest::FirstDichotomousAnalysis() {
  const QString previous_directory = QDir::currentPath();
  QDir::setCurrent(QStringLiteral(QUARN_TEST_DATA "/../../examples"));
  ScriptedMessages messages;
  MainWindow window(messages);
  window.Start(std::chrono::milliseconds(0));
  window.showNormal();
  window.resize(kWindowWidth, kWindowHeight);
  QCoreApplication::processEvents();

  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "verbal.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QCOMPARE(window.Data().VariableCount(), 26);
  Save(&window, "main-window-imported.png");

  // Items 1 to 24 as a range, the grouping variable 26 with women (0) as
  // the reference and men (1) as the focal group.
  WhenModalShows([this](QDialog* dialog) {
    auto* items = Child<QListWidget>(dialog, "lstItems");
    ClickCheckBox(items, 0);
    ClickCheckBox(items, 23);
    ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), 25);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), "0");
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), "1");
    Child<QListWidget>(dialog, "lstItems")->scrollToTop();
    Child<QListWidget>(dialog, "lstGroups")->scrollToBottom();
    Save(dialog, "dichotomous-dialog.png");
    QTest::mouseClick(Child<QWidget>(dialog, "cmdOK"), Qt::LeftButton);
  });
  Child<QAction>(&window, "mnuDichotomousModels")->trigger();
  QVERIFY(messages.warnings.empty());
  QVERIFY(window.Log().Text().find("DIF STATISTICS: DICHOTOMOUS ITEMS") != std::string::npos);
  Save(&window, "dichotomous-report.png");
  QDir::setCurrent(previous_directory);
  QCOMPARE(saved_, (QStringList{"main-window-imported.png", "dichotomous-dialog.png", "dichotomous-report.png"}));
}

QTEST_MAIN(ScreenshotsTest)
#include "screenshots_test.moc"
