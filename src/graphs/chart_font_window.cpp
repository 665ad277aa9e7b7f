#include "graphs/chart_font_window.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace quarn {

QString ChartFontFamily() {
  // A family is taken by the name it resolves to, so that a saved SVG or PDF
  // names a font its reader can find, not an alias.
  const auto proportional = [](const QString& family) {
    const QFontInfo resolved{QFont(family)};
    return resolved.family() == family && !resolved.fixedPitch();
  };
  const QString system = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
  return ChooseChartFontFamily(QFontDatabase::families(), system, proportional);
}

QString ChooseChartFontFamily(QStringList installed, const QString& system,
                              const std::function<bool(const QString&)>& proportional) {
  // A system whose only fonts are Liberation's resolves its general font,
  // and even the alias "sans-serif", to Liberation Mono, so the system's
  // choice is asked only after the families the setup installs.
  for (const QString& wanted : {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}) {
    if (installed.contains(wanted) && proportional(wanted)) return wanted;
  }
  if (proportional(system)) return system;
  installed.sort();
  for (const QString& family : installed) {
    if (proportional(family)) return family;
  }
  return system;
}

}  // namespace quarn
