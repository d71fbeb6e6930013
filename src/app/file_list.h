#pragma once

#include <QString>
#include <QTableView>

class QFileSystemModel;

namespace karvelin {

class FilesOnly;

// A file-only report view of one folder: hidden files shown, changes on disk followed, never
// navigating elsewhere.
class FileList : public QTableView {
    Q_OBJECT

public:
    enum class Mode {
        Source,  // one item at a time, renamed in place, files may be dropped in
        Target,  // read-only, several items at a time
    };

    explicit FileList(Mode mode, QWidget* parent = nullptr);

    QString folder() const { return folder_; }
    // Shows `folder`'s files; a new folder starts without a selection.
    void setFolder(const QString& folder);

    // The view's item for the file at `path`; invalid when it is not listed here.
    QModelIndex indexOf(const QString& path) const;
    // The full path of the first selected file; empty when none is selected.
    QString selectedFilePath() const;
    // Selects the file at `path` in this folder; false when it is not listed.
    bool selectFile(const QString& path);
    // Selects the first file from the top whose name begins with `name`, letter case ignored.
    bool selectFirstStartingWith(const QString& name);
    void clearFileSelection();

    // Reads the folder from disk again; the selected files stay selected while they exist.
    void refresh();
    // Whether changes on disk are followed. A run writing hundreds of files into the folder
    // turns it off and reads the folder again when it is done.
    void setWatching(bool watching);

signals:
    // The listed files changed: loaded, removed, re-sorted or read again.
    void refilled();
    // The file system finished reading `folder`.
    void folderLoaded(const QString& folder);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void attachNewModel();
    void showFolder();
    QString pathOf(const QModelIndex& index) const;

    Mode mode_;
    QFileSystemModel* model_ = nullptr;
    FilesOnly* files_ = nullptr;
    QString folder_;
    QString renaming_;
    bool watching_ = true;
};

}  // namespace karvelin
