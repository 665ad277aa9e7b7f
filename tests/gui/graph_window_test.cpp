#include "graphs/graph_window.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QClipboard>
#include <QDir>
#include <QSpinBox>
#include <QSet>
#include <QFontDatabase>
#include <QFileDialog>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "graphs/dif_plots.h"
#include "graphs/plot_file_drawing.h"
#include "gui_test_support.h"

namespace {

using quarn::PlotData;

// Three dichotomous items: Var 2 of class B (0.5, SE 0.1), Var 5 of class A
// (-0.25, SE 0.2) and Var 7 with a "." ratio.
PlotData ThreeItemPlot() {
  quarn::DichotomousDifResults results;
  results.Items.resize(3);
  const std::array<std::int32_t, 3> items{2, 5, 7};
  for (std::size_t i = 0; i < items.size(); ++i) results.Items[i].Variable = items[i];
  results.Items[0].Statistics = {{}, quarn::Result::Double(0.5), quarn::Result::Double(0.1), {}, {}, "", "B"};
  results.Items[1].Statistics = {{}, quarn::Result::Double(-0.25), quarn::Result::Double(0.2), {}, {}, "", "A"};
  results.Items[2].Statistics.Ets = ".";
  quarn::AnalysisRequest request;
  request.GroupVar = 3;
  request.ReferenceText = "1";
  request.FocalText = "2";
  return quarn::DichotomousLogOddsRatioPlot(results, request);
}

template <typename Series>
QList<Series*> SeriesOf(QChart* chart) {
  QList<Series*> found;
  for (QAbstractSeries* series : chart->series()) {
    if (auto* typed = qobject_cast<Series*>(series)) found.append(typed);
  }
  return found;
}

// Pixels of exactly `colour`: the series' own fill where a marker is drawn.
int PixelsOf(const QImage& image, QColor colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).rgb() == colour.rgb() ? 1 : 0;
  }
  return count;
}

}  // namespace

class GraphWindowTest : public QObject {
  Q_OBJECT

private slots:
  void ChartHoldsThePlotsSeries();
  void AGraphWithoutValuesSaysSo();
  void GrabAtRequestedSizeShowsTheMarkers();
  void SaveWritesPngSvgOrPdfByTheEnding();
  void SvgNamesAnInstalledFont();
  void SaveThatCannotWriteLeavesTheTargetAsItWas();
  void CopyPutsThePictureOnTheClipboard();
  void SaveButtonProposesANameAndTakesTheSize();
};

// Items run down the vertical axis: a point is (value, slot).
void GraphWindowTest::ChartHoldsThePlotsSeries() {
  quarn::testing::ScriptedMessages messages;
  quarn::GraphWindow window(ThreeItemPlot(), messages);
  QChart* chart = window.Chart();
  QCOMPARE(chart->title(), QStringLiteral("Item Log Odds Ratios: MH (reference Var 3 = 1, focal Var 3 = 2)"));
  const QList<QScatterSeries*> markers = SeriesOf<QScatterSeries>(chart);
  // Every ETS class has its series, C too though no item is C.
  QCOMPARE(markers.size(), 3);
  QCOMPARE(markers[0]->name(), QStringLiteral("ETS A"));
  QCOMPARE(markers[0]->points(), QList<QPointF>{QPointF(-0.25, 1.0)});
  QCOMPARE(markers[1]->name(), QStringLiteral("ETS B"));
  QCOMPARE(markers[1]->points(), QList<QPointF>{QPointF(0.5, 0.0)});
  QCOMPARE(markers[2]->name(), QStringLiteral("ETS C"));
  QVERIFY(markers[2]->points().isEmpty());
  QCOMPARE(markers[0]->markerShape(), QScatterSeries::MarkerShapeCircle);
  QCOMPARE(markers[1]->markerShape(), QScatterSeries::MarkerShapeRectangle);
  QCOMPARE(markers[2]->markerShape(), QScatterSeries::MarkerShapeTriangle);
  // Five reference lines and two error bars; a bar spans 1.96 SE either side.
  const QList<QLineSeries*> lines = SeriesOf<QLineSeries>(chart);
  QCOMPARE(lines.size(), 5 + 2);
  bool found_bar = false;
  for (QLineSeries* line : lines) {
    const QList<QPointF> ends = line->points();
    if (ends.size() == 2 && ends[0].y() == 0.0 && ends[1].y() == 0.0) {
      QCOMPARE(ends[0].x(), 0.304);
      QCOMPARE(ends[1].x(), 0.696);
      found_bar = true;
    }
  }
  QVERIFY(found_bar);
  QStringList axis_titles;
  for (QAbstractAxis* axis : chart->axes()) axis_titles.append(axis->titleText());
  QCOMPARE(axis_titles, (QStringList{QStringLiteral("Item"), QStringLiteral("MH log odds ratio, bars of 1.96 SE")}));
}

// A graph whose every value is "." draws no empty axes: its title says why,
// under the subtitle of what it was drawn from.
void GraphWindowTest::AGraphWithoutValuesSaysSo() {
  quarn::PlotData plot = ThreeItemPlot();
  for (quarn::PlotSeries& series : plot.Series) series.Points.clear();
  plot.Subtitle = "exam.txt: Dichotomous Models, Var 1-3";
  quarn::testing::ScriptedMessages messages;
  quarn::GraphWindow window(plot, messages);
  QChart* chart = window.Chart();
  QVERIFY(chart->axes().isEmpty());
  QVERIFY(chart->title().contains(QStringLiteral("<br>exam.txt: Dichotomous Models, Var 1-3<br>")));
  QVERIFY(chart->title().endsWith(QStringLiteral("every value is &quot;.&quot; in the report.")));
}

// ETS A is drawn in #2ca02c and ETS B in #ff7f0e, the colours of those
// classes in every graph.
void GraphWindowTest::GrabAtRequestedSizeShowsTheMarkers() {
  const QImage image = quarn::RenderPlot(ThreeItemPlot(), QSize(640, 480));
  QCOMPARE(image.size(), QSize(640, 480));
  QVERIFY(PixelsOf(image, QColor(0x2c, 0xa0, 0x2c)) > 0);
  QVERIFY(PixelsOf(image, QColor(0xff, 0x7f, 0x0e)) > 0);
}

// The file holds the chart alone at 960 x 600, on white to its corners
// (without the grey frame and the round corners of the window's view), of
// the type its name ends in; a name of any other ending is refused and no
// file is written.
void GraphWindowTest::SaveWritesPngSvgOrPdfByTheEnding() {
  quarn::testing::ScriptedMessages messages;
  quarn::GraphWindow window(ThreeItemPlot(), messages);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("graph.png"));
  QVERIFY(!window.SaveTo(png).has_value());
  QImageReader reader(png);
  QCOMPARE(reader.format(), QByteArray("png"));
  const QImage saved = reader.read();
  QCOMPARE(saved.size(), QSize(960, 600));
  QVERIFY(PixelsOf(saved, QColor(0x2c, 0xa0, 0x2c)) > 0);
  for (const QPoint corner : {QPoint(0, 0), QPoint(959, 0), QPoint(0, 599), QPoint(959, 599)}) {
    QCOMPARE(saved.pixelColor(corner).rgb(), QColor(Qt::white).rgb());
  }
  QVERIFY(!window.SaveTo(png, QSize(300, 200)).has_value());
  QCOMPARE(QImage(png).size(), QSize(300, 200));

  const QString svg = dir.filePath(QStringLiteral("graph.SVG"));
  QVERIFY(!window.SaveTo(svg).has_value());
  QFile file(svg);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QStringList texts;
  QString root;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && root.isEmpty()) root = xml.name().toString();
    if (xml.tokenType() == QXmlStreamReader::Characters) texts.append(xml.text().toString());
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QCOMPARE(root, QStringLiteral("svg"));
  QVERIFY(texts.join(QString()).contains(QStringLiteral("Var 5")));

  const QString pdf = dir.filePath(QStringLiteral("graph.Pdf"));
  QVERIFY(!window.SaveTo(pdf).has_value());
  QFile pdf_file(pdf);
  QVERIFY(pdf_file.open(QIODevice::ReadOnly));
  const QByteArray pdf_bytes = pdf_file.readAll();
  QVERIFY(pdf_bytes.startsWith("%PDF-"));
  // One page of 960 x 600 pixels at 96 per inch: 720 x 450 points.
  const QRegularExpressionMatch page =
      QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(pdf_bytes));
  QVERIFY(page.hasMatch());
  QCOMPARE(page.captured(1).toDouble(), 720.0);
  QCOMPARE(page.captured(2).toDouble(), 450.0);

  for (const QString& name : {QStringLiteral("graph.jpg"), QStringLiteral("graph"), QStringLiteral("graph.png.txt")}) {
    const QString path = dir.filePath(name);
    const std::optional<quarn::Message> refused = window.SaveTo(path);
    QVERIFY(refused.has_value());
    QCOMPARE(refused->text,
             "The graph could not be saved to " + path.toStdString() + " (the name must end in .png, .svg or .pdf).");
    QVERIFY(!QFile::exists(path));
  }

  const std::optional<quarn::Message> refusal = window.SaveTo(dir.filePath(QStringLiteral("no/such/graph.png")));
  QVERIFY(refusal.has_value());
  QCOMPARE(refusal->title, std::string("Save Graph"));
}

// The desktop's own font, "MS Sans Serif", is seldom installed: every text
// of a saved SVG names a family the system has.
void GraphWindowTest::SvgNamesAnInstalledFont() {
  const QFont before = QApplication::font();
  QApplication::setFont(QFont(QStringLiteral("MS Sans Serif")));
  const std::string svg = quarn::RenderPlotSvg(ThreeItemPlot(), QSize(640, 480));
  QApplication::setFont(before);
  QXmlStreamReader xml(QByteArray::fromStdString(svg));
  QSet<QString> families;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().hasAttribute(QStringLiteral("font-family"))) {
      families.insert(xml.attributes().value(QStringLiteral("font-family")).toString());
    }
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QVERIFY(!families.isEmpty());
  for (const QString& family : families) {
    QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));
  }
}

// A FIFO is refused without being opened (it would make the save wait for
// ever); past a file-size limit (as on a full disk) the graph saved before
// stays whole, in either format, and no temporary file is left beside it.
void GraphWindowTest::SaveThatCannotWriteLeavesTheTargetAsItWas() {
  quarn::testing::ScriptedMessages messages;
  quarn::GraphWindow window(ThreeItemPlot(), messages);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const std::optional<quarn::Message> refused = window.SaveTo(fifo);
  QVERIFY(refused.has_value());
  QCOMPARE(refused->text, "The graph could not be saved to " + fifo.toStdString() + " (not a regular file).");
  QVERIFY(QFile::remove(fifo));

  struct sigaction ignore_size_signal {};
  ignore_size_signal.sa_handler = SIG_IGN;
  struct sigaction previous_signal {};
  QCOMPARE(::sigaction(SIGXFSZ, &ignore_size_signal, &previous_signal), 0);
  rlimit previous_limit{};
  QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
  for (const QString& name : {QStringLiteral("graph.png"), QStringLiteral("graph.svg")}) {
    const QString path = dir.filePath(name);
    {
      QFile before(path);
      QVERIFY(before.open(QIODevice::WriteOnly));
      before.write("the graph saved before");
    }
    rlimit small_limit = previous_limit;
    small_limit.rlim_cur = 1000;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small_limit), 0);
    const std::optional<quarn::Message> failure = window.SaveTo(path);
    ::setrlimit(RLIMIT_FSIZE, &previous_limit);
    QVERIFY(failure.has_value());
    QCOMPARE(failure->title, std::string("Save Graph"));
    QCOMPARE(failure->text, "The graph could not be saved to " + path.toStdString() + " (File too large).");
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), QByteArray("the graph saved before"));
  }
  ::sigaction(SIGXFSZ, &previous_signal, nullptr);
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           (QStringList{QStringLiteral("graph.png"), QStringLiteral("graph.svg")}));
}

void GraphWindowTest::CopyPutsThePictureOnTheClipboard() {
  quarn::testing::ScriptedMessages messages;
  quarn::GraphWindow window(ThreeItemPlot(), messages);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QApplication::clipboard()->clear();
  quarn::testing::Child<QPushButton>(&window, "cmdCopyGraph")->click();
  const QImage copied = QApplication::clipboard()->image();
  QCOMPARE(quarn::testing::Child<QLabel>(&window, "lblGraphStatus")->text(),
           QStringLiteral("Copied the graph to the clipboard."));
  QVERIFY(!copied.isNull());
  QVERIFY(PixelsOf(copied, QColor(0xff, 0x7f, 0x0e)) > 0);
}

// The box of a file dialog that shows `text`: the name box, as a person
// finds it by the proposed name.
QLineEdit* BoxShowing(QDialog* dialog, const QString& text) {
  for (QLineEdit* box : dialog->findChildren<QLineEdit*>()) {
    if (box->text() == text) return box;
  }
  return nullptr;
}

// A person choosing a file type from the dialog's list of types with the
// keyboard; false when the dialog lists no such type.
bool ChooseFileType(QDialog* dialog, const QString& type) {
  for (QComboBox* types : dialog->findChildren<QComboBox*>()) {
    if (types->findText(type) < 0) continue;
    types->setFocus();
    const int wanted = types->findText(type);
    while (types->currentIndex() != wanted) {
      QTest::keyClick(types, types->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    }
    return true;
  }
  return false;
}

// A person clicking the dialog's Save button.
void ClickSave(QDialog* dialog) {
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  if (buttons == nullptr || buttons->button(QDialogButtonBox::Save) == nullptr) {
    dialog->reject();
    return;
  }
  buttons->button(QDialogButtonBox::Save)->click();
}

// The name the dialog would save under, without its folder.
QString ChosenName(QDialog* dialog) {
  auto* files = qobject_cast<QFileDialog*>(dialog);
  return files == nullptr ? QString() : QFileInfo(files->selectedFiles().value(0)).fileName();
}

// The Save Graph dialog proposes the analysis, the graph and today's date
// as the name, and the folder of the last save; its size fields set the
// picture's size; a name typed without an ending gets the chosen type's, and
// choosing the PDF type turns a proposed ".png" into ".pdf".
void GraphWindowTest::SaveButtonProposesANameAndTakesTheSize() {
  quarn::testing::ScriptedMessages messages;
  PlotData plot = ThreeItemPlot();
  plot.FileStem = "dif-dichotomous-log-odds-ratios";
  quarn::GraphWindow window(plot, messages);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QString proposed =
      QStringLiteral("dif-dichotomous-log-odds-ratios-") + QDate::currentDate().toString(Qt::ISODate) + ".png";
  QCOMPARE(window.SuggestedFileName(), proposed);
  QTemporaryDir dir;
  QString title;
  QString first_name;
  QSize first_size;
  quarn::testing::WhenModalShows([&](QDialog* dialog) {
    title = dialog->windowTitle();
    QLineEdit* name = BoxShowing(dialog, proposed);
    auto* width = dialog->findChild<QSpinBox*>(QStringLiteral("spnGraphWidth"));
    auto* height = dialog->findChild<QSpinBox*>(QStringLiteral("spnGraphHeight"));
    if (name == nullptr || width == nullptr || height == nullptr) {
      dialog->reject();
      return;
    }
    first_name = ChosenName(dialog);
    first_size = QSize(width->value(), height->value());
    width->setValue(500);
    height->setValue(320);
    name->setText(dir.filePath(QStringLiteral("plain")));
    QTest::keyClick(name, Qt::Key_Return);
  });
  quarn::testing::Child<QPushButton>(&window, "cmdSaveGraph")->click();
  QCOMPARE(title, QStringLiteral("Save Graph"));
  QCOMPARE(first_name, proposed);
  QCOMPARE(first_size, QSize(960, 600));
  QCOMPARE(QImageReader(dir.filePath(QStringLiteral("plain.png"))).format(), QByteArray("png"));
  QCOMPARE(QImage(dir.filePath(QStringLiteral("plain.png"))).size(), QSize(500, 320));
  QCOMPARE(quarn::GraphWindow::LastSaveFolder(), QDir(dir.path()).absolutePath());

  QString second_folder;
  QString second_name;
  quarn::testing::WhenModalShows([&](QDialog* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (files == nullptr || !ChooseFileType(dialog, QStringLiteral("PDF document (*.pdf)"))) {
      dialog->reject();
      return;
    }
    second_folder = files->directory().absolutePath();
    second_name = ChosenName(dialog);
    ClickSave(dialog);
  });
  quarn::testing::Child<QPushButton>(&window, "cmdSaveGraph")->click();
  QCOMPARE(second_folder, QDir(dir.path()).absolutePath());
  QCOMPARE(second_name, QString(proposed).replace(QStringLiteral(".png"), QStringLiteral(".pdf")));
  QFile pdf(dir.filePath(second_name));
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  QVERIFY(pdf.readAll().startsWith("%PDF-"));

  // A bare name takes the ending of the type chosen after it was typed.
  quarn::testing::WhenModalShows([&](QDialog* dialog) {
    QLineEdit* name = BoxShowing(dialog, proposed);
    if (name == nullptr) {
      dialog->reject();
      return;
    }
    name->setText(QStringLiteral("bare"));
    if (!ChooseFileType(dialog, QStringLiteral("SVG image (*.svg)"))) {
      dialog->reject();
      return;
    }
    ClickSave(dialog);
  });
  quarn::testing::Child<QPushButton>(&window, "cmdSaveGraph")->click();
  QFile svg(dir.filePath(QStringLiteral("bare.svg")));
  QVERIFY(svg.open(QIODevice::ReadOnly));
  QVERIFY(svg.readAll().contains("<svg"));
  QVERIFY(messages.warnings.empty());
}

QTEST_MAIN(GraphWindowTest)
#include "graph_window_test.moc"
