#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace quarn {

// The place of a window of outer frame `frame` around a content of `wanted`
// size, centred on `centre` as far as the free area of its screen allows:
// no larger than that area, and moved into it whole, frame and all.
QRect FittedPlace(QSize wanted, QPoint centre, QRect free_area, QMargins frame);

// A dialog's place before each showing: centred over the window, at its own
// size or the larger one its contents ask for, within the free area of the
// screen the window is on. A dialog of a fixed size keeps it where it fits
// and takes the fitted size where it does not; its contents then scroll.
void PlaceOverWindow(QWidget* dialog, const QWidget* window);

// A window's size within the free area of the screen `over` is on.
void FitOnScreen(QWidget* window, const QWidget* over);

}  // namespace quarn
