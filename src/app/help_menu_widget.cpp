#include "app/help_menu_widget.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/fitted_dialog.h"

namespace quarn {
namespace {

const QString kVersion = QStringLiteral(QUARN_VERSION);

// The sources of the statistics the reports print, as the README lists them.
constexpr const char* kReferences[] = {
    "Benjamini, Y., &amp; Hochberg, Y. (1995). Controlling the false discovery rate: A practical and powerful "
    "approach to multiple testing. <i>Journal of the Royal Statistical Society, Series B, 57</i>, 289-300.",
    "Benjamini, Y., &amp; Yekutieli, D. (2001). The control of the false discovery rate in multiple testing under "
    "dependency. <i>The Annals of Statistics, 29</i>, 1165-1188.",
    "Breslow, N. E., &amp; Day, N. E. (1980). <i>Statistical methods in cancer research, Vol. 1: The analysis "
    "of case-control studies</i>. International Agency for Research on Cancer.",
    "Camilli, G., &amp; Congdon, P. (1999). Application of a method of estimating DIF for polytomous test items. "
    "<i>Journal of Educational and Behavioral Statistics, 24</i>, 323-341.",
    "Camilli, G., &amp; Penfield, D. A. (1997). Variance estimation for differential test functioning based on "
    "Mantel-Haenszel statistics. <i>Journal of Educational Measurement, 34</i>, 123-139.",
    "Chang, H.-H., Mazzeo, J., &amp; Roussos, L. (1996). Detecting DIF for polytomously scored items: An "
    "adaptation of the SIBTEST procedure. <i>Journal of Educational Measurement, 33</i>, 333-353.",
    "Cox, D. R. (1958). The regression analysis of binary sequences. <i>Journal of the Royal Statistical "
    "Society, Series B, 20</i>, 215-242.",
    "Cox, D. R., &amp; Snell, E. J. (1989). <i>Analysis of binary data</i> (2nd ed.). Chapman and Hall.",
    "Dorans, N. J., &amp; Holland, P. W. (1993). DIF detection and description: Mantel-Haenszel and "
    "standardization. In P. W. Holland &amp; H. Wainer (Eds.), <i>Differential item functioning</i> (pp. 35-66). "
    "Erlbaum.",
    "Dorans, N. J., &amp; Kulick, E. (1986). Demonstrating the utility of the standardization approach to "
    "assessing unexpected differential item performance on the Scholastic Aptitude Test. <i>Journal of "
    "Educational Measurement, 23</i>, 355-368.",
    "Dorans, N. J., &amp; Schmitt, A. P. (1991). <i>Constructed response and differential item functioning: A "
    "pragmatic approach</i> (ETS Research Report 91-47). Educational Testing Service.",
    "Hochberg, Y. (1988). A sharper Bonferroni procedure for multiple tests of significance. "
    "<i>Biometrika, 75</i>, 800-802.",
    "Holland, P. W., &amp; Thayer, D. T. (1988). Differential item performance and the Mantel-Haenszel procedure. "
    "In H. Wainer &amp; H. I. Braun (Eds.), <i>Test validity</i> (pp. 129-145). Erlbaum.",
    "Holm, S. (1979). A simple sequentially rejective multiple test procedure. <i>Scandinavian Journal of "
    "Statistics, 6</i>, 65-70.",
    "Hommel, G. (1988). A stagewise rejective multiple test procedure based on a modified Bonferroni test. "
    "<i>Biometrika, 75</i>, 383-386.",
    "Jodoin, M. G., &amp; Gierl, M. J. (2001). Evaluating type I error and power rates using an effect size "
    "measure with the logistic regression procedure for DIF detection. <i>Applied Measurement in Education, "
    "14</i>(4), 329-349.",
    "Li, H.-H., &amp; Stout, W. (1996). A new procedure for detection of crossing DIF. <i>Psychometrika, "
    "61</i>, 647-677.",
    "Liu, I.-M., &amp; Agresti, A. (1996). Mantel-Haenszel-type inference for cumulative odds ratios with a "
    "stratified ordinal response. <i>Biometrics, 52</i>, 1223-1234.",
    "Magis, D., B&eacute;land, S., Tuerlinckx, F., &amp; De Boeck, P. (2010). A general framework and an R "
    "package for the detection of dichotomous differential item functioning. <i>Behavior Research Methods, "
    "42</i>, 847-862.",
    "Mantel, N. (1963). Chi-square tests with one degree of freedom: extensions of the Mantel-Haenszel procedure. "
    "<i>Journal of the American Statistical Association, 58</i>, 690-700.",
    "Mantel, N., &amp; Haenszel, W. (1959). Statistical aspects of the analysis of data from retrospective "
    "studies of disease. <i>Journal of the National Cancer Institute, 22</i>, 719-748.",
    "McFadden, D. (1974). Conditional logit analysis of qualitative choice behavior. In P. Zarembka (Ed.), "
    "<i>Frontiers in econometrics</i> (pp. 105-142). Academic Press.",
    "Nagelkerke, N. J. D. (1991). A note on a general definition of the coefficient of determination. "
    "<i>Biometrika, 78</i>(3), 691-692.",
    "Penfield, R. D. (2001). Assessing differential item functioning among multiple groups: A comparison of "
    "three Mantel-Haenszel procedures. <i>Applied Measurement in Education, 14</i>, 235-259.",
    "Penfield, R. D. (2003). Application of the Breslow-Day test of trend in odds ratio heterogeneity to the "
    "detection of nonuniform DIF. <i>Alberta Journal of Educational Research, 49</i>, 231-243.",
    "Penfield, R. D. (2007). Assessing differential step functioning in polytomous items using a common odds "
    "ratio estimator. <i>Journal of Educational Measurement, 44</i>, 187-210.",
    "Penfield, R. D., &amp; Algina, J. (2006). A generalized DIF effect variance estimator for measuring "
    "unsigned differential test functioning in mixed format tests. <i>Journal of Educational Measurement, "
    "43</i>(4), 295-321.",
    "Penfield, R. D., Gattamorta, K., &amp; Childs, R. A. (2009). An NCME instructional module on using "
    "differential step functioning to refine the analysis of DIF in polytomous items. <i>Educational "
    "Measurement: Issues and Practice, 28</i>(1), 38-49.",
    "Robins, J., Breslow, N., &amp; Greenland, S. (1986). Estimators of the Mantel-Haenszel variance consistent "
    "in both sparse data and large-strata limiting models. <i>Biometrics, 42</i>(2), 311-323.",
    "Shealy, R., &amp; Stout, W. (1993). A model-based standardization approach that separates true bias/DIF "
    "from group ability differences and detects test bias/DTF as well as item bias/DIF. <i>Psychometrika, "
    "58</i>, 159-194.",
    "Somes, G. W. (1986). The generalized Mantel-Haenszel statistic. <i>The American Statistician, 40</i>, "
    "106-108.",
    "Swaminathan, H., &amp; Rogers, H. J. (1990). Detecting differential item functioning using logistic "
    "regression procedures. <i>Journal of Educational Measurement, 27</i>(4), 361-370.",
    "Zumbo, B. D. (1999). <i>A handbook on the theory and methods of differential item functioning (DIF): "
    "Logistic regression modeling as a unitary framework for binary and Likert-type (ordinal) item scores</i>. "
    "Directorate of Human Resources Research and Evaluation, Department of National Defense.",
    "Zumbo, B. D., &amp; Thomas, D. R. (1997). <i>A measure of effect size for a model-based approach for "
    "studying DIF</i> (Working paper of the Edgeworth Laboratory for Quantitative Behavioral Science). "
    "University of Northern British Columbia.",
    "Zwick, R., Donoghue, J. R., &amp; Grima, A. (1993). Assessment of differential item functioning for "
    "performance tasks. <i>Journal of Educational Measurement, 30</i>, 233-251.",
    "Zwick, R., &amp; Thayer, D. T. (1996). Evaluating the magnitude of differential item functioning in "
    "polytomous items. <i>Journal of Educational and Behavioral Statistics, 21</i>, 187-201.",
    "Zwick, R., Thayer, D. T., &amp; Mazzeo, J. (1997). Descriptive and inferential procedures for assessing "
    "differential item functioning in polytomous items. <i>Applied Measurement in Education, 10</i>, 321-344.",
};

QString AboutText() {
  QString references;
  for (const char* reference : kReferences) references += QStringLiteral("<li>%1</li>").arg(QString::fromUtf8(reference));
  return QStringLiteral(
             "<h2>QUARN %1</h2>"
             "<p>Differential item functioning analyses with nonparametric methods and logistic regression: the "
             "desktop program quarn and the command-line program quarn-batch.</p>"
             "<p>Copyright 2026 QUARN developers.</p>"
             "<p>QUARN is free software: you can redistribute it and/or modify it under the terms of the GNU "
             "General Public License as published by the Free Software Foundation, either version 3 of the "
             "License, or (at your option) any later version. It is distributed in the hope that it will be "
             "useful, but WITHOUT ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS "
             "FOR A PARTICULAR PURPOSE. See the GNU General Public License "
             "(<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">https://www.gnu.org/licenses/gpl-3.0.html</a>) "
             "for more details.</p>"
             "<h3>References</h3><ul>%2</ul>")
      .arg(kVersion, references);
}

void ShowAbout(QMainWindow& window) {
  QDialog dialog(&window);
  dialog.setObjectName(QStringLiteral("frmAbout"));
  dialog.setWindowTitle(QStringLiteral("About QUARN"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QTextBrowser(&dialog);
  text->setObjectName(QStringLiteral("txtAbout"));
  text->setOpenExternalLinks(true);
  text->setHtml(AboutText());
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.resize(560, 520);
  FitOnScreen(&dialog, &window);
  dialog.exec();
}

// One guide window per main window, made on first use; closing it hides it.
void ShowUserGuide(QMainWindow& window) {
  auto* guide = window.findChild<QDialog*>(QStringLiteral("frmUserGuide"), Qt::FindDirectChildrenOnly);
  if (guide == nullptr) {
    guide = new QDialog(&window, Qt::Window);
    guide->setObjectName(QStringLiteral("frmUserGuide"));
    guide->setWindowTitle(QStringLiteral("QUARN User Guide"));
    auto* layout = new QVBoxLayout(guide);
    auto* text = new QTextBrowser(guide);
    text->setObjectName(QStringLiteral("txtUserGuide"));
    text->setOpenExternalLinks(true);
    const QString path = UserGuidePath(QCoreApplication::applicationDirPath());
    if (path.isEmpty()) {
      text->setPlainText(QStringLiteral("The user guide, README.md, was not found in %1.")
                             .arg(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                  QStringLiteral("/../share/doc/quarn"))));
    } else {
      // Its pictures and links are found relative to the README's folder.
      text->setSource(QUrl::fromLocalFile(path), QTextDocument::MarkdownResource);
    }
    layout->addWidget(text);
    guide->resize(900, 700);
    FitOnScreen(guide, &window);
  }
  guide->show();
  guide->raise();
  guide->activateWindow();
}

}  // namespace

QString UserGuidePath(const QString& program_folder) {
  const QString candidates[] = {
      QDir::cleanPath(program_folder + QStringLiteral("/../share/doc/quarn/README.md")),
      QStringLiteral(QUARN_SOURCE_README),
  };
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return {};
}

void AddHelpMenu(QMainWindow& window) {
  // Alt+H opens it, as the other menus open with their first letter.
  auto* help = new QMenu(QStringLiteral("&Help"), &window);
  help->setObjectName(QStringLiteral("mnuHelp"));
  QAction* guide_action = help->addAction(QStringLiteral("User Guide"));
  guide_action->setObjectName(QStringLiteral("mnuUserGuide"));
  guide_action->setShortcut(QKeySequence::HelpContents);
  QAction* about_action = help->addAction(QStringLiteral("About QUARN"));
  about_action->setObjectName(QStringLiteral("mnuAbout"));
  QObject::connect(guide_action, &QAction::triggered, &window, [&window] { ShowUserGuide(window); });
  QObject::connect(about_action, &QAction::triggered, &window, [&window] { ShowAbout(window); });
  window.menuBar()->addMenu(help);
}

}  // namespace quarn
