#include "app/file_browser_widget.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <functional>

#include "data/output_file.h"

namespace quarn {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 8;

// Draws each folder of the directory list indented by its depth. The depth
// is kept apart from the name, so that typing the first letters of a name
// finds it.
class IndentingDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    indented.rect.setLeft(option.rect.left() + Indent(index));
    QStyledItemDelegate::paint(painter, indented, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index), 0);
  }

private:
  static int Indent(const QModelIndex& index) { return index.data(kDepthRole).toInt() * kIndentPixels; }
};

// Return or Enter on a folder of the directory list opens it, and goes no
// further: in a dialog it would also press the default button.
class OpenOnEnter : public QObject {
public:
  OpenOnEnter(QListWidget* list, std::function<void(const QString&)> open)
      : QObject(list), list_(list), open_(std::move(open)) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (QListWidgetItem* item = list_->currentItem()) open_(item->data(kPathRole).toString());
    return true;
  }

private:
  QListWidget* list_;
  std::function<void(const QString&)> open_;
};

bool CanList(const QString& path) {
  const QFileInfo info(path);
  return info.isDir() && info.isReadable() && info.isExecutable();
}

// The directory and each of its parents up to the root, root first.
QStringList PathChain(const QString& directory) {
  QStringList chain;
  QDir dir(directory);
  chain.prepend(dir.absolutePath());
  while (dir.cdUp()) chain.prepend(dir.absolutePath());
  return chain;
}

}  // namespace

FileBrowserWidget::FileBrowserWidget(QWidget* window)
    : QObject(window),
      drive_list_(new QComboBox(window)),
      directory_list_(new QListWidget(window)),
      file_list_(new QListWidget(window)),
      directory_(QDir::currentPath()),
      pattern_(QStringLiteral("*.txt")) {
  drive_list_->setObjectName(QStringLiteral("drvDrive"));
  directory_list_->setObjectName(QStringLiteral("dirDirectory"));
  file_list_->setObjectName(QStringLiteral("filFile"));
  for (const QFileInfo& drive : QDir::drives()) {
    drive_list_->addItem(QDir::toNativeSeparators(drive.absolutePath()), drive.absolutePath());
  }
  connect(drive_list_, &QComboBox::activated, this, &FileBrowserWidget::ChooseDrive);
  directory_list_->setItemDelegate(new IndentingDelegate(directory_list_));
  directory_list_->installEventFilter(
      new OpenOnEnter(directory_list_, [this](const QString& path) { SetDirectory(path); }));
  connect(directory_list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    SetDirectory(item->data(kPathRole).toString());
  });
  connect(file_list_, &QListWidget::itemClicked, this, &FileBrowserWidget::ReportChosenFile);
  connect(file_list_, &QListWidget::itemSelectionChanged, this, &FileBrowserWidget::ReportChosenFile);
  connect(file_list_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { emit FileActivated(item->text()); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileBrowserWidget::ShowChangedDirectory);
  WatchDirectory();
  ShowDriveOfDirectory();
  FillDirectoryList();
  FillFileList();
}

void FileBrowserWidget::WatchDirectory() {
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  watcher_.addPath(directory_);
}

bool FileBrowserWidget::SetDirectory(const QString& path) {
  if (!CanList(path)) return false;
  directory_ = QDir(path).absolutePath();
  WatchDirectory();
  ShowDriveOfDirectory();
  FillDirectoryList();
  FillFileList();
  return true;
}

// The file last clicked stays chosen when another folder is listed, but not
// when another file type hides it: Import would then read a file of a type
// the user has just turned away from, with a delimiter chosen for the other.
void FileBrowserWidget::SetPattern(const QString& pattern) {
  pattern_ = pattern;
  FillFileList();
  KeepChosenFile();
}

// A file saved into the directory, or one taken away, shows in the list at
// once, as it would after choosing the file type again.
void FileBrowserWidget::ShowChangedDirectory() {
  FillFileList();
  KeepChosenFile();
}

void FileBrowserWidget::KeepChosenFile() {
  if (chosen_.isEmpty()) return;
  const QList<QListWidgetItem*> still_shown = file_list_->findItems(chosen_, Qt::MatchExactly);
  if (!still_shown.isEmpty()) {
    const QSignalBlocker quiet(file_list_);
    file_list_->setCurrentItem(still_shown.front());
    return;
  }
  chosen_.clear();
  emit ChosenFileGone();
}

QString FileBrowserWidget::PathOf(const QString& name) const {
  return QString::fromStdString(FilePathIn(directory_.toStdString(), name.toStdString()));
}

void FileBrowserWidget::Refresh() {
  FillDirectoryList();
  FillFileList();
}

// A drive that is not ready sends the list back to the drive of the directory.
void FileBrowserWidget::ChooseDrive(int index) {
  if (!SetDirectory(drive_list_->itemData(index).toString())) ShowDriveOfDirectory();
}

// The drive whose root is the longest start of the directory's path.
void FileBrowserWidget::ShowDriveOfDirectory() {
  int best = -1;
  qsizetype best_length = -1;
  for (int index = 0; index < drive_list_->count(); ++index) {
    const QString root = drive_list_->itemData(index).toString();
    if (directory_.startsWith(root, Qt::CaseInsensitive) && root.size() > best_length) {
      best = index;
      best_length = root.size();
    }
  }
  drive_list_->setCurrentIndex(best);
}

// The chain from the root to the directory, each one step deeper, then the
// directory's subdirectories one step deeper still.
void FileBrowserWidget::FillDirectoryList() {
  directory_list_->clear();
  const QIcon open_icon = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed_icon = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
  const QStringList chain = PathChain(directory_);
  for (qsizetype depth = 0; depth < chain.size(); ++depth) {
    const QString name = depth == 0 ? QDir::toNativeSeparators(chain[depth]) : QFileInfo(chain[depth]).fileName();
    auto* item = new QListWidgetItem(open_icon, name, directory_list_);
    item->setData(kPathRole, chain[depth]);
    item->setData(kDepthRole, static_cast<int>(depth));
  }
  directory_list_->setCurrentRow(static_cast<int>(chain.size() - 1));
  const QDir dir(directory_);
  const int subdirectory_depth = static_cast<int>(chain.size());
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* item = new QListWidgetItem(closed_icon, name, directory_list_);
    item->setData(kPathRole, dir.absoluteFilePath(name));
    item->setData(kDepthRole, subdirectory_depth);
  }
}

void FileBrowserWidget::FillFileList() {
  const QSignalBlocker quiet(file_list_);
  file_list_->clear();
  const QDir dir(directory_);
  file_list_->addItems(dir.entryList(QStringList{pattern_}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void FileBrowserWidget::ReportChosenFile() {
  const QList<QListWidgetItem*> chosen = file_list_->selectedItems();
  if (chosen.isEmpty()) return;
  chosen_ = chosen.front()->text();
  emit FileClicked(chosen_);
}

}  // namespace quarn
