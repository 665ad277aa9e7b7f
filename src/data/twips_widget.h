#pragma once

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

}  // namespace quarn
