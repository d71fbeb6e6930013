#include "app/file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <algorithm>

namespace karvelin {

FileList::FileList(Mode mode, QWidget* parent) : QTableView(parent), mode_(mode) {
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragEnabled(true);
    setDefaultDropAction(Qt::CopyAction);
    if (mode_ == Mode::Source) {
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
    } else {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setDragDropMode(QAbstractItemView::DragOnly);
    }
    attachNewModel();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->resizeSection(0, 2 * horizontalHeader()->defaultSectionSize());
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
}

void FileList::attachNewModel() {
    QFileSystemModel* old = model_;
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    model_->setReadOnly(mode_ == Mode::Target);
    const QByteArray columns = old ? horizontalHeader()->saveState() : QByteArray();
    setModel(model_);
    if (old) {
        horizontalHeader()->restoreState(columns);
        sortByColumn(horizontalHeader()->sortIndicatorSection(),
                     horizontalHeader()->sortIndicatorOrder());
    }
    delete old;

    // Queued, so the selection model has caught up with the change when it is looked at.
    const auto refilledLater = [this] {
        QMetaObject::invokeMethod(this, &FileList::refilled, Qt::QueuedConnection);
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this,
            [this, refilledLater](const QString& path) {
                if (QDir::cleanPath(path) == QDir::cleanPath(folder_)) emit folderLoaded(folder_);
                refilledLater();
            });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, refilledLater);
    connect(model_, &QAbstractItemModel::layoutChanged, this, refilledLater);
    connect(model_, &QAbstractItemModel::modelReset, this, refilledLater);
    // A file renamed in place stays the selected one.
    connect(model_, &QFileSystemModel::fileRenamed, this,
            [this](const QString& path, const QString& oldName, const QString& newName) {
                if (QDir(path).filePath(oldName) != renaming_) return;
                renaming_.clear();
                selectFile(QDir(path).filePath(newName));
            });
}

void FileList::showFolder() {
    model_->setRootPath(folder_);
    setRootIndex(folder_.isEmpty() ? QModelIndex() : model_->index(folder_));
}

void FileList::setFolder(const QString& folder) {
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (cleaned == folder_) return;
    folder_ = cleaned;
    clearFileSelection();
    showFolder();
}

QString FileList::selectedFilePath() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](const QModelIndex& row) {
                                  return row.parent() != rootIndex() || model_->isDir(row);
                              }),
               rows.end());
    if (rows.isEmpty()) return QString();
    const auto first = std::min_element(
        rows.begin(), rows.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return model_->filePath(*first);
}

bool FileList::selectFile(const QString& path) {
    // Asking the model for a folder's index would list that folder here.
    if (folder_.isEmpty() || !QFileInfo(path).isFile()) return false;
    const QModelIndex index = model_->index(path);
    if (!index.isValid() || index.parent() != rootIndex() || model_->isDir(index)) return false;
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    return true;
}

bool FileList::selectFirstStartingWith(const QString& name) {
    const QModelIndex root = rootIndex();
    for (int row = 0; row < model_->rowCount(root); ++row) {
        const QModelIndex index = model_->index(row, 0, root);
        if (!model_->isDir(index) &&
            model_->fileName(index).startsWith(name, Qt::CaseInsensitive)) {
            return selectFile(model_->filePath(index));
        }
    }
    return false;
}

void FileList::clearFileSelection() { selectionModel()->clear(); }

void FileList::refresh() {
    QStringList kept;
    for (const QModelIndex& row : selectionModel()->selectedRows()) kept << model_->filePath(row);
    attachNewModel();
    showFolder();
    for (const QString& path : kept) {
        if (!QFileInfo(path).isFile()) continue;
        const QModelIndex index = model_->index(path);
        if (index.isValid() && index.parent() == rootIndex()) {
            selectionModel()->select(index,
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    QMetaObject::invokeMethod(this, &FileList::refilled, Qt::QueuedConnection);
}

bool FileList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool editing = QTableView::edit(index, trigger, event);
    if (editing) renaming_ = model_->filePath(index);
    return editing;
}

}  // namespace karvelin
