#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <chrono>
#include <memory>

#include "../data/labelled_stat_file.h"
#include "app/main_window.h"
#include "gui_test_support.h"

using quarn::testing::Child;
using quarn::testing::ClickItemNamed;
using quarn::testing::WhenModalShows;

// The SPSS file of tests/data/labelled_stat_file.h imported in the desktop:
// its labels show where a person picks or reads a variable.
class VariableLabelsTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void ListsShowVariableLabelsAsTooltips();
  void NavigateShowsTheCellsValueLabel();

private:
  void Import(quarn::MainWindow& window);

  std::unique_ptr<QTemporaryDir> folder_;
  QString previous_directory_;
};

void VariableLabelsTest::init() {
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(!quarn::testing::WriteLabelledStatFile(folder_->filePath("labelled.sav").toStdString(), false).empty());
  previous_directory_ = QDir::currentPath();
  QDir::setCurrent(folder_->path());
}

void VariableLabelsTest::cleanup() {
  QDir::setCurrent(previous_directory_);
  folder_.reset();
}

void VariableLabelsTest::Import(quarn::MainWindow& window) {
  quarn::testing::ShowStarted(window);
  auto* file_type = Child<QComboBox>(&window, "cmbFileType");
  file_type->setCurrentIndex(file_type->findText(QStringLiteral("SPSS (*.sav)")));
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), "labelled.sav");
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
  QCOMPARE(window.Data().VariableCount(), 6);
}

void VariableLabelsTest::ListsShowVariableLabelsAsTooltips() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  Import(window);
  for (const char* command : {"mnuDichotomousModels", "mnuDescriptives"}) {
    QStringList seen;
    WhenModalShows([&seen](QDialog* dialog) {
      for (QListWidget* list : dialog->findChildren<QListWidget*>()) {
        if (list->count() != 6) continue;
        // The entry's text is unchanged; the label is its tooltip, none for
        // the unlabelled note.
        seen << list->objectName() + ":" + list->item(3)->text() + "|" + list->item(3)->toolTip() + "|" +
                    list->item(0)->toolTip() + "|" + list->item(5)->toolTip();
      }
      dialog->reject();
    });
    Child<QAction>(&window, command)->trigger();
    QVERIFY2(!seen.isEmpty(), command);
    for (const QString& list : seen) {
      QCOMPARE(list.section(':', 1), QStringLiteral("Var 4  sex|Sex of the pupil|Item 1 text|"));
    }
    if (QString::fromLatin1(command) == "mnuDichotomousModels") {
      for (const char* name : {"lstItems", "lstGroups", "lstStratifying", "lstAnchors"}) {
        QVERIFY2(seen.filter(QString::fromLatin1(name) + ":").size() == 1, name);
      }
    }
  }
}

void VariableLabelsTest::NavigateShowsTheCellsValueLabel() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  Import(window);
  QStringList shown;
  WhenModalShows([&shown](QDialog* dialog) {
    auto* cell = Child<QLabel>(dialog, "lblCell");
    auto* name = Child<QLabel>(dialog, "lblColumnName");
    const auto show = [&] { shown << name->text() + "|" + name->toolTip() + "|" + cell->text() + "|" + cell->toolTip(); };
    show();
    for (int column = 2; column <= 5; ++column) {
      QTest::mouseClick(Child<QWidget>(dialog, "cmdRight"), Qt::LeftButton);
      show();
    }
    QTest::mouseClick(Child<QWidget>(dialog, "cmdDown"), Qt::LeftButton);
    show();
    QTest::mouseClick(Child<QWidget>(dialog, "cmdLeft"), Qt::LeftButton);
    show();
    dialog->reject();
  });
  Child<QAction>(&window, "mnuNavigateDataFile")->trigger();
  // Case 1 (r = 0): its three responses, sex 1 "Male", region N "North";
  // case 2 (r = 1): region S, which has no label of its own, and sex 2 "Female".
  const std::array<int, 3> first = quarn::testing::LabelledResponses()[0];
  const auto item = [&first](int k) {
    return QStringLiteral("Variable: i%1|Item %1 text|%2|").arg(k + 1).arg(first[static_cast<std::size_t>(k)]);
  };
  QCOMPARE(shown, (QStringList{item(0), item(1), item(2), "Variable: sex|Sex of the pupil|1|Male",
                               "Variable: region|Home region|1|North", "Variable: region|Home region|2|S",
                               "Variable: sex|Sex of the pupil|2|Female"}));
}

QTEST_MAIN(VariableLabelsTest)
#include "variable_labels_test.moc"
