/*
 * Lists the files of one folder by putting a filtering proxy over a `QFileSystemModel`. `folder_`
 * holds the cleaned path, and `showFolder` passes it to the filter, the model and the view root,
 * which have to agree. The view, its selection and the public methods use proxy indexes, so each
 * one is mapped to the source before the file system model is asked about it. `refresh` replaces
 * both models through `attachNewModel` and carries the selection over as paths, because indexes
 * die with their model.
 */
#include "app/file_list.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <algorithm>

#include "app/cheap_icon_provider.h"

namespace karvelin {

// The model holds folders too: one that hid them would lose the listed folder itself whenever
// its parent is read again. The folders are left out here instead, all but the way to the
// listed one.
class FilesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Which folders pass depends on `folder_`, so the rows already judged have to be judged again.
    void setFolder(const QString& folder) {
        folder_ = folder;
        invalidateFilter();
    }

    // The file system model sorts by real sizes and dates; sorting the texts here would not.
    void sort(int column, Qt::SortOrder order) override { sourceModel()->sort(column, order); }

protected:
    // Files pass; a folder passes only when it is `folder_` or one of its ancestors. For
    // "/home/a/docs" the folders "/", "/home" and "/home/a" pass. The added slash keeps out a
    // sibling such as "/home/a/do", which is a plain text prefix but no ancestor. "/" already ends
    // in a slash, and a second one would match nothing.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = files->index(row, 0, parent);
        if (!files->isDir(index)) return true;
        const QString path = files->filePath(index);
        return folder_ == path ||
               folder_.startsWith(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'));
    }

private:
    QString folder_;
};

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
    // The header has no sections before a model is set, so the resizing and sorting of column 0
    // below must come after this.
    attachNewModel();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->resizeSection(0, 2 * horizontalHeader()->defaultSectionSize());
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
}

// Serves the constructor, where there is no old model, and `refresh`, where there is. It leaves
// the new model without a root, so `refresh` has to call `showFolder` afterwards.
void FileList::attachNewModel() {
    QFileSystemModel* oldModel = model_;
    FilesOnly* oldFiles = files_;
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    model_->setReadOnly(mode_ == Mode::Target);
    CheapIconProvider::Shared().readTexts();
    model_->setIconProvider(&CheapIconProvider::Shared());
    // The option belongs to the model, so each new one has to be given the remembered state again.
    model_->setOption(QFileSystemModel::DontWatchForChanges, !watching_);
    files_ = new FilesOnly(this);
    files_->setFolder(folder_);
    files_->setSourceModel(model_);
    // Column widths and the sort indicator are saved while the header still shows the old model,
    // and put back after `setModel`.
    const QByteArray columns = oldModel ? horizontalHeader()->saveState() : QByteArray();
    // A selection or root left over from the old model would be looked up in the new one.
    if (oldModel) {
        clearFileSelection();
        setRootIndex(QModelIndex());
    }
    setModel(files_);
    if (oldModel) {
        horizontalHeader()->restoreState(columns);
        // The restored header only knows the sort column and order; the new model has not been
        // sorted by them yet.
        sortByColumn(horizontalHeader()->sortIndicatorSection(),
                     horizontalHeader()->sortIndicatorOrder());
    }
    // The old pair can go only now that the view uses the new one, and the proxy goes before the
    // model it reads from. Their signal connections disappear with them.
    delete oldFiles;
    delete oldModel;

    // Queued, so the selection model has caught up with the change when it is looked at.
    const auto refilledLater = [this] {
        QMetaObject::invokeMethod(this, &FileList::refilled, Qt::QueuedConnection);
    };
    // The model reports any directory it has read, ancestors included, so only the listed folder
    // raises `folderLoaded`. That signal goes out at once, while `refilled` follows from the event
    // loop.
    connect(model_, &QFileSystemModel::directoryLoaded, this,
            [this, refilledLater](const QString& path) {
                if (QDir::cleanPath(path) == folder_) emit folderLoaded(folder_);
                refilledLater();
            });
    connect(files_, &QAbstractItemModel::rowsRemoved, this, refilledLater);
    connect(files_, &QAbstractItemModel::layoutChanged, this, refilledLater);
    connect(files_, &QAbstractItemModel::modelReset, this, refilledLater);
    // A file renamed in place stays the selected one.
    connect(model_, &QFileSystemModel::fileRenamed, this,
            [this](const QString& path, const QString& oldName, const QString& newName) {
                // `edit` stored the full path from before the rename. With path "/data" and old
                // name "a.txt" this compares "/data/a.txt"; a rename of another file leaves the
                // selection alone.
                if (QDir(path).filePath(oldName) != renaming_) return;
                renaming_.clear();
                selectFile(QDir(path).filePath(newName));
            });
}

// The filter has to learn the folder first: `mapFromSource` gives an invalid index for a folder
// the filter still rejects, and the view would then show the top level instead. With an empty
// `folder_` the top level is the root on purpose.
void FileList::showFolder() {
    files_->setFolder(folder_);
    model_->setRootPath(folder_);
    setRootIndex(folder_.isEmpty() ? QModelIndex() : files_->mapFromSource(model_->index(folder_)));
}

// Paths are compared in cleaned form, so "/data/" and "/data" count as the same folder, and
// setting it again keeps the selection.
void FileList::setFolder(const QString& folder) {
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (cleaned == folder_) return;
    folder_ = cleaned;
    clearFileSelection();
    showFolder();
}

QString FileList::pathOf(const QModelIndex& index) const {
    return model_->filePath(files_->mapToSource(index));
}

QModelIndex FileList::indexOf(const QString& path) const {
    // Only files: the view lists no folders.
    if (folder_.isEmpty() || !QFileInfo(path).isFile()) return QModelIndex();
    // The model may know files of other folders as well; comparing the parent with the view root
    // turns those away.
    const QModelIndex index = files_->mapFromSource(model_->index(path));
    return index.parent() == rootIndex() ? index : QModelIndex();
}

QString FileList::selectedFilePath() const {
    // `selectedRows` promises no order from top to bottom, so the smallest row number decides:
    // with rows 7 and 3 selected the result is row 3. Folders and rows outside the listed folder
    // are dropped first.
    QModelIndexList rows = selectionModel()->selectedRows();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](const QModelIndex& row) {
                                  return row.parent() != rootIndex() ||
                                         model_->isDir(files_->mapToSource(row));
                              }),
               rows.end());
    if (rows.isEmpty()) return QString();
    const auto first = std::min_element(
        rows.begin(), rows.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    return pathOf(*first);
}

bool FileList::selectFile(const QString& path) {
    const QModelIndex index = indexOf(path);
    if (!index.isValid()) return false;
    // Makes the file both the current item and the only selected one, replacing any earlier
    // selection.
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    return true;
}

// Rows are walked in their present sort order, so another sorting can give another first match.
// The search ends at the first match, even if `selectFile` then returns false because the file has
// gone from disk.
bool FileList::selectFirstStartingWith(const QString& name) {
    const QModelIndex root = rootIndex();
    for (int row = 0; row < files_->rowCount(root); ++row) {
        const QModelIndex index = files_->index(row, 0, root);
        if (QFileInfo(pathOf(index)).fileName().startsWith(name, Qt::CaseInsensitive)) {
            return selectFile(pathOf(index));
        }
    }
    return false;
}

void FileList::clearFileSelection() { selectionModel()->clear(); }

void FileList::setWatching(bool watching) {
    watching_ = watching;
    model_->setOption(QFileSystemModel::DontWatchForChanges, !watching_);
}

void FileList::refresh() {
    QStringList kept;
    // Paths are collected before `attachNewModel`, which clears the selection and deletes the
    // models these indexes belong to.
    for (const QModelIndex& row : selectionModel()->selectedRows()) kept << pathOf(row);
    attachNewModel();
    showFolder();
    for (const QString& path : kept) {
        const QModelIndex index = indexOf(path);
        if (index.isValid()) {
            // `Select` without clearing adds row after row, so a selection of several files comes
            // back whole. `selectFile` would leave just the last one.
            selectionModel()->select(index,
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    QMetaObject::invokeMethod(this, &FileList::refilled, Qt::QueuedConnection);
}

bool FileList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool editing = QTableView::edit(index, trigger, event);
    // The path has to be noted before the new name is committed, because the `fileRenamed` handler
    // recognises the file by its old name.
    if (editing) renaming_ = pathOf(index);
    return editing;
}

}  // namespace karvelin
