/*
 * Plays a file manager's drag onto the main window and checks which file is selected or which
 * folder becomes source or target. Drop sends the enter event and, if that is accepted, the drop
 * event, so one ASSERT_TRUE covers both steps. The outcome depends on the kind of path and, for
 * folders, on the widget under the pointer. The fixture's two temporary folders hold the files; a
 * file's selection is polled with Eventually, while folder drops are checked at once.
 */
#include "app/main_window/drop_target.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>

#include "app/views/folder_tree.h"
#include "frm_main_fixture.h"

namespace karvelin::test {
namespace {

using DropTargetTest = FrmMainFixture;

// Drags `path` over the centre of `over` and drops it there, as a file manager does; true when
// the window took it, as a copy.
bool Drop(QWidget& window, QWidget& over, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Q(path))});
    // The events go to the window itself, so the point must be in the window's coordinates; from
    // it the window can tell which child the drag is over.
    const QPointF at = over.mapTo(&window, over.rect().center());
    // Move is offered as well, so the later check proves that the window chose copy. After an
    // accepted move the dragging program may delete its original.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // No drop follows a refused enter event, as in a real drag.
    if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction) return false;
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

TEST_F(DropTargetTest, ADroppedFileIsSelectedInItsFolder) {
    WriteFile(target.file("movie.avi"), "0123456789");

    // The file lies in the target folder but is dropped on the source list, so the source folder
    // has to change to the target's.
    ASSERT_TRUE(Drop(*window, *control<QWidget>("LstSrc"), target.file("movie.avi")));

    EXPECT_TRUE(Eventually([&] { return label("LblFileName") == "movie.avi"; }));
    EXPECT_EQ(window->sourceFolder(), Q(Bare(target)));
    EXPECT_EQ(control<FileList>("LstSrc")->selectedFilePath(), Q(target.file("movie.avi")));
    EXPECT_EQ(label("LblSrcSize"), "10");
    EXPECT_TRUE(enabled("BtnSplit"));
    EXPECT_TRUE(std::filesystem::exists(target.file("movie.avi")));
}

TEST_F(DropTargetTest, ADroppedDescriptorPicksItsSetForJoining) {
    WriteFile(source.file("movie.001"), "01234");
    WriteFile(source.file("movie.002"), "56789");
    // The set is consistent: extension avi, 2 parts and 10 bytes, which is 5 + 5.
    WriteFile(source.file("movie.KVL"), "avi\r\n2\r\n10\r\n");
    ASSERT_TRUE(listed("movie.KVL"));

    // Dropped on the target side: a file is always a source.
    ASSERT_TRUE(Drop(*window, *control<QWidget>("TreeDst"), source.file("movie.KVL")));

    EXPECT_TRUE(Eventually([&] { return label("LblFileName") == "movie.KVL"; }));
    EXPECT_TRUE(enabled("BtnUnSplit"));
    EXPECT_FALSE(enabled("BtnSplit"));
    EXPECT_EQ(label("LblSrcCount"), "2");
    EXPECT_EQ(box("CbxDstExt"), "avi");
}

TEST_F(DropTargetTest, AFolderDroppedOnTheTargetTreeBecomesTheTarget) {
    std::filesystem::create_directory(source.file("out"));
    // Starting from the same-folder choice shows that the drop itself switches to the other one.
    ASSERT_TRUE(control<QRadioButton>("RadSameDir")->isChecked());

    ASSERT_TRUE(Drop(*window, *control<QWidget>("TreeDst"), source.file("out")));

    EXPECT_EQ(window->targetFolder(), Q(source.file("out")));
    EXPECT_TRUE(control<QRadioButton>("RadOtherDir")->isChecked());
    EXPECT_TRUE(enabled("TreeDst"));
    // The dropped folder lies inside the source folder, which must stay as it was.
    EXPECT_EQ(window->sourceFolder(), Q(Bare(source)));
}

TEST_F(DropTargetTest, AFolderDroppedOnTheSourceSideBecomesTheSourceFolder) {
    std::filesystem::create_directory(target.file("in"));

    ASSERT_TRUE(Drop(*window, *control<QWidget>("TreeSrc"), target.file("in")));

    EXPECT_EQ(window->sourceFolder(), Q(target.file("in")));
    EXPECT_EQ(window->targetFolder(), Q(Bare(target)));
}

TEST_F(DropTargetTest, WhatIsNotOnThisMachineIsRefused) {
    QMimeData data;
    // One address is remote and the other names a local file that was not created, so neither
    // gives the window anything to open.
    data.setUrls({QUrl(QStringLiteral("https://example.org/movie.avi")),
                  QUrl::fromLocalFile(Q(source.file("gone.avi")))});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
}  // namespace karvelin::test
