/*
 * Runs the whole program inside the test process: builds a Program on temporary folders, shows its
 * main window, works its widgets and signals, then checks windows, written files and stored
 * settings. The fixture owns what a run shares: the folders, the scripted prompts that answer in
 * place of message boxes, the fake drives and the running Program. Settings and data files have to
 * be in place before the start that should see them. Starting again destroys the running Program
 * and builds another on the same folders, which is how a restart is played. Command-line work
 * needs the event loop, so those tests poll for a hidden window or a message.
 */
#include "app/startup/startup.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/desktop/help.h"
#include "app/desktop/settings_store.h"
#include "app/dialogs/frm_info.h"
#include "app/dialogs/qt_prompts.h"
#include "app/language/language.h"
#include "app/main_window/frm_main.h"
#include "lang/message_text.h"
#include "lang/product_links.h"
#include "platform/ansi_codec.h"
#include "platform/profile_file.h"
#include "support/fake_drives.h"
#include "support/message_language.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

QString Q(const std::string& path) { return QString::fromStdString(path); }

// Drops one trailing slash, since TempFolder paths end in one and the program reports and stores
// folders without it: "/tmp/x/" becomes "/tmp/x". The root "/" stays whole, and the size test
// comes first so that back() is not called on an empty string.
std::string Bare(const std::string& folder) {
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

class StartupTest : public ::testing::Test {
protected:
    StartupTest() {
        // The association written on OK goes to this test's folders, not the user's.
        setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
        // The cast keeps the shift in 64 bits: the result, 1,099,511,627,776, does not fit a
        // 32-bit int.
        drives.set("/", std::int64_t{1} << 40);
        // The language files have to lie in the program folder before a Program is built on it,
        // because the tests switch languages and read the translated texts.
        for (const char* name : {"deutsch.lng", "english.lng"}) {
            QFile::copy(QStringLiteral(KARVELIN_SOURCE_DIR "/src/lang/") + name,
                        Q(program.file(name)));
        }
    }
    // The program goes before the other members, because it was given plain pointers to prompts
    // and drives.
    ~StartupTest() override { started.reset(); }

    // Builds the program without showing it, so the command line is not handled yet. The old
    // program is destroyed first, so two never run on the same settings file, and a reference
    // returned by an earlier call dangles from then on. The folders stay, so what the last run
    // saved is what the next one reads.
    Program& Start(QStringList arguments = {}) {
        started.reset();
        StartupOptions options;
        options.arguments = std::move(arguments);
        options.programFolder = Q(program.path());
        options.startFolder = Q(home.path());
        options.settingsFile = SettingsFile();
        options.prompts = &prompts;
        options.drives = &drives;
        started = std::make_unique<Program>(std::move(options));
        return *started;
    }
    // Shows the main window and lets the first showing handle the command line.
    Program& StartShown(QStringList arguments = {}) {
        // In this method and in the tests, a local named program hides the fixture's folder of the
        // same name; the folder is then reached through helpers such as SettingsFile().
        Program& program = Start(std::move(arguments));
        program.show();
        QCoreApplication::processEvents();
        return program;
    }

    std::string SettingsFile() const { return program.file("karvelin.INI"); }
    // Stores the text in the ANSI encoding. The conversion result is dereferenced unchecked, so
    // the text must be one that Utf8ToAnsi can convert.
    void WriteSettings(const std::string& utf8) {
        test::WriteFile(SettingsFile(), *Utf8ToAnsi(utf8));
    }
    // Opens the file anew on each call, so it sees what the program has written to disk and not
    // what it holds in memory. The default "<missing>" tells an absent key from one stored with an
    // empty value.
    std::string Setting(const char* section, const char* key) const {
        return ProfileFile(SettingsFile()).readString(section, key, "<missing>");
    }
    // The found widget is dereferenced at once, so both the object name and the type must match a
    // child of the main window, and a program must have been started.
    template <typename T>
    T& Main(const char* name) {
        return *started->FrmMain().findChild<T*>(name);
    }

    test::ScopedMessageLanguage messageLanguage;
    // The three folders have separate roles: home is the start folder and holds the desktop
    // association, program holds the language files and settings, and data holds the files named
    // on the command line.
    test::TempFolder home;
    test::TempFolder program;
    test::TempFolder data;
    test::ScriptedPrompts prompts;
    test::FakeDrives drives;
    std::unique_ptr<Program> started;
};

TEST_F(StartupTest, CreatesBothWindowsWithTheVersionAndTheStoredOptions) {
    // Hints is on by default, so an unticked box after the start can only come from this file.
    WriteSettings("[Window]\r\nHints=0\r\nShowSrcDst=0\r\n[Options]\r\nGridLines=1\r\n");
    Program& program = Start();
    EXPECT_EQ(QApplication::applicationName(), "Karvelin");
    EXPECT_EQ(program.FrmMain().windowTitle(), "Karvelin 5.33");
    EXPECT_EQ(program.FrmInfo().LblVersion->text(), "Version 5.33");
    EXPECT_FALSE(program.FrmInfo().ChkHints->isChecked());
    // A child of a hidden window is never visible, so the label check below means something only
    // once the main window is shown.
    program.show();
    EXPECT_FALSE(Main<QLabel>("PnlSrc").isVisible()) << "section titles off from the start";
    EXPECT_FALSE(program.FrmInfo().isVisible());
}

TEST_F(StartupTest, ClosingSavesTheSettings) {
    Program& program = StartShown();
    Main<QCheckBox>("ChkBatch").setChecked(false);
    Main<QCheckBox>("CbxChecksum").setChecked(false);
    EXPECT_TRUE(program.FrmMain().close());
    EXPECT_EQ(Setting("Options", "Batch"), "0");
    EXPECT_EQ(Setting("Options", "Checksum"), "0");
    EXPECT_EQ(Setting("Paths", "SrcDst"), "1");
    // No source folder was stored or chosen, so the start folder is what gets saved.
    EXPECT_EQ(Setting("Paths", "Src"), Bare(home.path()));
}

// Opened and closed, the window has chosen no language for the user: none is saved, so the
// command line still follows the locale. A language picked in the dialog is saved.
TEST_F(StartupTest, OnlyALanguageTheUserPickedIsSaved) {
    Program& program = StartShown();
    EXPECT_EQ(program.FrmMain().targetFolder(), Q(Bare(home.path())));
    EXPECT_TRUE(program.FrmMain().close());
    EXPECT_EQ(Setting("Options", "Language"), "<missing>");
    // This proves that closing did write the file; without it, the missing language above could
    // simply mean that nothing was saved.
    EXPECT_EQ(Setting("Options", "Batch"), "1");

    Program& again = StartShown();
    again.BtnInfoClick();
    QComboBox* languages = again.FrmInfo().CmbLanguage;
    languages->setCurrentIndex(1);
    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user. The signal is therefore sent by hand, after the index is set, to play that choice.
    emit languages->activated(1);
    again.FrmInfo().accept();
    EXPECT_EQ(Setting("Options", "Language"), "1");
}

TEST_F(StartupTest, UnwritableSettingsReportTheErrorYetTheSecondCloseQuits) {
    // A plain file stands where the settings path needs a folder, so the settings file cannot be
    // created. Unlike withdrawn write permission, this also holds when the tests run as root.
    test::WriteFile(program.file("blocker"), "");
    StartupOptions options;
    options.programFolder = Q(program.path());
    options.settingsFile = program.file("blocker") + "/karvelin.INI";
    options.prompts = &prompts;
    options.drives = &drives;
    started = std::make_unique<Program>(std::move(options));
    started->show();
    const std::string error =
        "nach " + program.file("blocker") + "/karvelin.INI kann nicht geschrieben werden";

    // The first close is refused, so the user learns that the settings are lost. The second tries
    // to save again, fails with the same text and still lets the window go, which is why the error
    // is expected twice.
    EXPECT_FALSE(started->FrmMain().close());
    EXPECT_TRUE(started->FrmMain().isVisible());
    EXPECT_TRUE(started->FrmMain().close());
    EXPECT_FALSE(started->FrmMain().isVisible());
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{error, error}));
}

TEST_F(StartupTest, EnglishSwitchesAtOnceCancelBringsGermanBackOkKeepsIt) {
    Program& program = StartShown();
    TFrmInfo& info = program.FrmInfo();
    int translated = 0;
    int changed = 0;
    // The lambda only counts and leaves newValue as it is. It stays connected as long as
    // info.Language lives and goes on counting at later switches, so the totals are checked right
    // after the first one.
    QObject::connect(
        info.Language, &TLanguage::OnTranslate,
        [&](QObject*, QObject*, const QString&, const QString& oldValue, QString& newValue) {
            ++translated;
            if (oldValue != newValue) ++changed;
        });

    program.BtnInfoClick();
    ASSERT_TRUE(info.isVisible());
    info.CmbLanguage->setCurrentIndex(1);
    emit info.CmbLanguage->activated(1);
    // Both numbers are exact: 54 texts pass through the signal and 53 of them change, leaving one
    // that is the same in both languages. A text added to or removed from the windows changes
    // these counts.
    EXPECT_EQ(translated, 54);
    EXPECT_EQ(changed, 53) << "all but the product name differ";
    EXPECT_EQ(Main<QCheckBox>("CbxChecksum").text(), "Checksum file");
    EXPECT_EQ(Main<QToolButton>("BtnSplit").text(), "&Split");
    EXPECT_EQ(Main<QToolButton>("BtnVerify").text(), "&Verify");
    EXPECT_EQ(Main<QToolButton>("BtnRecalc").toolTip(), "Calculate the file size");
    EXPECT_EQ(Main<QLabel>("LblDstSize").text(), "File size (bytes)");
    EXPECT_EQ(info.windowTitle(), "Settings");
    // Messages are looked up by their German text, so the same call gives the English text now and
    // returns its own argument once German is back.
    EXPECT_EQ(Message("Bitte legen Sie den nächsten Datenträger ein."),
              "Please insert the next disk.");

    info.BtnCancel->click();
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(Main<QToolButton>("BtnSplit").text(), "&Splitten");
    EXPECT_EQ(info.windowTitle(), "Einstellungen");
    EXPECT_EQ(Message("Bitte legen Sie den nächsten Datenträger ein."),
              "Bitte legen Sie den nächsten Datenträger ein.");

    program.BtnInfoClick();
    info.CmbLanguage->setCurrentIndex(1);
    emit info.CmbLanguage->activated(1);
    info.BtnOK->click();
    EXPECT_FALSE(info.isVisible());
    EXPECT_EQ(Setting("Options", "Language"), "1");
    EXPECT_TRUE(prompts.shown.empty());

    // The previous Program is destroyed here, and program and info with it; from this line on only
    // restarted may be used.
    Program& restarted = Start();
    EXPECT_EQ(restarted.FrmInfo().CmbLanguage->currentIndex(), 1);
    EXPECT_EQ(restarted.FrmMain().findChild<QToolButton*>("BtnSplit")->text(), "&Split");
    EXPECT_EQ(restarted.FrmInfo().EdtWWW->text(), "https://karvelin.example/en/");
}

TEST_F(StartupTest, OkAppliesTheDisplayOptionsAndCancelRestoresBatch) {
    Program& program = StartShown();
    TFrmInfo& info = program.FrmInfo();
    program.BtnInfoClick();
    info.ChkShowSrcDst->setChecked(false);
    info.BtnOK->click();
    EXPECT_FALSE(Main<QLabel>("PnlSrc").isVisible());
    EXPECT_EQ(Setting("Window", "ShowSrcDst"), "0");

    // The file is changed behind the running program and the boxes are then set the other way.
    // That Cancel leaves both unticked shows that the values come from the file and not from
    // memory. Hints is absent from the file and returns to its default, ticked.
    WriteSettings("[Options]\r\nBatch=0\r\nChecksum=0\r\n");
    Main<QCheckBox>("ChkBatch").setChecked(true);
    Main<QCheckBox>("CbxChecksum").setChecked(true);
    program.BtnInfoClick();
    info.ChkHints->setChecked(false);
    info.BtnCancel->click();
    EXPECT_FALSE(Main<QCheckBox>("ChkBatch").isChecked());
    EXPECT_FALSE(Main<QCheckBox>("CbxChecksum").isChecked());
    EXPECT_TRUE(info.ChkHints->isChecked());
}

TEST_F(StartupTest, DescriptorOnTheCommandLineIsJoinedAndTheProgramEnds) {
    // The descriptor's three lines are the extension, the number of parts and the total size. Two
    // parts of 3 bytes make the 6 given here, and the extension names the result ARCHIVE.dat. The
    // second argument in the call below has no effect.
    test::WriteFile(data.file("ARCHIVE.KVL"), "dat\r\n2\r\n6\r\n");
    test::WriteFile(data.file("ARCHIVE.001"), "abc");
    test::WriteFile(data.file("ARCHIVE.002"), "def");
    WriteSettings("[Paths]\r\nSrcDst=0\r\n");
    Program& program = StartShown({Q(data.file("ARCHIVE.KVL")), Q(data.file("ignored.txt"))});

    // A hidden main window is the sign that the program has ended itself. The Program object lives
    // on in the fixture, so its windows can still be asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !program.FrmMain().isVisible(); }, 5000));
    EXPECT_EQ(test::ReadFile(data.file("ARCHIVE.dat")), "abcdef");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(Setting("Paths", "SrcDst"), "0") << "the main window's choice is kept";
}

TEST_F(StartupTest, FileErrorInTheAutomaticJoinKeepsTheProgramOpen) {
    test::WriteFile(data.file("ARCHIVE.KVL"), "dat\r\n2\r\n6\r\n");
    test::WriteFile(data.file("ARCHIVE.001"), "abc");
    // A folder takes the second part's name: the name exists but cannot be read as a file, so the
    // join meets a file error.
    std::filesystem::create_directory(data.file("ARCHIVE.002"));
    Program& program = StartShown({Q(data.file("ARCHIVE.KVL"))});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.shown.empty(); }, 5000));
    // One more turn of the event loop gives a pending close the chance to happen before the window
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(program.FrmMain().isVisible());
}

TEST_F(StartupTest, UnreadableDescriptorOnTheCommandLineIsReportedOnce) {
    // "many" stands where the number of parts belongs, so the descriptor is refused. In contrast
    // to a file error during the join, this ends the program after its messages.
    test::WriteFile(data.file("ARCHIVE.KVL"), "dat\r\nmany\r\n6\r\n");
    test::WriteFile(data.file("ARCHIVE.001"), "abc");
    Program& program = StartShown({Q(data.file("ARCHIVE.KVL"))});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !program.FrmMain().isVisible(); }, 5000));
    // Events still waiting are handled before counting, so that a third message would be noticed.
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.shown.size(), 2u) << "the error, then the missing extension, no more";
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(prompts.shown[1].kind, MessageKind::Information);
}

TEST_F(StartupTest, DescriptorIsJoinedIntoTheJoinFolderWhileAssociated) {
    test::WriteFile(data.file("movie.kvl"), "avi\r\n1\r\n4\r\n");
    test::WriteFile(data.file("movie.001"), "film");
    // Neither folder level exists yet; the join has to create both.
    const std::string joined = data.file("joined/deeper");
    WriteSettings("[Options]\r\nSendTo=1\r\nKittSel=1\r\n[Paths]\r\nKittFolder=" + joined + "\r\n");
    Program& program = StartShown({Q(data.file("movie.kvl"))});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !program.FrmMain().isVisible(); }, 5000));
    EXPECT_EQ(test::ReadFile(joined + "/movie.avi"), "film");
    EXPECT_EQ(Setting("Paths", "Dst"), joined);
    EXPECT_EQ(Setting("Paths", "SrcDst"), "1");
}

TEST_F(StartupTest, AutomaticSplitGoesIntoTheSplitFolderAndTheProgramEnds) {
    test::WriteFile(data.file("data.bin"), test::PatternBytes(2500));
    const std::string parts = data.file("parts/new");
    WriteSettings(
        "[Options]\r\nAutomatic=1\r\nSplitSel=1\r\nDstSize=1000\r\n[Paths]\r\nSplitFolder=" +
        parts + "\r\n");
    Program& program = StartShown({Q(data.file("data.bin"))});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !program.FrmMain().isVisible(); }, 5000));
    // 2500 bytes in parts of 1000 give parts of 1000, 1000 and 500 bytes, so the third holds the
    // rest.
    EXPECT_EQ(test::ReadFile(parts + "/data.001").size(), 1000u);
    EXPECT_EQ(test::ReadFile(parts + "/data.003").size(), 500u);
    EXPECT_TRUE(QFile::exists(Q(parts + "/data.KVL")));
    EXPECT_EQ(Setting("Paths", "Dst"), parts);
    // Splitting into a folder of its own stores SrcDst as 0; the automatic split without SplitSel
    // leaves it at 1.
    EXPECT_EQ(Setting("Paths", "SrcDst"), "0");
}

// The batch file names the web page of the language in force, as the settings dialog shows it.
TEST_F(StartupTest, TheBatchFileOfAnAutomaticSplitNamesTheWebPageOfTheLanguage) {
    for (const char* language : {"0", "1"}) {
        SCOPED_TRACE(language);
        test::WriteFile(data.file("data.bin"), test::PatternBytes(2500));
        // Written anew in each round, so that nothing saved by the first run reaches the second.
        WriteSettings(
            std::string("[Options]\r\nAutomatic=1\r\nBatch=1\r\nDstSize=1000\r\nLanguage=") +
            language + "\r\n");
        Program& program = StartShown({Q(data.file("data.bin"))});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !program.FrmMain().isVisible(); }, 5000));
        const std::string batch = test::ReadFile(data.file("data.bat"));
        // Checked twice: against the address the dialog shows, then against the fixed constant, so
        // a wrong address used in both places is still found.
        EXPECT_NE(batch.find(program.FrmInfo().EdtWWW->text().toStdString()), std::string::npos)
            << batch;
        // The conversion to std::string makes this compare the characters; two plain char pointers
        // would be compared by address.
        EXPECT_NE(batch.find(language == std::string("1") ? kWebAddressEnglish : kWebAddressGerman),
                  std::string::npos);
    }
}

TEST_F(StartupTest, AutomaticSplitTakesAMediaNameAsItsBytes) {
    test::WriteFile(data.file("data.bin"), test::PatternBytes(1500000));
    // With no DstSize stored, the default part size applies, 1,456,128 bytes. Of 1,500,000 bytes,
    // 43,872 are left for the second part.
    WriteSettings("[Options]\r\nAutomatic=1\r\n");
    Program& program = StartShown({Q(data.file("data.bin"))});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !program.FrmMain().isVisible(); }, 5000));
    EXPECT_EQ(test::ReadFile(data.file("data.001")).size(), 1456128u);
    EXPECT_EQ(test::ReadFile(data.file("data.002")).size(), 1500000u - 1456128u);
    EXPECT_EQ(Setting("Paths", "SrcDst"), "1");
}

TEST_F(StartupTest, WithoutAutomaticTheFileIsSelectedAndTheProgramWaits) {
    test::WriteFile(data.file("data.bin"), "12345");
    Program& program = StartShown({Q(data.file("data.bin"))});
    // The size label showing the file's 5 bytes is the sign that the file was selected. The extra
    // turn of the event loop that follows would let an automatic split begin, had there been one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main<QLabel>("LblSrcSize").text() == "5"; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(program.FrmMain().isVisible());
    EXPECT_FALSE(QFile::exists(Q(data.file("data.001"))));
    EXPECT_EQ(program.FrmMain().sourceFolder(), Q(Bare(data.path())));
    EXPECT_TRUE(prompts.shown.empty());
    // Typed digits go into the part-size box.
    QTRY_VERIFY(program.FrmMain().focusWidget() != nullptr);
    const QWidget* partSize = program.FrmMain().findChild<QWidget*>("CbxDstSize");
    // The focus may sit on the box itself or on a widget inside it, such as an edit field, so both
    // are accepted.
    const QWidget* focused = program.FrmMain().focusWidget();
    EXPECT_TRUE(focused == partSize || partSize->isAncestorOf(focused))
        << focused->objectName().toStdString();
}

TEST_F(StartupTest, FolderNamesOfEveryScriptSurviveARestart) {
    const std::string cyrillic = data.file("Загрузки");
    const std::string greek = data.file("Φάκελος");
    const std::string japanese = data.file("ダウンロード");
    const std::string latin = data.file("Café");
    for (const auto& folder : {cyrillic, greek, japanese, latin}) {
        std::filesystem::create_directory(folder);
    }
    Program& program = StartShown();
    program.FrmMain().setSourceFolder(Q(cyrillic));
    program.FrmMain().setTargetFolder(Q(greek));
    program.BtnInfoClick();
    TFrmInfo& info = program.FrmInfo();
    info.ChkSendTo->setChecked(true);
    info.ChkAutomaticaly->setChecked(true);
    // The answers are queued before the clicks and used in order: the first button receives the
    // Japanese folder, the second the Latin one.
    prompts.pickFolder(japanese).pickFolder(latin);
    info.BtnKittFolder->click();
    info.BtnSplittFolder->click();
    info.BtnOK->click();
    ASSERT_FALSE(info.isVisible());
    ASSERT_TRUE(program.FrmMain().close());

    // The file mixes encodings by value: names outside Windows-1252 are found as UTF-8, while the
    // é of Café is the single byte E9. The reader has to tell the two apart, which the restart
    // below checks.
    const std::string bytes = test::ReadFile(SettingsFile());
    EXPECT_NE(bytes.find("Src=" + cyrillic + "\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("Dst=" + greek + "\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("KittFolder=" + japanese + "\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("SplitFolder=" + data.path() + "Caf\xE9\r\n"), std::string::npos)
        << "é stays one Windows-1252 byte";

    Program& restarted = Start();
    const Settings settings = restarted.CurrentSettings();
    EXPECT_EQ(settings.src, cyrillic);
    EXPECT_EQ(settings.dst, greek);
    EXPECT_EQ(settings.kittFolder, japanese);
    EXPECT_EQ(settings.splitFolder, latin);
    EXPECT_EQ(restarted.FrmMain().sourceFolder(), Q(cyrillic));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(StartupTest, TheSettingsDialogsBoxesStandOverTheDialog) {
    // Start() is not used because it passes the scripted prompts. With none given, the program
    // makes its own, and their parent must be the dialog, or the boxes could open behind it.
    StartupOptions options;
    options.programFolder = Q(program.path());
    options.settingsFile = SettingsFile();
    options.drives = &drives;
    Program real(std::move(options));
    const auto* boxes = dynamic_cast<const QtPrompts*>(&real.FrmInfo().prompts());
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->parent(), &real.FrmInfo());
}

TEST_F(StartupTest, PartFileIsNotSplitAutomaticallyAndTheProgramStaysOpen) {
    test::WriteFile(data.file("data.KVL"), "bin\r\n2\r\n6\r\n");
    test::WriteFile(data.file("data.001"), "abc");
    test::WriteFile(data.file("data.002"), "def");
    WriteSettings("[Options]\r\nAutomatic=1\r\n");
    // The file named is itself a part with a descriptor beside it. Automatic is on, so without the
    // refusal it would be split again, into data.001.001 and so on.
    Program& program = StartShown({Q(data.file("data.001"))});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.shown.empty(); }, 5000));
    EXPECT_EQ(prompts.texts(),
              std::vector<std::string>{"Die Datei " + data.file("data.001") +
                                       " ist eine Teildatei und wird nicht automatisch "
                                       "gesplittet."});
    EXPECT_TRUE(program.FrmMain().isVisible());
    EXPECT_TRUE(Main<QToolButton>("BtnUnSplit").isEnabled()) << "ready to join by hand";
    EXPECT_FALSE(QFile::exists(Q(data.file("data.001.001"))));
}

TEST_F(StartupTest, EmptySplitFolderStopsTheAutomaticSplitAndTheProgramStaysOpen) {
    test::WriteFile(data.file("data.bin"), "12345");
    // SplitSel asks for a split folder but none is stored. The split must stop with an error and
    // not fall back to the source's folder, which the last check confirms.
    WriteSettings("[Options]\r\nAutomatic=1\r\nSplitSel=1\r\n");
    Program& program = StartShown({Q(data.file("data.bin"))});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.shown.empty(); }, 5000));
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(prompts.shown[0].text, "Das Verzeichnis kann nicht erstellt werden");
    EXPECT_TRUE(program.FrmMain().isVisible());
    EXPECT_FALSE(QFile::exists(Q(data.file("data.001"))));
}

TEST_F(StartupTest, FolderOrMissingFileOnTheCommandLineIsIgnored) {
    WriteSettings("[Options]\r\nAutomatic=1\r\n");
    for (const std::string& argument : {Bare(data.path()), data.file("missing.bin")}) {
        // An ignored argument leaves the source folder at the start folder, although automatic
        // splitting is on.
        Program& program = StartShown({Q(argument)});
        QCoreApplication::processEvents();
        EXPECT_TRUE(program.FrmMain().isVisible()) << argument;
        EXPECT_EQ(program.FrmMain().sourceFolder(), Q(Bare(home.path()))) << argument;
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(StartupTest, MissingNewsNamesTheWebAddressOfTheLanguage) {
    WriteSettings("[Options]\r\nLanguage=1\r\n");
    Program& program = StartShown();
    // The program folder holds no whatsnew.htm, so the request ends in a message. It is there as
    // soon as the signal returns, so no waiting is needed.
    emit program.FrmMain().newsRequested();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{
                                   "The file “whatsnew.htm” does not exist.\rCurrent versions can "
                                   "be found at\rhttps://karvelin.example/en/."});
}

// The help window speaks the language in force: the stored one, or the one tried in the dialog.
TEST_F(StartupTest, HelpFollowsTheLanguageInForce) {
    for (const char* name : {"karvelin.hlp", "karvelin_en.hlp"}) {
        QFile::copy(QStringLiteral(KARVELIN_SOURCE_DIR "/src/app/desktop/help/") + name,
                    Q(program.file(name)));
    }
    WriteSettings("[Options]\r\nLanguage=1\r\n");
    Program& program = StartShown();
    // Searches the open windows by object name and gives an empty title when no help window is
    // visible, so a window that failed to open also fails the comparison.
    const auto helpTitle = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "FrmHelp" && window->isVisible()) {
                return window->windowTitle();
            }
        }
        return QString();
    };
    emit program.FrmMain().helpRequested(kMainWindowHelp);
    EXPECT_EQ(helpTitle(), "Karvelin – Help");

    program.BtnInfoClick();
    TFrmInfo& info = program.FrmInfo();
    // Index 0 is German. It is only tried here and not saved, yet the help already follows it;
    // after Cancel, the next request is in the stored English again.
    info.CmbLanguage->setCurrentIndex(0);
    emit info.CmbLanguage->activated(0);
    emit info.helpRequested(kSettingsHelp);
    EXPECT_EQ(helpTitle(), "Karvelin – Hilfe");

    info.BtnCancel->click();
    emit program.FrmMain().helpRequested(kMainWindowHelp);
    EXPECT_EQ(helpTitle(), "Karvelin – Help");
}

}  // namespace
}  // namespace karvelin
