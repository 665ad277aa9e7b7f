#pragma once

#include <QString>

namespace quarn {

// The widget with its documented name as its objectName, so that tests and
// people find it by that name.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace quarn
