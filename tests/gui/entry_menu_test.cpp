/*
 * Triggers entries of the context menu of files and folders and checks what follows in the window,
 * the prompts and on disk. EntryMenuTest::choose waits for a row, has the list build its menu
 * there and fires one action without showing the menu. The busy test sends a real context-menu
 * event instead, because it asks whether a menu opens at all. The last test needs no main window
 * and inspects what CreateEntryMenu offers for given paths.
 */
#include "app/views/entry_menu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "frm_main_fixture.h"

namespace karvelin::test {
namespace {

namespace fs = std::filesystem;

// Splitten and Kitten chosen in a list's menu, with the window behind them.
class EntryMenuTest : public FrmMainFixture {
protected:
    // A failed ASSERT in here leaves only this helper; the calling test runs on, and its own
    // checks then decide.
    void choose(const char* listName, const std::string& path, const char* action) {
        auto* list = control<FileList>(listName);
        // A valid index is not enough: until the row is laid out its rectangle is empty, and the
        // centre used below would not hit it.
        ASSERT_TRUE(Eventually([&] {
            const QModelIndex index = list->indexOf(Q(path));
            return index.isValid() && !list->visualRect(index).isEmpty();
        })) << path;
        // The caller owns the menu, and it has to live until trigger() has returned, since the
        // action is its child.
        const std::unique_ptr<QMenu> menu(
            list->contextMenuAt(list->visualRect(list->indexOf(Q(path))).center()));
        ASSERT_TRUE(menu);
        QAction* chosen = menu->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(chosen, nullptr) << action;
        chosen->trigger();
    }
};

TEST_F(EntryMenuTest, SplittenSelectsAnotherFileAndAsksForItsSizeThenSplitsIt) {
    WriteFile(source.file("film.avi"), PatternBytes(2500));
    ASSERT_TRUE(listed("film.avi"));

    choose("LstSrc", source.file("film.avi"), "MnuSplit");

    ASSERT_TRUE(Eventually([&] { return label("LblFileName") == "film.avi"; }));
    // With no part size given the split cannot start, so the focus moves to the size field
    // instead.
    EXPECT_TRUE(Eventually([&] { return control<QWidget>("CbxDstSize")->hasFocus(); }));
    EXPECT_TRUE(prompts.shown.empty()) << "no box for a size the user had no chance to give";

    type("CbxDstSize", "1000");
    choose("LstSrc", source.file("film.avi"), "MnuSplit");

    // 2500 bytes in parts of 1000 give 1000, 1000 and 500, so film.003 is the last part.
    EXPECT_TRUE(Eventually([&] { return fs::exists(source.file("film.003")); }));
    EXPECT_TRUE(Eventually([&] { return prompts.shown.size() == 1; }));
}

TEST_F(EntryMenuTest, KittenJoinsTheSetOfAPartInTheTargetList) {
    WriteFile(target.file("film.001"), "01234");
    WriteFile(target.file("film.002"), "56789");
    WriteFile(target.file("film.KVL"), "avi\r\n2\r\n10\r\n");

    // The entry is chosen on a part, not on the descriptor, so the join has to find film.KVL and
    // its extension avi from film.002.
    choose("LstDst", target.file("film.002"), "MnuJoin");

    EXPECT_TRUE(Eventually([&] { return fs::exists(target.file("film.avi")); }));
    // The file can exist before all its bytes are written, so the content is polled too.
    EXPECT_TRUE(Eventually([&] { return ReadFile(target.file("film.avi")) == "0123456789"; }));
    EXPECT_EQ(window->sourceFolder(), Q(Bare(target)));
}

TEST_F(EntryMenuTest, ARunInProgressOpensNoMenu) {
    WriteFile(source.file("film.avi"), "x");
    ASSERT_TRUE(listed("film.avi"));
    auto* list = control<FileList>("LstSrc");
    window->SetBusy(true);
    bool opened = false;
    // A menu that opens anyway is closed again, so the test ends either way.
    QTimer::singleShot(0, [&] {
        // Runs in the menu's own event loop if one opened, otherwise in processEvents below.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            list->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list->viewport(), &event);
    // Lets the zero timer fire while the locals its lambda refers to still exist.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    window->SetBusy(false);
}

TEST(EntryMenu, FoldersThatHoldEverythingElseAreNotOfferedForTheTrash) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("old"));
    ScriptedPrompts prompts;
    QWidget parent;
    const auto trashOffered = [&](const QString& path) {
        EntryMenuRequest request;
        request.path = path;
        const std::unique_ptr<QMenu> menu(CreateEntryMenu(&parent, prompts, request));
        return menu->findChild<QAction*>("MnuTrash") != nullptr;
    };
    EXPECT_TRUE(trashOffered(Q(folder.file("old"))));
    EXPECT_FALSE(trashOffered(QStringLiteral("/")));
    EXPECT_FALSE(trashOffered(QDir::homePath()));
    // The parent of the home folder, such as /home for /home/user.
    EXPECT_FALSE(trashOffered(QFileInfo(QDir::homePath()).path()));
}

}  // namespace
}  // namespace karvelin::test
