/*
 * Covers the main window as a whole: its controls and sizes, shortcuts, dividers, refresh, new
 * folders, display options and closing. Most tests act through keys and clicks and then look at
 * the window, the disk, the collected messages or signals watched by a QSignalSpy. Splits run on
 * after the key press, so the results are read after a wait. Closing is decided by a handler that
 * the tests supply, which lets them count requests and refuse them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <filesystem>

#include "app/desktop/help.h"
#include "frm_main_fixture.h"
#include "support/message_language.h"

namespace karvelin::test {
namespace {

namespace fs = std::filesystem;

using FrmMainTest = FrmMainFixture;

TEST_F(FrmMainTest, OpensWithItsControlsAtTheirSize) {
    EXPECT_EQ(window->objectName(), "FrmMain");
    EXPECT_EQ(window->windowTitle(), "Karvelin 5.33");
    // Other tests look the controls up by these names, so renaming one breaks them as well.
    for (const char* name : {"PnlTop",       "BtnSplit",        "BtnUnSplit",    "BtnAktualisieren",
                             "BtnOptimize",  "BtnInfo",         "BtnHelp",       "PopUp",
                             "BtnClose",     "PnlBtnClose",     "SplitClient",   "SplitSrc",
                             "SplitDst",     "PnlSrc",          "PnlSrcOptions", "TreeSrc",
                             "LstSrc",       "LblFileSelected", "LblFileName",   "LblFileSize",
                             "LblSrcSize",   "LblFileParts",    "LblSrcCount",   "ChkDelete",
                             "PnlSrcFilter", "LblSrcDiskFree",  "PnlDst",        "PnlDstOptions",
                             "LblDstSize",   "CbxDstSize",      "LblDstCount",   "CbxDstCount",
                             "BtnRecalc",    "LblDstExt",       "CbxDstExt",     "LblBatchFile",
                             "ChkBatch",     "CbxChecksum",     "LblDstDir",     "RadSameDir",
                             "RadOtherDir",  "BtnNewFolder",    "TreeDst",       "LstDst",
                             "PnlDstFilter", "LblDstDiskFree",  "PnlGauge",      "Gauge"}) {
        EXPECT_NE(window->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    }
    // Menu entries are actions, not widgets, and need a search of their own.
    for (const char* action : {"MnuHelp", "MnuNew"}) {
        EXPECT_NE(window->findChild<QAction*>(QLatin1String(action)), nullptr) << action;
    }
    EXPECT_EQ(control<QToolButton>("BtnSplit")->text(), "&Splitten");
    EXPECT_EQ(control<QToolButton>("BtnUnSplit")->toolTip(), "Selektierte Datei kitten [Strg+K]");

    EXPECT_GE(window->width(), 611);
    EXPECT_GE(window->height(), 524);
    EXPECT_EQ(control<QSplitter>("SplitClient")->sizes().front(), 300);
    EXPECT_EQ(control<QSplitter>("SplitSrc")->sizes().front(), 222);
    EXPECT_EQ(control<QSplitter>("SplitDst")->sizes().front(), 222);
    // Smaller than allowed both ways, so the window stops at its minimum size.
    window->resize(400, 300);
    EXPECT_EQ(window->size(), QSize(611, 520));
}

TEST_F(FrmMainTest, ShortcutsFollowTheButtonsState) {
    WriteFile(source.file("data.bin"), PatternBytes(1000));

    // Nothing selected: Ctrl+S and Ctrl+K do nothing.
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(prompts.shown.empty());

    ASSERT_TRUE(select("data.bin"));
    type("CbxDstSize", "400");
    // A plain file leaves the join button closed, and its shortcut with it.
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(prompts.shown.empty());
    // Only Ctrl is looked at.
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(idle());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(fs::exists(source.file("data.003")));

    // The underlined letter works too.
    type("CbxDstSize", "500");
    // The letter comes from the "&" in the button's text "&Splitten".
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(Eventually([&] { return prompts.shown.size() == 2; }));
    // The part of the first split that the second one does not have is gone, and named.
    EXPECT_EQ(prompts.shown.back().text,
              "data.bin wurde im Ordner\r" + source.path() +
                  "\rin 2 Teile geteilt.\rEntfernt wurden Dateien eines früheren Splits dieses "
                  "Namens:\rdata.003");
    EXPECT_FALSE(fs::exists(source.file("data.003")));

    QSignalSpy info(window.get(), &TFrmMain::infoRequested);
    press(Qt::Key_I, Qt::ControlModifier);
    // Without Ctrl the letter is no shortcut, so the count stays at one.
    press(Qt::Key_I);
    EXPECT_EQ(info.count(), 1);

    QSignalSpy help(window.get(), &TFrmMain::helpRequested);
    QTest::mouseClick(control<QToolButton>("BtnHelp"), Qt::LeftButton, {}, QPoint(4, 4));
    press(Qt::Key_F1);
    ASSERT_EQ(help.count(), 2);
    // The button opens the contents, while F1 asks for the page about this window.
    EXPECT_EQ(help[0].front().toInt(), kHelpContents);
    EXPECT_EQ(help[1].front().toInt(), kMainWindowHelp);
}

TEST_F(FrmMainTest, OptimiseHalvesTheDividers) {
    window->resize(700, 600);
    // The halves are taken from the present size, so the resize has to be through first.
    ASSERT_TRUE(Eventually([&] { return window->width() == 700; }));
    press(Qt::Key_O, Qt::ControlModifier);
    for (const char* name : {"SplitClient", "SplitSrc", "SplitDst"}) {
        auto* splitter = control<QSplitter>(name);
        const int length =
            splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
        // The full length is halved in whole numbers, and the first pane gets that half: a
        // splitter 601 wide gives it 300.
        EXPECT_EQ(splitter->sizes().front(), length / 2) << name;
    }
}

TEST_F(FrmMainTest, RefreshKeepsFoldersAndSelectionWithoutAskingAgain) {
    WriteFile(source.file("data.001"), "part");
    ASSERT_TRUE(select("data.001"));
    ASSERT_EQ(prompts.shown.size(), 1u);  // no descriptor

    WriteFile(source.file("new.txt"), "new");
    press(Qt::Key_F5, Qt::ShiftModifier);
    auto* list = control<QTableView>("LstSrc");
    // Two rows mean that the list has taken in new.txt beside the part.
    EXPECT_TRUE(Eventually([&] { return list->model()->rowCount(list->rootIndex()) == 2; }));
    EXPECT_EQ(window->sourceFolder(), Q(Bare(source)));
    EXPECT_EQ(window->targetFolder(), Q(Bare(target)));
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(enabled("BtnUnSplit"));
    // Gives a message still waiting in the event queue the chance to appear before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(FrmMainTest, NewFolderIsMadeUniqueAndOpenedForRenaming) {
    // Takes the plain name, so the window has to move on to "(2)".
    fs::create_directory(target.file("Neuer Ordner"));
    // The button for new folders is closed until another target folder is chosen.
    control<QRadioButton>("RadOtherDir")->click();
    QTest::mouseClick(control<QToolButton>("BtnNewFolder"), Qt::LeftButton);

    EXPECT_TRUE(fs::is_directory(target.file("Neuer Ordner (2)")));
    EXPECT_EQ(window->targetFolder(), Q(target.file("Neuer Ordner (2)")));
    // An open name editor is a line edit inside the tree, so finding one shows that renaming has
    // begun.
    auto* editor = control<QTreeView>("TreeDst")->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "Neuer Ordner (2)");
}

TEST_F(FrmMainTest, NewFolderIsNamedInTheLanguageChosen) {
    // The window already exists when the language changes, so the name has to be looked up at the
    // click and not when the window is built.
    const test::ScopedMessageLanguage english(KARVELIN_SOURCE_DIR "/src/lang/english.lng");
    control<QRadioButton>("RadOtherDir")->click();
    QTest::mouseClick(control<QToolButton>("BtnNewFolder"), Qt::LeftButton);
    EXPECT_TRUE(fs::is_directory(target.file("New folder")));
}

TEST_F(FrmMainTest, DisplayOptionsSwitchHintsTitlesAndGridLines) {
    auto* button = control<QToolButton>("BtnSplit");
    // Sends the tooltip event straight to the button, which spares the test the mouse pointer and
    // the hover delay.
    const auto hover = [&] {
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &event);
    };

    // The arguments are hints, titles and grid lines. Hints are switched off first, while no
    // earlier tooltip can still be on show and confuse the comparison.
    window->applyDisplayOptions(false, false, true);
    hover();
    EXPECT_NE(QToolTip::text(), button->toolTip());
    // isHidden asks about the panel's own setting, whatever the state of its parents.
    EXPECT_TRUE(control<QWidget>("PnlSrc")->isHidden());
    EXPECT_TRUE(control<QWidget>("PnlDst")->isHidden());
    EXPECT_TRUE(control<QTableView>("LstSrc")->showGrid());
    EXPECT_TRUE(control<QTableView>("LstDst")->showGrid());
    // The hint itself stays for the day it is shown again.
    EXPECT_EQ(button->toolTip(), "Selektierte Datei splitten [Strg+S]");

    window->applyDisplayOptions(true, true, false);
    hover();
    EXPECT_EQ(QToolTip::text(), button->toolTip());
    EXPECT_FALSE(control<QWidget>("PnlSrc")->isHidden());
    EXPECT_FALSE(control<QWidget>("PnlDst")->isHidden());
    EXPECT_FALSE(control<QTableView>("LstDst")->showGrid());
}

TEST_F(FrmMainTest, CloseAsksTheCloseHandler) {
    // Captured by reference, so changing it later changes the handler's answer without setting a
    // new one.
    bool allow = false;
    int asked = 0;
    window->setCloseHandler([&] {
        ++asked;
        return allow;
    });
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    // The handler refused, so the window must stay open; the button's request further down is
    // granted.
    EXPECT_TRUE(window->isVisible());

    allow = true;
    QTest::mouseClick(control<QToolButton>("BtnClose"), Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window->isVisible());
}

// In a text field Ctrl+X cuts, as everywhere; elsewhere it closes the window.
TEST_F(FrmMainTest, CtrlXCutsInATextFieldAndClosesElsewhere) {
    int asked = 0;
    window->setCloseHandler([&] {
        ++asked;
        // Refusing keeps the window open for the cases that follow.
        return false;
    });
    WriteFile(source.file("data.bin"), PatternBytes(1000));
    // The size and count boxes are open only once a file is selected.
    ASSERT_TRUE(select("data.bin"));
    const struct {
        const char* focused;
        bool closes;
    } cases[] = {
        {"CbxDstSize", false}, {"CbxDstCount", false}, {"LstSrc", true}, {"ChkBatch", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused);
        asked = 0;
        // Null for the list and the check box, which tells the two kinds of case apart.
        auto* field = qobject_cast<QComboBox*>(control<QWidget>(c.focused));
        if (field) {
            type(c.focused, "400");
            // Cutting takes the selected text only, so the whole entry is marked to make an empty
            // field the proof.
            field->lineEdit()->selectAll();
        } else {
            focus(c.focused);
        }
        press(Qt::Key_X, Qt::ControlModifier);
        // Checked for text fields too: the cut must not reach the close handler as well.
        EXPECT_EQ(asked, c.closes ? 1 : 0);
        if (field) {
            EXPECT_EQ(field->currentText(), "");
        }
    }
}

}  // namespace
}  // namespace karvelin::test
