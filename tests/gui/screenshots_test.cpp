// The README's pictures, made from the real windows: the main window, the
// dichotomous DIF dialog, its report and the graph of its log odds ratios
// during a first analysis of the example verbal.txt, driven as a person would
// drive them and grabbed offscreen. The examples are copied to
// /tmp/quarn-examples, so that every picture shows that plain folder and not
// the one the source tree happens to be in.
//
// With QUARN_SCREENSHOTS set (scripts/screenshots sets it to docs/images) the
// pictures are written there. Without it they go to a scratch folder and each
// is compared with the committed one in docs/images: the test fails when the
// program now draws something else, beyond the small shifts that another
// version of the fonts gives, and its message says to redraw them.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdlib>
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
constexpr int kGraphWidth = 900;
constexpr int kGraphHeight = 600;
const QString kExamplesFolder = QStringLiteral("/tmp/quarn-examples");
const QString kCommittedFolder = QStringLiteral(QUARN_TEST_DATA "/../../docs/images");
const QString kSourceExamples = QStringLiteral(QUARN_TEST_DATA "/../../examples");

// A pixel of the new picture matches when a pixel of the committed one within
// one pixel of it has every channel within this distance: anti-aliasing and
// hinting of another font version move glyph edges by a pixel or shade them
// differently. More than this share of unmatched pixels (73 of the main
// window's 1024 x 720) is a changed picture, such as a new menu title.
constexpr int kChannelTolerance = 48;
constexpr double kUnmatchedShare = 0.0001;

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

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance && std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance;
}

// Why `drawn` is not the committed picture, or an empty string when it is.
QString Difference(const QImage& drawn, const QImage& committed) {
  if (committed.isNull()) return QStringLiteral("there is no committed picture");
  if (drawn.size() != committed.size()) {
    return QStringLiteral("it is %1x%2, the program now draws %3x%4")
        .arg(committed.width())
        .arg(committed.height())
        .arg(drawn.width())
        .arg(drawn.height());
  }
  const QImage a = drawn.convertToFormat(QImage::Format_RGB32);
  const QImage b = committed.convertToFormat(QImage::Format_RGB32);
  qint64 unmatched = 0;
  QRect changed;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb pixel = a.pixel(x, y);
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy) {
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          const int cx = x + dx;
          const int cy = y + dy;
          matched = b.valid(cx, cy) && Near(pixel, b.pixel(cx, cy));
        }
      }
      if (!matched) {
        ++unmatched;
        changed |= QRect(x, y, 1, 1);
      }
    }
  }
  if (unmatched <= static_cast<qint64>(kUnmatchedShare * a.width() * a.height())) return {};
  return QStringLiteral("%1 pixels differ, within x %2-%3, y %4-%5")
      .arg(unmatched)
      .arg(changed.left())
      .arg(changed.right())
      .arg(changed.top())
      .arg(changed.bottom());
}

}  // namespace

class ScreenshotsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void FirstDichotomousAnalysis();

private:
  // Saves the widget as it is drawn now and, unless the pictures are being
  // redrawn, compares it with the committed one.
  void Save(QWidget* widget, const QString& name);

  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QTemporaryDir> scratch_;
  QDir folder_;
  bool redrawing_ = false;
  QStringList saved_;
};

void ScreenshotsTest::initTestCase() {
  UseTheProgramsFont();
  // A steady caret: a blinking one would be caught on or off by chance.
  QApplication::setCursorFlashTime(0);
  const QString wanted = qEnvironmentVariable("QUARN_SCREENSHOTS");
  redrawing_ = !wanted.isEmpty();
  if (redrawing_) {
    QVERIFY(QDir().mkpath(wanted));
    folder_.setPath(wanted);
  } else {
    scratch_ = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch_->isValid());
    folder_.setPath(scratch_->path());
  }
  // One run at a time uses the fixed examples folder.
  lock_ = std::make_unique<QLockFile>(kExamplesFolder + QStringLiteral(".lock"));
  lock_->setStaleLockTime(0);
  QVERIFY2(lock_->tryLock(120000), "another run holds /tmp/quarn-examples.lock");
  QDir examples(kExamplesFolder);
  QVERIFY(!examples.exists() || examples.removeRecursively());
  QVERIFY(QDir().mkpath(kExamplesFolder));
  const QStringList data_files =
      QDir(kSourceExamples).entryList({QStringLiteral("*.txt"), QStringLiteral("*.dat")}, QDir::Files);
  QVERIFY2(data_files.contains(QStringLiteral("verbal.txt")), quarn::testing::Seen(data_files).constData());
  for (const QString& file : data_files) {
    QVERIFY(QFile::copy(kSourceExamples + '/' + file, examples.filePath(file)));
  }
}

void ScreenshotsTest::cleanupTestCase() {
  QDir(kExamplesFolder).removeRecursively();
  lock_.reset();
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
  if (redrawing_) return;
  const QString difference = Difference(QImage(path), QImage(kCommittedFolder + '/' + name));
  QVERIFY2(difference.isEmpty(),
           qPrintable(QStringLiteral("docs/images/%1 is not what the program draws now (%2): "
                                     "redraw the README's pictures with scripts/screenshots")
                          .arg(name, difference)));
}

void ScreenshotsTest::FirstDichotomousAnalysis() {
  const QString previous_directory = QDir::currentPath();
  QDir::setCurrent(kExamplesFolder);
  ScriptedMessages messages;
  MainWindow window(messages);
  quarn::testing::ShowStarted(window);
  window.resize(kWindowWidth, kWindowHeight);
  QCoreApplication::processEvents();

  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "verbal.txt");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QCOMPARE(window.Data().VariableCount(), 26);
  Save(&window, "main-window-imported.png");

  // Items 1 to 24 as a range, the grouping variable 26 with women (0) as
  // the reference and men (1) as the focal group.
  const auto fill = [](QDialog* dialog) {
    auto* items = Child<QListWidget>(dialog, "lstItems");
    ClickCheckBox(items, 0);
    ClickCheckBox(items, 23);
    ClickCheckBox(Child<QListWidget>(dialog, "lstGroups"), 25);
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtReferenceValue"), "0");
    QTest::keyClicks(Child<QLineEdit>(dialog, "txtFocalValue"), "1");
    Child<QListWidget>(dialog, "lstItems")->scrollToTop();
    Child<QListWidget>(dialog, "lstGroups")->scrollToBottom();
  };
  WhenModalShows([this, fill](QDialog* dialog) {
    fill(dialog);
    Save(dialog, "dichotomous-dialog.png");
    QTest::mouseClick(Child<QWidget>(dialog, "cmdOK"), Qt::LeftButton);
  });
  Child<QAction>(&window, "mnuDichotomousModels")->trigger();
  QVERIFY(messages.warnings.empty());
  QVERIFY2(window.Log().Text().find("DIF STATISTICS: DICHOTOMOUS ITEMS") != std::string::npos,
           quarn::testing::Seen(window.Log().Text()).constData());
  Save(&window, "dichotomous-report.png");

  // Graphs, Item Log Odds Ratios, Dichotomous Models with the same choices.
  WhenModalShows([fill](QDialog* dialog) {
    fill(dialog);
    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  });
  Child<QAction>(&window, "mnuGraphDichotomousLogOddsRatios")->trigger();
  QVERIFY(messages.warnings.empty());
  QWidget* graph = nullptr;
  for (QWidget* shown : QApplication::topLevelWidgets()) {
    if (shown->objectName() == QStringLiteral("frmGraph")) graph = shown;
  }
  QVERIFY(graph != nullptr);
  graph->resize(kGraphWidth, kGraphHeight);
  QCoreApplication::processEvents();
  Save(graph, "graph-log-odds-ratios.png");
  graph->close();

  QDir::setCurrent(previous_directory);
  QCOMPARE(saved_, (QStringList{"main-window-imported.png", "dichotomous-dialog.png", "dichotomous-report.png",
                                "graph-log-odds-ratios.png"}));
}

QTEST_MAIN(ScreenshotsTest)
#include "screenshots_test.moc"
