#include "app/modal_dialog.h"

#include <QEvent>
#include <QPointer>

namespace quarn {

namespace {

// Notes whether the watched dialog received a close event (its close box or
// a close request of the system); hiding it sends none.
class CloseWatch : public QObject {
public:
  bool closed = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) closed = true;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int RunModalDialog(QDialog* dialog) {
  if (dialog == nullptr) return QDialog::Rejected;
  QPointer<QDialog> alive(dialog);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  CloseWatch watch;
  dialog->installEventFilter(&watch);
  const int result = dialog->exec();
  if (alive.isNull()) return result;
  dialog->removeEventFilter(&watch);
  if (watch.closed) delete dialog;
  return result;
}

}  // namespace quarn
