/*
 * Drives a FileList inside a real, shown window over files on disk and checks selection, column
 * widths, context menus and how the rows follow the disk. SetUp builds the folder and waits until
 * the model has read and sorted it, since the tests look entries up by name as soon as they start.
 * Mouse and menu tests turn a file name into a point through the list's own index and visual
 * rectangle, then trigger actions by object name. Message boxes go to ScriptedPrompts, which
 * records them and plays queued answers, so a test does not stop to wait for a person.
 */
#include "app/views/file_list.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <memory>

#include "frm_main_fixture.h"
#include "platform/gcc_false_warnings.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::Bare;
using test::Eventually;
using test::Q;
using test::ScriptedPrompts;
using test::TempFolder;
using test::WriteFile;

// A source list over a folder of a few files, narrow enough to scroll sideways, with a field
// after it to take the focus.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each small file holds its own name as content, so a.txt is exactly five bytes long.
        // TheSizeShownIsTheFilesSizeNow counts on that.
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.001", "e.txt"}) {
            WriteFile(folder.file(name), name);
        }
        WriteFile(folder.file("big.bin"), std::string(3'000'000, 'x'));
        // The layout makes the window the parent of both widgets, so the window deletes them. The
        // two raw pointers are only borrowed.
        auto* layout = new QVBoxLayout(&window);
        list = new FileList(FileList::Mode::Source);
        after = new QLineEdit;
        layout->addWidget(list);
        layout->addWidget(after);
        list->setPrompts(prompts);
        window.resize(160, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QSignalSpy loaded(list, &FileList::folderLoaded);
        list->setFolder(Q(Bare(folder)));
        // Read and sorted by name.
        ASSERT_TRUE(Eventually([&] {
            const QModelIndex root = list->rootIndex();
            const int rows = list->model()->rowCount(root);
            // Six rows are the five small files and big.bin. The count alone could be right before
            // the sorting is done, so the first and last names are checked with it.
            return rows == 6 && list->model()->index(0, 0, root).data() == "a.txt" &&
                   list->model()->index(rows - 1, 0, root).data() == "e.txt";
        }));
    }

    // An empty path gives an empty name, so a lost selection fails the comparison and does not
    // crash.
    QString selectedName() const { return QFileInfo(list->selectedFilePath()).fileName(); }

    // The point is in viewport coordinates, as contextMenuAt and the mouse clicks take it. EXPECT
    // is used because ASSERT cannot return from a function with a result; after an unknown name
    // the test is already failed and the point means nothing.
    QPoint centreOf(const std::string& name) {
        const QModelIndex index = list->indexOf(Q(folder.file(name)));
        EXPECT_TRUE(index.isValid()) << name;
        return list->visualRect(index).center();
    }

    // The caller of contextMenuAt owns the menu. A menu used as a temporary lives to the end of
    // the full expression, long enough to find an action in it and trigger it.
    std::unique_ptr<QMenu> menuFor(const std::string& name) {
        return std::unique_ptr<QMenu>(list->contextMenuAt(centreOf(name)));
    }

    // Lists the names in menu order, so a comparison checks the order as well as the choice of
    // actions.
    static QStringList actions(const QMenu& menu) {
        QStringList names;
        for (const QAction* action : menu.actions()) {
            if (!action->isSeparator()) names << action->objectName();
        }
        return names;
    }

    // Members are destroyed in reverse order: the window and the list in it go first, then the
    // prompts the list was given, then the folder it shows.
    TempFolder folder;
    ScriptedPrompts prompts;
    QWidget window;
    FileList* list = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(FileListTest, HomeAndEndGoToTheFirstAndLastFileWithoutScrollingSideways) {
    // Without room to scroll, the offset would be 0 whatever the keys did, and the check at the
    // end would prove nothing.
    ASSERT_GT(list->horizontalScrollBar()->maximum(), 0) << "the list must be able to scroll";
    list->setFocus();
    ASSERT_TRUE(list->selectFile(Q(folder.file("c.txt"))));

    // The start at c.txt lies between both ends, so each of the two jumps has to move the
    // selection.
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(selectedName(), "e.txt");
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(selectedName(), "a.txt");
    // Right may move neither the selection nor the current column. Down then has to go on from
    // a.txt to b.txt, still in column 0.
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(selectedName(), "a.txt");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(selectedName(), "b.txt");
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(list->currentIndex().column(), 0);
}

TEST_F(FileListTest, TabLeavesTheListAndKeepsTheSelection) {
    list->setFocus();
    ASSERT_TRUE(list->selectFile(Q(folder.file("b.txt"))));

    // A Qt table takes Tab as a step to the next cell by default. Here it has to hand the focus to
    // the field laid out after the list, which is polled because focus depends on the window being
    // active.
    QTest::keyClick(list, Qt::Key_Tab);

    EXPECT_TRUE(Eventually([&] { return after->hasFocus(); }));
    EXPECT_EQ(selectedName(), "b.txt");
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
}

// Widths are measured with the list's own font. The second bound, 1023 shifted left by 30 bits, is
// 1023 GiB; one GiB more would be shown as 1 TiB and need fewer digits.
TEST_F(FileListTest, TheSizeColumnShowsItsTextsWhole) {
    const QModelIndex big = list->indexOf(Q(folder.file("big.bin")));
    const QString size = big.siblingAtColumn(1).data().toString();
    ASSERT_FALSE(size.isEmpty());
    EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(size) + 4)
        << size.toStdString();
    // The widest a size can be: four digits, two decimals and the unit.
    EXPECT_GE(list->columnWidth(1),
              list->fontMetrics().horizontalAdvance(QLocale().formattedDataSize(1023LL << 30)));
}

// Names and sizes stay side by side when a window first shown wide grows narrower, until the
// user sizes the name column by hand.
TEST_F(FileListTest, ANarrowerWindowKeepsTheSizesInView) {
    // A window of its own is needed because the fixture's list was first shown at a width of 160.
    // No folder is set, as only the columns matter here.
    QWidget wide;
    auto* layout = new QVBoxLayout(&wide);
    auto* shown = new FileList(FileList::Mode::Source);
    layout->addWidget(shown);
    wide.resize(700, 300);
    wide.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wide));
    // Reads the live widths at each call, so Eventually can poll it while the layout settles.
    const auto fits = [&] {
        return shown->columnWidth(0) + shown->columnWidth(1) <= shown->viewport()->width();
    };
    wide.resize(260, 300);
    // The columns may still fit the old width of 700 before the resize is carried through. Waiting
    // for the viewport first keeps the next check from passing too early.
    ASSERT_TRUE(Eventually([&] { return shown->viewport()->width() < 260; }));
    EXPECT_TRUE(Eventually(fits)) << shown->columnWidth(0) << " + " << shown->columnWidth(1)
                                  << " > " << shown->viewport()->width();

    // Stands for the user dragging the column edge. 250 is wider than the whole window will be at
    // 240, so a list that still adjusted the column would have to change it.
    shown->horizontalHeader()->resizeSection(0, 250);
    wide.resize(240, 300);
    ASSERT_TRUE(Eventually([&] { return shown->viewport()->width() < 240; }));
    EXPECT_EQ(shown->columnWidth(0), 250);
}

TEST_F(FileListTest, ARightClickKeepsTheSelection) {
    ASSERT_TRUE(list->selectFile(Q(folder.file("a.txt"))));
    // By default a press in a Qt item view selects the row under it, with the right button too.
    // The click goes to the viewport because that is the widget that receives the mouse events of
    // the rows.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, centreOf("c.txt"));
    EXPECT_EQ(selectedName(), "a.txt");
}

TEST_F(FileListTest, TheMenuOffersWhatFitsTheEntry) {
    // A plain file can be split. The name d.001 gets join and verify in place of split; the other
    // actions are the same for both.
    EXPECT_EQ(actions(*menuFor("a.txt")),
              (QStringList{"MnuOpen", "MnuOpenFolder", "MnuSplit", "MnuRename", "MnuTrash",
                           "MnuRefresh", "MnuProperties"}));
    EXPECT_EQ(actions(*menuFor("d.001")),
              (QStringList{"MnuOpen", "MnuOpenFolder", "MnuJoin", "MnuVerify", "MnuRename",
                           "MnuTrash", "MnuRefresh", "MnuProperties"}));
    // A point near the lower left corner lies below the six rows and hits no entry, so the actions
    // that need a file drop out.
    const std::unique_ptr<QMenu> background(list->contextMenuAt(QPoint(5, list->height() - 5)));
    EXPECT_EQ(actions(*background), (QStringList{"MnuOpenFolder", "MnuRefresh", "MnuProperties"}));
}

TEST_F(FileListTest, TheMenuKeyOpensTheMenuForTheSelectedFile) {
    ASSERT_TRUE(list->selectFile(Q(folder.file("c.txt"))));
    // Answered from inside the menu's own loop, then closed, so the test ends either way.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        if (QAction* properties = menu->findChild<QAction*>("MnuProperties")) {
            properties->trigger();
        }
        menu->close();
    });
    // The timer has to be set before this event is sent, because sendEvent returns only after the
    // menu has closed. The event's position is the list's corner and not the row of c.txt, so the
    // right file can only come from the selection.
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0), list->mapToGlobal(QPoint()));
    QApplication::sendEvent(list, &byKey);

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.starts_with("Name: c.txt\r")) << prompts.shown[0].text;
}

TEST_F(FileListTest, SplittenAndKittenAskTheWindowForTheFileClicked) {
    QSignalSpy split(list, &FileList::splitRequested);
    QSignalSpy join(list, &FileList::joinRequested);
    // The test selects nothing beforehand, so the path in the signal has to come from the row the
    // menu was opened on. The signal arrives within trigger, before the temporary menu is deleted.
    menuFor("b.txt")->findChild<QAction*>("MnuSplit")->trigger();
    menuFor("d.001")->findChild<QAction*>("MnuJoin")->trigger();
    ASSERT_EQ(split.size(), 1);
    EXPECT_EQ(split.front().front().toString(), Q(folder.file("b.txt")));
    ASSERT_EQ(join.size(), 1);
    EXPECT_EQ(join.front().front().toString(), Q(folder.file("d.001")));
}

TEST_F(FileListTest, PropertiesAndTrashGoThroughThePrompts) {
    menuFor("big.bin")->findChild<QAction*>("MnuProperties")->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Information);
    // The size is the plain byte count without digit grouping. The comparison stops before the
    // date, which differs from run to run.
    EXPECT_TRUE(prompts.shown[0].text.starts_with("Name: big.bin\rOrdner: " + Bare(folder) +
                                                  "\rGröße: 3000000 Bytes\rGeändert am: "))
        << prompts.shown[0].text;

    // The answer has to be queued first, since the question is asked and answered inside trigger.
    // After No the file must still be on disk.
    prompts.answer(Answer::No);
    menuFor("a.txt")->findChild<QAction*>("MnuTrash")->trigger();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text,
              "Soll " + folder.file("a.txt") + " in den Papierkorb verschoben werden?");
    EXPECT_EQ(prompts.shown[1].buttons, Buttons::YesNo);
    EXPECT_TRUE(std::filesystem::exists(folder.file("a.txt")));
}

// The size and date shown are the file's as it is now, also while another program writes it
// and the folder's listing does not change.
TEST_F(FileListTest, TheSizeShownIsTheFilesSizeNow) {
    // Looks the entry up anew and asks the model at each call, so no earlier text is compared.
    const auto sizeText = [&] {
        return list->indexOf(Q(folder.file("a.txt"))).siblingAtColumn(1).data().toString();
    };
    EXPECT_EQ(sizeText(), QLocale().formattedDataSize(5));
    {
        // Appending keeps the first five bytes, which makes 5 + 1000000 = 1000005. The block
        // closes the stream, so all bytes are written before the size is read, and the new size is
        // expected at once, without polling.
        std::ofstream grow(folder.file("a.txt"), std::ios::app | std::ios::binary);
        grow << std::string(1'000'000, 'y');
    }
    EXPECT_EQ(sizeText(), QLocale().formattedDataSize(1'000'005));
}

// A folder too large to be followed entry by entry is read anew once it settles: files come
// and go, and a folder deleted whole leaves an empty list.
TEST_F(FileListTest, ALargeFolderFollowsTheDiskByReadingItAnew) {
    TempFolder large;
    KARVELIN_GCC_BUG_105329_BEGIN
    for (int i = 0; i < 6000; ++i) WriteFile(large.file("f" + std::to_string(i) + ".bin"), "");
    KARVELIN_GCC_BUG_105329_END
    list->setFolder(Q(Bare(large)));
    const auto rows = [&] { return list->model()->rowCount(list->rootIndex()); };
    ASSERT_TRUE(Eventually([&] { return rows() == 6000; }));
    ASSERT_TRUE(list->selectFile(Q(large.file("f7.bin"))));

    // One file goes and one comes, so the count is 6000 before and after. Finding new.bin shows
    // the new reading, and the unchanged count then shows that f1.bin is gone.
    std::filesystem::remove(large.file("f1.bin"));
    WriteFile(large.file("new.bin"), "n");
    EXPECT_TRUE(Eventually(
        [&] { return list->indexOf(Q(large.file("new.bin"))).isValid() && rows() == 6000; }));
    // The selection has to survive the new reading, although the rows around it have changed.
    EXPECT_EQ(selectedName(), "f7.bin");

    std::filesystem::remove_all(Bare(large));
    EXPECT_TRUE(Eventually([&] { return rows() == 0; }));
    EXPECT_EQ(list->selectedFilePath(), "");
}

// Names are listed as people count: f2 before f10, letter case aside.
TEST_F(FileListTest, NamesAreSortedByTheNumbersInThem) {
    TempFolder numbered;
    // The names are created out of order, so a listing in order of creation would not pass. Plain
    // text order would put f10.txt before f2a.txt.
    for (const char* name : {"f10.txt", "F2.txt", "f1.txt", "f010b.txt", "g.txt", "f2a.txt"}) {
        WriteFile(numbered.file(name), "x");
    }
    list->setFolder(Q(Bare(numbered)));
    const auto names = [&] {
        QStringList shown;
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
            shown << list->model()->index(row, 0, root).data().toString();
        }
        return shown;
    };
    // The numbers count as 1, 2, 2, 10 and 10, with the leading zero of f010b.txt ignored. Equal
    // numbers are settled by what follows: the dot of F2.txt comes before the a of f2a.txt, and
    // f10.txt comes before f010b.txt.
    EXPECT_TRUE(Eventually([&] {
        return names() ==
               QStringList{"f1.txt", "F2.txt", "f2a.txt", "f10.txt", "f010b.txt", "g.txt"};
    })) << names().join(' ').toStdString();
}

}  // namespace
}  // namespace karvelin
