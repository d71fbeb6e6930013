#pragma once

#include <QString>
#include <QStringList>
#include <QTreeView>

class QFileSystemModel;
class QMenu;
class QTimer;

namespace karvelin {

class Prompts;

// A folder-only tree over the file system: hidden folders shown, changes on disk followed. The
// chosen folder is held by its path, so it stays chosen while the model shifts its rows.
class FolderTree : public QTreeView {
    Q_OBJECT

public:
    enum class Access {
        Browsing,  // folders are looked at only
        Writing,   // folders are created and renamed in place
    };

    explicit FolderTree(Access access, QWidget* parent = nullptr);

    // The chosen folder's path; empty when none is chosen.
    QString folder() const { return folder_; }
    // Selects `path`, or its nearest existing parent when it is gone; empty selects nothing.
    void setFolder(const QString& path);

    // Reads the whole tree from disk again; the selected folder stays selected.
    void refresh();
    // Whether changes on disk are followed; off while a run writes, which reads the tree again
    // when it is done.
    void setWatching(bool watching);

    // Creates "Neuer Ordner" (made unique) under the selected folder, selects it and opens its
    // name for editing. The system's text when it cannot be created.
    QString createNewFolder();

    // Where the context menu's questions and failures go; no menu until it is set.
    void setPrompts(Prompts& prompts) { prompts_ = &prompts; }
    // The context menu for the point `position` of the viewport: for the folder there, or for
    // the tree's background. Owned by the caller; choosing nothing in it changes no folder.
    QMenu* contextMenuAt(const QPoint& position);

signals:
    void folderChanged();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void attachNewModel();
    // The paths of the expanded folders under `parent`, outer ones first.
    QStringList expandedFolders(const QModelIndex& parent) const;
    void scrollToFolderWhileLoading();
    // Takes `folder` as the chosen one; tells whoever follows the tree when it is another.
    void choose(const QString& folder);
    // Selects the chosen folder again after the model moved or dropped rows; nothing is chosen
    // once the folder is gone from disk.
    void reselectChosenFolder();

    QString folder_;
    Prompts* prompts_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QTimer* reselect_ = nullptr;
    // While the model moves or drops rows the view moves its current item to a neighbour; that
    // is not the user's choice.
    bool rowsMoving_ = false;
    bool writable_;
    bool quiet_ = false;
    // The folder set from outside is kept in view while its parents are read, until the user
    // moves around in the tree himself.
    bool keepFolderInView_ = false;
    bool watching_ = true;
};

}  // namespace karvelin
