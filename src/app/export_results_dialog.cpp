#include "app/export_results_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSize>

#include "data/twips_widget.h"
#include "export/export_files.h"
#include "export/run_export.h"
#include "graphs/plot_file_drawing.h"

namespace quarn {

ExportResultsDialog::ExportResultsDialog(Messages& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      messages_(messages),
      browser_(new FileBrowserWidget(this)),
      file_name_(new QLineEdit(this)),
      file_type_(new QComboBox(this)) {
  setObjectName(QStringLiteral("frmExportResults"));
  setWindowTitle(QString::fromLatin1(kExportResultsTitle));
  setFixedSize(TwipsToPixels(5595, this), TwipsToPixels(4305, this));

  browser_->DriveList()->setGeometry(TwipsRect(240, 240, 2415, 315, this));
  browser_->DirectoryList()->setGeometry(TwipsRect(240, 600, 2415, 1665, this));
  browser_->FileList()->setGeometry(TwipsRect(2880, 240, 2415, 2040, this));

  auto* name_label = new QLabel(QStringLiteral("File name:"), this);
  name_label->setObjectName(QStringLiteral("lblFileName"));
  name_label->setGeometry(TwipsRect(1680, 2400, 1095, 255, this));
  FitLabelToCaption(name_label);
  file_name_->setObjectName(QStringLiteral("txtExportFileName"));
  file_name_->setGeometry(TwipsRect(2880, 2400, 2415, 285, this));

  auto* type_label = new QLabel(QStringLiteral("Save as type:"), this);
  type_label->setObjectName(QStringLiteral("lblFileType"));
  type_label->setGeometry(TwipsRect(1680, 2880, 1095, 255, this));
  FitLabelToCaption(type_label);
  file_type_->setObjectName(QStringLiteral("cboExportType"));
  for (const ExportFormatEntry& entry : ExportFormats()) {
    file_type_->addItem(QString::fromUtf8(entry.file_type.data(), static_cast<qsizetype>(entry.file_type.size())),
                        static_cast<int>(entry.format));
  }
  file_type_->setGeometry(TwipsRect(2880, 2880, 2415, 315, this));

  auto* save = new QPushButton(QStringLiteral("Save"), this);
  save->setObjectName(QStringLiteral("cmdSave"));
  save->setGeometry(TwipsRect(1320, 3600, 1215, 495, this));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  cancel->setGeometry(TwipsRect(3000, 3600, 1215, 495, this));

  ListFilesOfChosenType();
  connect(file_type_, &QComboBox::currentIndexChanged, this, &ExportResultsDialog::ListFilesOfChosenType);
  connect(browser_, &FileBrowserWidget::FileClicked, file_name_, &QLineEdit::setText);
  connect(save, &QPushButton::clicked, this, &ExportResultsDialog::Save);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Each showing lists the directory afresh and puts the caret in the name box.
void ExportResultsDialog::showEvent(QShowEvent* event) {
  browser_->Refresh();
  file_name_->setFocus();
  QDialog::showEvent(event);
}

void ExportResultsDialog::Save() {
  if (file_name_->text().isEmpty()) {
    messages_.Warn(Message{kExportResultsTitle, "A file name has not been provided."});
    return;
  }
  if (!run_) return;
  const auto format = static_cast<ExportFormat>(file_type_->currentData().toInt());
  const std::string name = ExportTargetName(file_name_->text().toStdString(), format);
  const std::string target = browser_->PathOf(QString::fromStdString(name)).toStdString();
  const SvgRenderer render_svg = [](const PlotData& plot, PlotSize size) {
    return RenderPlotSvg(plot, QSize(size.Width, size.Height));
  };
  if (const std::optional<Message> failure = WriteRunExport(*run_, target, format, render_svg)) {
    messages_.Warn(*failure);
    return;
  }
  const QFileInfo written(QString::fromStdString(target));
  const QString caption =
      QString::fromUtf8(run_->Entry->caption.data(), static_cast<qsizetype>(run_->Entry->caption.size()));
  written_ = !ExportFormatEntryOf(format).one_file
                 ? QStringLiteral("Exported the results of %1 as the CSV files %2_*.csv in %3")
                       .arg(caption, written.fileName(), QDir::toNativeSeparators(written.absolutePath()))
                 : QStringLiteral("Exported the results of %1 to %2")
                       .arg(caption, QDir::toNativeSeparators(written.absoluteFilePath()));
  accept();
}

// The list shows the files of the type chosen: those an export of that type
// would write over, or beside.
void ExportResultsDialog::ListFilesOfChosenType() {
  const std::string_view ending =
      ExportFormatEntryOf(static_cast<ExportFormat>(file_type_->currentData().toInt())).ending;
  browser_->SetPattern(QStringLiteral("*") + QString::fromUtf8(ending.data(), static_cast<qsizetype>(ending.size())));
}

}  // namespace quarn
