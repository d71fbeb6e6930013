#include "app/settings_store.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTest>
#include <cstdlib>

#include "app/frm_info.h"
#include "app/frm_main.h"
#include "lang/message_text.h"
#include "platform/ansi_codec.h"
#include "platform/profile_file.h"
#include "support/message_language.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() {
        main.setPrompts(prompts);
        info.setPrompts(prompts);
        info.setProgramFolder(ProgramFolder());
        for (const char* name : {"deutsch.lng", "english.lng"}) {
            QFile::copy(QStringLiteral(KARVELIN_SOURCE_DIR "/src/lang/") + name,
                        QString::fromStdString(program.file(name)));
        }
    }
    QString ProgramFolder() const { return QString::fromStdString(program.path()); }
    std::string SettingsFile() const { return program.file("karvelin.INI"); }
    void WriteSettings(const std::string& utf8) {
        test::WriteFile(SettingsFile(), *Utf8ToAnsi(utf8));
    }
    std::string SettingsText() const { return AnsiToUtf8(test::ReadFile(SettingsFile())); }

    template <typename T>
    T& Main(const char* name) {
        return *main.findChild<T*>(name);
    }

    test::ScopedMessageLanguage messageLanguage;
    test::TempFolder program;
    test::ScriptedPrompts prompts;
    TFrmMain main;
    TFrmInfo info;
    SettingsStore store{main, info, prompts, SettingsFile(), ProgramFolder()};
};

QString WithoutTrailingSeparator(QString path) { return QDir::cleanPath(path); }

TEST_F(SettingsStoreTest, FirstStartGivesTheDefaults) {
    main.move(12, 34);
    const QSize size = main.size();
    Main<QCheckBox>("ChkBatch").setChecked(false);
    Main<QRadioButton>("RadOtherDir").setChecked(true);
    info.ChkHints->setChecked(false);
    info.ChkGridLines->setChecked(true);
    info.CmbLanguage->setCurrentIndex(1);

    store.LoadSettings(true);

    EXPECT_EQ(main.pos(), QPoint(12, 34));
    EXPECT_EQ(main.size(), size);
    EXPECT_EQ(main.sourceFolder(), WithoutTrailingSeparator(ProgramFolder()));
    EXPECT_EQ(main.targetFolder(), WithoutTrailingSeparator(ProgramFolder()));
    EXPECT_TRUE(Main<QRadioButton>("RadSameDir").isChecked());
    EXPECT_FALSE(Main<QRadioButton>("RadOtherDir").isChecked());
    EXPECT_TRUE(Main<QCheckBox>("ChkBatch").isChecked());
    EXPECT_FALSE(Main<QCheckBox>("ChkDelete").isChecked());
    EXPECT_TRUE(info.ChkHints->isChecked());
    EXPECT_TRUE(info.ChkShowSrcDst->isChecked());
    EXPECT_FALSE(info.ChkGridLines->isChecked());
    EXPECT_FALSE(info.ChkSendTo->isChecked());
    EXPECT_FALSE(info.ChkAutomaticaly->isChecked());
    EXPECT_TRUE(info.RadKittSrc->isChecked());
    EXPECT_TRUE(info.RadSplitSrc->isChecked());
    EXPECT_EQ(info.CbxDstSize->currentText(), "3.5\" HD");
    EXPECT_EQ(info.CmbLanguage->currentIndex(), 0);
    EXPECT_EQ(info.windowTitle(), "Einstellungen");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SettingsFile())))
        << "reading creates nothing";
}

TEST_F(SettingsStoreTest, FirstWriteHoldsTheSectionsInAppendOrder) {
    store.LoadSettings(true);
    main.move(5, 6);
    main.resize(640, 530);
    ASSERT_TRUE(store.SaveSettings());

    const QString folder = WithoutTrailingSeparator(ProgramFolder());
    const QString expected = QStringLiteral(
                                 "[Window]\r\nLeft=5\r\nTop=6\r\nHeight=530\r\nWidth=640\r\n"
                                 "SplitClient=%1\r\nSplitSrc=%2\r\nSplitDst=%3\r\n"
                                 "ShowSrcDst=1\r\nHints=1\r\n"
                                 "[Options]\r\nBatch=1\r\nGridLines=0\r\nSendTo=0\r\n"
                                 "Automatic=0\r\nKittSel=0\r\nSplitSel=0\r\nDstSize=3.5\" HD\r\n"
                                 "Delete=0\r\nLanguage=0\r\n"
                                 "[Paths]\r\nKittFolder=\r\nSplitFolder=\r\nSrc=%4\r\nDst=%4\r\n"
                                 "SrcDst=1\r\n")
                                 .arg(Main<QSplitter>("SplitClient").sizes()[0])
                                 .arg(Main<QSplitter>("SplitSrc").sizes()[0])
                                 .arg(Main<QSplitter>("SplitDst").sizes()[0])
                                 .arg(folder);
    EXPECT_EQ(QString::fromStdString(SettingsText()), expected);
}

TEST_F(SettingsStoreTest, HandWrittenFileLoadsByTheReadingRules) {
    QDir(ProgramFolder()).mkdir("source");
    QDir(ProgramFolder()).mkdir("target");
    WriteSettings(
        "[window]\r\n"
        "  Left = 0x64\r\n"
        "Top=-20\r\n"
        "Width=700\r\n"
        "Height=\"560\"\r\n"
        "Hints=yes\r\n"
        "ShowSrcDst=0\r\n"
        "[OPTIONS]\r\n"
        "Batch=0\r\n"
        "GridLines=2\r\n"
        "SendTo=1\r\n"
        "Automatic=1\r\n"
        "KittSel=1\r\n"
        "SplitSel=1\r\n"
        "DstSize=CDROM 700MB\r\n"
        "Delete=1\r\n"
        "Language=1\r\n"
        "[Paths]\r\n"
        "KittFolder=/joined\r\n"
        "SplitFolder=' /parts '\r\n"
        "Src=" +
        program.path() +
        "source\r\n"
        "Dst=" +
        program.path() +
        "target\r\n"
        "SrcDst=0\r\n");
    store.LoadSettings(true);

    EXPECT_EQ(main.pos(), QPoint(100, -20)) << "off the screen is applied unchanged";
    EXPECT_EQ(main.size(), QSize(700, 560));
    EXPECT_TRUE(info.ChkHints->isChecked()) << "not a number: the default";
    EXPECT_FALSE(info.ChkShowSrcDst->isChecked());
    EXPECT_FALSE(Main<QCheckBox>("ChkBatch").isChecked());
    EXPECT_TRUE(info.ChkGridLines->isChecked());
    EXPECT_TRUE(info.ChkSendTo->isChecked());
    EXPECT_TRUE(info.ChkAutomaticaly->isChecked());
    EXPECT_TRUE(info.RadKittSel->isChecked());
    EXPECT_FALSE(info.RadKittSrc->isChecked());
    EXPECT_TRUE(info.RadSplitSel->isChecked());
    EXPECT_FALSE(info.RadSplitSrc->isChecked());
    EXPECT_EQ(info.EdtKittFolder->text(), "/joined");
    EXPECT_EQ(info.EdtSplitFolder->text(), " /parts ");
    EXPECT_EQ(info.CbxDstSize->currentText(), "CDROM 700MB");
    EXPECT_TRUE(Main<QCheckBox>("ChkDelete").isChecked());
    EXPECT_EQ(main.sourceFolder(), QString::fromStdString(program.path() + "source"));
    EXPECT_EQ(main.targetFolder(), QString::fromStdString(program.path() + "target"));
    EXPECT_TRUE(Main<QRadioButton>("RadOtherDir").isChecked());
    EXPECT_FALSE(Main<QRadioButton>("RadSameDir").isChecked());
    EXPECT_TRUE(main.findChild<QWidget*>("TreeDst")->isEnabled());
    EXPECT_EQ(info.CmbLanguage->currentIndex(), 1);
    EXPECT_EQ(info.windowTitle(), "Settings");

    // Saved again, a value that reading would change keeps its quotes.
    ASSERT_TRUE(store.SaveSettings());
    EXPECT_NE(SettingsText().find("SplitFolder=\" /parts \""), std::string::npos);
    EXPECT_EQ(ProfileFile(SettingsFile()).readInteger("Window", "Left", 0), 100);
}

TEST_F(SettingsStoreTest, DialogFormReadsOnlyTheDialogsOptionsBatchAndLanguage) {
    store.LoadSettings(true);
    main.move(40, 50);
    Main<QCheckBox>("ChkBatch").setChecked(false);
    info.ChkHints->setChecked(false);
    store.LoadSettings(false);
    EXPECT_TRUE(Main<QCheckBox>("ChkBatch").isChecked()) << "no file yet: checked again";
    EXPECT_TRUE(info.ChkHints->isChecked());

    WriteSettings(
        "[Window]\r\nLeft=5\r\nHints=0\r\n[Options]\r\nBatch=0\r\nDelete=1\r\nLanguage=1\r\n"
        "DstSize=2000000\r\n[Paths]\r\nSrcDst=0\r\n");
    Main<QCheckBox>("ChkBatch").setChecked(true);
    store.LoadSettings(false);
    EXPECT_EQ(main.pos(), QPoint(40, 50));
    EXPECT_FALSE(Main<QCheckBox>("ChkDelete").isChecked());
    EXPECT_TRUE(Main<QRadioButton>("RadSameDir").isChecked());
    EXPECT_FALSE(Main<QCheckBox>("ChkBatch").isChecked());
    EXPECT_FALSE(info.ChkHints->isChecked());
    EXPECT_EQ(info.CbxDstSize->currentText(), "2000000");
    EXPECT_EQ(info.windowTitle(), "Settings");
}

TEST_F(SettingsStoreTest, LanguageOutsideTheListKeepsTheLanguageInForce) {
    WriteSettings("[Options]\r\nLanguage=1\r\n");
    store.LoadSettings(true);
    ASSERT_EQ(info.windowTitle(), "Settings");
    for (const char* stored : {"7", "-1", "x"}) {
        WriteSettings(std::string("[Options]\r\nLanguage=") + stored + "\r\n");
        store.LoadSettings(false);
        EXPECT_EQ(info.CmbLanguage->currentIndex(), std::string(stored) == "x" ? 0 : -1) << stored;
        EXPECT_EQ(info.windowTitle(), std::string(stored) == "x" ? "Einstellungen" : "Settings")
            << stored;
    }
}

TEST_F(SettingsStoreTest, SplitterPositionsSurviveARestart) {
    WriteSettings(
        "[Window]\r\nWidth=800\r\nHeight=600\r\nSplitClient=280\r\nSplitSrc=260\r\nSplitDst="
        "0xF0\r\n");
    store.LoadSettings(true);
    main.show();
    EXPECT_EQ(Main<QSplitter>("SplitClient").sizes()[0], 280);
    EXPECT_EQ(Main<QSplitter>("SplitSrc").sizes()[0], 260);
    EXPECT_EQ(Main<QSplitter>("SplitDst").sizes()[0], 240);
    ASSERT_TRUE(store.SaveSettings());
    EXPECT_NE(SettingsText().find("SplitClient=280\r\nSplitSrc=260\r\nSplitDst=240\r\n"),
              std::string::npos);
}

TEST_F(SettingsStoreTest, WithoutStoredPositionsTheSplittersAreHalved) {
    store.LoadSettings(true);
    main.show();
    for (const char* name : {"SplitClient", "SplitSrc", "SplitDst"}) {
        const QSplitter& splitter = Main<QSplitter>(name);
        const int extent =
            splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
        EXPECT_EQ(splitter.sizes()[0], extent / 2) << name;
    }
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedWithThePath) {
    test::WriteFile(program.file("blocker"), "a file where a folder should be");
    const std::string unwritable = program.file("blocker") + "/karvelin.INI";
    SettingsStore blocked(main, info, prompts, unwritable, ProgramFolder());
    EXPECT_FALSE(blocked.SaveSettings());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(prompts.shown[0].text, "nach " + unwritable + " kann nicht geschrieben werden");
}

TEST(DefaultSettingsFile, BesideTheProgramOrInTheUsersConfiguration) {
    test::TempFolder folder;
    EXPECT_EQ(DefaultSettingsFile(folder.file("karvelin")), folder.file("karvelin.INI"));
    EXPECT_EQ(DefaultSettingsFile(folder.file("karvelin.exe")), folder.file("karvelin.INI"));

    const std::string unwritable = folder.file("missing/karvelin");
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = savedConfig ? savedConfig : "";
    setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
    EXPECT_EQ(DefaultSettingsFile(unwritable), "/home/someone/.cfg/karvelin/karvelin.INI");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(DefaultSettingsFile(unwritable),
              std::string(std::getenv("HOME")) + "/.config/karvelin/karvelin.INI");
    if (savedConfig) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

TEST_F(SettingsStoreTest, SettingsInTheUsersConfigurationGetTheirFolder) {
    const std::string nested = program.file("config/karvelin/karvelin.INI");
    SettingsStore store(main, info, prompts, nested, ProgramFolder());
    EXPECT_TRUE(store.SaveSettings());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(nested)));
}

}  // namespace
}  // namespace karvelin
