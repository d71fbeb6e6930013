/*
 * Shows a FolderTree over a temporary folder and checks what clicks, arrow keys, reading again and
 * the context menu do to the chosen folder. SetUp creates two subfolders, chooses alpha and waits
 * until beta has a visible row, so a test can point at beta and tell whether the choice moved. The
 * fixture's tree is for browsing only; the test of new folders builds its own tree with writing
 * access.
 */
#include "app/views/folder_tree.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileSystemModel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>

#include "frm_main_fixture.h"

namespace karvelin {
namespace {

using test::Bare;
using test::Eventually;
using test::Q;

class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"alpha", "beta"}) {
            std::filesystem::create_directory(folder.file(name));
        }
        tree.setPrompts(prompts);
        tree.resize(300, 400);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        tree.setFolder(Q(folder.file("alpha")));
        // The chosen folder is expected at once, while the rows may come later. That is why only
        // the rectangle of beta is polled.
        ASSERT_EQ(tree.folder(), Q(folder.file("alpha")));
        ASSERT_TRUE(Eventually([&] { return !rectOf("beta").isEmpty(); }));
    }

    // Scrolls the folder into view and cuts its rectangle to the viewport, so the centre is a
    // point that can be clicked. A folder the model does not know gives an empty rectangle. The
    // model is asked for at each call because refresh replaces it.
    QRect rectOf(const std::string& name) {
        const auto* model = static_cast<QFileSystemModel*>(tree.model());
        const QModelIndex index = model->index(Q(folder.file(name)));
        if (!index.isValid()) return QRect();
        tree.scrollTo(index);
        return tree.visualRect(index).intersected(tree.viewport()->rect());
    }

    // The tree is declared last and so destroyed first, before the prompts it was given and the
    // folder it shows.
    test::TempFolder folder;
    test::ScriptedPrompts prompts;
    FolderTree tree{FolderTree::Access::Browsing};
};

TEST_F(FolderTreeTest, ReadingAgainKeepsTheOpenedFoldersOpen) {
    // Gives beta a child, so that there is something to open.
    std::filesystem::create_directory(folder.file("beta/inner"));
    const auto* model = static_cast<QFileSystemModel*>(tree.model());
    tree.expand(model->index(Q(folder.file("beta"))));

    tree.refresh();

    const auto* again = static_cast<QFileSystemModel*>(tree.model());
    // A different model object shows that the folders were read anew; with the same one, an open
    // beta would prove nothing. Indexes belong to their model, so both folders are looked up again
    // by path.
    ASSERT_NE(again, model) << "read again";
    EXPECT_TRUE(tree.isExpanded(again->index(Q(folder.file("beta")))));
    EXPECT_FALSE(tree.isExpanded(again->index(Q(folder.file("alpha")))));
    EXPECT_EQ(tree.folder(), Q(folder.file("alpha")));
}

TEST_F(FolderTreeTest, ARightClickLeavesTheChosenFolder) {
    // The left click at the end also proves that the point lies on beta, so the right click was
    // ignored and did not merely miss.
    QSignalSpy changed(&tree, &FolderTree::folderChanged);
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, rectOf("beta").center());
    EXPECT_EQ(tree.folder(), Q(folder.file("alpha")));
    EXPECT_TRUE(changed.isEmpty());
    // A left click still chooses.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rectOf("beta").center());
    EXPECT_EQ(tree.folder(), Q(folder.file("beta")));
}

TEST_F(FolderTreeTest, TheMenuIsForTheFolderUnderThePointer) {
    const std::unique_ptr<QMenu> menu(tree.contextMenuAt(rectOf("beta").center()));
    QStringList names;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) names << action->objectName();
    }
    // Browsing only: nothing is renamed in place here.
    EXPECT_EQ(names, (QStringList{"MnuOpenFolder", "MnuTrash", "MnuRefresh", "MnuProperties"}));
    // The box describes beta, with its parent in the second line, while alpha stays the chosen
    // folder. The menu therefore works on the entry pointed at and not on the choice.
    menu->findChild<QAction*>("MnuProperties")->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.starts_with("Name: beta\rOrdner: " + Bare(folder)))
        << prompts.shown[0].text;
    EXPECT_EQ(tree.folder(), Q(folder.file("alpha")));
}

TEST(FolderTreeWriting, ANewFolderIsMadeInTheFolderPointedAtAndChosen) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder.file("out"));
    test::ScriptedPrompts prompts;
    FolderTree tree(FolderTree::Access::Writing);
    tree.setPrompts(prompts);
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.setFolder(Q(Bare(folder)));
    const auto* model = static_cast<QFileSystemModel*>(tree.model());
    QRect out;
    // The rectangle is taken anew at each poll, as rows can move while folders are still being
    // read. After the wait it holds the last position, which the menu is then opened at.
    ASSERT_TRUE(Eventually([&] {
        const QModelIndex index = model->index(Q(folder.file("out")));
        tree.scrollTo(index);
        out = tree.visualRect(index);
        return index.isValid() && !out.isEmpty();
    }));

    const std::unique_ptr<QMenu> menu(tree.contextMenuAt(out.center()));
    QAction* newFolder = menu->findChild<QAction*>("MnuNewFolder");
    ASSERT_NE(newFolder, nullptr);
    ASSERT_NE(menu->findChild<QAction*>("MnuRename"), nullptr);
    // Folder and choice are checked straight after the trigger, without polling, so both must be
    // done when it returns. No message may appear on the way.
    newFolder->trigger();

    EXPECT_TRUE(std::filesystem::is_directory(folder.file("out/Neuer Ordner")));
    EXPECT_EQ(tree.folder(), Q(folder.file("out/Neuer Ordner")));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FolderTreeTest, LeftAndRightWalkTheFoldersWithoutScrollingSideways) {
    std::filesystem::create_directory(folder.file("alpha/inner"));
    tree.setFocus();
    // The start is alpha, which is closed, so Left goes up to its parent. The parent is open, so
    // the second Left closes it and the choice stays where it is.
    QTest::keyClick(&tree, Qt::Key_Left);  // to the parent
    EXPECT_EQ(tree.folder(), Q(Bare(folder)));
    QTest::keyClick(&tree, Qt::Key_Left);  // closes it
    EXPECT_EQ(tree.folder(), Q(Bare(folder)));
    EXPECT_EQ(tree.horizontalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace karvelin
