#include "app/views/file_list.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "app/views/cheap_icon_provider.h"
#include "app/views/entry_menu.h"

namespace karvelin {

namespace {

constexpr int kNameColumn = 0;
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
// From this many entries on, the folder is read anew after a change instead of being followed
// entry by entry.
constexpr int kLargeFolder = 5000;
// How long a large folder must stay unchanged before it is read again.
constexpr int kSettleMs = 300;
constexpr int kRepaintMs = 1000;
// Below this, names would be cut rather than sizes.
constexpr int kNarrowestName = 120;

// The widest text the size column shows: a three- or four-digit number in each unit.
int WidestSizeText(const QFontMetrics& metrics) {
    const QLocale locale;
    int widest = 0;
    std::int64_t unit = 1;
    for (int power = 0; power <= 4; ++power, unit *= 1024) {
        const std::int64_t bytes = power == 0 ? 1023 : unit * 1023 + unit / 100 * 99;
        widest = std::max(widest, metrics.horizontalAdvance(locale.formattedDataSize(bytes)));
    }
    return widest;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Names as people read them: the numbers in them by value (f2 before f10), letters without
// regard to case; names equal so are told apart by their exact spelling.
bool NaturallyBefore(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && IsDigit(a[i])) ++i;
            while (j < b.size() && IsDigit(b[j])) ++j;
            QStringView numberA = QStringView(a).sliced(startA, i - startA);
            QStringView numberB = QStringView(b).sliced(startB, j - startB);
            while (numberA.size() > 1 && numberA.front() == QLatin1Char('0'))
                numberA = numberA.sliced(1);
            while (numberB.size() > 1 && numberB.front() == QLatin1Char('0'))
                numberB = numberB.sliced(1);
            // Without leading zeros the longer number is the larger one.
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            if (const int order = numberA.compare(numberB); order != 0) return order < 0;
            continue;
        }
        const QChar foldedA = a[i].toCaseFolded();
        const QChar foldedB = b[j].toCaseFolded();
        if (foldedA != foldedB) return foldedA < foldedB;
        ++i;
        ++j;
    }
    if ((i < a.size()) != (j < b.size())) return j < b.size();
    return a < b;
}

}  // namespace

// The model holds folders too: one that hid them would lose the listed folder itself whenever
// its parent is read again. The folders are left out here instead, all but the way to the
// listed one.
class FilesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setFolder(const QString& folder) {
        folder_ = folder;
        invalidateFilter();
    }

    // The file system model sorts by real sizes and dates; sorting the texts here would not.
    // Names are sorted here, in the order people read them.
    void sort(int column, Qt::SortOrder order) override {
        if (column == kNameColumn) {
            QSortFilterProxyModel::sort(column, order);
            return;
        }
        QSortFilterProxyModel::sort(-1);
        sourceModel()->sort(column, order);
    }

    // The model learns a file's size and date only when the folder's listing changes, not while
    // another program writes the file; they are read here when the row is painted.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole &&
            (index.column() == kSizeColumn || index.column() == kDateColumn)) {
            const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
            const QFileInfo file(files->filePath(mapToSource(index)));
            if (file.isFile()) {
                const QLocale locale;
                return index.column() == kSizeColumn
                           ? locale.formattedDataSize(file.size())
                           : locale.toString(file.lastModified(), QLocale::ShortFormat);
            }
        }
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        return NaturallyBefore(left.data().toString(), right.data().toString());
    }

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
    // Tab leaves the list for the next control; within the list the keys move between rows.
    setTabKeyNavigation(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { followingSelection_ = false; });
    setDragEnabled(true);
    setDefaultDropAction(Qt::CopyAction);
    // What is dropped here is chosen by the window, not copied into the folder.
    setDragDropMode(QAbstractItemView::DragOnly);
    if (mode_ == Mode::Source) {
        setSelectionMode(QAbstractItemView::SingleSelection);
        // Renamed by F2 or the context menu only: a click on the selected part must not open
        // its name to the next keys typed.
        setEditTriggers(QAbstractItemView::EditKeyPressed);
    } else {
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FileList::folderChangedOnDisk);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, &FileList::readChangedFolder);
    repaint_ = new QTimer(this);
    repaint_->setInterval(kRepaintMs);
    connect(repaint_, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    repaint_->start();
    attachNewModel();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->resizeSection(kNameColumn, 2 * horizontalHeader()->defaultSectionSize());
    // The types shown are as wide as the longest of them in view, so none is cut.
    horizontalHeader()->setResizeContentsPrecision(0);
    horizontalHeader()->setSectionResizeMode(kTypeColumn, QHeaderView::ResizeToContents);
    fitSizeColumn();
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == kNameColumn && !fittingName_) nameSizedByUser_ = true;
        if (column == kTypeColumn) fitNameColumn();
    });
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
}

void FileList::attachNewModel() {
    QFileSystemModel* oldModel = model_;
    FilesOnly* oldFiles = files_;
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    model_->setReadOnly(mode_ == Mode::Target);
    CheapIconProvider::Shared().readTexts();
    model_->setIconProvider(&CheapIconProvider::Shared());
    followChanges();
    files_ = new FilesOnly(this);
    files_->setFolder(folder_);
    files_->setSourceModel(model_);
    const QByteArray columns = oldModel ? horizontalHeader()->saveState() : QByteArray();
    // A selection or root left over from the old model would be looked up in the new one.
    if (oldModel) {
        clearFileSelection();
        setRootIndex(QModelIndex());
    }
    setModel(files_);
    if (oldModel) {
        horizontalHeader()->restoreState(columns);
        sortByColumn(horizontalHeader()->sortIndicatorSection(),
                     horizontalHeader()->sortIndicatorOrder());
    }
    delete oldFiles;
    delete oldModel;

    // Queued, so the selection model has caught up with the change when it is looked at.
    const auto refilledLater = [this] {
        QMetaObject::invokeMethod(this, &FileList::refilled, Qt::QueuedConnection);
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this,
            [this, refilledLater](const QString& path) {
                if (QDir::cleanPath(path) == folder_) {
                    large_ = files_->rowCount(rootIndex()) >= kLargeFolder;
                    rereading_ = false;
                    followChanges();
                    emit folderLoaded(folder_);
                }
                refilledLater();
            });
    const auto showSelectionLater = [this] {
        QMetaObject::invokeMethod(this, &FileList::showSelection, Qt::QueuedConnection);
    };
    connect(files_, &QAbstractItemModel::rowsInserted, this, showSelectionLater);
    // Large already while its rows still arrive: the model must not follow it entry by entry.
    connect(files_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (large_ || parent != rootIndex() || files_->rowCount(parent) < kLargeFolder) return;
        large_ = true;
        followChanges();
    });
    connect(files_, &QAbstractItemModel::layoutChanged, this, showSelectionLater);
    connect(files_, &QAbstractItemModel::rowsRemoved, this, refilledLater);
    connect(files_, &QAbstractItemModel::layoutChanged, this, refilledLater);
    connect(files_, &QAbstractItemModel::modelReset, this, refilledLater);
    // A file renamed in place stays the selected one.
    connect(model_, &QFileSystemModel::fileRenamed, this,
            [this](const QString& path, const QString& oldName, const QString& newName) {
                if (QDir(path).filePath(oldName) != renaming_) return;
                renaming_.clear();
                selectFile(QDir(path).filePath(newName));
            });
}

void FileList::followChanges() {
    model_->setOption(QFileSystemModel::DontWatchForChanges, !watching_ || large_);
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    if (watching_ && large_ && !folder_.isEmpty()) watcher_->addPath(folder_);
    if (changedWhileRereading_ && !rereading_) {
        changedWhileRereading_ = false;
        settle_->start();
    }
}

void FileList::folderChangedOnDisk() {
    if (rereading_) {
        changedWhileRereading_ = true;
        return;
    }
    settle_->start();
}

void FileList::readChangedFolder() {
    if (!watching_ || folder_.isEmpty()) return;
    // Gone from disk, the folder gives an empty list at once, as the tree above it follows.
    rereading_ = QFileInfo(folder_).isDir();
    refresh();
}

void FileList::showFolder() {
    // A folder gone from disk shows nothing, not the folders that led to it.
    const QString shown = QFileInfo(folder_).isDir() ? folder_ : QString();
    files_->setFolder(shown);
    model_->setRootPath(shown);
    setRootIndex(shown.isEmpty() ? QModelIndex() : files_->mapFromSource(model_->index(shown)));
}

void FileList::setFolder(const QString& folder) {
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (cleaned == folder_) return;
    folder_ = cleaned;
    if (large_) {
        // The large folder's entries are not carried over into the next folder's model.
        large_ = false;
        attachNewModel();
    }
    clearFileSelection();
    showFolder();
}

QString FileList::pathOf(const QModelIndex& index) const {
    return model_->filePath(files_->mapToSource(index));
}

QModelIndex FileList::indexOf(const QString& path) const {
    // Only files: the view lists no folders.
    if (folder_.isEmpty() || !QFileInfo(path).isFile()) return QModelIndex();
    const QModelIndex index = files_->mapFromSource(model_->index(path));
    return index.parent() == rootIndex() ? index : QModelIndex();
}

QString FileList::selectedFilePath() const {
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
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    followSelection();
    return true;
}

void FileList::followSelection() {
    followingSelection_ = true;
    showSelection();
}

void FileList::showSelection() {
    if (!followingSelection_) return;
    const QModelIndex index = indexOf(selectedFilePath());
    if (index.isValid()) scrollTo(index);
}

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
    followChanges();
}

void FileList::refresh() {
    QStringList kept;
    for (const QModelIndex& row : selectionModel()->selectedRows()) kept << pathOf(row);
    attachNewModel();
    showFolder();
    for (const QString& path : kept) {
        const QModelIndex index = indexOf(path);
        if (index.isValid()) {
            selectionModel()->select(index,
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    if (!kept.isEmpty()) followSelection();
    QMetaObject::invokeMethod(this, &FileList::refilled, Qt::QueuedConnection);
}

void FileList::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    const QModelIndexList selected = selectionModel()->selectedRows();
    const bool selectionGoes =
        parent == rootIndex() && std::any_of(selected.begin(), selected.end(), [&](auto& row) {
            return row.parent() == parent && row.row() >= start && row.row() <= end;
        });
    QTableView::rowsAboutToBeRemoved(parent, start, end);
    // The view would hand the selection on to a neighbour, which the window would then act on
    // as if the user had chosen it.
    if (selectionGoes) selectionModel()->clear();
}

bool FileList::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool editing = QTableView::edit(index, trigger, event);
    // The selected file stays selected under its new name; another one renamed from the
    // context menu does not become the selection.
    if (editing && selectionModel()->isRowSelected(index.row(), index.parent())) {
        renaming_ = pathOf(index);
    }
    return editing;
}

void FileList::fitSizeColumn() {
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int text = WidestSizeText(fontMetrics()) + margin + fontMetrics().averageCharWidth();
    horizontalHeader()->resizeSection(
        kSizeColumn, std::max(text, horizontalHeader()->sectionSizeHint(kSizeColumn)));
}

// A narrow list shows names and sizes side by side rather than names alone, however narrow the
// window or its splitter makes it, until the user sizes the name column by hand.
void FileList::fitNameColumn() {
    if (nameSizedByUser_) return;
    const int preferred = 2 * horizontalHeader()->defaultSectionSize();
    const int room = viewport()->width() - columnWidth(kSizeColumn);
    // A wide list gives the names what the other columns leave.
    const int dateWidth = std::max(horizontalHeader()->sectionSizeHint(kDateColumn),
                                   fontMetrics().horizontalAdvance(QLocale().toString(
                                       QDateTime::currentDateTime(), QLocale::ShortFormat)) +
                                       fontMetrics().averageCharWidth() * 2);
    const int roomBesideAll = room - columnWidth(kTypeColumn) - dateWidth;
    fittingName_ = true;
    horizontalHeader()->resizeSection(
        kNameColumn, roomBesideAll > preferred
                         ? roomBesideAll
                         : std::clamp(room, std::min(preferred, kNarrowestName), preferred));
    fittingName_ = false;
}

void FileList::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    fitNameColumn();
}

void FileList::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitNameColumn();
}

void FileList::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Another language names the units and the column differently.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::LocaleChange) {
        fitSizeColumn();
        fitNameColumn();
    }
}

QModelIndex FileList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    followingSelection_ = false;
    const QModelIndex root = rootIndex();
    const int rows = model()->rowCount(root);
    if (rows == 0) return QModelIndex();
    switch (action) {
        case MoveHome:
            return model()->index(0, kNameColumn, root);
        case MoveEnd:
            return model()->index(rows - 1, kNameColumn, root);
        case MoveLeft:
        case MoveRight:
            // Rows are chosen whole; there is nothing sideways to go to.
            return currentIndex();
        default:
            break;
    }
    const QModelIndex moved = QTableView::moveCursor(action, modifiers);
    return moved.isValid() ? moved.siblingAtColumn(kNameColumn) : moved;
}

void FileList::wheelEvent(QWheelEvent* event) {
    followingSelection_ = false;
    QTableView::wheelEvent(event);
}

void FileList::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int horizontal = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(horizontal);
}

// A right click opens the menu and leaves the selection as it is: the window acts on the
// selection it was shown, never on one the menu changed behind its back.
void FileList::mousePressEvent(QMouseEvent* event) {
    followingSelection_ = false;
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

QMenu* FileList::contextMenuAt(const QPoint& position) {
    if (!prompts_ || folder_.isEmpty()) return nullptr;
    const QModelIndex index = indexAt(position);
    EntryMenuRequest request;
    request.folder = folder_;
    if (index.isValid() && index.parent() == rootIndex()) request.path = pathOf(index);
    if (!request.path.isEmpty() && mode_ == Mode::Source) {
        const QPersistentModelIndex renamed = index.siblingAtColumn(kNameColumn);
        request.rename = [this, renamed] {
            if (renamed.isValid()) QAbstractItemView::edit(renamed);
        };
    }
    request.refresh = [this] { refresh(); };
    request.split = [this](const QString& path) { emit splitRequested(path); };
    request.join = [this](const QString& path) { emit joinRequested(path); };
    request.verify = [this](const QString& path) { emit verifyRequested(path); };
    return CreateEntryMenu(this, *prompts_, request);
}

void FileList::contextMenuEvent(QContextMenuEvent* event) {
    // A click arrives through the viewport, in its coordinates; the menu key is for the current
    // file, shown where that is.
    const bool byKey = event->reason() == QContextMenuEvent::Keyboard;
    const QPoint at = byKey ? visualRect(currentIndex()).center() : event->pos();
    QMenu* menu = contextMenuAt(at);
    if (!menu) return;
    // The focus frame marks the file the menu is for; the selection stays as it is.
    const QModelIndex clicked = indexAt(at);
    if (clicked.isValid()) {
        selectionModel()->setCurrentIndex(clicked.siblingAtColumn(kNameColumn),
                                          QItemSelectionModel::NoUpdate);
    }
    menu->exec(byKey ? viewport()->mapToGlobal(at) : event->globalPos());
    menu->deleteLater();
}

}  // namespace karvelin
