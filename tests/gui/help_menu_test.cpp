// The Help menu of the main window: "About QUARN" shows the version, the
// licence and the references in a modal dialog; "User Guide" shows the README
// in a window of its own, the installed one where there is one beside the
// program, else the source tree's.

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "app/help_menu_widget.h"
#include "app/main_window.h"
#include "gui_test_support.h"

using quarn::MainWindow;
using quarn::UserGuidePath;
using quarn::testing::Child;
using quarn::testing::ScriptedMessages;
using quarn::testing::WhenModalShows;

namespace {

const QString kSourceReadme = QStringLiteral(QUARN_TEST_DATA "/../../README.md");

QString Text(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class HelpMenuTest : public QObject {
  Q_OBJECT

private slots:
  void TheHelpMenuComesLastWithItsTwoCommands();
  void AboutShowsTheVersionTheLicenceAndTheReferences();
  void TheUserGuideShowsTheReadmeInOneWindow();
  void TheInstalledReadmeComesBeforeTheSourceTrees();
};

void HelpMenuTest::TheHelpMenuComesLastWithItsTwoCommands() {
  ScriptedMessages messages;
  MainWindow window(messages);
  const QList<QAction*> menus = window.menuBar()->actions();
  QVERIFY(!menus.isEmpty());
  QCOMPARE(menus.last()->text(), QStringLiteral("&Help"));
  QStringList commands;
  // The captions as a person reads them, without the "&" of their mnemonics.
  for (QAction* action : menus.last()->menu()->actions()) commands.append(action->text().remove(QLatin1Char('&')));
  QCOMPARE(commands, (QStringList{"User Guide", "About QUARN"}));
}

void HelpMenuTest::AboutShowsTheVersionTheLicenceAndTheReferences() {
  ScriptedMessages messages;
  MainWindow window(messages);
  QString shown;
  QString title;
  WhenModalShows([&](QDialog* dialog) {
    title = dialog->windowTitle();
    shown = Child<QTextBrowser>(dialog, "txtAbout")->toPlainText();
    QTest::mouseClick(Child<QWidget>(dialog, "cmdOK"), Qt::LeftButton);
  });
  Child<QAction>(&window, "mnuAbout")->trigger();
  QCOMPARE(title, QStringLiteral("About QUARN"));
  // The version of the build (CMakeLists.txt's project version), the
  // licence of LICENSE, and one reference of each family of statistics.
  QVERIFY2(shown.contains(QStringLiteral("QUARN " QUARN_TEST_VERSION)), qPrintable(shown));
  QVERIFY2(shown.contains(QStringLiteral("GNU General Public License")), quarn::testing::Seen(shown).constData());
  QVERIFY2(shown.contains(QStringLiteral("either version 3 of the License, or (at your option) any later version")),
           quarn::testing::Seen(shown).constData());
  for (const char* reference : {"Mantel, N., & Haenszel, W. (1959)", "Liu, I.-M., & Agresti, A. (1996)",
                                "Robins, J., Breslow, N., & Greenland, S. (1986)", "Penfield, R. D. (2007)",
                                "Dorans, N. J., & Holland, P. W. (1993)", "Swaminathan, H., & Rogers, H. J. (1990)",
                                "Nagelkerke, N. J. D. (1991)"}) {
    QVERIFY2(shown.contains(QString::fromUtf8(reference)), reference);
  }
  // Every reference the README lists is shown, by its authors and year.
  const QString readme = Text(kSourceReadme);
  const qsizetype start = readme.indexOf(QStringLiteral("## References"));
  const qsizetype end = readme.indexOf(QStringLiteral("\n## "), start + 1);
  QVERIFY(start >= 0 && end > start);
  qsizetype listed = 0;
  for (const QString& line : readme.mid(start, end - start).split('\n')) {
    if (!line.startsWith(QStringLiteral("- "))) continue;
    const QString authors_and_year = line.mid(2, line.indexOf(QStringLiteral(").")) - 1);
    QVERIFY2(shown.contains(authors_and_year), qPrintable(authors_and_year));
    ++listed;
  }
  QVERIFY(listed >= 15);
}

void HelpMenuTest::TheUserGuideShowsTheReadmeInOneWindow() {
  ScriptedMessages messages;
  MainWindow window(messages);
  window.show();
  Child<QAction>(&window, "mnuUserGuide")->trigger();
  auto* guide = Child<QDialog>(&window, "frmUserGuide");
  QVERIFY(guide->isVisible());
  QVERIFY(!guide->isModal());
  // The test program's folder has no installed README beside it: the source
  // tree's is shown, as Markdown (its headings without their "#").
  const QString shown = Child<QTextBrowser>(guide, "txtUserGuide")->toPlainText();
  QVERIFY2(shown.contains(QStringLiteral("A first analysis")), qPrintable(shown.left(200)));
  QVERIFY2(!shown.contains(QStringLiteral("## A first analysis")), quarn::testing::Seen(shown).constData());
  QVERIFY2(shown.contains(QStringLiteral("Mantel-Haenszel")), quarn::testing::Seen(shown).constData());
  guide->close();
  QVERIFY(!guide->isVisible());
  Child<QAction>(&window, "mnuUserGuide")->trigger();
  QCOMPARE(window.findChildren<QDialog*>(QStringLiteral("frmUserGuide")).size(), 1);
  QVERIFY(guide->isVisible());
}

void HelpMenuTest::TheInstalledReadmeComesBeforeTheSourceTrees() {
  QTemporaryDir prefix;
  QVERIFY(prefix.isValid());
  const QString program_folder = prefix.filePath(QStringLiteral("bin"));
  QVERIFY(QDir().mkpath(program_folder));
  // Nothing installed: the source tree's README.
  QCOMPARE(QFileInfo(UserGuidePath(program_folder)).canonicalFilePath(), QFileInfo(kSourceReadme).canonicalFilePath());
  // PREFIX/share/doc/quarn/README.md beside PREFIX/bin, as the package has it.
  const QString installed = prefix.filePath(QStringLiteral("share/doc/quarn/README.md"));
  QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
  QVERIFY(QFile::copy(kSourceReadme, installed));
  QCOMPARE(UserGuidePath(program_folder), QDir::cleanPath(installed));
}

QTEST_MAIN(HelpMenuTest)
#include "help_menu_test.moc"
