#include "analysis/scrolling_body_widget.h"

#include <QScrollBar>

namespace quarn {

namespace {

// A dialog may shrink this far and still show a few rows of its content.
constexpr int kSmallestSide = 120;

}  // namespace

ScrollingBodyWidget::ScrollingBodyWidget(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("scrBody"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setWidget(content);
}

// The content's least size, not the scroll area's usual hint, which is
// bounded to a few dozen lines of text.
QSize ScrollingBodyWidget::sizeHint() const {
  return widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
}

QSize ScrollingBodyWidget::minimumSizeHint() const {
  return QSize(kSmallestSide, kSmallestSide).boundedTo(sizeHint());
}

}  // namespace quarn
