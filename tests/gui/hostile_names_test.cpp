#include <QAction>
#include <QChart>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>
#include <chrono>

#include "analysis/check_list_widget.h"
#include "app/main_window.h"
#include "app/message_box_dialog.h"
#include "data/navigate_dialog.h"
#include "graphs/graph_window.h"
#include "graphs/plot_file_drawing.h"
#include "gui_test_support.h"

namespace {

using quarn::PlotData;

// A picture no graph draws: a magenta square, which a name such as
// <img src="its path"> would pull into the chart were names read as markup.
constexpr QRgb kPictureColour = 0xffff00ff;

QString WritePicture(const QTemporaryDir& dir) {
  QImage picture(200, 200, QImage::Format_RGB32);
  picture.fill(kPictureColour);
  const QString path = dir.filePath(QStringLiteral("picture.png"));
  if (!picture.save(path)) qFatal("could not write %s", qPrintable(path));
  return path;
}

int PixelsOfThePicture(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == kPictureColour ? 1 : 0;
  }
  return count;
}

// The names a data file may hold, each as the chart must show it; a control
// character is shown as U+FFFD.
struct HostileName {
  std::string name;
  QString shown;
};

std::vector<HostileName> HostileNames(const QString& picture) {
  const std::string image = "<img src=\"" + picture.toStdString() + "\">";
  return {{"<script>alert(1)</script>", QStringLiteral("<script>alert(1)</script>")},
          {"\"><img src=x onerror=alert(1)>", QStringLiteral("\"><img src=x onerror=alert(1)>")},
          {"]]>", QStringLiteral("]]>")},
          {"<!--", QStringLiteral("<!--")},
          {"Math & Science", QStringLiteral("Math & Science")},
          {"<b>bold</b>", QStringLiteral("<b>bold</b>")},
          {"&lt;kept&gt;", QStringLiteral("&lt;kept&gt;")},
          {"bell\x07here", QStringLiteral("bell\uFFFDhere")},
          {image, QString::fromStdString(image)}};
}

// A chart whose every text comes from hostile names: the title, the axis
// titles, one category per name, the legend and a reference line.
PlotData HostilePlot(const QString& picture) {
  const std::vector<HostileName> names = HostileNames(picture);
  const std::string image = names.back().name;
  PlotData plot;
  plot.Title = "Title " + image + " & <i>more</i>";
  plot.Subtitle = "]]> <!-- \x01 line\xE2\x80\xA8separator";
  plot.CategoryAxisTitle = image;
  plot.ValueAxisTitle = "<u>value</u> " + image;
  plot.Categories = quarn::CategoryAxis::Vertical;
  quarn::PlotSeries markers{"Math & Science " + image, quarn::SeriesStyle::Markers, {}, std::nullopt};
  for (std::size_t slot = 0; slot < names.size(); ++slot) {
    plot.CategoryLabels.push_back("Var " + std::to_string(slot + 1) + " (" + names[slot].name + ")");
    markers.Points.push_back({static_cast<std::int32_t>(slot), 0.1 * static_cast<double>(slot), {}, {}});
  }
  plot.CategoryLabels.push_back(std::string(10000, 'x'));
  plot.Series.push_back(markers);
  plot.ReferenceLines.push_back({0.0, image, quarn::LineDash::Dashed});
  return plot;
}

// The character data of an SVG document read by a strict XML reader, with
// the error it met (empty when none) and whether it embeds a picture.
struct SvgReading {
  QString error;
  QString texts;
  QString title;
  bool has_image = false;
};

SvgReading ReadSvg(const QByteArray& svg) {
  SvgReading reading;
  QXmlStreamReader xml(svg);
  QStringList open;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) open.append(xml.name().toString());
    if (xml.isEndElement()) open.removeLast();
    if (xml.isStartElement() && open.back() == QStringLiteral("image")) reading.has_image = true;
    if (!xml.isCharacters() || open.isEmpty()) continue;
    if (open.back() == QStringLiteral("title")) reading.title += xml.text();
    if (open.back() == QStringLiteral("text")) reading.texts += xml.text();
  }
  if (xml.hasError()) reading.error = xml.errorString();
  return reading;
}

// The texts of a chart of hostile names as the SVG file holds them: each
// name as written, nothing read as markup, no picture pulled in.
void CompareHostileSvg(const QByteArray& svg, const QString& picture, const QString& title) {
  const SvgReading reading = ReadSvg(svg);
  QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
  QVERIFY(!reading.has_image);
  QCOMPARE(reading.title, title);
  const std::vector<HostileName> names = HostileNames(picture);
  for (std::size_t slot = 0; slot < names.size(); ++slot) {
    const QString label = QStringLiteral("Var %1 (%2)").arg(slot + 1).arg(names[slot].shown);
    QVERIFY2(reading.texts.contains(label), qPrintable(label));
  }
}

// What a person reads of a text that Qt shows as rich text when it looks like
// markup, as a tooltip does and a label of the automatic format.
QString Shown(const QString& text, Qt::TextFormat format = Qt::AutoText) {
  const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
  return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

}  // namespace

// Names, labels and titles from a data file are drawn as the text they are,
// in the windows, the pictures and the SVG files alike.
class HostileNamesTest : public QObject {
  Q_OBJECT

private slots:
  void PlotFilesShowNamesAsWritten();
  void TheWindowShowsNamesAsWritten();
  void BatchGraphsShowNamesAsWritten();
  void NavigateShowsNamesAndLabelsAsWritten();
  void ListTooltipsShowLabelsAsWritten();
  void MessageBoxesShowTheirTextAsWritten();
  void TheWindowMenuListsGraphTitlesAsWritten();
  void PointLabelsShowNamesAsWritten();
};

void HostileNamesTest::PlotFilesShowNamesAsWritten() {
  QTemporaryDir dir;
  const QString picture = WritePicture(dir);
  const PlotData plot = HostilePlot(picture);
  const QSize size(1600, 900);
  QCOMPARE(PixelsOfThePicture(quarn::RenderPlot(plot, size)), 0);
  CompareHostileSvg(QByteArray::fromStdString(quarn::RenderPlotSvg(plot, size)), picture,
                    QString::fromStdString(plot.Title));
  const QString png = dir.filePath(QStringLiteral("graph.png"));
  QVERIFY(!quarn::SavePlot(plot, png, size).has_value());
  QCOMPARE(PixelsOfThePicture(QImage(png)), 0);
}

void HostileNamesTest::TheWindowShowsNamesAsWritten() {
  QTemporaryDir dir;
  const QString picture = WritePicture(dir);
  const PlotData plot = HostilePlot(picture);
  quarn::testing::ScriptedMessages messages;
  quarn::GraphWindow window(plot, messages);
  window.resize(1600, 900);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.windowTitle(), QString::fromStdString(plot.Title));
  QCOMPARE(PixelsOfThePicture(window.grab().toImage()), 0);
}

// quarn-batch draws its graphs through the drawing module: the names of a
// tab-separated file with a line of names reach its PNG and SVG as text.
void HostileNamesTest::BatchGraphsShowNamesAsWritten() {
  QTemporaryDir dir;
  const QString picture = WritePicture(dir);
  const std::vector<HostileName> names = HostileNames(picture);
  QFile data(dir.filePath(QStringLiteral("hostile.txt")));
  QVERIFY(data.open(QIODevice::WriteOnly));
  QByteArray header;
  for (const HostileName& name : names) {
    // A name holding a double quote is written as a quoted field.
    const QByteArray field = QByteArray::fromStdString(name.name);
    header += (field.contains('"') ? '"' + QByteArray(field).replace("\"", "\"\"") + '"' : field) + '\t';
  }
  header += "group\n";
  data.write(header);
  for (int row = 0; row < 40; ++row) {
    for (std::size_t item = 0; item < names.size(); ++item) data.write((row * 7 + item * 3) % 5 < 2 ? "1\t" : "0\t");
    data.write(row % 2 == 0 ? "0\n" : "1\n");
  }
  data.close();
  const QString items = QStringLiteral("1-%1").arg(names.size());
  const QString group = QString::number(names.size() + 1);
  for (const QString& type : {QStringLiteral("png"), QStringLiteral("svg")}) {
    const QString graph = dir.filePath(QStringLiteral("graph.") + type);
    QProcess batch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    batch.setProcessEnvironment(environment);
    batch.start(QStringLiteral(QUARN_BATCH_PROGRAM),
                {data.fileName(), QStringLiteral("--delimiter"), QStringLiteral("tab"), QStringLiteral("--header"),
                 QStringLiteral("--analysis"), QStringLiteral("dif-dichotomous"), QStringLiteral("--items"), items,
                 QStringLiteral("--group"), group, QStringLiteral("--reference"), QStringLiteral("0"),
                 QStringLiteral("--focal"), QStringLiteral("1"), QStringLiteral("--plot"), graph,
                 QStringLiteral("--plot-size"), QStringLiteral("1600x900")});
    QVERIFY(batch.waitForFinished(60000));
    QVERIFY2(batch.exitCode() == 0, batch.readAllStandardError().constData());
    QFile file(graph);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (type == QStringLiteral("png")) {
      QCOMPARE(PixelsOfThePicture(QImage::fromData(bytes)), 0);
    } else {
      const SvgReading reading = ReadSvg(bytes);
      QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
      QVERIFY(!reading.has_image);
      for (std::size_t item = 0; item < names.size(); ++item) {
        const QString label = QStringLiteral("Var %1 (%2)").arg(item + 1).arg(names[item].shown);
        QVERIFY2(reading.texts.contains(label), qPrintable(label));
      }
    }
  }
}

// Navigate shows the column's name, the variable's label and the cell's
// value label as written, and opens no picture a name points to.
void HostileNamesTest::NavigateShowsNamesAndLabelsAsWritten() {
  QTemporaryDir dir;
  const QString image = QStringLiteral("<img src=\"%1\">").arg(WritePicture(dir));
  quarn::DataSet data(1, 1);
  data.SetCell(1, 1, 1.0f);
  data.SetVariableNames({"<b>bold</b> & " + image.toStdString()});
  data.SetVariableLabels({"<i>label</i> " + image.toStdString()});
  data.SetValueLabels(1, {{1.0f, "<u>one</u> &lt; " + image.toStdString()}});
  quarn::NavigateDialog dialog(data);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  auto* name = quarn::testing::Child<QLabel>(&dialog, "lblColumnName");
  auto* cell = quarn::testing::Child<QLabel>(&dialog, "lblCell");
  QCOMPARE(Shown(name->text(), name->textFormat()), QStringLiteral("Variable: <b>bold</b> & ") + image);
  QCOMPARE(Shown(name->toolTip()), QStringLiteral("<i>label</i> ") + image);
  QCOMPARE(Shown(cell->toolTip()), QStringLiteral("<u>one</u> &lt; ") + image);
  QCOMPARE(PixelsOfThePicture(dialog.grab().toImage()), 0);
}

void HostileNamesTest::ListTooltipsShowLabelsAsWritten() {
  quarn::CheckListWidget list;
  for (const char* entry : {"Var 1", "Var 2", "Var 3"}) list.AddEntry(QString::fromLatin1(entry));
  const std::vector<std::string> labels{"Plain label", "<b>Math</b> & Science", "&lt;kept&gt;"};
  list.SetEntryToolTips(labels);
  for (int entry = 0; entry < 3; ++entry) {
    QCOMPARE(Shown(list.item(entry)->toolTip()), QString::fromStdString(labels[static_cast<std::size_t>(entry)]));
  }
  QCOMPARE(list.item(0)->toolTip(), QStringLiteral("Plain label"));
}

void HostileNamesTest::MessageBoxesShowTheirTextAsWritten() {
  const QString text = QStringLiteral("Column 2 (<b>x</b> & <img src=x>) holds no number.");
  for (const bool question : {false, true}) {
    QString shown;
    quarn::testing::WhenModalShows([&](QDialog* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      if (box != nullptr) shown = Shown(box->text(), box->textFormat());
      dialog->reject();
    });
    quarn::MessageBoxDialog messages;
    if (question) {
      messages.Ask({"Data Editor", text.toStdString()});
    } else {
      messages.Warn({"Data Editor", text.toStdString()});
    }
    QCOMPARE(shown, text);
  }
}

// A menu entry's "&" marks its shortcut: a graph titled with "&" is listed
// with the "&" as written and takes no shortcut.
void HostileNamesTest::TheWindowMenuListsGraphTitlesAsWritten() {
  quarn::testing::ScriptedMessages messages;
  quarn::MainWindow window(messages);
  window.Start(std::chrono::milliseconds(0));
  window.showNormal();
  PlotData plot;
  plot.Title = "Group Curves: Math & Science";
  auto* graph = new quarn::GraphWindow(plot, messages, &window);
  graph->show();
  auto* windows = quarn::testing::Child<QMenu>(&window, "mnuWindow");
  emit windows->aboutToShow();
  QStringList listed;
  for (QAction* action : windows->actions()) {
    if (action->objectName() != QStringLiteral("mnuWindowGraph")) continue;
    QCOMPARE(QKeySequence::mnemonic(action->text()), QKeySequence());
    listed.append(action->iconText());
  }
  QCOMPARE(listed, QStringList{QStringLiteral("Group Curves: Math & Science")});
}

// The names beside the points of a chart of two value axes (the items a
// delta plot flags) are drawn as written, "@xPoint", which Qt would take for
// a point's coordinate, among them.
void HostileNamesTest::PointLabelsShowNamesAsWritten() {
  QTemporaryDir dir;
  const QString picture = WritePicture(dir);
  std::vector<HostileName> names = HostileNames(picture);
  names.push_back({"@xPoint and @yPoint", QStringLiteral("@xPoint and @yPoint")});
  PlotData plot;
  plot.Title = "Delta Plot";
  quarn::ScatterChart chart;
  chart.XAxisTitle = names.front().name;
  chart.YAxisTitle = names.back().name;
  quarn::ScatterSeries flagged{"Flagged " + names[1].name, {}, quarn::kCdrFlagMark};
  for (std::size_t k = 0; k < names.size(); ++k) {
    const double at = static_cast<double>(k);
    flagged.Points.push_back({at, at, "Var " + std::to_string(k + 1) + " (" + names[k].name + ")"});
  }
  chart.Series.push_back(flagged);
  chart.Lines.push_back({0.0, 1.0, names[2].name, quarn::LineDash::Solid});
  plot.Scatter = chart;
  const QSize size(1600, 900);
  QCOMPARE(PixelsOfThePicture(quarn::RenderPlot(plot, size)), 0);
  const SvgReading reading = ReadSvg(QByteArray::fromStdString(quarn::RenderPlotSvg(plot, size)));
  QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
  QVERIFY(!reading.has_image);
  // A word joiner after each "@" keeps Qt from reading a name's "@xPoint".
  const QString texts = QString(reading.texts).remove(QChar(0x2060));
  for (std::size_t k = 0; k < names.size(); ++k) {
    const QString label = QStringLiteral("Var %1 (%2)").arg(k + 1).arg(names[k].shown);
    QVERIFY2(texts.contains(label), qPrintable(label));
  }
  QVERIFY(texts.contains(names.front().shown));
}

QTEST_MAIN(HostileNamesTest)
#include "hostile_names_test.moc"
