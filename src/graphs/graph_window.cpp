/*
 * Shows one plot in a chart view inside a scroll area and lets the user save or copy it. The
 * window keeps its own copy of the plot shown, from which the chart, title, saved file and
 * clipboard picture are all made. Where several item plots are given, the item list leads through
 * ShowItem to ShowPlot, which replaces both that copy and the chart. The out-of-date mark belongs
 * to the window and not to a plot, so it outlasts a change of item.
 */
#include "graphs/graph_window.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>

#include "graphs/chart_drawing.h"
#include "graphs/plot_file_drawing.h"

namespace quarn {

namespace {

constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 600;

// The folder of the last graph saved while the program runs.
QString& LastFolder() {
  // One folder shared by all graph windows; the reference returned lets AskAndSave assign to it.
  static QString folder;
  return folder;
}

QSize SizeOf(PlotSize size) { return QSize(size.Width, size.Height); }

}  // namespace

// Wraps the plot as a single unnamed entry, for which the other constructor builds no item list.
GraphWindow::GraphWindow(PlotData plot, Messages& messages, QWidget* parent)
    : GraphWindow(std::vector<std::pair<std::string, PlotData>>{{std::string(), std::move(plot)}}, messages,
                  parent) {}

// A tool window of the window that opens it, so that it stays above that
// window and is never lost behind it.
GraphWindow::GraphWindow(std::vector<std::pair<std::string, PlotData>> item_plots, Messages& messages,
                         QWidget* parent)
    : QWidget(parent, parent != nullptr ? Qt::Tool : Qt::Window),
      item_plots_(std::move(item_plots)),
      plot_(item_plots_.front().second),
      messages_(messages) {
  // The entry list must not be empty, since the first entry has already been copied into plot_.
  // That copy relies on item_plots_ being declared before plot_, because members are initialised
  // in order of declaration.
  setObjectName(QStringLiteral("frmGraph"));
  // Closing destroys the window, so it has to be created with new, and a pointer to it must not be
  // used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdString(plot_.Title));

  auto* layout = new QVBoxLayout(this);
  out_of_date_note_ = new QLabel(this);
  out_of_date_note_->setObjectName(QStringLiteral("lblOutOfDate"));
  out_of_date_note_->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
  out_of_date_note_->hide();
  layout->addWidget(out_of_date_note_);
  // With one entry items_ stays null, which ShowItem checks for.
  if (item_plots_.size() > 1) {
    auto* chooser = new QHBoxLayout;
    chooser->addWidget(new QLabel(QStringLiteral("Item:"), this));
    items_ = new QComboBox(this);
    items_->setObjectName(QStringLiteral("cmbGraphItem"));
    for (const auto& [name, item_plot] : item_plots_) items_->addItem(QString::fromStdString(name));
    chooser->addWidget(items_);
    chooser->addStretch();
    layout->addLayout(chooser);
    // Connected only after the list is filled: adding the first name moves the current index from
    // -1 to 0, and the signal would reach ShowItem while view_ is still null.
    connect(items_, &QComboBox::currentIndexChanged, this, &GraphWindow::ShowItem);
  }
  view_ = new QChartView(BuildChart(plot_));
  view_->setObjectName(QStringLiteral("chtGraph"));
  view_->setRenderHint(QPainter::Antialiasing);
  // The minimum height keeps room for the plot's rows; when the window is lower than that, the
  // scroll area scrolls instead of squeezing them.
  view_->setMinimumHeight(RowsHeight(plot_));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(view_);
  auto* save = new QPushButton(QStringLiteral("Save..."), this);
  save->setObjectName(QStringLiteral("cmdSaveGraph"));
  auto* copy = new QPushButton(QStringLiteral("Copy"), this);
  copy->setObjectName(QStringLiteral("cmdCopyGraph"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lblGraphStatus"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(status_);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(copy);
  layout->addWidget(scroll, 1);
  layout->addLayout(buttons);
  resize(kDefaultWidth, kDefaultHeight);

  connect(save, &QPushButton::clicked, this, &GraphWindow::AskAndSave);
  connect(copy, &QPushButton::clicked, this, &GraphWindow::CopyToClipboard);
}

QChart* GraphWindow::Chart() const { return view_->chart(); }

// Serves both the list's signal and direct calls. An index outside the entries, such as the -1 of
// a list with no selection, changes nothing.
void GraphWindow::ShowItem(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= item_plots_.size()) return;
  // Moving the list emits its signal and enters this method again, but by then the index matches,
  // so the nesting ends after one level.
  if (items_ != nullptr && items_->currentIndex() != index) items_->setCurrentIndex(index);
  ShowPlot(item_plots_[static_cast<std::size_t>(index)].second);
}

// Takes the plot by value, so the entry in item_plots_ stays intact and can be chosen again.
void GraphWindow::ShowPlot(PlotData plot) {
  plot_ = std::move(plot);
  QChart* old = view_->chart();
  view_->setChart(BuildChart(plot_));
  view_->setMinimumHeight(RowsHeight(plot_));
  // setChart hands the previous chart back to the caller, so it is deleted here, and only once the
  // view has let go of it.
  delete old;
  setWindowTitle((out_of_date_ ? QStringLiteral("[out of date] ") : QString()) + QString::fromStdString(plot_.Title));
}

// The flag is kept besides the note because ShowPlot rewrites the title and has to put the prefix
// back.
void GraphWindow::MarkOutOfDate() {
  out_of_date_ = true;
  out_of_date_note_->setText(QStringLiteral(
      "Out of date: another data file has been imported since this graph was drawn from the one it names."));
  out_of_date_note_->show();
  setWindowTitle(QStringLiteral("[out of date] ") + QString::fromStdString(plot_.Title));
}

std::optional<Message> GraphWindow::SaveTo(const QString& path, QSize size) const {
  return SavePlot(plot_, path, size);
}

std::optional<Message> GraphWindow::SaveTo(const QString& path) const {
  return SaveTo(path, SizeOf(DefaultPlotSize(plot_)));
}

void GraphWindow::CopyToClipboard() const {
  // Draws at the view's full size, which includes rows scrolled out of sight.
  QApplication::clipboard()->setImage(RenderPlot(plot_, view_->size()));
  status_->setText(QStringLiteral("Copied the graph to the clipboard."));
}

QString GraphWindow::SuggestedFileName() const {
  // A plot without a stem is proposed as "graph", followed by a hyphen, the date in ISO form and
  // the PNG ending.
  const QString stem = plot_.FileStem.empty() ? QStringLiteral("graph") : QString::fromStdString(plot_.FileStem);
  return stem + QLatin1Char('-') + QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".png");
}

QString GraphWindow::LastSaveFolder() { return LastFolder(); }

// The dialog proposes the name and the folder of the last save, and under
// the file list the size to draw at. A name typed without an ending gets the
// ending of the chosen file type; choosing another type changes the ending of
// the name in the box to it, as a save dialog does of itself.
void GraphWindow::AskAndSave() {
  struct Filter {
    QString text;
    QString suffix;
  };
  // The text of a filter doubles as its key: the handler below finds the suffix by comparing it
  // with the chosen text.
  const std::array<Filter, 3> filters{Filter{QStringLiteral("PNG image (*.png)"), QStringLiteral("png")},
                                      Filter{QStringLiteral("SVG image (*.svg)"), QStringLiteral("svg")},
                                      Filter{QStringLiteral("PDF document (*.pdf)"), QStringLiteral("pdf")}};
  QFileDialog dialog(this, QStringLiteral("Save Graph"));
  // The size fields sit in the dialog itself, which a native one cannot hold.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList filter_texts;
  for (const Filter& filter : filters) filter_texts.append(filter.text);
  dialog.setNameFilters(filter_texts);
  // Matches the first filter, the one selected when the dialog opens, since filterSelected reports
  // only later choices.
  dialog.setDefaultSuffix(filters.front().suffix);
  if (!LastFolder().isEmpty()) dialog.setDirectory(LastFolder());
  dialog.selectFile(SuggestedFileName());

  const PlotSize default_size = DefaultPlotSize(plot_);
  auto* width = new QSpinBox(&dialog);
  width->setObjectName(QStringLiteral("spnGraphWidth"));
  auto* height = new QSpinBox(&dialog);
  height->setObjectName(QStringLiteral("spnGraphHeight"));
  // The range comes before the values, as a new spin box ends at 99 and would cut a larger default
  // size down to that.
  for (QSpinBox* side : {width, height}) side->setRange(kPlotSideAtLeast, kPlotSideAtMost);
  width->setValue(default_size.Width);
  height->setValue(default_size.Height);
  auto* size_row = new QHBoxLayout;
  size_row->addWidget(width);
  size_row->addWidget(new QLabel(QStringLiteral("x"), &dialog));
  size_row->addWidget(height);
  size_row->addWidget(new QLabel(QStringLiteral("pixels"), &dialog));
  size_row->addStretch();
  // Adds a row below those the dialog already has; the column span of -1 stretches the size fields
  // to the right edge.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Size:"), &dialog), row, 0);
    grid->addLayout(size_row, row, 1, 1, -1);
  }

  // The captured references hold because the dialog and the filters both live until exec has
  // returned.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &filters](const QString& chosen) {
    for (const Filter& filter : filters) {
      if (filter.text == chosen) dialog.setDefaultSuffix(filter.suffix);
    }
  });
  // Cancelling leaves the remembered folder as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  LastFolder() = QFileInfo(path).absolutePath();
  // SaveTo returns a message only when the plot could not be saved; it is shown as a warning and
  // the graph window stays open.
  if (std::optional<Message> refusal = SaveTo(path, QSize(width->value(), height->value()))) {
    messages_.Warn(*refusal);
  }
}

}  // namespace quarn
