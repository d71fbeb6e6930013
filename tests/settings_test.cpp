/*
 * Checks how Settings travel to the INI file and back: the exact text of a first save, the rules
 * for reading files written by hand, the character encoding, and what a partial reading takes
 * over. The window's geometry is optional, and an unset value must stay unset through a save.
 * RenameCounter watches the folder to show that a save replaces the file in one step. The last
 * tests settle where the file lies, which depends on the program's folder and on the environment.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/file_error.h"
#include "platform/profile_file.h"
#include "settings/settings_file.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Sets all the optional window values, so a save writes a key for each; the tests change single
// fields from here.
Settings Placed() {
    Settings settings;
    settings.left = 5;
    settings.top = 6;
    settings.height = 530;
    settings.width = 640;
    settings.splitClient = 300;
    settings.splitSrc = 222;
    settings.splitDst = 221;
    settings.src = "/home/user/";
    settings.dst = "/media/usb";
    settings.language = 0;  // chosen by the user
    return settings;
}

TEST(Settings, FirstWriteHoldsTheSectionsInTheOrderOfAppending) {
    TempFolder folder;
    ProfileFile file(folder.file("karvelin.INI"));
    WriteSettings(file, Placed());
    // Compared as a whole, so the order of the keys, the line ends and the defaults of the fields
    // Placed() leaves alone are all fixed.
    EXPECT_EQ(ReadFile(file.path()),
              "[Window]\r\nLeft=5\r\nTop=6\r\nHeight=530\r\nWidth=640\r\n"
              "SplitClient=300\r\nSplitSrc=222\r\nSplitDst=221\r\nShowSrcDst=1\r\nHints=1\r\n"
              "[Options]\r\nBatch=1\r\nGridLines=0\r\nSendTo=0\r\nAutomatic=0\r\nKittSel=0\r\n"
              "SplitSel=0\r\nDstSize=3.5\" HD\r\nDelete=0\r\nLanguage=0\r\nChecksum=1\r\n"
              "Recovery=0\r\n[Paths]\r\nKittFolder=\r\nSplitFolder=\r\nSrc=/home/user/\r\nDst=/"
              "media/usb\r\n"
              "SrcDst=1\r\n");
}

TEST(Settings, MissingFileGivesTheDefaults) {
    TempFolder folder;
    const Settings read = ReadSettings(ProfileFile(folder.file("karvelin.INI")), "/opt/k/");
    Settings expected;
    // The second argument of ReadSettings stands in for both folders when their keys are absent.
    expected.src = expected.dst = "/opt/k/";
    EXPECT_EQ(read, expected);
    // The geometry has no default number: unset leaves the place to the window.
    EXPECT_FALSE(read.left);
    EXPECT_FALSE(read.splitClient);
    EXPECT_TRUE(read.batch && read.hints && read.showSrcDst && read.srcDst && read.checksum);
    EXPECT_FALSE(read.gridLines || read.sendTo || read.automatic || read.deleteParts);
    EXPECT_EQ(read.dstSize, "3.5\" HD");
}

TEST(Settings, HandWrittenFileFollowsTheReadingRules) {
    TempFolder folder;
    WriteFile(folder.file("k.INI"),
              "[window]\r\n  Left = 0x64\r\nTop=-20\r\nHeight=\"560\"\r\nWidth=99999999999\r\n"
              "Hints=yes\r\nShowSrcDst=0\r\n"
              "[OPTIONS]\r\nBatch=0\r\nGridLines=2\r\nLanguage=7\r\nDstSize=CDROM 700MB\r\n"
              "Checksum=0\r\nRecovery=5\r\n"
              "[Paths]\r\nSplitFolder=' /parts '\r\nSrc=\r\nSrcDst=0\r\n");
    // Names of sections are matched without regard to case, and blanks around a key and its value
    // are dropped. 0x64 is read as 6 * 16 + 4 = 100. Quotes are removed, but the blanks inside
    // them stay, as in SplitFolder.
    const Settings read = ReadSettings(ProfileFile(folder.file("k.INI")), "/opt/k/");
    EXPECT_EQ(read.left, 100);
    EXPECT_EQ(read.top, -20);
    EXPECT_EQ(read.height, 560);
    EXPECT_EQ(read.width, std::nullopt) << "beyond the integer range: the window's own";
    EXPECT_TRUE(read.hints) << "not a number: the default";
    EXPECT_FALSE(read.showSrcDst);
    EXPECT_FALSE(read.batch);
    EXPECT_TRUE(read.gridLines) << "any number but 0 is true";
    EXPECT_EQ(read.language, 7) << "kept, selects no language";
    EXPECT_EQ(read.recovery, 5);
    EXPECT_EQ(read.dstSize, "CDROM 700MB");
    EXPECT_FALSE(read.checksum);
    EXPECT_EQ(read.splitFolder, " /parts ");
    EXPECT_EQ(read.src, "") << "present but empty";
    // Unlike Src, this key is absent from the file, and only then does the given folder take its
    // place.
    EXPECT_EQ(read.dst, "/opt/k/");
    EXPECT_FALSE(read.srcDst);
}

TEST(Settings, FolderNamesOfEveryScriptSurviveByteForByte) {
    TempFolder folder;
    ProfileFile file(folder.file("karvelin.INI"));
    Settings settings = Placed();
    settings.src = "/home/user/Загрузки";
    settings.dst = "/home/user/Φάκελος";
    settings.kittFolder = "/home/user/ダウンロード";
    settings.splitFolder = "/home/user/Café";
    WriteSettings(file, settings);

    // The raw bytes are checked because a round trip alone would also pass with another encoding.
    // Names beyond Windows-1252 are stored in UTF-8, value by value, so both encodings stand in
    // one file and the reading has to tell them apart.
    const std::string bytes = ReadFile(file.path());
    EXPECT_NE(bytes.find("Src=/home/user/Загрузки\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("Dst=/home/user/Φάκελος\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("KittFolder=/home/user/ダウンロード\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("SplitFolder=/home/user/Caf\xE9\r\n"), std::string::npos)
        << "Windows-1252 holds é: one byte, as older files have it";
    EXPECT_EQ(ReadSettings(file, "/"), settings);
}

// Every value away from its default: a field the file has no key for comes back as the default.
TEST(Settings, EveryValueSurvivesASaveAndARead) {
    TempFolder folder;
    ProfileFile file(folder.file("karvelin.INI"));
    // A new field of Settings needs a line here with a value other than its default; otherwise the
    // comparison cannot notice that its key is missing.
    Settings settings = Placed();
    settings.showSrcDst = false;
    settings.hints = false;
    settings.batch = false;
    settings.gridLines = true;
    settings.sendTo = true;
    settings.automatic = true;
    settings.kittSel = true;
    settings.splitSel = true;
    settings.dstSize = "CDROM 650MB";
    settings.deleteParts = true;
    settings.language = 1;
    settings.checksum = false;
    settings.recovery = 3;
    settings.kittFolder = "/joined";
    settings.splitFolder = "/parts";
    settings.srcDst = false;
    WriteSettings(file, settings);
    EXPECT_EQ(ReadSettings(file, "/"), settings);
}

// `current` and `stored` differ in each field checked, partly because one of them keeps its
// default, so each result shows which side it came from. At start-up the stored settings are taken
// whole.
TEST(Settings, ReadingOnlyTheOptionsKeepsTheWindowsPlaceFoldersAndTarget) {
    Settings current = Placed();
    current.deleteParts = true;
    current.srcDst = false;
    Settings stored;
    stored.left = 1;
    stored.src = "/elsewhere";
    stored.batch = false;
    stored.hints = false;
    stored.language = 1;
    stored.kittFolder = "/joined";
    stored.checksum = false;

    const Settings options = WithStoredSettings(current, stored, SettingsReading::Options);
    EXPECT_EQ(options.left, 5);
    EXPECT_EQ(options.src, "/home/user/");
    EXPECT_TRUE(options.deleteParts);
    EXPECT_FALSE(options.srcDst);
    EXPECT_FALSE(options.batch);
    EXPECT_FALSE(options.hints);
    EXPECT_EQ(options.language, 1);
    EXPECT_EQ(options.kittFolder, "/joined");
    EXPECT_FALSE(options.checksum);
    EXPECT_EQ(WithStoredSettings(current, stored, SettingsReading::StartUp), stored);
}

TEST(Settings, UnknownGeometryIsLeftOutSoItStaysUnknown) {
    TempFolder folder;
    ProfileFile file(folder.file("karvelin.INI"));
    // The file starts with a Left that the settings to be saved do not have; the save changes the
    // keys it writes and keeps the rest.
    WriteFile(file.path(), "[Window]\r\nLeft=7\r\n");
    Settings settings;
    WriteSettings(file, settings);
    EXPECT_EQ(ReadFile(file.path()).find("Top="), std::string::npos);
    EXPECT_EQ(ReadSettings(file, "").left, 7) << "a key it does not write stays";
}

// How often a file was put into place in its folder by a rename.
class RenameCounter {
public:
    // Non-blocking, so that reading an empty queue ends the loop in count() instead of waiting for
    // the next event.
    explicit RenameCounter(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        // Reports names moved into the folder; writing straight into an existing file raises no
        // such event. The counter has to exist before the save it is to count.
        inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
    }
    ~RenameCounter() { close(fd_); }
    // Reading takes the events out of the queue, so each call gives the renames since the one
    // before.
    int count() {
        int events = 0;
        // The events are read in place through a pointer, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                ++events;
                // An event is a fixed header followed by `len` bytes of name, so the step to the
                // next one differs from event to event.
                at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len;
            }
        }
        return events;
    }

private:
    int fd_;
};

TEST(Settings, OneSaveIsOneReplacementOfTheFile) {
    TempFolder folder;
    ProfileFile file(folder.file("karvelin.INI"));
    RenameCounter renames(folder.path());
    // This save writes many keys, yet the file is replaced once: a reader sees the old file or the
    // new one, none in between.
    WriteSettings(file, Placed());
    EXPECT_EQ(renames.count(), 1);
    WriteSettings(file, Settings());
    EXPECT_EQ(renames.count(), 1);
}

TEST(Settings, ReadOnlyFileIsRefusedAndStaysAsItWas) {
    TempFolder folder;
    ProfileFile file(folder.file("karvelin.INI"));
    WriteFile(file.path(), "[Options]\r\nBatch=0\r\n");
    ASSERT_EQ(chmod(file.path().c_str(), 0444), 0);
    // A rename asks for write permission on the folder, not on the file, so the mode set above
    // would not stop the replacement by itself; the refusal has to come from the program.
    EXPECT_THROW(WriteSettings(file, Placed()), FileError);
    EXPECT_EQ(ReadFile(file.path()), "[Options]\r\nBatch=0\r\n");
}

// A settings file beside the program is its own, wherever that is.
TEST(DefaultSettingsFile, AFileAlreadyBesideTheProgramWins) {
    TempFolder folder;
    WriteFile(folder.file("karvelin.INI"), "");
    // No new file could be made here now, so the answer shows that an existing file is enough.
    ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
    EXPECT_EQ(DefaultSettingsFile(folder.file("karvelin")), folder.file("karvelin.INI"));
    // Without write permission on the folder the file in it could not be deleted during the
    // cleanup.
    chmod(folder.path().c_str(), 0755);
}

TEST(DefaultSettingsFile, BesideTheProgramOrInTheUsersConfiguration) {
    TempFolder folder;
    EXPECT_EQ(DefaultSettingsFile(folder.file("karvelin")), folder.file("karvelin.INI"));
    EXPECT_EQ(DefaultSettingsFile(folder.file("karvelin.exe")), folder.file("karvelin.INI"));

    // Its folder does not exist, so nothing can be written beside the program.
    const std::string unwritable = folder.file("missing/karvelin");
    const std::string installed = "/usr/lib/karvelin/karvelin";
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because setenv may invalidate the text getenv returned; afterwards the
    // pointer only tells whether the variable was set.
    const std::string saved = savedConfig ? savedConfig : "";
    setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
    EXPECT_EQ(DefaultSettingsFile(unwritable), "/home/someone/.cfg/karvelin/karvelin.INI");
    // Installed, the program keeps its settings with the user, as root too.
    EXPECT_EQ(DefaultSettingsFile(installed), "/home/someone/.cfg/karvelin/karvelin.INI");
    // A relative path in this variable is ignored, and the .config folder in the home directory is
    // used.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(DefaultSettingsFile(unwritable),
              std::string(std::getenv("HOME")) + "/.config/karvelin/karvelin.INI");
    // An unset variable is not the same as an empty one, so it is removed again if it was not
    // there before.
    if (savedConfig) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace karvelin
