/*
 * Checks what selecting a file in the source list does to the rest of the main window, and what
 * becomes of a selection or target folder when the disk changes underneath. The name, its
 * neighbours on disk and a .KVL descriptor decide between split mode and join mode, which shows in
 * the buttons, labels and plan fields. Tests write real files into temporary folders, act through
 * the controls and then wait, since the lists learn of disk changes only while events run.
 * Messages are collected in prompts, so a test can count them and also prove that none came up.
 */
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QRadioButton>
#include <filesystem>
#include <functional>

#include "frm_main_fixture.h"
#include "platform/gcc_false_warnings.h"
#include "platform/message_format.h"
#include "split/split_descriptor.h"

namespace karvelin::test {
namespace {

using SelectionTest = FrmMainFixture;

TEST_F(SelectionTest, ClickingAFileGivesSplitMode) {
    WriteFile(source.file("film.avi"), PatternBytes(1456128));
    click("film.avi");

    EXPECT_EQ(label("LblFileName"), "film.avi");
    EXPECT_EQ(label("LblSrcSize"), "1456128");
    // The part count belongs to join mode and stays empty here.
    EXPECT_EQ(label("LblSrcCount"), "");
    for (const char* on :
         {"BtnSplit", "CbxDstSize", "CbxDstCount", "BtnRecalc", "ChkBatch", "CbxChecksum"}) {
        EXPECT_TRUE(enabled(on)) << on;
    }
    for (const char* off : {"BtnUnSplit", "CbxDstExt", "ChkDelete"}) {
        EXPECT_FALSE(enabled(off)) << off;
    }
    EXPECT_EQ(box("CbxDstSize"), "");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SelectionTest, TheSelectedFileIsInViewInAFolderOfThousandsOfFiles) {
    KARVELIN_GCC_BUG_105329_BEGIN
    for (int i = 1; i <= 3000; ++i) WriteFile(source.file("f" + std::to_string(i) + ".txt"), "x");
    KARVELIN_GCC_BUG_105329_END
    WriteFile(source.file("zz.bin"), "selected");
    // Selected while the list may still be reading the folder, as at start-up.
    bool done = false;
    window->selectSourceFile(Q(source.file("zz.bin")), [&](bool) { done = true; });
    ASSERT_TRUE(Eventually([&] { return done; }));
    auto* list = control<FileList>("LstSrc");
    // The spy has to exist before the refresh, or a quick load could be over before anyone
    // listens.
    QSignalSpy loaded(list, &FileList::folderLoaded);
    window->BtnAktualisierenClick();
    ASSERT_TRUE(Eventually([&] { return !loaded.isEmpty(); }));
    // A valid index is not enough: the row's rectangle must lie wholly inside the viewport. Events
    // are run on each try so that pending layout and scrolling can take effect.
    EXPECT_TRUE(Eventually([&] {
        QCoreApplication::processEvents();
        const QModelIndex index = list->indexOf(Q(source.file("zz.bin")));
        return index.isValid() && list->viewport()->rect().contains(list->visualRect(index));
    }));
    EXPECT_EQ(list->selectedFilePath(), Q(source.file("zz.bin")));
}

TEST_F(SelectionTest, AFileNameIsShownAsItIsNotAsMarkup) {
    WriteFile(source.file("<h1>big.avi"), "x");
    click("<h1>big.avi");
    // The label's own text would be the same raw string either way. The accessible name tells the
    // difference, because Qt strips the tags from it when the label treats its text as rich text.
    QAccessibleInterface* shown =
        QAccessible::queryAccessibleInterface(control<QLabel>("LblFileName"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(QAccessible::Name), "<h1>big.avi");
}

TEST_F(SelectionTest, TheExtensionDecidesTheMode) {
    // With a descriptor beside them, numbers from 1 up are parts, whether written with two digits
    // or three, and so is the descriptor itself. Zero is not a part here, neither as .000 nor as
    // .0.
    const struct {
        const char* name;
        bool join;
    } cases[] = {{"data.001", true}, {"data.099", true},  {"data.05", true}, {"data.KVL", true},
                 {"data.100", true}, {"data.000", false}, {"data.0", false}, {"data", false}};
    WriteFile(source.file("data.KVL"), "bin\r\n1\r\n1\r\n");
    for (const auto& c : cases) {
        // The descriptor is already in place; overwriting it with "x" would take away the set the
        // other cases rely on.
        if (c.name != std::string("data.KVL")) WriteFile(source.file(c.name), "x");
        ASSERT_TRUE(select(c.name)) << c.name;
        EXPECT_EQ(enabled("BtnUnSplit"), c.join) << c.name;
        EXPECT_EQ(enabled("BtnSplit"), !c.join) << c.name;
    }
    // Without a descriptor data.000 may be the first part of a set numbered from .000.
    std::filesystem::remove(source.file("data.KVL"));
    ASSERT_TRUE(select("data.000"));
    EXPECT_TRUE(enabled("BtnUnSplit"));
}

// A number from 100 on makes a part only beside its set: its descriptor or its first part.
TEST_F(SelectionTest, AHighNumberIsAPartOnlyBesideItsSet) {
    // The base name has to match, so else.001 does nothing for other.100, but letter case does not
    // matter: CASE.kvl vouches for case.250.
    const struct {
        const char* name;
        const char* beside;
        bool join;
    } cases[] = {{"lone.100", nullptr, false},   {"lone.999", nullptr, false},
                 {"kept.365", "kept.KVL", true}, {"first.100", "first.001", true},
                 {"case.250", "CASE.kvl", true}, {"other.100", "else.001", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is a descriptor of 300 parts for the .KVL cases; for the .001 cases it is mere
        // filler, as the presence of the first part is what counts.
        if (c.beside) WriteFile(source.file(c.beside), "bin\r\n300\r\n300\r\n");
        WriteFile(source.file(c.name), "x");
        ASSERT_TRUE(select(c.name));
        EXPECT_EQ(enabled("BtnUnSplit"), c.join);
        EXPECT_EQ(enabled("BtnSplit"), !c.join);
    }
}

TEST_F(SelectionTest, PartWithADescriptorTakesTheRecordedFacts) {
    // The lines hold the extension, the number of parts and the size of the joined file, and the
    // checks below find them in that order in the window.
    WriteFile(source.file("data.KVL"), "zip\r\n3\r\n3000000\r\n");
    WriteFile(source.file("data.002"), "part");
    WriteFile(source.file("other.txt"), "text");
    // Ticked beforehand to show that selecting a part clears the box, so a choice to delete does
    // not carry over to a newly selected set.
    control<QCheckBox>("ChkDelete")->setChecked(true);

    ASSERT_TRUE(select("data.002"));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(box("CbxDstExt"), "zip");
    // The extension is known from the descriptor, so the box is closed to typing.
    EXPECT_FALSE(enabled("CbxDstExt"));
    EXPECT_EQ(label("LblSrcCount"), "3");
    EXPECT_EQ(box("CbxDstSize"), "3000000");
    EXPECT_EQ(box("CbxDstCount"), "1");
    EXPECT_TRUE(enabled("ChkDelete"));
    EXPECT_FALSE(control<QCheckBox>("ChkDelete")->isChecked());

    // Another file puts the window back into split mode with empty plan fields.
    ASSERT_TRUE(select("other.txt"));
    for (const char* field : {"CbxDstSize", "CbxDstCount", "CbxDstExt"}) {
        EXPECT_EQ(box(field), "") << field;
    }
    EXPECT_EQ(label("LblSrcCount"), "");
    EXPECT_TRUE(enabled("CbxDstSize"));
}

TEST_F(SelectionTest, ARecordedExtensionIsKeptWholeWhileTypedOnesAreLimited) {
    // This extension has 17 characters, two more than may be typed. Under the typing limit the
    // joined file would end in sublime-workspa.
    WriteFile(source.file("project.KVL"), "sublime-workspace\r\n1\r\n3\r\n");
    WriteFile(source.file("project.001"), "abc");
    ASSERT_TRUE(select("project.001"));
    EXPECT_EQ(box("CbxDstExt"), "sublime-workspace");
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(idle());
    EXPECT_EQ(ReadFile(source.file("project.sublime-workspace")), "abc");

    WriteFile(source.file("other.001"), "abc");
    ASSERT_TRUE(select("other.001"));  // no descriptor: the extension is typed
    type("CbxDstExt", "abcdefghijklmnopqrst");
    // Of the 20 letters typed the first 15 remain.
    EXPECT_EQ(box("CbxDstExt"), "abcdefghijklmno");
}

TEST_F(SelectionTest, PartWithoutADescriptorIsCountedAndAsksForTheExtension) {
    // Four parts of 5 bytes: the window has to count 4 and add up 20 by looking at the files,
    // although the third part is the one selected.
    for (int i = 1; i <= 4; ++i) WriteFile(source.file("data.00" + std::to_string(i)), "12345");
    ASSERT_TRUE(select("data.003"));

    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(prompts.shown[0].text, UnreadableDescriptorMessage());
    EXPECT_EQ(label("LblSrcCount"), "4");
    EXPECT_EQ(box("CbxDstSize"), "20");
    EXPECT_TRUE(enabled("CbxDstExt"));
    EXPECT_TRUE(control<QWidget>("CbxDstExt")->hasFocus());

    // Joining without an extension says so and creates nothing.
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(idle());
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.texts()[1], "Die Dateiendung für die Zieldatei muss angegeben werden.");
    EXPECT_TRUE(control<QWidget>("CbxDstExt")->hasFocus());
    // Still the four parts alone, so no target file was begun before the extension was checked.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(source.path()),
                            std::filesystem::directory_iterator()),
              4);
}

TEST_F(SelectionTest, DescriptorThatDoesNotConvertGivesNothingToJoin) {
    // Selected first, so its facts are on show when the broken one is selected.
    WriteFile(source.file("good.KVL"), "arj\r\n3\r\n300\r\n");
    WriteFile(source.file("good.001"), "part");
    ASSERT_TRUE(select("good.001"));
    // "many" is no number of parts. Unlike a missing descriptor, which leaves the set joinable by
    // counting, a broken one is an error and closes both buttons.
    WriteFile(source.file("data.KVL"), "zip\r\nmany\r\n100\r\n");
    WriteFile(source.file("data.001"), "part");
    ASSERT_TRUE(select("data.001"));

    // One message in all: the good set was selected without any, so this is the broken one's.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(label("LblSrcCount"), "");
    EXPECT_EQ(box("CbxDstExt"), "");
    EXPECT_FALSE(enabled("BtnUnSplit"));
    EXPECT_FALSE(enabled("BtnSplit"));
}

TEST_F(SelectionTest, AFileGoneFromDiskIsNoSelectionAnyMore) {
    WriteFile(source.file("film.avi"), "x");
    ASSERT_TRUE(select("film.avi"));
    ASSERT_TRUE(enabled("BtnSplit"));

    std::filesystem::remove(source.file("film.avi"));
    // The window has to notice by itself, as nothing is clicked or refreshed after the removal.
    EXPECT_TRUE(Eventually([&] { return !enabled("BtnSplit"); }));
    EXPECT_EQ(label("LblFileName"), "");
}

TEST_F(SelectionTest, AFileThatIsNotThereIsReportedNotFound) {
    EXPECT_FALSE(select("missing.avi"));
    // A failed selection leaves the source folder as it was.
    EXPECT_EQ(window->sourceFolder(), Q(Bare(source)));
    EXPECT_FALSE(enabled("BtnSplit"));
}

TEST_F(SelectionTest, FolderChangesShowTheFreeSpaceOfTheirDrives) {
    TempFolder other;
    drives.set(Bare(other), 1456128);
    window->setSourceFolder(Q(Bare(other)));
    EXPECT_EQ(label("LblSrcDiskFree"), Q(FormatThousands(1456128) + " Bytes frei"));
    window->setTargetFolder(Q(Bare(other)));
    EXPECT_EQ(label("LblDstDiskFree"), Q(FormatThousands(1456128) + " Bytes frei"));

    // A drive that cannot tell keeps the label as it was.
    TempFolder unknown;
    window->setTargetFolder(Q(Bare(unknown)));
    EXPECT_EQ(label("LblDstDiskFree"), Q(FormatThousands(1456128) + " Bytes frei"));
}

TEST_F(SelectionTest, SizeBoxTurnsRedWhenThePartDoesNotFitTheTarget) {
    // While the parts go beside the source, this figure is the limit that counts.
    drives.set(Bare(source), 1000000);
    WriteFile(source.file("film.avi"), PatternBytes(3000000));
    ASSERT_TRUE(select("film.avi"));
    // A lambda, so that the palette is read anew after each change.
    const auto colour = [&] {
        return control<QComboBox>("CbxDstSize")->palette().color(QPalette::Active, QPalette::Text);
    };

    type("CbxDstSize", "1456128");
    focus("CbxDstCount");
    EXPECT_EQ(colour(), QColor(Qt::red));

    // Exactly as large as the free space still fits; red starts one byte above it.
    type("CbxDstSize", "1000000");
    focus("CbxDstCount");
    EXPECT_NE(colour(), QColor(Qt::red));

    // The target's drive counts, not the source's, once the chosen folder is the target.
    type("CbxDstSize", "1456128");
    focus("CbxDstCount");
    control<QRadioButton>("RadOtherDir")->click();
    EXPECT_NE(colour(), QColor(Qt::red));
}

TEST_F(SelectionTest, TheTargetChoiceEnablesTheTargetSide) {
    auto* list = control<QAbstractItemView>("LstDst");
    for (const char* side : {"TreeDst", "LstDst", "BtnNewFolder"}) EXPECT_FALSE(enabled(side));
    // A disabled list takes the window's button colour as its background, so that it looks closed
    // as well.
    EXPECT_EQ(list->palette().color(QPalette::Base), window->palette().color(QPalette::Button));

    control<QRadioButton>("RadOtherDir")->click();
    for (const char* side : {"TreeDst", "LstDst", "BtnNewFolder"}) EXPECT_TRUE(enabled(side));
    EXPECT_EQ(list->palette().color(QPalette::Base), window->palette().color(QPalette::Base));
}

// Runs `start`, then waits without running the event loop until something has read `folder` to
// its end. The folder model has then listed it but not yet taken in what it found.
bool ReadToTheEnd(const std::string& folder, const std::function<void()>& start) {
    // The watch must stand before start() runs, or the reading could end unseen. IN_CLOSE_NOWRITE
    // reports the close of a directory opened for reading, which comes once its entries have been
    // listed.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CLOSE_NOWRITE) < 0) return false;
    start();
    bool done = false;
    pollfd waiting{watch, POLLIN, 0};
    // The 5000 ms limit holds for each wait, not for the whole loop. A timeout or a poll error
    // ends it with done still false.
    while (!done && poll(&waiting, 1, 5000) > 0) {
        // The events are read in place through a cast pointer, so the buffer needs the alignment
        // of inotify_event.
        alignas(inotify_event) char buffer[4096];
        const ssize_t size = read(watch, buffer, sizeof buffer);
        // One read can bring several events. A failed read gives -1 and skips this loop, and the
        // outer one waits again.
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Unnamed: the folder itself, not an entry in it.
            if (event->len == 0) done = true;
            // Events vary in length: a name, with its padding, follows the fixed part and is
            // counted in len. A subfolder of the watched folder, such as "a", reports with its
            // name and so does not end the wait.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    return done;
}

// Target folders among neighbours "a" and "c" in a folder of their own.
class TargetAmongNeighboursTest : public FrmMainFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since the tests need its window.
        FrmMainFixture::SetUp();
        for (const char* name : {"a", "c"}) std::filesystem::create_directory(parent.file(name));
    }

    QString path(const char* name) const { return Q(parent.file(name)); }
    QFileSystemModel* model() { return qobject_cast<QFileSystemModel*>(tree()->model()); }
    QAbstractItemView* tree() { return control<QAbstractItemView>("TreeDst"); }
    // Gives an empty path when the tree has no current row.
    QString selectedInTree() { return model()->filePath(tree()->currentIndex()); }

    // Apart from the fixture's own folders, so that the rows under it are just those a test
    // creates.
    TempFolder parent;
};

TEST_F(TargetAmongNeighboursTest, AFolderMadeWhileItsParentIsReadStaysTheTarget) {
    // Set up before the reading starts, so that the signal for the parent cannot slip by.
    QSignalSpy loaded(model(), &QFileSystemModel::directoryLoaded);
    ASSERT_TRUE(ReadToTheEnd(Bare(parent), [&] { window->setTargetFolder(path("a")); }));
    // The reading of the parent missed "b", so the model drops its row once it takes that in.
    std::filesystem::create_directory(parent.file("b"));
    window->setTargetFolder(path("b"));
    // Only from here on has the model taken in the outdated listing; checking earlier would pass
    // without the row of "b" ever having been at risk.
    ASSERT_TRUE(Eventually([&] { return loaded.contains({Q(Bare(parent))}); }));

    EXPECT_TRUE(Eventually([&] { return selectedInTree() == path("b"); }))
        << selectedInTree().toStdString();
    EXPECT_EQ(window->targetFolder(), path("b"));
    // Tree, window and file list each hold the target, so all three have to agree on "b".
    EXPECT_EQ(control<FileList>("LstDst")->folder(), path("b"));
}

TEST_F(TargetAmongNeighboursTest, AFolderGoneFromDiskLeavesNoTargetRatherThanANeighbour) {
    std::filesystem::create_directory(parent.file("b"));
    window->setTargetFolder(path("b"));
    // All three rows must be known first. Without "a" and "c" in the model there would be no
    // neighbour for the tree to fall back on.
    ASSERT_TRUE(
        Eventually([&] { return model()->rowCount(model()->index(Q(Bare(parent)))) == 3; }));

    std::filesystem::remove(parent.file("b"));
    EXPECT_TRUE(Eventually([&] { return window->targetFolder().isEmpty(); }))
        << window->targetFolder().toStdString();
    // When the current row is removed, Qt's item views move to a neighbouring one by themselves.
    // Here that would silently redirect the output to "a" or "c".
    EXPECT_FALSE(tree()->currentIndex().isValid());
    EXPECT_EQ(control<FileList>("LstDst")->folder(), "");
}

// Tab is for moving between the controls: the file selected stays so, and so does the mode.
TEST_F(SelectionTest, TabLeavesTheSourceListWithTheSelectedFile) {
    WriteFile(source.file("a.txt"), "a");
    // A part on purpose: if Tab moved the selection down to it, the window would switch to join
    // mode and the last two checks would show it.
    WriteFile(source.file("b.001"), "part");
    click("a.txt");
    ASSERT_EQ(label("LblFileName"), "a.txt");
    focus("LstSrc");

    QTest::keyClick(control<QWidget>("LstSrc"), Qt::Key_Tab);

    EXPECT_TRUE(Eventually([&] { return !control<QWidget>("LstSrc")->hasFocus(); }));
    EXPECT_EQ(label("LblFileName"), "a.txt");
    EXPECT_TRUE(enabled("BtnSplit"));
    EXPECT_FALSE(enabled("BtnUnSplit"));
}

// A file gone or renamed behind the window's back leaves no selection: the window neither moves
// to a neighbour nor acts on one.
TEST_F(SelectionTest, ASourceGoneFromOutsideLeavesNothingSelected) {
    const struct {
        const char* change;
        std::function<void(const std::string&)> apply;
    } cases[] = {
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }},
        {"renamed", [](const std::string& path) { std::filesystem::rename(path, path + ".old"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(source.file(name), "x");
        click("b.txt");
        // With a size in place, Ctrl+S would split a neighbour if the selection had moved to one.
        type("CbxDstSize", "1");
        c.apply(source.file("b.txt"));
        EXPECT_TRUE(Eventually([&] { return !enabled("BtnSplit"); }));
        EXPECT_EQ(control<FileList>("LstSrc")->selectedFilePath(), "");
        EXPECT_EQ(label("LblFileName"), "");
        // The split button is closed by now, so the shortcut does nothing and brings no message.
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(prompts.shown.empty());
        for (const auto& entry : std::filesystem::directory_iterator(source.path())) {
            std::filesystem::remove(entry.path());
        }
        // The next case writes the same names again, so the list must first have seen them go;
        // otherwise stale rows could be clicked.
        ASSERT_TRUE(Eventually([&] {
            return control<FileList>("LstSrc")->model()->rowCount(
                       control<FileList>("LstSrc")->rootIndex()) == 0;
        }));
    }
}

// Ctrl+S before the list has noticed: the file named is gone, and nothing is split.
TEST_F(SelectionTest, SplittingASourceGoneJustNowSaysSo) {
    WriteFile(source.file("film.avi"), "xyz");
    click("film.avi");
    type("CbxDstSize", "1");
    // No waiting after this: the button is still open and the split itself has to find the file
    // missing.
    std::filesystem::remove(source.file("film.avi"));
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(idle());
    ASSERT_EQ(prompts.texts(), std::vector<std::string>{"Die Datei »" + source.file("film.avi") +
                                                        "« ist nicht vorhanden."});
    EXPECT_FALSE(std::filesystem::exists(source.file("film.001")));
    EXPECT_FALSE(enabled("BtnSplit"));
}

// A file grown since it was selected is split whole, with the size it has now.
TEST_F(SelectionTest, ASourceThatGrewIsSplitWhole) {
    WriteFile(source.file("log.txt"), "12345");
    click("log.txt");
    type("CbxDstSize", "5");
    // From 5 to 12 bytes. At 5 bytes a part that makes 5 + 5 + 2, hence a third part of 2 bytes;
    // the size noted at the click would have given a single part.
    WriteFile(source.file("log.txt"), "1234567890AB");
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(std::filesystem::exists(source.file("log.003")));
    EXPECT_EQ(std::filesystem::file_size(source.file("log.003")), 2u);
}

// A click on the file already selected selects it; it does not open its name for renaming.
TEST_F(SelectionTest, ClickingTheSelectedPartDoesNotRenameIt) {
    WriteFile(source.file("alpha.001"), "x");
    WriteFile(source.file("alpha.002"), "y");
    // The set has no descriptor, so selecting it brings up a message that needs an answer.
    prompts.answer(Answer::Ok).answer(Answer::Ok);
    click("alpha.001");
    // Long enough for the next click to count as a single one and not as the second half of a
    // double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    click("alpha.001");
    // The keys go to whatever has the focus. If the click had opened a name editor, they would
    // rename the part to "zz".
    QTest::keyClicks(QApplication::focusWidget(), "zz");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(std::filesystem::exists(source.file("alpha.001")));
    EXPECT_FALSE(std::filesystem::exists(source.file("zz")));
}

// A key released in the list that did not move the selection asks nothing again: the Enter that
// closed the box about the set must not bring it back.
TEST_F(SelectionTest, TheKeyThatClosedAMessageDoesNotBringItBack) {
    const struct {
        // One set is complained about for the slash in its recorded extension, the other for
        // having no descriptor.
        const char* set;
        const char* descriptor;
    } cases[] = {{"bad", "a/b\r\n2\r\n2\r\n"}, {"bare", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const std::string set = c.set;
        if (c.descriptor) WriteFile(source.file(set + ".KVL"), c.descriptor);
        WriteFile(source.file(set + ".001"), "x");
        WriteFile(source.file(set + ".002"), "y");
        prompts.shown.clear();
        click(set + ".001");
        ASSERT_EQ(prompts.shown.size(), 1u);
        focus("LstSrc");
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
            // A release without its press, as the list gets it when the press went to the message
            // box.
            QTest::keyRelease(control<QWidget>("LstSrc"), key);
        }
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
}

// Letters typed to find a file are weighed when the typing pauses: a set without descriptor
// passed on the way asks nothing, and the extension typed for another set is not kept.
TEST_F(SelectionTest, TypingAheadAsksOnlyAboutTheFileItStopsAt) {
    WriteFile(source.file("other.001"), "x");
    WriteFile(source.file("set.001"), "x");
    WriteFile(source.file("setup.txt"), "y");
    // The search can match only names already in the list.
    ASSERT_TRUE(listed("setup.txt"));
    ASSERT_TRUE(select("other.001"));
    // Typed for the set "other", so that the last check can show it gone.
    type("CbxDstExt", "zip");
    prompts.shown.clear();

    focus("LstSrc");
    // The letters up to "set" fit set.001 too, and only the "u" rules it out. Weighing the file at
    // each letter would ask about that set.
    QTest::keyClicks(control<QWidget>("LstSrc"), "setu");
    EXPECT_TRUE(Eventually([&] { return label("LblFileName") == "setup.txt"; }));
    EXPECT_TRUE(prompts.shown.empty());

    // After this pause Qt starts a new search; sooner, "set." would be added to "setu" and match
    // nothing.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(control<QWidget>("LstSrc"), "set.");
    EXPECT_TRUE(Eventually([&] { return label("LblFileName") == "set.001"; }));
    ASSERT_EQ(prompts.texts(), std::vector<std::string>{UnreadableDescriptorMessage()});
    EXPECT_EQ(box("CbxDstExt"), "");
}

}  // namespace
}  // namespace karvelin::test
