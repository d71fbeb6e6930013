/*
 * Drives the dialog that offers to empty a folder, using a real temporary folder and real clicks
 * and keys. The fixture builds the folder, shown() opens the dialog on it without blocking, and
 * the tests then compare the list, the scripted question and what is left on disk. Yes leads to a
 * second confirmation, and only a Yes there deletes. Entries on the keep list, and folders that
 * hold them, must survive, as must whatever lies outside the folder. Scripted answers have to be
 * queued before the click, since the click runs the whole deletion before it returns.
 */
#include "app/dialogs/delete_files_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <filesystem>

#include "app/dialogs/qt_prompts.h"
#include "support/message_language.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScriptedPrompts;
using test::TempFolder;
using test::WriteFile;

// The closing slash lets the tests append a bare file name.
const std::string kLanguageFolder = KARVELIN_SOURCE_DIR "/src/lang/";

// A text as the user reads it: without the invisible joiners that keep a path whole.
QString Shown(QString text) {
    return text.remove(QChar(0x2060)).replace(QChar::Nbsp, QLatin1Char(' '));
}

// A stick folder "disk" with a file, a hidden file, a sub-folder and a link to a file outside;
// beside it a sibling file and the link's target.
class DeleteFilesDialogTest : public ::testing::Test {
protected:
    DeleteFilesDialogTest() : disk(temp.file("disk")) {
        // Creates disk, sub and deeper in one go, before the files are written into them.
        fs::create_directories(disk + "/sub/deeper");
        WriteFile(disk + "/movie.001", "part");
        WriteFile(disk + "/.hidden", "hidden");
        WriteFile(disk + "/sub/deeper/inner.txt", "inner");
        WriteFile(temp.file("sibling.txt"), "sibling");
        WriteFile(temp.file("target.txt"), "target");
        // Deleting the entry must remove the link itself. A deletion that followed it would
        // destroy target.txt, which expectOutsideUntouched() would notice.
        fs::create_symlink(temp.file("target.txt"), disk + "/link");
    }

    // Shown without a modal loop of its own, so the test can click.
    std::unique_ptr<TFrmDeleteFiles> shown(const std::vector<std::string>& keep = {}) {
        auto dialog = std::make_unique<TFrmDeleteFiles>(prompts);
        // The folder is set before the dialog is shown, so the first list and question already
        // belong to it.
        dialog->setFolder(disk, keep);
        dialog->show();
        return dialog;
    }

    // Names come in the order of the list, so a comparison with a fixed list also checks the
    // sorting.
    static QStringList listed(const TFrmDeleteFiles& dialog) {
        QStringList names;
        for (int i = 0; i < dialog.ShellList->topLevelItemCount(); ++i) {
            names << dialog.ShellList->topLevelItem(i)->text(0);
        }
        return names;
    }

    std::vector<std::string> left() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(disk)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator promises no order, so the names are sorted to be comparable.
        // Sub-folders count as one name and are not entered.
        std::sort(names.begin(), names.end());
        return names;
    }

    void expectOutsideUntouched() const {
        EXPECT_EQ(ReadFile(temp.file("sibling.txt")), "sibling");
        EXPECT_EQ(ReadFile(temp.file("target.txt")), "target");
    }

    // Has to stand before disk, whose initial value is a path inside this folder.
    TempFolder temp;
    std::string disk;
    ScriptedPrompts prompts;
};

TEST_F(DeleteFilesDialogTest, ListsEverythingAndAsksAboutTheFolder) {
    const auto dialog = shown();

    // The folder comes first, and the hidden file and the link are listed like the rest.
    EXPECT_EQ(listed(*dialog), (QStringList{"sub", ".hidden", "link", "movie.001"}));
    EXPECT_EQ(Shown(dialog->LblConfirmation->text()),
              QString::fromStdString("Folgende Dateien/Ordner befinden sich auf " + disk +
                                     ". Sollen sie gelöscht werden?"));
    EXPECT_EQ(dialog->folderPath(), disk);
    // 371 wide at least; wider where the path or the columns need it.
    EXPECT_GE(dialog->width(), 371);
    EXPECT_EQ(dialog->height(), 250);
    EXPECT_TRUE(dialog->windowTitle().trimmed().isEmpty());
    EXPECT_EQ(dialog->minimumSize(), QSize(371, 200));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog->BtnYes->isDefault());
    EXPECT_EQ(dialog->focusWidget(), dialog->BtnYes);
    EXPECT_EQ(dialog->ShellList->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(dialog->ShellList->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The line of the label's text, laid out at the label's width, that holds character `at`.
int LineOf(const QLabel& label, int at) {
    QTextDocument document;
    document.setDefaultFont(label.font());
    // A text document has a margin of its own by default, which would narrow the lines and break
    // them elsewhere than in the label.
    document.setDocumentMargin(0);
    document.setPlainText(label.text());
    document.setTextWidth(label.contentsRect().width());
    document.size();  // lays the text out
    const QTextBlock block = document.findBlock(at);
    // Positions in a layout count from the start of its block, not of the document, hence the
    // subtraction.
    return block.layout()->lineForTextPosition(at - block.position()).lineNumber();
}

TEST_F(DeleteFilesDialogTest, ThePathStaysInOnePieceAndTheColumnsShowWhole) {
    const std::string deep = disk + "/a-rather-long-folder-name/and-another-one/and-a-third";
    fs::create_directories(deep);
    const std::vector<std::string> keep = {disk + "/movie.001"};
    auto dialog = std::make_unique<TFrmDeleteFiles>(prompts);
    // The folder is still empty at this first call. The second one, after the file is written,
    // must replace both the list and the keep list.
    dialog->setFolder(deep, keep);
    WriteFile(deep + "/movie.001", "part");
    dialog->setFolder(deep, {deep + "/movie.001"});
    dialog->show();

    const QString text = dialog->LblConfirmation->text();
    EXPECT_EQ(Shown(text), QString::fromStdString("Folgende Dateien/Ordner befinden sich auf " +
                                                  deep + ". Sollen sie gelöscht werden?"));
    // "auf " is four characters long, so start is the slash that opens the path. The end is the
    // last character before the full stop, and both must fall on the same line.
    const int start = static_cast<int>(text.indexOf(QStringLiteral("auf /"))) + 4;
    const int end = static_cast<int>(text.indexOf(QStringLiteral(". Sollen"))) - 1;
    EXPECT_EQ(LineOf(*dialog->LblConfirmation, start), LineOf(*dialog->LblConfirmation, end));
    // ... and that line fits inside the dialog, clear of the refresh button.
    const QLabel& question = *dialog->LblConfirmation;
    // A path wider than the label could not stay on one line without being cut off.
    EXPECT_GE(question.contentsRect().width(),
              question.fontMetrics().horizontalAdvance(QString::fromStdString(deep)));
    // The label's right edge is converted to dialog coordinates, because the button's x is
    // measured in the dialog.
    EXPECT_LE(question.mapTo(dialog.get(), question.rect().topRight()).x(),
              dialog->BtnAktualisieren->x());

    // "bleibt erhalten" and the other columns fit inside the list without scrolling.
    QTreeWidget& list = *dialog->ShellList;
    // The list holds a single entry here, the kept movie.001, and column 3 carries its note.
    ASSERT_EQ(list.topLevelItem(0)->text(3), "bleibt erhalten");
    const QRect note = list.visualItemRect(list.topLevelItem(0));
    // The start of the column plus the width of its text must lie within the visible area; a wide
    // enough column alone could still begin too far right.
    EXPECT_LE(list.header()->sectionPosition(3) +
                  list.fontMetrics().horizontalAdvance(QStringLiteral("bleibt erhalten")),
              list.viewport()->width());
    EXPECT_LE(note.right(), list.viewport()->width());
    EXPECT_GE(list.header()->sectionSize(3),
              list.fontMetrics().horizontalAdvance("bleibt erhalten"));
}

// The dialog is kept on top; its own question must not open beneath it.
TEST_F(DeleteFilesDialogTest, TheDeletionsConfirmationIsStackedAboveTheDialog) {
    QWidget mainWindow;
    mainWindow.show();
    // Real message boxes are used instead of scripted answers, because stacking and focus are what
    // is being tested.
    QtPrompts boxes(&mainWindow);
    TFrmDeleteFiles dialog(boxes, &mainWindow);
    dialog.setFolder(disk);
    // open() makes the dialog modal but returns at once, where exec() would block the test.
    dialog.open();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

    bool seen = false;
    // Looked at from inside the box's own modal loop, then answered No.
    QTimer::singleShot(0, &dialog, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a box, seen stays false and the check after the click fails.
        if (!box) return;
        seen = true;
        EXPECT_EQ(box->parentWidget(), &dialog);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        ASSERT_TRUE(box->windowHandle());
        EXPECT_EQ(box->windowHandle()->transientParent(), dialog.windowHandle());
        EXPECT_EQ(box->windowTitle(), "Bestätigung");
        // The keys go to the box, where the user sees what Enter answers.
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        EXPECT_TRUE(box->isAncestorOf(QApplication::focusWidget()));
        box->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(dialog.BtnYes, Qt::LeftButton);

    EXPECT_TRUE(seen);
    // The box was answered No, so sub, .hidden, link and movie.001 are still there.
    EXPECT_EQ(left().size(), 4u);
}

TEST_F(DeleteFilesDialogTest, ButtonTextsFollowTheLanguageFile) {
    struct Case {
        std::string languageFile;  // "" for none
        QString yes, no, hint;
    };
    for (const Case& c : {Case{"deutsch.lng", "&Ja", "&Nein", "Ansicht aktualisieren [F5]"},
                          Case{"english.lng", "&Yes", "&No", "Refresh [F5]"},
                          Case{"", "&Ja", "&Nein", "Ansicht aktualisieren [F5]"}}) {
        SCOPED_TRACE(c.languageFile);
        // Set before shown() builds the dialog, so that its texts are taken from this language.
        // With no file the German texts are expected.
        const test::ScopedMessageLanguage language(
            c.languageFile.empty() ? "" : kLanguageFolder + c.languageFile);
        const auto dialog = shown();
        EXPECT_EQ(dialog->BtnYes->text(), c.yes);
        EXPECT_EQ(dialog->BtnNo->text(), c.no);
        EXPECT_EQ(dialog->BtnAktualisieren->toolTip(), c.hint);
    }
}

TEST_F(DeleteFilesDialogTest, YesEmptiesTheFolderAndTouchesNothingOutside) {
    const auto dialog = shown();
    prompts.answer(Answer::Yes);

    QTest::mouseClick(dialog->BtnYes, Qt::LeftButton);

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Confirmation);
    // Only the top level is counted: sub is one entry, whatever it contains.
    EXPECT_EQ(prompts.shown[0].text, "Sollen diese 4 Einträge endgültig gelöscht werden?");
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesNo);
    EXPECT_TRUE(left().empty());
    // The folder is emptied, but not removed itself.
    EXPECT_TRUE(fs::is_directory(disk));
    expectOutsideUntouched();
}

// Splitting from and onto the same stick: the source and what the run wrote stay.
TEST_F(DeleteFilesDialogTest, TheRunsFilesAreListedAsKeptAndStay) {
    WriteFile(disk + "/sub/movie.avi", "source");
    WriteFile(disk + "/movie.KVL", "avi\r\n3\r\n9\r\n");
    // One kept file lies inside sub and two lie at the top level, so both ways of keeping are
    // covered.
    const std::vector<std::string> keep = {disk + "/sub/movie.avi", disk + "/movie.KVL",
                                           disk + "/movie.001"};
    const test::ScopedMessageLanguage english(kLanguageFolder + "english.lng");
    const auto dialog = shown(keep);
    for (int i = 0; i < dialog->ShellList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = dialog->ShellList->topLevelItem(i);
        SCOPED_TRACE(item->text(0).toStdString());
        const bool kept = item->text(0) == "movie.KVL" || item->text(0) == "movie.001";
        // A folder with a kept file inside gets a note but stays enabled, since the rest of its
        // contents may still go.
        EXPECT_EQ(item->text(3), kept ? "kept" : item->text(0) == "sub" ? "holds kept files" : "");
        EXPECT_EQ(item->isDisabled(), kept);
    }
    prompts.answer(Answer::Yes);

    QTest::mouseClick(dialog->BtnYes, Qt::LeftButton);

    // Five entries are listed and two of them are kept, so the question counts sub, .hidden and
    // link.
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Permanently delete these 3 items?"});
    EXPECT_EQ(left(), (std::vector<std::string>{"movie.001", "movie.KVL", "sub"}));
    EXPECT_EQ(ReadFile(disk + "/sub/movie.avi"), "source");
    // Inside sub only the kept film stays; the deeper folder is deleted with its file.
    EXPECT_FALSE(fs::exists(disk + "/sub/deeper"));
}

TEST_F(DeleteFilesDialogTest, DraggedEntriesLeaveAsTheirFiles) {
    const auto dialog = shown();
    QTreeWidget& list = *dialog->ShellList;
    EXPECT_TRUE(list.dragEnabled());
    QModelIndexList entries;
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        // One index for each row, in column 0, stands for the whole entry.
        entries << list.model()->index(row, 0);
    }
    // mimeData() hands over a new object that the caller has to delete.
    const std::unique_ptr<QMimeData> dragged(list.model()->mimeData(entries));
    ASSERT_TRUE(dragged);
    QStringList files;
    for (const QUrl& url : dragged->urls()) files << url.toLocalFile();
    files.sort();
    const QString folder = QString::fromStdString(disk + '/');
    // The link is dragged under its own path, not that of its target.
    EXPECT_EQ(files, (QStringList{folder + ".hidden", folder + "link", folder + "movie.001",
                                  folder + "sub"}));
}

TEST_F(DeleteFilesDialogTest, NoEscAndTheCloseBoxDeleteNothing) {
    const std::vector<std::pair<const char*, std::function<void(TFrmDeleteFiles&)>>> ways = {
        {"No", [](TFrmDeleteFiles& d) { QTest::mouseClick(d.BtnNo, Qt::LeftButton); }},
        {"Esc", [](TFrmDeleteFiles& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TFrmDeleteFiles& d) { d.close(); }},
    };
    for (const auto& [name, closeIt] : ways) {
        SCOPED_TRACE(name);
        // Each way of closing gets a fresh dialog, so an earlier result cannot carry over.
        const auto dialog = shown();
        closeIt(*dialog);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(left().size(), 4u);
    }
    // None of the three ways may even get as far as the confirmation.
    EXPECT_TRUE(prompts.shown.empty());
}

// As with the shell's own Delete, the dialog closes with Yes even when its confirmation is
// declined; the caller then finds the disk still full and asks again.
TEST_F(DeleteFilesDialogTest, DecliningTheConfirmationKeepsEverything) {
    const auto dialog = shown();
    prompts.answer(Answer::No);
    QTest::mouseClick(dialog->BtnYes, Qt::LeftButton);
    // Accepted says only that Yes was clicked, so a caller cannot take it as proof that files are
    // gone.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(left().size(), 4u);
}

TEST_F(DeleteFilesDialogTest, F5RefreshesWhereverTheFocusIsAndWithAnyModifiers) {
    const auto dialog = shown();
    int added = 0;
    for (QWidget* focus : std::initializer_list<QWidget*>{dialog->ShellList, dialog->BtnNo}) {
        for (Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
            // The counter gives new1 to new4, so a name found in the list cannot stem from an
            // earlier refresh.
            const std::string name = "new" + std::to_string(++added);
            WriteFile(disk + '/' + name, "x");
            // Checked at once, before the folder's change notice can arrive.
            QTest::keyClick(focus, Qt::Key_F5, modifiers);
            EXPECT_TRUE(listed(*dialog).contains(QString::fromStdString(name))) << name;
        }
    }
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(DeleteFilesDialogTest, TheListFollowsChangesInTheFolder) {
    const auto dialog = shown();
    WriteFile(disk + "/arrived.txt", "x");
    // No key is pressed here. The wait runs the event loop, through which the change notice must
    // arrive within five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(*dialog).contains("arrived.txt"); }, 5000));
}

}  // namespace
}  // namespace karvelin
