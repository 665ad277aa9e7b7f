#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <vector>

#include <chrono>

#include "app/main_window.h"
#include "data/message.h"
#include "graphs/graph_window.h"

namespace quarn::testing {

// Messages whose answers a test scripts and whose warnings it reads back.
class ScriptedMessages : public Messages {
public:
  void Warn(const Message& message) override { warnings.push_back(message); }
  Answer Ask(const Message& question) override {
    questions.push_back(question);
    if (answers.empty()) return Answer::Cancel;
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<Answer> answers;
  std::vector<Message> warnings;
  std::vector<Message> questions;
};

// The child of `parent` with the given objectName; fails the test when absent.
template <typename Widget>
Widget* Child(QObject* parent, const char* name) {
  auto* child = parent->findChild<Widget*>(QString::fromLatin1(name));
  if (child == nullptr) qFatal("no child named %s", name);
  return child;
}

// A text as a failed check prints it: what the test saw, at most its first
// 4000 characters.
inline QByteArray Seen(const QString& text) { return text.left(4000).toUtf8(); }
inline QByteArray Seen(const std::string& text) { return Seen(QString::fromStdString(text)); }
inline QByteArray Seen(const QByteArray& text) { return text.left(4000); }
inline QByteArray Seen(const QStringList& texts) { return Seen(texts.join(QStringLiteral(" | "))); }

// The graph windows open now, windows of their own beside the main window,
// in the order they were opened.
inline QList<GraphWindow*> OpenGraphWindows() {
  QList<GraphWindow*> graphs;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == QStringLiteral("frmGraph") && !window->isHidden()) {
      graphs.append(static_cast<GraphWindow*>(window));
    }
  }
  std::sort(graphs.begin(), graphs.end(),
            [](const GraphWindow* a, const GraphWindow* b) { return a->OpeningNumber() < b->OpeningNumber(); });
  return graphs;
}

// The centre of the check box of one entry of a list with check boxes.
inline QPoint CheckBoxCentre(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  list->scrollToItem(item);
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.rect = list->visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.checkState = item->checkState();
  option.text = item->text();
  return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}

// A person's click on the check box of one entry.
inline void ClickCheckBox(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxCentre(list, row));
}

// A person's click on the text of one entry, right of its check box.
inline void ClickEntryText(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  list->scrollToItem(item);
  const QRect entry = list->visualItemRect(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(entry.left() + entry.width() / 2, entry.center().y()));
}

// A person's double click on the check box of one entry, sent as a window
// system sends it: press, release, double-click press, release.
inline void DoubleClickCheckBox(QListWidget* list, int row) {
  const QPoint at = CheckBoxCentre(list, row);
  const QPointF global = list->viewport()->mapToGlobal(QPointF(at));
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
  }
}

// A person moving to one entry and pressing the space key.
inline void PressSpaceOn(QListWidget* list, int row) {
  list->setFocus();
  list->setCurrentRow(row);
  QTest::keyClick(list, Qt::Key_Space);
}

// The rows whose check box is checked, top to bottom.
inline QList<int> CheckedRows(const QListWidget* list) {
  QList<int> rows;
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->checkState() == Qt::Checked) rows.append(row);
  }
  return rows;
}

// The entry of a list whose text is `text`; fails the test when absent.
inline QListWidgetItem* ItemNamed(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  if (found.isEmpty()) qFatal("no entry %s", qPrintable(text));
  return found.front();
}

// The list rows of variables, which are numbered from 1.
inline QList<int> Rows(const QList<int>& variables) {
  QList<int> rows;
  for (int variable : variables) rows.append(variable - 1);
  return rows;
}

// A person's click on the entry whose text is `text`.
inline void ClickItemNamed(QListWidget* list, const QString& text) {
  QListWidgetItem* item = ItemNamed(list, text);
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Starts the main window as the tests open it, without the splash's wait,
// and shows it at its normal size.
inline void ShowStarted(MainWindow& window) {
  window.Start(std::chrono::milliseconds(0));
  window.showNormal();
}

// Imports a file of the main window's file list as a person does: a click on
// its entry, then on "Import Selected Data File".
inline void ImportListed(MainWindow& window, const QString& name) {
  ClickItemNamed(Child<QListWidget>(&window, "filFile"), name);
  QTest::mouseClick(Child<QWidget>(&window, "cmdImportData"), Qt::LeftButton);
}

// Runs `action` on the modal dialog as soon as one shows, so that a test can
// answer a dialog that a menu command opens with exec(). The returned timer
// stops when it has run once; a test that expects no dialog deletes it.
template <typename Action>
QTimer* WhenModalShows(Action action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
  return timer;
}

}  // namespace quarn::testing
