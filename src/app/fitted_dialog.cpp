#include "app/fitted_dialog.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quarn {

namespace {

// The frame the window manager puts around a window: that of the window the
// dialog opens over, which it has framed already, the best guess for a
// dialog not yet shown.
QMargins FrameOf(const QWidget* window) {
  const QRect outer = window->frameGeometry();
  const QRect inner = window->geometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

QRect FreeAreaOf(const QWidget* window) {
  const QScreen* screen = window->screen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

void SetPlace(QWidget* dialog, QRect place) {
  if (dialog->minimumSize() == dialog->maximumSize()) dialog->setFixedSize(place.size());
  dialog->setGeometry(place);
}

}  // namespace

QRect FittedPlace(QSize wanted, QPoint centre, QRect free_area, QMargins frame) {
  const QRect room = free_area.marginsRemoved(frame);
  QRect place(QPoint(0, 0), wanted.boundedTo(room.size()));
  place.moveCenter(centre);
  place.moveLeft(std::clamp(place.left(), room.left(), room.right() + 1 - place.width()));
  place.moveTop(std::clamp(place.top(), room.top(), room.bottom() + 1 - place.height()));
  return place;
}

// Qt centres a dialog that has no place of its own as it first shows it,
// before the window manager has framed it, so that the first showing lands
// a frame's breadth away from every later one. A dialog is given its place
// before every showing: centred over the window, wherever that has moved.
void PlaceOverWindow(QWidget* dialog, const QWidget* window) {
  const bool fixed = dialog->minimumSize() == dialog->maximumSize();
  const QSize wanted = fixed ? dialog->size() : dialog->size().expandedTo(dialog->sizeHint());
  const QRect free_area = FreeAreaOf(window);
  if (free_area.isEmpty()) {
    QRect place(QPoint(0, 0), wanted);
    place.moveCenter(window->geometry().center());
    SetPlace(dialog, place);
    return;
  }
  SetPlace(dialog, FittedPlace(wanted, window->geometry().center(), free_area, FrameOf(window)));
}

void FitOnScreen(QWidget* window, const QWidget* over) {
  const QRect free_area = FreeAreaOf(over);
  if (free_area.isEmpty()) return;
  const QRect room = free_area.marginsRemoved(FrameOf(over));
  window->resize(window->size().boundedTo(room.size()));
}

}  // namespace quarn
