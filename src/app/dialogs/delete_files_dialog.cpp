/*
 * Asks whether the contents of a folder may be deleted, lists them and deletes them after a second
 * confirmation. The caller names the folder and the files to keep, which fills the list; a watcher
 * on the folder refills it when something changes there. Showing the dialog sets the texts and
 * widths and records the folder named in the question. Yes lists that folder again, selects what
 * may go, asks with the number of entries and deletes behind a progress box. The kept files travel
 * along in all these steps, so that list, count and deletion go by the same rule.
 */
#include "app/dialogs/delete_files_dialog.h"

#include <QDateTime>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core_path.h"
#include "app/desktop/program_icons.h"
#include "app/named_widget.h"
#include "lang/message_text.h"
#include "platform/ansi_codec.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "volumes/disk_clearing.h"

namespace karvelin {

namespace {

// The order must match the header labels set in fillList, and NoteColumn must stay last, because
// the loop that fits the widths runs from NameColumn to it.
enum Column { NameColumn, SizeColumn, ModifiedColumn, NoteColumn };

// Between the question mark and the question.
constexpr int kIconGap = 8;

// A failure report stays readable however much could not be deleted.
constexpr std::size_t kFailuresShown = 10;

// Set on the name column of each entry: its full path, from which a drag builds the file URL.
constexpr int PathRole = Qt::UserRole;

// `text` with a word joiner between every two characters, so no line is ever broken inside it.
QString Unbreakable(const QString& text) {
    QString joined;
    for (qsizetype i = 0; i < text.size(); ++i) {
        joined += text[i];
        // No joiner goes after the last character or inside a surrogate pair, which it would tear
        // apart. "/tmp" grows from 4 to 7 characters, so the result is for display and not for use
        // as a path.
        if (i + 1 < text.size() && !text[i].isHighSurrogate()) joined += QChar(0x2060);
    }
    return joined;
}

// Entries dragged out of the list arrive elsewhere as the files they are. A drag only copies:
// moving them away would take the files the running split keeps along with the rest.
class FileList : public QTreeWidget {
public:
    FileList() {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }

    // The width that shows every entry's text in `column` and its title whole.
    int contentWidth(int column) const {
        // The header counts too: in a column with short or empty cells the title is the wider
        // part.
        return std::max(sizeHintForColumn(column), header()->sectionSizeHint(column));
    }

protected:
    QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }

    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
        QList<QUrl> urls;
        for (const QTreeWidgetItem* item : items) {
            urls << QUrl::fromLocalFile(item->data(NameColumn, PathRole).toString());
        }
        // Ownership passes to the caller, as Qt expects of mimeData.
        auto* data = new QMimeData;
        data->setUrls(urls);
        return data;
    }

    // The actions offered by the view are ignored, so a drop target cannot ask for a move.
    void startDrag(Qt::DropActions) override { QTreeWidget::startDrag(Qt::CopyAction); }
};

}  // namespace

// Builds the widgets without their texts: the buttons and the question get theirs in FormShow, the
// column titles in fillList. The list stays empty until setFolder is called.
TFrmDeleteFiles::TFrmDeleteFiles(Prompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowStaysOnTopHint),
      prompts_(prompts) {
    setObjectName(QStringLiteral("FrmDeleteFiles"));
    // No title text; an empty one would be shown as the program's name.
    setWindowTitle(QStringLiteral(" "));

    Img = Named(new QLabel, "Img");
    Img->setFixedSize(32, 32);
    Img->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    LblConfirmation = Named(new QLabel, "LblConfirmation");
    LblConfirmation->setWordWrap(true);
    LblConfirmation->setTextFormat(Qt::PlainText);
    LblConfirmation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BtnAktualisieren = Named(new QToolButton, "BtnAktualisieren");
    BtnAktualisieren->setAutoRaise(true);
    BtnAktualisieren->setFixedSize(25, 25);
    BtnAktualisieren->setIcon(ProgramIcon("refresh"));
    connect(BtnAktualisieren, &QToolButton::clicked, this, &TFrmDeleteFiles::BtnAktualisierenClick);

    ShellList = Named(new FileList, "ShellList");
    ShellList->setRootIsDecorated(false);
    ShellList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ShellList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShellList->header()->setStretchLastSection(true);

    BtnYes = Named(new QPushButton, "BtnYes");
    BtnNo = Named(new QPushButton, "BtnNo");
    for (QPushButton* button : {BtnYes, BtnNo}) button->setFixedSize(89, 27);
    // Enter answers Yes.
    BtnYes->setDefault(true);
    connect(BtnYes, &QPushButton::clicked, this, &TFrmDeleteFiles::BtnYesClick);
    connect(BtnNo, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* question = new QHBoxLayout;
    question->addWidget(Img, 0, Qt::AlignTop);
    question->addSpacing(kIconGap);
    question->addWidget(LblConfirmation, 1);
    question->addWidget(BtnAktualisieren, 0, Qt::AlignTop);
    layout->addLayout(question);
    layout->addWidget(ShellList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnYes);
    buttons->addWidget(BtnNo);
    layout->addLayout(buttons);

    setMinimumSize(371, 200);
    resize(371, 250);

    // Connected once for the dialog's life; setFolder only exchanges the watched path.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TFrmDeleteFiles::fillList);
}

void TFrmDeleteFiles::setFolder(const std::string& folder, const std::vector<std::string>& keep) {
    // Qt prints a warning when asked to remove an empty list, as would happen on the first call.
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    listFolder_ = folder;
    keep_ = keep;
    // Watching starts before the list is read, so a change made during the reading still leads to
    // a refill.
    watcher_.addPath(FromCorePath(folder));
    fillList();
}

void TFrmDeleteFiles::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Has to run before the widths are taken, since questionWidth reads the minimum width that
    // FormShow gives the label.
    FormShow();
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        // Wide enough for the path in one piece and for every column, within the screen.
        const int wanted = std::max({width(), questionWidth(), listedWidth()});
        // The dialog grows to the widest need but takes at most nine tenths of the screen: 1728 of
        // 1920 pixels. The move comes after the resize because it centres by the new size.
        resize(std::min(wanted, available.width() * 9 / 10), height());
        move(available.center() - rect().center());
    }
}

int TFrmDeleteFiles::questionWidth() const {
    const QMargins margins = layout()->contentsMargins();
    // A layout may report a negative spacing when its style has no single value; that counts as
    // none.
    const int spacing = std::max(layout()->spacing(), 0);
    return margins.left() + Img->width() + kIconGap + LblConfirmation->minimumWidth() +
           BtnAktualisieren->width() + 3 * spacing + margins.right();
}

int TFrmDeleteFiles::listedWidth() const {
    int columns = 0;
    for (int column = 0; column < ShellList->columnCount(); ++column) {
        // The cast holds because the constructor puts a FileList into ShellList and nothing
        // replaces it.
        columns += static_cast<const FileList*>(ShellList)->contentWidth(column);
    }
    const QMargins margins = layout()->contentsMargins();
    // Room for the vertical scroll bar is included even while it is hidden, so that its appearance
    // does not cover part of the last column.
    return columns + 2 * ShellList->frameWidth() + margins.left() + margins.right() +
           ShellList->verticalScrollBar()->sizeHint().width();
}

void TFrmDeleteFiles::FormShow() {
    // The texts are fetched at each showing, so they follow the language in force at that moment.
    BtnYes->setText(QString::fromStdString(Message("&Ja")));
    BtnNo->setText(QString::fromStdString(Message("&Nein")));
    BtnAktualisieren->setToolTip(QString::fromStdString(Message("Ansicht aktualisieren [F5]")));
    // The path is one piece: broken at a slash or a hyphen it would read as several folders.
    const QString path = Unbreakable(FromCorePath(listFolder_));
    LblConfirmation->setText(QString::fromStdString(
        Message("Folgende Dateien/Ordner befinden sich auf %s. Sollen sie gelöscht werden?",
                {path.toStdString()})));
    // With room for the punctuation that follows it on its line.
    const int pathWidth =
        LblConfirmation->fontMetrics().horizontalAdvance(FromCorePath(listFolder_) + "?.");
    // Limits the label to three quarters of the screen, 1440 of 1920 pixels; without a screen the
    // path's own width stands.
    const int screenWidth = screen() ? screen()->availableGeometry().width() * 3 / 4 : pathWidth;
    LblConfirmation->setMinimumWidth(std::min(pathWidth, screenWidth));
    // Records the folder the question names. BtnYesClick and the deletion work on this one, even
    // if setFolder has switched the list to another folder since.
    folderPath_ = listFolder_;
    BtnYes->setFocus();
}

// F5 refreshes wherever the focus lies, whatever modifier keys are held.
void TFrmDeleteFiles::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        BtnAktualisierenClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmDeleteFiles::BtnAktualisierenClick() { fillList(); }

void TFrmDeleteFiles::BtnYesClick() {
    // Reads the folder afresh, so that the number in the next question counts what lies there now.
    setFolder(folderPath_, keep_);
    // Kept entries are disabled and therefore stay out of the selection, and so out of the count.
    ShellList->selectAll();
    deleteListedEntries();
    // Like the shell's own Delete, whatever happened there is not reported back.
    accept();
}

void TFrmDeleteFiles::fillList() {
    // Removes the rows but leaves the header, whose labels are then set again in the current
    // language.
    ShellList->clear();
    ShellList->setHeaderLabels({QString::fromStdString(Message("Name")),
                                QString::fromStdString(Message("Größe")),
                                QString::fromStdString(Message("Geändert am")),
                                QString::fromStdString(Message("Hinweis"))});
    const QFileIconProvider icons;
    const QString folder = FromCorePath(FolderWithBackslash(listFolder_));
    auto entries = ListFolderEntries(listFolder_, keep_);
    // Folders first, then by name, as a file manager lists them.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        // A folder goes before a file whatever their names. Names that differ only in case compare
        // as equal, so their order among themselves is not fixed.
        if (a.isFolder != b.isFolder) return a.isFolder;
        return CaseFolded(a.name) < CaseFolded(b.name);
    });
    for (const FolderEntry& entry : entries) {
        const QFileInfo info(folder + FromCorePath(entry.name));
        auto* item = new QTreeWidgetItem(ShellList);
        item->setText(NameColumn, FromCorePath(entry.name));
        item->setData(NameColumn, PathRole, info.filePath());
        item->setIcon(NameColumn, icons.icon(entry.isFolder ? QFileIconProvider::Folder
                                                            : QFileIconProvider::File));
        // isFile follows links, so a link to a file needs the second test to be left without a
        // size. Folders get none either.
        if (info.isFile() && !info.isSymLink()) {
            item->setText(SizeColumn, QLocale().formattedDataSize(info.size()));
            item->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        }
        // The date is invalid when the entry vanished after the listing or is a link to nothing;
        // the cell then stays empty.
        if (info.lastModified().isValid()) {
            item->setText(ModifiedColumn,
                          QLocale().toString(info.lastModified(), QLocale::ShortFormat));
        }
        if (entry.kept) {
            item->setText(NoteColumn, QString::fromStdString(Message("bleibt erhalten")));
            item->setDisabled(true);  // never selected, never deleted
        } else if (entry.keptInPart) {
            // Such a folder stays selectable and is counted, although part of its contents will
            // remain.
            item->setText(NoteColumn,
                          QString::fromStdString(Message("enthält Dateien, die erhalten bleiben")));
        }
    }
    for (int column = NameColumn; column <= NoteColumn; ++column) {
        ShellList->resizeColumnToContents(column);
    }
}

// The selection only supplies the number for the question and decides whether to ask at all. What
// gets deleted follows from folderPath_ and keep_, so the caller must first list that folder and
// select its entries.
void TFrmDeleteFiles::deleteListedEntries() {
    const auto count = static_cast<std::int64_t>(ShellList->selectedItems().size());
    // Reached with an empty folder or one that holds nothing but kept entries.
    if (count == 0) return;
    const std::string question =
        count == 1 ? Message("Soll dieser Eintrag endgültig gelöscht werden?")
                   : Message("Sollen diese %d Einträge endgültig gelöscht werden?", {count});
    if (prompts_.show(MessageKind::Confirmation, question, Buttons::YesNo) != Answer::Yes) {
        return;
    }

    // Deleting makes the folder report changes; the list is refilled once at the end.
    watcher_.blockSignals(true);
    QProgressDialog progress(QString::fromStdString(Message("Einträge werden gelöscht …")),
                             QString::fromStdString(Message("Abbrechen")), 0,
                             ShellList->topLevelItemCount(), this);
    progress.setWindowModality(Qt::WindowModal);
    // Over this dialog, which is kept on top.
    progress.setWindowFlag(Qt::WindowStaysOnTopHint);
    progress.setMinimumDuration(500);  // shown only when there is much to delete
    const auto failures =
        DeleteFolderEntries(folderPath_, keep_, [&](std::size_t done, std::size_t total) {
            // Replaces the number of listed rows given at construction with the total the deletion
            // reports.
            progress.setMaximum(static_cast<int>(total));
            // For a window-modal progress dialog setValue also processes events, which lets a
            // click on the cancel button arrive. The callback then returns false.
            progress.setValue(static_cast<int>(done));
            return !progress.wasCanceled();
        });
    progress.reset();
    watcher_.blockSignals(false);
    // Shows what is left, also after a cancelled run, before any failures are reported.
    fillList();

    if (failures.empty()) return;
    std::string report = Message("Folgendes konnte nicht gelöscht werden:");
    for (std::size_t i = 0; i < failures.size() && i < kFailuresShown; ++i) {
        report += '\r' + failures[i];
    }
    // With 12 failures the box lists ten and ends in an ellipsis; with exactly ten there is no
    // ellipsis.
    if (failures.size() > kFailuresShown) report += "\r…";
    prompts_.show(MessageKind::Warning, report, Buttons::Ok);
}

}  // namespace karvelin
