#pragma once

#include <QString>
#include <QTableView>

class QFileSystemModel;
class QFileSystemWatcher;
class QMenu;
class QTimer;

namespace karvelin {

class FilesOnly;
class Prompts;

// A file-only report view of one folder: hidden files shown, changes on disk followed, never
// navigating elsewhere.
class FileList : public QTableView {
    Q_OBJECT

public:
    enum class Mode {
        Source,  // one item at a time, renamed in place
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

    // Where the context menu's questions and failures go; no menu until it is set.
    void setPrompts(Prompts& prompts) { prompts_ = &prompts; }
    // The context menu for the point `position` of the viewport: for the file there, or for
    // the listed folder on the background. Owned by the caller.
    QMenu* contextMenuAt(const QPoint& position);

    // Leaves the horizontal position alone: keys and selections move between rows only.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // Chosen in the context menu for `path`.
    void splitRequested(const QString& path);
    void joinRequested(const QString& path);
    void verifyRequested(const QString& path);

    // The listed files changed: loaded, removed, re-sorted or read again.
    void refilled();
    // The file system finished reading `folder`.
    void folderLoaded(const QString& folder);

protected:
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void attachNewModel();
    // How changes on disk are followed: by the model itself, entry by entry, or for a large
    // folder by reading it anew once it settles. The model takes each vanished entry out with a
    // search through all the others, which for 100 000 files deleted from outside froze the
    // window for minutes.
    void followChanges();
    void folderChangedOnDisk();
    void readChangedFolder();
    // The size column as wide as the widest size text it can show.
    void fitSizeColumn();
    void fitNameColumn();
    void showFolder();
    // Scrolls the selected file into view while the rows around it still arrive and are
    // sorted; the user's own scrolling or moving ends that.
    void followSelection();
    void showSelection();
    QString pathOf(const QModelIndex& index) const;

    Mode mode_;
    Prompts* prompts_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    FilesOnly* files_ = nullptr;
    QString folder_;
    QString renaming_;
    bool watching_ = true;
    bool nameSizedByUser_ = false;
    bool fittingName_ = false;
    bool followingSelection_ = false;
    bool large_ = false;
    // A reading of the whole folder is under way; changes meanwhile wait for it.
    bool rereading_ = false;
    bool changedWhileRereading_ = false;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;
    // Sizes and dates are read at each painting; this paints the rows again each second, so a
    // file written by another program shows what it holds now.
    QTimer* repaint_ = nullptr;
};

}  // namespace karvelin
