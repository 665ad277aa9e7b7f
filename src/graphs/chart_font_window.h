#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace quarn {

// The family the texts of a chart are written in, chosen by
// ChooseChartFontFamily from the fonts this system has.
QString ChartFontFamily();

// The family for a chart's texts among the `installed` families, `system`
// being the family the system's general font resolves to and `proportional`
// telling a family that is installed under its own name and is not
// monospaced (the font list also holds aliases such as "Sans Serif", which
// resolve to another family). DejaVu Sans and then Liberation Sans come
// first, whatever the system prefers, so that every machine with the fonts
// the setup installs draws the same graphs; then the system's own font,
// where it is proportional; then the first proportional family by name.
// Only where none is installed is the system's font taken as it is, a
// monospaced one too.
QString ChooseChartFontFamily(QStringList installed, const QString& system,
                              const std::function<bool(const QString&)>& proportional);

}  // namespace quarn
