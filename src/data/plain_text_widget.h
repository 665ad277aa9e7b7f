#pragma once

#include <QString>
#include <QTextDocument>

namespace quarn {

// A tooltip is drawn as rich text when its text looks like markup, so a
// text from the data (a variable's label, a value label) goes in escaped
// whenever it would be taken so: it always shows as written.
inline QString PlainToolTip(const QString& text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

}  // namespace quarn
