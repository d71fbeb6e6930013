/*
 * Shows the folders of the file system as a tree in which the current item is the chosen folder.
 * Each change of the current item reaches `currentChanged`, which emits `folderChanged` for clicks
 * and for calls of `setFolder` alike, except while `refresh` holds `quiet_`. The model reads
 * folders in the background and rows move meanwhile, so `setFolder` turns on `keepFolderInView_`
 * and the view scrolls back after each load until the user presses a key or uses the mouse.
 */
#include "app/folder_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QScrollBar>
#include <filesystem>
#include <system_error>

namespace karvelin {

namespace {

// The folder itself when it exists, else the nearest parent that does.
QString ExistingFolder(const QString& path) {
    QString folder = QDir::cleanPath(path);
    // Climbs one level at a time: if only "/data" is left of "/data/a/b", it tries "/data/a" and
    // then returns "/data". A path to a file gives the folder holding it.
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        // A root is its own parent. If even that is not there, the loop would never end without
        // this check.
        if (parent == folder) return QString();
        folder = parent;
    }
    return folder;
}

QString UniqueFolderName(const QString& parent) {
    const QString base = QStringLiteral("Neuer Ordner");
    QString name = base;
    // Counting starts at 2, so the names tried are "Neuer Ordner", "Neuer Ordner (2)", "Neuer
    // Ordner (3)". A file of that name blocks it as well as a folder does.
    for (int n = 2; QFileInfo::exists(QDir(parent).filePath(name)); ++n) {
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    }
    return name;
}

}  // namespace

FolderTree::FolderTree(Drops drops, QWidget* parent)
    : QTreeView(parent), writable_(drops == Drops::Accepted) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (writable_) {
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
        setDefaultDropAction(Qt::CopyAction);
        setDropIndicatorShown(true);
    }
    attachNewModel();
    // The scroll bar is a widget of its own, so pressing its slider does not reach
    // `mousePressEvent` of the tree.
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this,
            [this] { keepFolderInView_ = false; });
}

void FolderTree::attachNewModel() {
    QFileSystemModel* old = model_;
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    // Writable only where new folders are named in place and files may be dropped.
    model_->setReadOnly(!writable_);
    model_->setRootPath(QDir::rootPath());
    setModel(model_);
    // Leaves just the name column visible.
    for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
    delete old;
    connect(model_, &QFileSystemModel::directoryLoaded, this,
            &FolderTree::scrollToFolderWhileLoading);
    connect(model_, &QAbstractItemModel::layoutChanged, this,
            &FolderTree::scrollToFolderWhileLoading);
    // A folder renamed in place is another folder for whoever follows this tree.
    connect(model_, &QFileSystemModel::fileRenamed, this,
            [this](const QString& path, const QString&, const QString& newName) {
                // Renaming keeps the same current item, so `currentChanged` stays silent and the
                // signal has to be sent from here.
                if (QDir::cleanPath(QDir(path).filePath(newName)) == folder()) emit folderChanged();
            });
}

QString FolderTree::folder() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? model_->filePath(current) : QString();
}

void FolderTree::setFolder(const QString& path) {
    const QString folder = path.isEmpty() ? QString() : ExistingFolder(path);
    if (folder.isEmpty()) {
        // Reached for an empty path and for one without any existing ancestor. Clearing also drops
        // the current index, so `folder` returns an empty string afterwards.
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model_->index(folder);
    setCurrentIndex(index);
    scrollTo(index);
    keepFolderInView_ = true;
}

void FolderTree::scrollToFolderWhileLoading() {
    if (keepFolderInView_ && currentIndex().isValid()) scrollTo(currentIndex());
}

void FolderTree::refresh() {
    const QString kept = folder();
    // Swapping the model loses the current item and `setFolder` sets it again; listeners should
    // see neither step. If "/data/a" has vanished meanwhile, the selection ends on "/data" and the
    // comparison below sends one `folderChanged`.
    quiet_ = true;
    attachNewModel();
    setFolder(kept);
    quiet_ = false;
    if (folder() != kept) emit folderChanged();
}

// An empty result means success, but also that no folder was selected and nothing was done.
QString FolderTree::createNewFolder() {
    const QModelIndex parent = currentIndex();
    if (!parent.isValid()) return QString();
    const QString parentPath = model_->filePath(parent);
    const QString path = QDir(parentPath).filePath(UniqueFolderName(parentPath));
    std::error_code error;
    std::filesystem::create_directory(QFile::encodeName(path).toStdString(), error);
    if (error) {
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(error.message()));
    }
    const QModelIndex created = model_->index(path);
    expand(parent);
    setCurrentIndex(created);
    scrollTo(created);
    // A direct call opens the editor in spite of `NoEditTriggers`, but the item must be editable,
    // which needs the model of a tree built with `Drops::Accepted`.
    edit(created);
    return QString();
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
    // Cleared before the base class handles the event: that may emit `folderChanged`, and a
    // `setFolder` called in response must be able to turn the flag on again.
    keepFolderInView_ = false;
    QTreeView::mousePressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent* event) {
    keepFolderInView_ = false;
    QTreeView::wheelEvent(event);
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
    keepFolderInView_ = false;
    QTreeView::keyPressEvent(event);
}

void FolderTree::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (!quiet_) emit folderChanged();
}

}  // namespace karvelin
