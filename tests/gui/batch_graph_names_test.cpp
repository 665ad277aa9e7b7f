#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "gui_test_support.h"

#include "../data/labelled_stat_file.h"

// quarn-batch on the SPSS file of tests/data/labelled_stat_file.h: its names
// and labels in the saved graph and the exported tables.
class BatchGraphNamesTest : public QObject {
  Q_OBJECT

private slots:
  void namesAreInTheSavedGraphAndTheExport();
};

namespace {

// The texts of an SVG document, in order.
QStringList SvgTexts(const QString& path) {
  QFile svg(path);
  if (!svg.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&svg);
  QStringList texts;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isCharacters() && !xml.isWhitespace()) texts << xml.text().toString().trimmed();
  }
  if (xml.hasError()) texts << QStringLiteral("XML error: ") + xml.errorString();
  return texts;
}

}  // namespace

void BatchGraphNamesTest::namesAreInTheSavedGraphAndTheExport() {
  QTemporaryDir folder;
  const QString sav = folder.filePath(QStringLiteral("labelled.sav"));
  QVERIFY(!quarn::testing::WriteLabelledStatFile(sav.toStdString(), false).empty());
  const QString svg = folder.filePath(QStringLiteral("curves.svg"));
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(QUARN_BATCH_PROGRAM),
                {sav, QStringLiteral("--analysis"), QStringLiteral("dif-dichotomous"), QStringLiteral("--items"),
                 QStringLiteral("1-3"), QStringLiteral("--group"), QStringLiteral("4"), QStringLiteral("--reference"),
                 QStringLiteral("1"), QStringLiteral("--focal"), QStringLiteral("2"), QStringLiteral("--plot"), svg,
                 QStringLiteral("--plot-kind"), QStringLiteral("group-curves"), QStringLiteral("--results"),
                 folder.filePath(QStringLiteral("out"))});
  QVERIFY(process.waitForFinished(60000));
  QCOMPARE(process.exitCode(), 0);
  // The fixed report keeps "Var k".
  const QByteArray report = process.readAllStandardOutput();
  QVERIFY2(!report.contains("(i1)"), quarn::testing::Seen(report).constData());

  const QStringList texts = SvgTexts(svg);
  QVERIFY2(texts.join('\n').contains(QStringLiteral("of Var 1 (i1)")), qPrintable(texts.join('\n')));
  QVERIFY2(texts.contains(QStringLiteral("Reference (Var 4 (sex) = 1 \"Male\")")), qPrintable(texts.join('\n')));
  QVERIFY2(texts.contains(QStringLiteral("Focal (Var 4 (sex) = 2 \"Female\")")), qPrintable(texts.join('\n')));

  // The log odds ratios name the items on the category axis.
  const QString lor = folder.filePath(QStringLiteral("lor.svg"));
  process.start(QStringLiteral(QUARN_BATCH_PROGRAM),
                {sav, QStringLiteral("--analysis"), QStringLiteral("dif-dichotomous"), QStringLiteral("--items"),
                 QStringLiteral("1-3"), QStringLiteral("--group"), QStringLiteral("4"), QStringLiteral("--reference"),
                 QStringLiteral("1"), QStringLiteral("--focal"), QStringLiteral("2"), QStringLiteral("--plot"), lor});
  QVERIFY(process.waitForFinished(60000));
  QCOMPARE(process.exitCode(), 0);
  const QStringList ticks = SvgTexts(lor);
  for (const char* item : {"Var 1 (i1)", "Var 2 (i2)", "Var 3 (i3)"}) {
    QVERIFY2(ticks.contains(QString::fromLatin1(item)), qPrintable(ticks.join('\n')));
  }

  QFile variables(folder.filePath(QStringLiteral("out_variables.csv")));
  QVERIFY(variables.open(QIODevice::ReadOnly));
  QCOMPARE(variables.readAll(), QByteArray("variable,name,label\r\n1,i1,Item 1 text\r\n2,i2,Item 2 text\r\n"
                                           "3,i3,Item 3 text\r\n4,sex,Sex of the pupil\r\n"));
  QFile value_labels(folder.filePath(QStringLiteral("out_value_labels.csv")));
  QVERIFY(value_labels.open(QIODevice::ReadOnly));
  QCOMPARE(value_labels.readAll(), QByteArray("variable,value,label\r\n4,1,Male\r\n4,2,Female\r\n4,9,No answer\r\n"));
}

QTEST_MAIN(BatchGraphNamesTest)
#include "batch_graph_names_test.moc"
