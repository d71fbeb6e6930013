/*
 * Passes settings through the main window and through the settings file and checks what comes
 * back. The window receives a Settings value with takeSettings and writes its part into another
 * one with giveSettings, while the store turns such a value into a file and back. Window and store
 * share one scripted prompts object, so a failed write can be read from its list of messages. The
 * settings file and the folders that are chosen lie in a temporary program folder, new for each
 * test.
 */
#include "app/desktop/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSplitter>
#include <QTest>

#include "app/main_window/frm_main.h"
#include "support/message_language.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

// The main window's part of the settings and the file they are kept in.
class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() { main.setPrompts(prompts); }

    std::string SettingsFile() const { return program.file("karvelin.INI"); }
    std::string Folder(const char* name) const {
        std::filesystem::create_directory(program.file(name));
        return program.file(name);
    }
    // Starts from default settings, so a field the window does not write shows its default here.
    // Comparisons of whole values rely on that.
    Settings Given() const {
        Settings given;
        main.giveSettings(given);
        return given;
    }
    // The length that a splitter divides runs along its orientation. The name must belong to a
    // QSplitter below the main window, as the pointer found is used directly.
    int SplitterLength(const char* name) {
        const auto* splitter = main.findChild<QSplitter*>(name);
        return splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
    }

    test::ScopedMessageLanguage messageLanguage;
    // The order of these members matters: the store's paths come from the program folder, and the
    // window and the store use the prompts, so the folder and the prompts have to be built first
    // and destroyed last.
    test::TempFolder program;
    test::ScriptedPrompts prompts;
    TFrmMain main;
    SettingsStore store{prompts, SettingsFile(), program.path()};
};

TEST_F(SettingsStoreTest, FirstStartKeepsThePlaceAndShowsTheProgramFolder) {
    // No file exists to be loaded, so the window has to keep its own place; 12 and 34 make that
    // place recognisable.
    main.move(12, 34);
    const QSize size = main.size();
    main.takeSettings(store.load(), SettingsReading::StartUp);

    const Settings given = Given();
    EXPECT_EQ(given.left, 12);
    EXPECT_EQ(given.top, 34);
    EXPECT_EQ(given.width, size.width());
    EXPECT_EQ(given.height, size.height());
    // The folders are compared as strings, so the expected one gets Qt's cleaned form too; a
    // trailing slash alone would make them differ.
    const std::string folder =
        QDir::cleanPath(QString::fromStdString(program.path())).toStdString();
    EXPECT_EQ(given.src, folder);
    EXPECT_EQ(given.dst, folder);
    EXPECT_TRUE(given.srcDst);
    EXPECT_TRUE(given.batch);
    EXPECT_FALSE(given.deleteParts);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(SettingsFile())))
        << "reading creates nothing";
}

TEST_F(SettingsStoreTest, WindowTakesItsPartAndGivesItBack) {
    Settings stored;
    stored.left = 100;
    stored.top = -20;
    stored.width = 700;
    stored.height = 560;
    stored.splitClient = 280;
    stored.splitSrc = 260;
    stored.splitDst = 240;
    stored.src = Folder("source");
    stored.dst = Folder("target");
    stored.srcDst = false;
    stored.batch = false;
    stored.deleteParts = true;
    stored.hints = false;  // the dialog's, not the window's
    main.takeSettings(stored, SettingsReading::StartUp);
    main.show();

    Settings given = stored;
    // The opposite of the stored value: if it is still true after giveSettings, the window has not
    // written the field.
    given.hints = true;
    main.giveSettings(given);
    EXPECT_EQ(given.left, 100) << "off the screen is applied unchanged";
    EXPECT_EQ(given.top, -20);
    EXPECT_EQ(given.width, 700);
    EXPECT_EQ(given.height, 560);
    EXPECT_EQ(given.splitClient, 280);
    EXPECT_EQ(given.splitSrc, 260);
    EXPECT_EQ(given.splitDst, 240);
    EXPECT_EQ(given.src, stored.src);
    EXPECT_EQ(given.dst, stored.dst);
    EXPECT_FALSE(given.srcDst);
    EXPECT_FALSE(given.batch);
    EXPECT_TRUE(given.deleteParts);
    EXPECT_TRUE(given.hints) << "left as it was";
    EXPECT_TRUE(main.findChild<QWidget*>("TreeDst")->isEnabled()) << "the chosen folder is usable";
}

TEST_F(SettingsStoreTest, WithoutStoredPositionsTheSplittersAreHalved) {
    main.takeSettings(Settings(), SettingsReading::StartUp);
    // Showing the window runs its layout, which gives the splitters the lengths that are halved
    // below.
    main.show();
    const Settings given = Given();
    EXPECT_EQ(given.splitClient, SplitterLength("SplitClient") / 2);
    EXPECT_EQ(given.splitSrc, SplitterLength("SplitSrc") / 2);
    EXPECT_EQ(given.splitDst, SplitterLength("SplitDst") / 2);
}

TEST_F(SettingsStoreTest, AWindowLargerThanTheScreenIsKeptWithinIt) {
    Settings stored;
    stored.width = 1000000;
    stored.height = 1000000;
    main.takeSettings(stored, SettingsReading::StartUp);
    const QSize screen = main.screen()->availableGeometry().size();
    // The screen is the limit unless it is smaller than 611 by 520. With 1920 available the width
    // may be 1920 at most, with 500 it may be 611.
    EXPECT_LE(*Given().width, std::max(screen.width(), 611));
    EXPECT_LE(*Given().height, std::max(screen.height(), 520));
}

TEST_F(SettingsStoreTest, ReadingOnlyTheOptionsTakesJustTheBatchSwitch) {
    Settings first;
    first.left = 40;
    first.src = Folder("source");
    main.takeSettings(first, SettingsReading::StartUp);
    const Settings before = Given();

    // Several fields differ from the first reading, so one taken by mistake would show in the
    // comparison of the whole value: left, for example, must not become 5.
    Settings stored;
    stored.left = 5;
    stored.src = Folder("elsewhere");
    stored.srcDst = false;
    stored.deleteParts = true;
    stored.batch = false;
    main.takeSettings(stored, SettingsReading::Options);
    Settings expected = before;
    expected.batch = false;
    EXPECT_EQ(Given(), expected);
}

TEST_F(SettingsStoreTest, SavedAndLoadedTheValueIsTheSame) {
    main.takeSettings(store.load(), SettingsReading::StartUp);
    Settings saved = Given();
    // Cyrillic letters and a blank in the values check that text survives the way through the
    // file.
    saved.kittFolder = "/joined/Загрузки";
    saved.dstSize = "CDROM 700MB";
    saved.language = 1;
    ASSERT_TRUE(store.save(saved));
    EXPECT_EQ(store.load(), saved);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SettingsStoreTest, FailedWriteIsReportedWithThePath) {
    // A regular file in the place of a folder makes the write fail even for a user whom permission
    // bits do not stop.
    test::WriteFile(program.file("blocker"), "a file where a folder should be");
    const std::string unwritable = program.file("blocker") + "/karvelin.INI";
    SettingsStore blocked(prompts, unwritable, program.path());
    EXPECT_FALSE(blocked.save(Settings()));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(prompts.shown[0].text, "nach " + unwritable + " kann nicht geschrieben werden");
}

TEST_F(SettingsStoreTest, ReadOnlySettingsFileIsReportedAndKept) {
    test::WriteFile(SettingsFile(), "[Options]\r\nBatch=0\r\n");
    // Only the file is write-protected, not its folder. Putting a new file in its place could
    // therefore still work, and the check of the content below makes sure that this does not
    // happen.
    ASSERT_EQ(chmod(SettingsFile().c_str(), 0444), 0);
    EXPECT_FALSE(store.save(Settings()));
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"nach " + SettingsFile() +
                                                        " kann nicht geschrieben werden"});
    EXPECT_EQ(test::ReadFile(SettingsFile()), "[Options]\r\nBatch=0\r\n");
}

TEST_F(SettingsStoreTest, SettingsInTheUsersConfigurationGetTheirFolder) {
    // The test creates neither config nor config/karvelin, so save has to make both levels before
    // it can write.
    const std::string nested = program.file("config/karvelin/karvelin.INI");
    SettingsStore inConfiguration(prompts, nested, program.path());
    EXPECT_TRUE(inConfiguration.save(Settings()));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(nested)));
}

}  // namespace
}  // namespace karvelin
