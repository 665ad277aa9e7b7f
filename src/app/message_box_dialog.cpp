#include "app/message_box_dialog.h"

#include <QApplication>
#include <QMessageBox>

namespace quarn {

void MessageBoxDialog::Warn(const Message& message) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(message.title), QString::fromStdString(message.text),
                  QMessageBox::Ok, QApplication::activeWindow());
  // A message may quote names, texts and paths of the data: it is plain text.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

Answer MessageBoxDialog::Ask(const Message& question) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(question.title),
                  QString::fromStdString(question.text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

}  // namespace quarn
