#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// quarn-batch --plot: the graph of the run beside the unchanged report.
class BatchPlotTest : public QObject {
  Q_OBJECT

private slots:
  void plotIsDrawnBesideTheUnchangedReport();
  void unwritablePlotIsAFailedRun();
  void plotOverAFifoOrADeviceIsRefused();
  void plotThatCannotBeWrittenLeavesTheGraphBefore();
  void plotMustFitTheAnalysis();
  void plotIsDrawnAtTheAskedSizeAndType();

private:
  struct Run {
    int exit_status;
    QByteArray out;
    QByteArray err;
  };
  // Runs quarn-batch; a file-size limit above 0 (in bytes) holds for the run.
  static Run RunBatch(const QStringList& arguments, rlim_t file_size_limit = 0);
  static QStringList DifArguments() {
    return {QStringLiteral("data/verbal.txt"), QStringLiteral("--analysis"), QStringLiteral("dif-dichotomous"),
            QStringLiteral("--items"), QStringLiteral("1-24"), QStringLiteral("--group"), QStringLiteral("26"),
            QStringLiteral("--reference"), QStringLiteral("0"), QStringLiteral("--focal"), QStringLiteral("1"),
            QStringLiteral("--print-strata")};
  }
};

BatchPlotTest::Run BatchPlotTest::RunBatch(const QStringList& arguments, rlim_t file_size_limit) {
  QProcess process;
  if (file_size_limit > 0) {
    process.setChildProcessModifier([file_size_limit] {
      const rlimit limit{file_size_limit, file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
  }
  process.setWorkingDirectory(QStringLiteral(QUARN_TEST_DATA));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(QUARN_BATCH_PROGRAM), arguments);
  if (!process.waitForFinished(60000)) qFatal("quarn-batch did not finish");
  return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void BatchPlotTest::plotIsDrawnBesideTheUnchangedReport() {
  QTemporaryDir folder;
  const Run plain = RunBatch(DifArguments());
  QCOMPARE(plain.exit_status, 0);

  const QString svg_path = folder.filePath(QStringLiteral("graph.svg"));
  const Run with_svg = RunBatch(DifArguments() << QStringLiteral("--plot") << svg_path);
  QCOMPARE(with_svg.exit_status, 0);
  QCOMPARE(with_svg.err, QByteArray());
  QCOMPARE(with_svg.out, plain.out);
  QFile svg(svg_path);
  QVERIFY(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  bool saw_svg = false;
  bool saw_item = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QStringLiteral("svg")) saw_svg = true;
    if (xml.isCharacters() && xml.text().contains(QStringLiteral("Var 24"))) saw_item = true;
  }
  QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
  QVERIFY(saw_svg);
  QVERIFY(saw_item);

  const QString png_path = folder.filePath(QStringLiteral("curves.png"));
  const Run with_png =
      RunBatch(DifArguments() << QStringLiteral("--plot=") + png_path << QStringLiteral("--plot-kind=group-curves"));
  QCOMPARE(with_png.exit_status, 0);
  QCOMPARE(with_png.out, plain.out);
  const QImage image(png_path);
  QCOMPARE(image.size(), QSize(960, 600));
  QVERIFY(!image.allGray());  // the groups' coloured curves are drawn
}

void BatchPlotTest::unwritablePlotIsAFailedRun() {
  const Run run = RunBatch(DifArguments() << QStringLiteral("--plot") << QStringLiteral("/nonexistent/folder/g.png"));
  QCOMPARE(run.exit_status, 1);
  QCOMPARE(run.err, QByteArray("Save Graph: The graph could not be saved to /nonexistent/folder/g.png (No such "
                                "file or directory).\n"));
  QVERIFY(run.out.startsWith("Opened the text file: data/verbal.txt\r\n"));
}

// A FIFO that nobody reads would make the write wait for ever, and a device
// (here through a link of a graph's name) or a folder is no graph file: each
// is refused without being opened and stays as it was.
void BatchPlotTest::plotOverAFifoOrADeviceIsRefused() {
  QTemporaryDir folder;
  const QString fifo = folder.filePath(QStringLiteral("graph.svg"));
  QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString device = folder.filePath(QStringLiteral("full.png"));
  QVERIFY(QFile::link(QStringLiteral("/dev/full"), device));
  const QString subfolder = folder.filePath(QStringLiteral("folder.pdf"));
  QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.pdf")));
  for (const QString& target : {fifo, device, subfolder}) {
    const Run run = RunBatch(DifArguments() << QStringLiteral("--plot") << target);
    QCOMPARE(run.exit_status, 1);
    QCOMPARE(run.err, "Save Graph: The graph could not be saved to " + target.toUtf8() + " (not a regular file).\n");
  }
  struct stat status {};
  QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &status), 0);
  QVERIFY(S_ISFIFO(status.st_mode));
  QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
           (QStringList{QStringLiteral("folder.pdf"), QStringLiteral("full.png"), QStringLiteral("graph.svg")}));
}

// Past a file-size limit of 4096 bytes (as on a full disk, every write of
// the file fails; a 960 x 600 graph takes more in either format) the run
// ends with the one line of its message, and the graph saved before is
// there as it was, with no temporary file beside it.
void BatchPlotTest::plotThatCannotBeWrittenLeavesTheGraphBefore() {
  QTemporaryDir folder;
  for (const QString& name : {QStringLiteral("graph.png"), QStringLiteral("graph.svg")}) {
    const QString path = folder.filePath(name);
    {
      QFile before(path);
      QVERIFY(before.open(QIODevice::WriteOnly));
      before.write("the graph saved before");
    }
    const Run run = RunBatch(DifArguments() << QStringLiteral("--plot") << path, 4096);
    QCOMPARE(run.exit_status, 1);
    QCOMPARE(run.err, "Save Graph: The graph could not be saved to " + path.toUtf8() + " (File too large).\n");
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), QByteArray("the graph saved before"));
  }
  QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           (QStringList{QStringLiteral("graph.png"), QStringLiteral("graph.svg")}));
}

void BatchPlotTest::plotMustFitTheAnalysis() {
  const Run descriptives = RunBatch({QStringLiteral("data/verbal.txt"), QStringLiteral("--analysis"),
                                     QStringLiteral("descriptives"), QStringLiteral("--items"), QStringLiteral("1"),
                                     QStringLiteral("--plot"), QStringLiteral("g.svg")});
  QCOMPARE(descriptives.exit_status, 2);
  QVERIFY(descriptives.err.startsWith("quarn-batch: --plot: the analysis descriptives has no graph\n"));
  QCOMPARE(descriptives.out, QByteArray());
  const Run wrong_kind = RunBatch(DifArguments() << QStringLiteral("--plot") << QStringLiteral("g.svg")
                                                 << QStringLiteral("--plot-kind") << QStringLiteral("dsf-steps"));
  QCOMPARE(wrong_kind.exit_status, 2);
  QVERIFY(wrong_kind.err.startsWith("quarn-batch: --plot-kind: dsf-steps is not a graph of dif-dichotomous "
                                    "(log-odds-ratios, conditional-differences, group-curves, delta-plot)\n"));
  const Run kind_alone = RunBatch(DifArguments() << QStringLiteral("--plot-kind") << QStringLiteral("group-curves"));
  QCOMPARE(kind_alone.exit_status, 2);
  QVERIFY(kind_alone.err.startsWith("quarn-batch: --plot-kind needs --plot\n"));
}

// --plot-size sets the picture's size; without it a chart of one row per
// category is as tall as its rows need: DSF steps of 24 items with three
// categories have 48 rows of 16 pixels and 200 for the title, the axis and
// the legend, 968 in all. A .pdf file is a PDF document; a name of another
// ending or a size outside 100..10000 is a usage error, and nothing runs.
void BatchPlotTest::plotIsDrawnAtTheAskedSizeAndType() {
  QTemporaryDir folder;
  const QString sized = folder.filePath(QStringLiteral("sized.png"));
  QCOMPARE(RunBatch(DifArguments() << QStringLiteral("--plot") << sized << QStringLiteral("--plot-size=640x480"))
               .exit_status,
           0);
  QCOMPARE(QImage(sized).size(), QSize(640, 480));

  const QString steps = folder.filePath(QStringLiteral("steps.PNG"));
  const QStringList dsf{QStringLiteral("data/verbal_poly.txt"), QStringLiteral("--analysis"),
                        QStringLiteral("dsf-cumulative"), QStringLiteral("--items"), QStringLiteral("1-24"),
                        QStringLiteral("--group"), QStringLiteral("26"), QStringLiteral("--reference"),
                        QStringLiteral("0"), QStringLiteral("--focal"), QStringLiteral("1"), QStringLiteral("--plot"),
                        steps};
  const Run dsf_run = RunBatch(dsf);
  QCOMPARE(dsf_run.exit_status, 0);
  QCOMPARE(QImage(steps).size(), QSize(960, 968));
  QCOMPARE(RunBatch(QStringList(dsf) << QStringLiteral("--plot-size") << QStringLiteral("800x500")).exit_status, 0);
  QCOMPARE(QImage(steps).size(), QSize(800, 500));

  const QString pdf = folder.filePath(QStringLiteral("graph.pdf"));
  QCOMPARE(RunBatch(DifArguments() << QStringLiteral("--plot") << pdf).exit_status, 0);
  QFile pdf_file(pdf);
  QVERIFY(pdf_file.open(QIODevice::ReadOnly));
  const QByteArray pdf_bytes = pdf_file.readAll();
  QVERIFY(pdf_bytes.startsWith("%PDF-"));
  QVERIFY(pdf_bytes.contains("%%EOF"));

  const QString jpg = folder.filePath(QStringLiteral("graph.jpg"));
  const Run jpg_run = RunBatch(DifArguments() << QStringLiteral("--plot") << jpg);
  QCOMPARE(jpg_run.exit_status, 2);
  QCOMPARE(jpg_run.out, QByteArray());
  QVERIFY(jpg_run.err.startsWith("quarn-batch: --plot: the file name must end in .png, .svg or .pdf: \"" +
                                 jpg.toUtf8() + "\"\n"));
  const Run too_small = RunBatch(DifArguments() << QStringLiteral("--plot") << sized << QStringLiteral("--plot-size")
                                                << QStringLiteral("99x600"));
  QCOMPARE(too_small.exit_status, 2);
  QVERIFY(too_small.err.startsWith("quarn-batch: --plot-size: not a width x height"));
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files), (QStringList{QStringLiteral("graph.pdf"),
                                                                     QStringLiteral("sized.png"),
                                                                     QStringLiteral("steps.PNG")}));
}

QTEST_MAIN(BatchPlotTest)
#include "batch_plot_test.moc"
