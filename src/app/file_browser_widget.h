#pragma once

#include <QComboBox>
#include <QFileSystemWatcher>
#include <QListWidget>
#include <QObject>
#include <QString>

namespace quarn {

// The drive list drvDrive, the directory list dirDirectory and the file list
// filFile, created as children of one window and working together: choosing
// a drive moves the directory list to it, a new directory refills the file
// list with the entries that match the pattern. Where the platform has no
// drives, the drive list holds the file-system roots.
class FileBrowserWidget : public QObject {
  Q_OBJECT

public:
  // Starts in the process's current directory with the pattern "*.txt".
  explicit FileBrowserWidget(QWidget* window);

  QComboBox* DriveList() const { return drive_list_; }
  QListWidget* DirectoryList() const { return directory_list_; }
  QListWidget* FileList() const { return file_list_; }

  // Moves to the directory; false, with nothing changed, when it cannot be listed.
  bool SetDirectory(const QString& path);
  void SetPattern(const QString& pattern);
  // The path of a file in the directory shown.
  QString PathOf(const QString& name) const;
  // Lists the directory again, for files that appeared or vanished.
  void Refresh();

signals:
  // A file of the list was clicked or chosen with the keyboard.
  void FileClicked(const QString& name);
  // A file of the list was double-clicked, or Enter was pressed on it.
  void FileActivated(const QString& name);
  // Another file type, or the file's removal, no longer shows the file last
  // chosen.
  void ChosenFileGone();

private:
  void ChooseDrive(int index);
  void ShowDriveOfDirectory();
  void FillDirectoryList();
  void FillFileList();
  void ReportChosenFile();
  void WatchDirectory();
  void ShowChangedDirectory();
  // Marks the file last chosen in the list again, or forgets it when the
  // list no longer shows it.
  void KeepChosenFile();

  QComboBox* drive_list_;
  QListWidget* directory_list_;
  QListWidget* file_list_;
  QString directory_;
  // Tells of files added to or removed from the directory shown.
  QFileSystemWatcher watcher_;
  QString pattern_;
  // The file last chosen in the list; empty when none is.
  QString chosen_;
};

}  // namespace quarn
