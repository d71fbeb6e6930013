#include "app/views/folder_tree.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "app/core_path.h"
#include "app/views/cheap_icon_provider.h"
#include "app/views/entry_menu.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/prompts.h"

namespace karvelin {

namespace {

// The folder itself when it exists, else the nearest parent that does.
QString ExistingFolder(const QString& path) {
    QString folder = QDir::cleanPath(path);
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) return QString();
        folder = parent;
    }
    return folder;
}

QString UniqueFolderName(const QString& parent) {
    const QString base = QString::fromStdString(Message("Neuer Ordner"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(QDir(parent).filePath(name)); ++n) {
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    }
    return name;
}

}  // namespace

FolderTree::FolderTree(Access access, QWidget* parent)
    : QTreeView(parent), writable_(access == Access::Writing) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    reselect_ = new QTimer(this);
    reselect_->setSingleShot(true);
    reselect_->setInterval(0);
    connect(reselect_, &QTimer::timeout, this, &FolderTree::reselectChosenFolder);
    attachNewModel();
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this,
            [this] { keepFolderInView_ = false; });
}

void FolderTree::attachNewModel() {
    QFileSystemModel* old = model_;
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    // Writable only where new folders are named in place.
    model_->setReadOnly(!writable_);
    model_->setIconProvider(&CheapIconProvider::ForFolders());
    model_->setOption(QFileSystemModel::DontWatchForChanges, !watching_);
    model_->setRootPath(QDir::rootPath());
    // Connected before the view is, so the view's move of its current item is seen as such.
    const auto moving = [this] { rowsMoving_ = true; };
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, moving);
    connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this, moving);
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, moving);
    setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
    delete old;
    // Connected after the view, so its move is over. The chosen folder is selected again from the
    // event loop, once the model has applied the whole listing.
    const auto moved = [this] {
        rowsMoving_ = false;
        reselect_->start();
    };
    connect(model_, &QAbstractItemModel::rowsRemoved, this, moved);
    connect(model_, &QAbstractItemModel::layoutChanged, this, moved);
    connect(model_, &QAbstractItemModel::modelReset, this, moved);
    // A dropped row comes back when the model reads the folder's parent again.
    connect(model_, &QAbstractItemModel::rowsInserted, reselect_, qOverload<>(&QTimer::start));
    connect(model_, &QFileSystemModel::directoryLoaded, reselect_, qOverload<>(&QTimer::start));
    connect(model_, &QFileSystemModel::directoryLoaded, this,
            &FolderTree::scrollToFolderWhileLoading);
    connect(model_, &QAbstractItemModel::layoutChanged, this,
            &FolderTree::scrollToFolderWhileLoading);
    // A folder renamed in place is another folder for whoever follows this tree.
    connect(model_, &QFileSystemModel::fileRenamed, this,
            [this](const QString& path, const QString& oldName, const QString& newName) {
                if (QDir::cleanPath(QDir(path).filePath(oldName)) == folder_) {
                    choose(QDir::cleanPath(QDir(path).filePath(newName)));
                }
            });
}

void FolderTree::setWatching(bool watching) {
    watching_ = watching;
    model_->setOption(QFileSystemModel::DontWatchForChanges, !watching_);
}

void FolderTree::choose(const QString& folder) {
    if (folder == folder_) return;
    folder_ = folder;
    if (!quiet_) emit folderChanged();
}

void FolderTree::setFolder(const QString& path) {
    const QString folder = path.isEmpty() ? QString() : ExistingFolder(path);
    if (folder.isEmpty()) {
        choose(QString());
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model_->index(folder);
    choose(index.isValid() ? model_->filePath(index) : QString());
    setCurrentIndex(index);
    scrollTo(index);
    keepFolderInView_ = true;
}

void FolderTree::reselectChosenFolder() {
    if (folder_.isEmpty()) return;
    if (!QFileInfo(folder_).isDir()) {
        // A neighbour or a parent would be a folder the user never chose, such as the drive
        // beside the one taken out.
        choose(QString());
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model_->index(folder_);
    if (!index.isValid() || index == currentIndex()) return;
    setCurrentIndex(index);
    if (keepFolderInView_) scrollTo(index);
}

void FolderTree::scrollToFolderWhileLoading() {
    if (keepFolderInView_ && currentIndex().isValid()) scrollTo(currentIndex());
}

QStringList FolderTree::expandedFolders(const QModelIndex& parent) const {
    QStringList expanded;
    for (int row = 0; row < model_->rowCount(parent); ++row) {
        const QModelIndex index = model_->index(row, 0, parent);
        if (!isExpanded(index)) continue;
        expanded << model_->filePath(index) << expandedFolders(index);
    }
    return expanded;
}

void FolderTree::refresh() {
    const QString kept = folder_;
    // Read again after every run: the folders the user opened stay open.
    const QStringList expanded = expandedFolders(QModelIndex());
    quiet_ = true;
    attachNewModel();
    for (const QString& path : expanded) expand(model_->index(path));
    setFolder(kept);
    quiet_ = false;
    if (folder_ != kept) emit folderChanged();
}

QString FolderTree::createNewFolder() {
    if (folder_.isEmpty()) return QString();
    const QString path = QDir(folder_).filePath(UniqueFolderName(folder_));
    std::error_code error;
    std::filesystem::create_directory(ToCorePath(path), error);
    if (error) {
        return QString::fromStdString(FileError::FromCode(ToCorePath(path), error).what());
    }
    const QModelIndex created = model_->index(path);
    expand(model_->index(folder_));
    setCurrentIndex(created);
    scrollTo(created);
    edit(created);
    return QString();
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
    // A right click opens the menu only; the folder stays the one chosen.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    keepFolderInView_ = false;
    QTreeView::mousePressEvent(event);
}

QMenu* FolderTree::contextMenuAt(const QPoint& position) {
    if (!prompts_) return nullptr;
    const QPersistentModelIndex index = indexAt(position);
    EntryMenuRequest request;
    if (index.isValid()) request.path = model_->filePath(index);
    if (index.isValid() && writable_) {
        request.rename = [this, index] {
            if (index.isValid()) edit(index);
        };
        // Made where the user pointed, and chosen, as the window's own button does.
        request.newFolder = [this, parent = request.path] {
            setFolder(parent);
            const QString error = createNewFolder();
            if (!error.isEmpty())
                prompts_->show(MessageKind::Warning, error.toStdString(), Buttons::Ok);
        };
    }
    request.refresh = [this] { refresh(); };
    return CreateEntryMenu(this, *prompts_, request);
}

void FolderTree::contextMenuEvent(QContextMenuEvent* event) {
    // A click arrives through the viewport, in its coordinates; the menu key is for the chosen
    // folder, shown where that is.
    const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
    const QPoint at = byKey ? visualRect(currentIndex()).center() : event->pos();
    QMenu* menu = contextMenuAt(at);
    if (!menu) return;
    menu->exec(byKey ? viewport()->mapToGlobal(at) : event->globalPos());
    menu->deleteLater();
}

// Left and right open, close and walk the folders; they never scroll the tree sideways.
QModelIndex FolderTree::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || (action != MoveLeft && action != MoveRight)) {
        return QTreeView::moveCursor(action, modifiers);
    }
    const bool inwards = (action == MoveRight) != isRightToLeft();
    if (inwards) {
        if (!model_->hasChildren(current)) return current;
        if (!isExpanded(current)) {
            expand(current);
            return current;
        }
        const QModelIndex child = model_->index(0, 0, current);
        return child.isValid() ? child : current;
    }
    if (isExpanded(current)) {
        collapse(current);
        return current;
    }
    return current.parent().isValid() ? current.parent() : current;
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
    if (rowsMoving_) return;
    choose(current.isValid() ? model_->filePath(current) : QString());
}

}  // namespace karvelin
