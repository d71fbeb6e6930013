/*
 * Exercises the settings dialog TFrmInfo: its controls and their starting state, the greying out
 * of options, the checks on OK, the links and the switch of language. The fixture gives it
 * scripted prompts and an empty temporary program folder, so a language file is there only after a
 * test has called CopyLanguageFile, which must come before LoadLanguage. Settings go in through
 * takeSettings and come out through giveSettings; otherwise the tests work the widgets directly.
 * Texts are German until a language file replaces them.
 */
#include "app/dialogs/frm_info.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "app/dialogs/qt_prompts.h"
#include "app/language/language.h"
#include "app/main_window/frm_main.h"
#include "lang/message_text.h"
#include "lang/product_links.h"
#include "settings/settings.h"
#include "split/media_presets.h"
#include "support/message_language.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

// The macro is joined to the path as a string literal at compile time, so the build has to define
// it as one. The tests read the program's real language files and not samples.
const QString kLanguageSource = QStringLiteral(KARVELIN_SOURCE_DIR "/src/lang/");

// Catches what the dialog hands to the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in the order of the clicks, which the link test relies on.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls its handler by name through the meta-object system. This has to be a
    // slot of a Q_OBJECT class, and the moc file has to be included at the end.
    void open(const QUrl& url) { opened << url; }
};

class FrmInfoTest : public ::testing::Test {
protected:
    // Both calls come before a test touches the dialog: the prompts keep real boxes from opening,
    // and the folder decides where language files are looked for.
    void SetUp() override {
        info.setPrompts(prompts);
        info.setProgramFolder(QString::fromStdString(folder.path()));
    }
    void TearDown() override { info.hide(); }

    // The copy keeps its name, as the dialog finds the file by it in the program folder.
    void CopyLanguageFile(const char* name) {
        QFile::copy(kLanguageSource + name, QString::fromStdString(folder.file(name)));
    }

    // The dialog is declared last and destroyed first, so the prompts, the folder and the language
    // guard outlast it.
    test::ScopedMessageLanguage messageLanguage;
    test::TempFolder folder;
    test::ScriptedPrompts prompts;
    TFrmInfo info;
};

TEST_F(FrmInfoTest, CarriesEveryControlByName) {
    // findChild searches all levels below the dialog. A control may move to another tab without
    // failing here, but it may not change its name.
    for (const char* name : {"PageControl",    "TabInfo",         "Img",          "LblProductName",
                             "LblVersion",     "LblMailTo",       "EdtEmail",     "Label10",
                             "EdtWWW",         "LblLanguage",     "CmbLanguage",  "TabSendTo",
                             "ChkSendTo",      "ChkAutomaticaly", "RadSplitSrc",  "RadSplitSel",
                             "EdtSplitFolder", "BtnSplittFolder", "LblSplitSize", "CbxDstSize",
                             "LblKitt",        "RadKittSrc",      "RadKittSel",   "EdtKittFolder",
                             "BtnKittFolder",  "TabAllgemein",    "ChkHints",     "ChkShowSrcDst",
                             "ChkGridLines",   "BtnOK",           "BtnCancel",    "Language"}) {
        EXPECT_NE(info.findChild<QObject*>(name), nullptr) << name;
    }
    EXPECT_EQ(info.objectName(), "FrmInfo");
    EXPECT_EQ(info.windowTitle(), "Einstellungen");
    ASSERT_EQ(info.PageControl->count(), 3);
    EXPECT_EQ(info.PageControl->tabText(0), "&Info");
    EXPECT_EQ(info.PageControl->tabText(1), "&Verknüpfung");
    EXPECT_EQ(info.PageControl->tabText(2), "&Allgemein");
    EXPECT_EQ(info.CmbLanguage->itemText(0), "deutsch");
    EXPECT_EQ(info.CmbLanguage->itemText(1), "english");
    EXPECT_FALSE(info.CmbLanguage->itemIcon(0).isNull());
    EXPECT_EQ(info.CbxDstSize->currentText(), "3.5\" HD");
    EXPECT_EQ(info.CbxDstSize->itemText(0), "3.5\" HD");
    // The box lists the media table entry for entry. The name at index 11 pins the order as well,
    // which the count alone would not.
    ASSERT_EQ(info.CbxDstSize->count(), static_cast<int>(MediaPresets().size()));
    EXPECT_EQ(info.CbxDstSize->itemText(11), "BD 25GB");
    EXPECT_TRUE(info.RadSplitSrc->isChecked());
    EXPECT_TRUE(info.RadKittSrc->isChecked());
    EXPECT_TRUE(info.ChkHints->isChecked());
    EXPECT_TRUE(info.ChkShowSrcDst->isChecked());
    EXPECT_FALSE(info.ChkGridLines->isChecked());
    // These are lower bounds, since fonts and style can make the layout larger.
    EXPECT_GE(info.width(), 298);
    EXPECT_GE(info.height(), 309);
}

TEST_F(FrmInfoTest, OpensOnTheInfoTabWithTheEnablingRulesApplied) {
    // Leaves another tab in front first, so only show can have brought the Info tab forward.
    info.PageControl->setCurrentIndex(2);
    info.show();
    EXPECT_EQ(info.PageControl->currentWidget(), info.TabInfo);
    EXPECT_FALSE(info.ChkAutomaticaly->isEnabled());
    EXPECT_FALSE(info.BtnKittFolder->isEnabled());
    EXPECT_FALSE(info.CbxDstSize->isEnabled());
}

TEST_F(FrmInfoTest, EnablingRules) {
    // The join group follows sendTo alone, while the split group needs sendTo and automatic
    // together. Automatic ticked by itself enables nothing. ChkAutomaticaly belongs to the join
    // group, so it can be ticked and greyed out at the same time.
    struct Case {
        bool sendTo, automatic;
        bool joinGroup, splitGroup;
    };
    const std::vector<Case> cases = {
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    // Set once before the loop, so the text passes through every greyed and enabled state before
    // it is compared at the end.
    info.EdtSplitFolder->setText("/kept");
    for (const Case& c : cases) {
        info.ChkAutomaticaly->setChecked(c.automatic);
        info.ChkSendTo->setChecked(c.sendTo);
        // setChecked does not emit clicked, so the handler for a click is called by hand.
        info.ChkSendToClick();
        for (QWidget* w : std::initializer_list<QWidget*>{info.ChkAutomaticaly, info.LblKitt,
                                                          info.RadKittSrc, info.RadKittSel,
                                                          info.BtnKittFolder, info.EdtKittFolder}) {
            EXPECT_EQ(w->isEnabled(), c.joinGroup) << w->objectName().toStdString();
        }
        for (QWidget* w : std::initializer_list<QWidget*>{info.RadSplitSrc, info.RadSplitSel,
                                                          info.EdtSplitFolder, info.BtnSplittFolder,
                                                          info.LblSplitSize, info.CbxDstSize}) {
            EXPECT_EQ(w->isEnabled(), c.splitGroup) << w->objectName().toStdString();
        }
    }
    EXPECT_EQ(info.EdtSplitFolder->text(), "/kept") << "greying out keeps the value";
}

TEST_F(FrmInfoTest, FolderButtonsFillTheFieldAndChooseThatFolder) {
    // Both boxes have to be ticked, because click does nothing on a button that is disabled.
    info.ChkSendTo->setChecked(true);
    info.ChkAutomaticaly->setChecked(true);
    info.EdtSplitFolder->setText("/old");
    // The answers are used up in this order: a folder for split, a cancelled choice for join, then
    // a folder for join.
    prompts.pickFolder("/data/parts").pickFolder(std::nullopt).pickFolder("/data/joined");

    info.BtnSplittFolder->click();
    EXPECT_EQ(info.EdtSplitFolder->text(), "/data/parts");
    EXPECT_TRUE(info.RadSplitSel->isChecked());

    // Starts from the source choice, so a cancelled picker that still switched to the folder
    // choice would be noticed.
    info.RadKittSrc->setChecked(true);
    info.BtnKittFolder->click();  // cancelled
    EXPECT_EQ(info.EdtKittFolder->text(), "");
    EXPECT_TRUE(info.RadKittSrc->isChecked());
    info.BtnKittFolder->click();
    EXPECT_EQ(info.EdtKittFolder->text(), "/data/joined");
    EXPECT_TRUE(info.RadKittSel->isChecked());
    // Each picker opens on the text its field holds at that moment: /old for split, then twice
    // nothing for join, because the cancelled choice left that field empty.
    EXPECT_EQ(prompts.folderPresets, (std::vector<std::string>{"/old", "", ""}));

    // The picked folders must also reach the settings value, together with the choice of folder
    // instead of source.
    Settings chosen;
    info.giveSettings(chosen);
    EXPECT_EQ(chosen.splitFolder, "/data/parts");
    EXPECT_TRUE(chosen.splitSel);
    EXPECT_EQ(chosen.kittFolder, "/data/joined");
    EXPECT_TRUE(chosen.kittSel);
}

TEST_F(FrmInfoTest, DefaultPartSizeBox) {
    // typed goes into the box, shown is the text after leaving it, and listedFirst tells whether
    // that text then heads the list.
    struct Case {
        QString typed;
        QString shown;
        bool listedFirst;
    };
    const std::vector<Case> cases = {
        {"CDROM 700MB", "702993900", true},
        {"3.5\" HD", "1456128", true},
        {"cdrom 700mb", "cdrom 700mb", false},  // media names match with their letter case
        {"123456", "123456", true},
        {"0", "0", false},
        {"3000000000", "3000000000", true},  // part sizes of 2 GiB and more are valid here
        {"99999999999999999999", "99999999999999999999", false},
    };
    for (const Case& c : cases) {
        // The list carries over from case to case, with each accepted size put on top. After the
        // second case 1456128 is first and stays there when cdrom 700mb is refused. The last case
        // has twenty digits and is beyond 64 bits, so it stays as typed and is not listed.
        info.CbxDstSize->setEditText(c.typed);
        info.CbxDstSizeExit();
        EXPECT_EQ(info.CbxDstSize->currentText(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(info.CbxDstSize->itemText(0) == c.shown, c.listedFirst) << c.typed.toStdString();
    }
    // By now 3000000000 heads the list and 123456 stands below it. The entry has to be recognised
    // although it is not at the top.
    const int count = info.CbxDstSize->count();
    info.CbxDstSize->setEditText("123456");
    info.CbxDstSizeExit();
    EXPECT_EQ(info.CbxDstSize->count(), count) << "a listed size is not listed twice";
}

TEST_F(FrmInfoTest, DefaultPartSizeBoxTakesOnlyDigits) {
    info.ChkSendTo->setChecked(true);
    info.ChkAutomaticaly->setChecked(true);
    info.CbxDstSize->clearEditText();
    // Only typed keys are filtered; setEditText still takes media names, as other tests do. From
    // this input the letters, the dot and the blank are dropped, which leaves 1, 4, 5 and 6.
    QTest::keyClicks(info.CbxDstSize, "14a5.6 x");
    EXPECT_EQ(info.CbxDstSize->currentText(), "1456");
    // Backspace is no digit, yet it has to pass the filter, or a wrong size could not be
    // corrected.
    QTest::keyClick(info.CbxDstSize, Qt::Key_Backspace);
    EXPECT_EQ(info.CbxDstSize->currentText(), "145");
}

// The filter swallows what would type a character, not the keys that run the dialog.
TEST_F(FrmInfoTest, EscAndEnterInTheDefaultPartSizeBoxCloseTheDialog) {
    // Both folder choices still stand on source, so the check on OK has nothing to refuse and
    // Return can accept.
    info.ChkSendTo->setChecked(true);
    info.ChkAutomaticaly->setChecked(true);
    for (const auto& [key, result] : {std::pair{Qt::Key_Escape, int(QDialog::Rejected)},
                                      std::pair{Qt::Key_Return, int(QDialog::Accepted)}}) {
        // One dialog serves both keys, so every round has to show it again and set the focus
        // again. The first key has closed it.
        info.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&info));
        // show brings the Info tab to the front, so this tab has to be chosen after it. A box on a
        // hidden page could not take the focus.
        info.PageControl->setCurrentWidget(info.TabSendTo);
        info.CbxDstSize->setFocus();
        QTest::keyClick(info.CbxDstSize, key);
        EXPECT_FALSE(info.isVisible()) << key;
        EXPECT_EQ(info.result(), result) << key;
    }
}

TEST_F(FrmInfoTest, LeavingTheBoxTurnsTheMediaNameIntoBytes) {
    info.ChkSendTo->setChecked(true);
    info.ChkAutomaticaly->setChecked(true);
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&info));
    info.PageControl->setCurrentWidget(info.TabSendTo);
    info.CbxDstSize->setFocus();
    info.CbxDstSize->setEditText("ZIP 100");
    // Takes the real way out of the box, by moving the focus, where DefaultPartSizeBox calls
    // CbxDstSizeExit directly.
    info.ChkSendTo->setFocus();
    // The expected number comes from the preset table. The dereference needs a name that the table
    // knows, spelled just as it is there.
    EXPECT_EQ(info.CbxDstSize->currentText().toStdString(),
              std::to_string(*PresetBytes("ZIP 100")));
}

TEST_F(FrmInfoTest, ClosingTurnsTheMediaNameIntoBytes) {
    for (int result : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        Settings stored;
        stored.dstSize = "CDROM 700MB";
        // Puts the media name into the box without any focus change, so the bytes read back can
        // only come from closing. That has to happen on Cancel as well as on OK.
        info.takeSettings(stored);
        info.show();
        info.done(result);
        EXPECT_FALSE(info.isVisible());
        Settings chosen;
        info.giveSettings(chosen);
        EXPECT_EQ(chosen.dstSize, "702993900");
    }
}

// Every option of the dialog comes from the value and goes back into it; what belongs to the
// main window is left alone.
TEST_F(FrmInfoTest, ShowsAndHandsBackTheOptionsOfASettingsValue) {
    // Hints, the source and target option and the grid lines are set opposite to their starting
    // state. An option that is not taken over would therefore show up in the comparison.
    Settings stored;
    stored.hints = false;
    stored.showSrcDst = false;
    stored.gridLines = true;
    stored.sendTo = true;
    stored.automatic = true;
    stored.kittSel = true;
    // Folder names in other scripts have to come back unchanged from the text fields.
    stored.kittFolder = "/joined/Загрузки";
    stored.splitSel = true;
    stored.splitFolder = "/parts/日本";
    // A plain number needs no conversion and is expected back as it is, unlike a media name.
    stored.dstSize = "2000000";
    stored.language = 1;
    info.takeSettings(stored);
    EXPECT_TRUE(info.RadKittSel->isChecked());
    EXPECT_FALSE(info.RadKittSrc->isChecked());
    EXPECT_EQ(info.EdtSplitFolder->text(), "/parts/日本");

    Settings given;
    // These three values belong to no control of the dialog. They are set before giveSettings, so
    // a call that overwrote the whole value instead of its own options would lose them.
    given.left = 12;
    given.batch = false;
    given.src = "/source";
    info.giveSettings(given);
    // Everything from the dialog plus the three values kept, which is how one comparison covers
    // both halves.
    Settings expected = stored;
    expected.left = 12;
    expected.batch = false;
    expected.src = "/source";
    EXPECT_EQ(given, expected);

    stored.language = 7;  // names no language: none is selected, and none is handed back
    info.takeSettings(stored);
    info.giveSettings(given);
    EXPECT_EQ(given.language, -1);
}

TEST_F(FrmInfoTest, OkIsRefusedWhileAChosenFolderIsEmpty) {
    // The first four values set the dialog up, and messages lists what OK must then complain
    // about, in order. Both folder fields stay empty through all the cases.
    struct Case {
        bool sendTo, automatic, splitSel, kittSel;
        std::vector<std::string> messages;
    };
    const std::string split = "Geben Sie einen gültigen Split-Verzeichnispfad ein.";
    const std::string kitt = "Geben Sie einen gültigen Kitt-Verzeichnispfad ein.";
    // Split is checked before join, and the second check runs even when the first has failed. The
    // rules match the enabling: split needs sendTo and automatic, join only sendTo. In the third
    // case both folder choices are made, but without automatic only join is reported.
    const std::vector<Case> cases = {
        {true, true, true, true, {split, kitt}}, {true, true, true, false, {split}},
        {true, false, true, true, {kitt}},       {true, true, false, false, {}},
        {false, true, true, true, {}},  // without the association empty folders are accepted
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        info.ChkSendTo->setChecked(c.sendTo);
        info.ChkAutomaticaly->setChecked(c.automatic);
        (c.splitSel ? info.RadSplitSel : info.RadSplitSrc)->setChecked(true);
        (c.kittSel ? info.RadKittSel : info.RadKittSrc)->setChecked(true);
        info.show();
        // Chosen after show, which opens on the Info tab. A refused OK must then leave this tab in
        // front.
        info.PageControl->setCurrentWidget(info.TabSendTo);
        // Created anew in each round, so it counts only this click: one when there are no
        // messages, none otherwise.
        QSignalSpy accepted(&info, &QDialog::accepted);
        info.BtnOK->click();
        EXPECT_EQ(prompts.texts(), c.messages);
        for (const auto& shown : prompts.shown) EXPECT_EQ(shown.kind, MessageKind::Error);
        EXPECT_EQ(accepted.count(), c.messages.empty() ? 1 : 0);
        EXPECT_EQ(info.isVisible(), !c.messages.empty());
        if (info.isVisible()) {
            EXPECT_EQ(info.PageControl->currentWidget(), info.TabSendTo);
            info.BtnCancel->click();  // Cancel is never validated
            EXPECT_FALSE(info.isVisible());
        }
    }
    // The same choices as in the first case, now with both folders filled in, so OK has to go
    // through without a message.
    info.RadSplitSel->setChecked(true);
    info.RadKittSel->setChecked(true);
    info.EdtSplitFolder->setText("/parts");
    info.EdtKittFolder->setText("/joined");
    info.ChkSendTo->setChecked(true);
    prompts.shown.clear();
    info.show();
    info.BtnOK->click();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(info.isVisible());
}

TEST(FrmInfoBoxes, ErrorBoxesOfTheDialogAreCentredOverIt) {
    // Built without the fixture, whose scripted prompts would replace the dialog's own boxes.
    TFrmInfo info;
    const auto* boxes = dynamic_cast<const QtPrompts*>(&info.prompts());
    ASSERT_NE(boxes, nullptr);
    // Qt centres a message box over its parent, so having the dialog as parent is what puts the
    // boxes there.
    EXPECT_EQ(boxes->parent(), &info);
}

TEST_F(FrmInfoTest, ValidationMessagesFollowTheLanguage) {
    CopyLanguageFile("english.lng");
    info.LoadLanguage(1);
    info.ChkSendTo->setChecked(true);
    // Split is left on its source choice, so only the join folder is missing and just one message
    // is expected, in the language loaded last.
    info.RadKittSel->setChecked(true);
    info.show();
    info.BtnOK->click();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Enter a valid join folder path."});
}

TEST_F(FrmInfoTest, LinksLookAndOpenAsLinks) {
    UrlCatcher catcher;
    // Sends both kinds of address to the catcher, so the clicks start neither a mail program nor a
    // browser. The handlers apply to the whole process and are taken back after the clicks, or
    // later tests would run with them too.
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    // This text becomes part of the mail subject, so a value known to the test is set before the
    // clicks.
    info.LblVersion->setText("Version 5.33");
    info.show();
    for (QWidget* link :
         {static_cast<QWidget*>(info.LblMailTo), static_cast<QWidget*>(info.EdtEmail),
          static_cast<QWidget*>(info.EdtWWW)}) {
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor)
            << link->objectName().toStdString();
        EXPECT_TRUE(link->font().underline());
        // A link must not take the focus when clicked. Two of the three are edit fields, which
        // would otherwise do so, and they are read-only as well.
        EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(link->toolTip().isEmpty());
        QTest::mouseClick(link, Qt::LeftButton);
    }
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("https");

    const QString mail =
        QStringLiteral("mailto:%1?subject=Karvelin Version 5.33").arg(kContactAddress);
    // One address for each click, in loop order: the label and the mail field open the same mail,
    // and the web field opens the German page because no language was loaded.
    ASSERT_EQ(catcher.opened.size(), 3);
    EXPECT_EQ(catcher.opened[0].toString(), mail);
    EXPECT_EQ(catcher.opened[1].toString(), mail);
    EXPECT_EQ(catcher.opened[2], QUrl(kWebAddressGerman));
    EXPECT_TRUE(info.EdtEmail->isReadOnly());
    EXPECT_TRUE(info.EdtWWW->isReadOnly());
}

TEST_F(FrmInfoTest, F1AsksForTheDialogsHelpTopic) {
    QSignalSpy help(&info, &TFrmInfo::helpRequested);
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&info));
    QTest::keyClick(&info, Qt::Key_F1);
    // The key comes out as a single signal, and its first argument is the topic number.
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help[0][0].toInt(), 2);
}

TEST_F(FrmInfoTest, ChoosingALanguageSwitchesAtOnce) {
    // The German file is needed too, because the way back reads it just as the way there reads the
    // English one.
    CopyLanguageFile("deutsch.lng");
    CopyLanguageFile("english.lng");
    info.show();
    info.CmbLanguage->setCurrentIndex(1);
    // Qt emits activated only when the user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand to make the dialog act.
    emit info.CmbLanguage->activated(1);
    EXPECT_EQ(info.windowTitle(), "Settings");
    EXPECT_EQ(info.PageControl->tabText(1), "&Association");
    EXPECT_EQ(info.PageControl->tabText(2), "&General");
    EXPECT_EQ(info.BtnCancel->text(), "Cancel");
    EXPECT_EQ(info.BtnSplittFolder->toolTip(), "Select a folder");
    EXPECT_EQ(info.EdtWWW->text(), kWebAddressEnglish);
    EXPECT_EQ(info.PageControl->tabText(0), "&Info") << "not a listed text";
    // This label names both languages and must stay the same in either of them.
    EXPECT_EQ(info.LblLanguage->text(), "Sprache / Language");
    EXPECT_EQ(info.Label10->text(),
              "The latest version of Karvelin\nis available free of charge at the\n"
              "following address on the Internet:");

    // Going back has to restore the window texts and also the web address and the long label,
    // which differ between the languages.
    info.CmbLanguage->setCurrentIndex(0);
    emit info.CmbLanguage->activated(0);
    EXPECT_EQ(info.windowTitle(), "Einstellungen");
    EXPECT_EQ(info.PageControl->tabText(2), "&Allgemein");
    EXPECT_EQ(info.EdtWWW->text(), kWebAddressGerman);
    EXPECT_EQ(info.Label10->text(),
              "Die jeweils aktuelle Version von Karvelin\nerhalten Sie kostenlos unter der\n"
              "folgenden Adresse im Internet:");
}

TEST_F(FrmInfoTest, MissingLanguageFileKeepsTheLanguageInForce) {
    CopyLanguageFile("english.lng");
    info.LoadLanguage(1);
    ASSERT_EQ(info.windowTitle(), "Settings");
    // No deutsch.lng beside the program: English stays, only the web address follows the index.
    for (int index : {0, -1, 7}) {
        // Index 0 is German, but its file is missing, while -1 and 7 name no language. None of
        // them is 1, so the web address turns German each time, although the window texts stay
        // English.
        info.LoadLanguage(index);
        EXPECT_EQ(info.windowTitle(), "Settings");
        EXPECT_EQ(info.EdtWWW->text(), kWebAddressGerman);
    }
}

TEST_F(FrmInfoTest, ALanguageNumberOutsideTheListKeepsTheLanguageInForce) {
    // Both files are present here, so it is the number alone that keeps the language from
    // changing. In the test before, a missing file could also be the reason.
    CopyLanguageFile("deutsch.lng");
    CopyLanguageFile("english.lng");
    info.LoadLanguage(1);
    for (int index : {7, -1}) {
        info.LoadLanguage(index);
        EXPECT_EQ(info.windowTitle(), "Settings") << index;
    }
}

// Each listed entry must reach a text of the real windows, and the German file must give back
// exactly the built-in text, or switching back from English would leave strays.
TEST_F(FrmInfoTest, GermanFileRestoresEveryBuiltInText) {
    // Not used by name, but it has to exist while the file is loaded, as the file also has entries
    // for the main window's texts.
    TFrmMain main;
    CopyLanguageFile("deutsch.lng");
    // Names are collected instead of stopping at the first one, so a failure prints every entry
    // concerned at once.
    QStringList unreached;
    QStringList differing;
    // Called for the entries while LoadLanguage runs, with the text in place and the one from the
    // file. An empty old text counts as an entry that reached nothing. The new value comes by
    // reference and could be changed here, but it is only read.
    QObject::connect(info.Language, &TLanguage::OnTranslate,
                     [&](QObject*, QObject* component, const QString& property,
                         const QString& oldValue, QString& newValue) {
                         const QString name = component->objectName() + "." + property;
                         if (oldValue.isEmpty()) unreached << name;
                         if (oldValue != newValue) differing << name + ": " + oldValue;
                     });
    // No other language was loaded before, so the old values are the built-in texts themselves.
    info.LoadLanguage(0);
    EXPECT_EQ(unreached, QStringList());
    EXPECT_EQ(differing, QStringList());
}

}  // namespace
}  // namespace karvelin

#include "frm_info_test.moc"
