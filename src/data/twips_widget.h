#pragma once

#include <QLabel>
#include <QRect>
#include <QWidget>

namespace quarn {

// Window places are given in twips, 1440 to the inch; they become pixels at
// the logical resolution of the screen the widget is on.
inline int TwipsToPixels(int twips, const QWidget* widget) { return twips * widget->logicalDpiX() / 1440; }

// A place (left, top, width, height) in twips as a rectangle in pixels.
inline QRect TwipsRect(int left, int top, int width, int height, const QWidget* widget) {
  return QRect(TwipsToPixels(left, widget), TwipsToPixels(top, widget), TwipsToPixels(width, widget),
               TwipsToPixels(height, widget));
}

// A label whose caption is wider than its place (the system's fonts can be
// wider than the ones the places were made for) grows to the left, so that
// the caption shows whole and still ends where its place ends.
inline void FitLabelToCaption(QLabel* label) {
  QRect place = label->geometry();
  const int needed = label->sizeHint().width();
  if (needed <= place.width()) return;
  place.setLeft(place.left() + place.width() - needed);
  label->setGeometry(place);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace quarn
