#pragma once

#include <QScrollArea>

namespace quarn {

// The body of a dialog above its buttons: it asks for the room its content
// needs, so that a dialog given that room shows the content without scroll
// bars, and scrolls the content where the screen leaves the dialog less.
class ScrollingBodyWidget : public QScrollArea {
public:
  explicit ScrollingBodyWidget(QWidget* content, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
};

}  // namespace quarn
