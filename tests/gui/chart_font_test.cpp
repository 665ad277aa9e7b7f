// The family a chart is written in. This test program sees only the fonts
// of a minimal Debian 12 install with fonts-liberation and no other font
// package (fontconfig is pointed at them before the first font is looked
// up), where the system's general font, and even "sans-serif", resolves to
// Liberation Mono: the families and resolutions in the first row of the
// table are those Qt 6.4 reports there.

#include <QApplication>
#include <QChart>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>
#include <memory>

#include "graphs/chart_font_window.h"
#include "graphs/chart_drawing.h"
#include "graphs/plot_file_drawing.h"

namespace {

const QString kLiberationFolder = QStringLiteral("/usr/share/fonts/truetype/liberation");

quarn::PlotData TwoItemPlot() {
  quarn::PlotData plot;
  plot.Title = "Item Log Odds Ratios";
  plot.Subtitle = "verbal.txt";
  plot.CategoryAxisTitle = "Item";
  plot.ValueAxisTitle = "Log odds ratio";
  plot.CategoryLabels = {"Var 1", "Var 2"};
  plot.Series = {{"A", quarn::SeriesStyle::Markers, {{0, 0.25, {}, {}}, {1, -0.5, {}, {}}}, quarn::kEtsAMark}};
  plot.ReferenceLines = {{0.0, "no DIF", quarn::LineDash::Dashed}};
  return plot;
}

}  // namespace

class ChartFontTest : public QObject {
  Q_OBJECT

private slots:
  void ChoiceAmongInstalledFamilies_data();
  void ChoiceAmongInstalledFamilies();
  void ChartOnLiberationFontsAloneIsProportional();
};

void ChartFontTest::ChoiceAmongInstalledFamilies_data() {
  QTest::addColumn<QStringList>("installed");
  QTest::addColumn<QStringList>("proportional");
  QTest::addColumn<QString>("system");
  QTest::addColumn<QString>("chosen");
  // The families Qt lists where Liberation's are the only fonts: the aliases
  // resolve to Liberation Mono, and so does the system's general font.
  QTest::newRow("Liberation's fonts alone")
      << QStringList{"Liberation Mono", "Liberation Sans", "Liberation Sans Narrow", "Liberation Serif", "Monospace",
                     "Sans Serif", "Serif"}
      << QStringList{"Liberation Sans", "Liberation Sans Narrow", "Liberation Serif"} << "Liberation Mono"
      << "Liberation Sans";
  QTest::newRow("the setup's fonts beside a proportional system font")
      << QStringList{"Cantarell", "DejaVu Sans", "DejaVu Sans Mono", "Liberation Sans", "Noto Sans", "Sans Serif"}
      << QStringList{"Cantarell", "DejaVu Sans", "Liberation Sans", "Noto Sans"} << "Noto Sans" << "DejaVu Sans";
  QTest::newRow("none of the setup's fonts, a proportional system font")
      << QStringList{"Cantarell", "Noto Sans", "Sans Serif"} << QStringList{"Cantarell", "Noto Sans"} << "Noto Sans"
      << "Noto Sans";
  QTest::newRow("none of the setup's fonts, a monospaced system font: the first proportional by name")
      << QStringList{"Ubuntu", "Noto Sans Mono", "Sans Serif", "Serif", "Tinos"} << QStringList{"Ubuntu", "Tinos"}
      << "Noto Sans Mono" << "Tinos";
  QTest::newRow("no proportional font") << QStringList{"Noto Sans Mono", "Monospace", "Sans Serif"} << QStringList{}
                                        << "Noto Sans Mono" << "Noto Sans Mono";
}

void ChartFontTest::ChoiceAmongInstalledFamilies() {
  QFETCH(QStringList, installed);
  QFETCH(QStringList, proportional);
  QFETCH(QString, system);
  QFETCH(QString, chosen);
  const auto is_proportional = [&proportional](const QString& family) { return proportional.contains(family); };
  QCOMPARE(quarn::ChooseChartFontFamily(installed, system, is_proportional), chosen);
}

// Every text of the chart, in the window and in a saved SVG, is in
// Liberation Sans.
void ChartFontTest::ChartOnLiberationFontsAloneIsProportional() {
  if (!QFileInfo(kLiberationFolder).isDir()) QSKIP("fonts-liberation is not installed");
  for (const QString& family : QFontDatabase::families()) {
    const bool alias = QFontInfo(QFont(family)).family() != family;
    QVERIFY2(family.startsWith(QStringLiteral("Liberation")) || alias, qPrintable(family + " is installed as well"));
  }
  const std::unique_ptr<QChart> chart(quarn::BuildChart(TwoItemPlot()));
  QList<QFont> fonts{chart->titleFont(), chart->legend()->font()};
  for (const QAbstractAxis* axis : chart->axes()) fonts << axis->labelsFont() << axis->titleFont();
  QCOMPARE(fonts.size(), 6);
  for (const QFont& font : fonts) {
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(!QFontInfo(font).fixedPitch());
  }

  QXmlStreamReader svg(QByteArray::fromStdString(quarn::RenderPlotSvg(TwoItemPlot(), QSize(640, 480))));
  QSet<QString> families;
  const QString font_family = QStringLiteral("font-family");
  while (!svg.atEnd()) {
    if (svg.readNext() == QXmlStreamReader::StartElement && svg.attributes().hasAttribute(font_family)) {
      families.insert(svg.attributes().value(font_family).toString());
    }
  }
  QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
  QCOMPARE(families, QSet<QString>{QStringLiteral("Liberation Sans")});
}

int main(int argc, char** argv) {
  qputenv("FONTCONFIG_FILE", QUARN_TEST_DATA "/liberation_fonts_only.conf");
  QApplication application(argc, argv);
  ChartFontTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "chart_font_test.moc"
