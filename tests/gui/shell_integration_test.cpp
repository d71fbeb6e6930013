/*
 * Registers and removes the desktop entries for real, then looks at the files, at the answers of
 * the desktop's own tools and at what the launchers start. The fixture points the per-user data
 * and configuration variables to a temporary folder; child processes inherit them, so the tools
 * see the same entries as the code under test. UpdateShellIntegration registers with true and
 * removes with false, and the tests compare the files around these calls. Two tests take the way
 * through the settings dialog of a whole Program instead. Checks that depend on optional desktop
 * tools are skipped where these are not installed.
 */
#include "app/desktop/shell_integration.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <set>
#include <tuple>
#include <utility>

#include "app/dialogs/frm_info.h"
#include "app/startup/startup.h"
#include "support/fake_drives.h"
#include "support/missing_programs.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

constexpr const char* kType = "application/x-karvelin";

// The exit code of -1 stays when a tool did not start or did not end in time, so a check for 0
// fails then.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Waits until the tool has ended. Error output is merged into the normal output, so a test can
// show it when a check fails, and the white space at both ends is trimmed, so a one-line answer
// can be compared without its line end. Without a folder the tool runs in the test's own working
// directory.
ToolRun RunTool(const QString& tool, const QStringList& arguments, const QString& folder = {}) {
    QProcess process;
    process.setProgram(tool);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    // A failed start ends here as well. After 30 seconds the tool is given up, and the destructor
    // of QProcess kills it.
    if (!process.waitForFinished(30000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll()).trimmed()};
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The databases that update-mime-database and update-desktop-database build from all entries.
bool IsGeneratedDatabase(const QString& file) {
    // For example, data/mime/globs2 is generated, while data/mime/packages/karvelin-kvl.xml is an
    // entry of its own and has to be counted.
    return (file.startsWith("data/mime/") && !file.startsWith("data/mime/packages/")) ||
           file == "data/applications/mimeinfo.cache";
}

// The desktop's per-user folders "data" and "config" moved into a temporary folder.
class ShellIntegrationTest : public ::testing::Test {
protected:
    ShellIntegrationTest() {
        // Has to happen before anything is registered, or the entries would go to the real user's
        // folders. The 1 replaces a value that is already set.
        setenv("XDG_DATA_HOME", temp.file("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", temp.file("config").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");  // xdg-mime then reads the freedesktop files itself
        QDir().mkpath(at("data"));
        QDir().mkpath(at("config"));
    }
    ~ShellIntegrationTest() override {
        // Later tests in the same process must not go on using this test's folder.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }

    QString at(const std::string& relative) const { return Q(temp.file(relative)); }
    std::string text(const std::string& relative) const { return ReadFile(temp.file(relative)); }

    // Every file in the temporary folder, relative to it.
    std::set<QString> files() const {
        // Hidden files are included so that no leftover goes unnoticed. Folders are not listed, so
        // an empty one that stays after a removal does not count.
        std::set<QString> found;
        QDirIterator it(at(""), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) found.insert(QDir(at("")).relativeFilePath(it.next()));
        return found;
    }

    QString xdgMime(const QStringList& arguments) const {
        return RunTool(QStringLiteral("xdg-mime"), arguments).output;
    }

    TempFolder temp;
};

// The files that belong to the registration alone, compared as an exact set. The list
// config/mimeapps.list is not among them, because other programs keep their defaults there too: it
// is edited, not owned.
const std::set<QString> kEntries = {"data/applications/karvelin-kvl.desktop",
                                    "data/mime/packages/karvelin-kvl.xml",
                                    "data/icons/hicolor/scalable/apps/karvelin-kvl.svg",
                                    "data/Thunar/sendto/karvelin.desktop",
                                    "data/kio/servicemenus/karvelin.desktop",
                                    "data/nautilus/scripts/Karvelin"};

TEST_F(ShellIntegrationTest, RegistrationWritesEveryEntryAndRemovalTakesExactlyThoseAway) {
    // Holds defaults of other programs only. Removal has to give this text back byte for byte,
    // including the blank line between the groups.
    const std::string otherDefaults =
        "[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added Associations]\nx/y=z;\n";
    WriteFile(temp.file("config/mimeapps.list"), otherDefaults);
    const auto before = files();

    UpdateShellIntegration(true, "/opt/karvelin/karvelin");

    std::set<QString> written;
    for (const auto& file : files()) {
        // The databases appear only where the tools that build them are installed. Leaving them
        // out keeps the result the same on machines with and without these tools.
        if (!before.count(file) && !IsGeneratedDatabase(file)) written.insert(file);
    }
    EXPECT_EQ(written, kEntries);
    // Nautilus offers only scripts that are executable, and KDE expects the same mark on a service
    // menu in the user's folder.
    EXPECT_TRUE(QFileInfo(at("data/nautilus/scripts/Karvelin")).isExecutable());
    EXPECT_TRUE(QFileInfo(at("data/kio/servicemenus/karvelin.desktop")).isExecutable());
    EXPECT_NE(text("config/mimeapps.list").find("application/x-karvelin=karvelin-kvl.desktop;"),
              std::string::npos);

    UpdateShellIntegration(false, "/opt/karvelin/karvelin");

    for (const auto& file : written) {
        EXPECT_FALSE(QFileInfo::exists(at(file.toStdString()))) << file.toStdString();
    }
    EXPECT_EQ(text("config/mimeapps.list"), otherDefaults);
}

TEST_F(ShellIntegrationTest, RemovalTakesAwayAListThatRegistrationCreated) {
    UpdateShellIntegration(true, "/opt/karvelin/karvelin");
    // Without this check the test would also pass if the list had never been written.
    ASSERT_TRUE(QFileInfo::exists(at("config/mimeapps.list")));
    UpdateShellIntegration(false, "/opt/karvelin/karvelin");
    EXPECT_FALSE(QFileInfo::exists(at("config/mimeapps.list")));
}

TEST_F(ShellIntegrationTest, TheDesktopReportsOurTypeAndDefaultUntilRemoval) {
    KARVELIN_SKIP_WITHOUT_PROGRAMS("xdg-mime", "update-mime-database", "mimetype");
    // Two spellings of the extension, since the type has to be recognised in capitals as well as
    // in small letters.
    WriteFile(temp.file("ARCHIVE.KVL"), "avi\r\n3\r\n4000000\r\n");
    WriteFile(temp.file("movie.kvl"), "avi\r\n3\r\n4000000\r\n");

    UpdateShellIntegration(true, "/opt/My Programs/karvelin");

    for (const char* name : {"ARCHIVE.KVL", "movie.kvl"}) {
        EXPECT_EQ(xdgMime({"query", "filetype", at(name)}), kType) << name;
    }
    EXPECT_EQ(xdgMime({"query", "default", kType}), "karvelin-kvl.desktop");

    UpdateShellIntegration(false, "/opt/My Programs/karvelin");

    // Which type is reported now depends on the machine's own database, so the test asks only that
    // it is no longer ours.
    EXPECT_NE(xdgMime({"query", "filetype", at("movie.kvl")}), kType);
    EXPECT_EQ(xdgMime({"query", "default", kType}), "");
}

TEST_F(ShellIntegrationTest, TheEntriesPassTheValidator) {
    KARVELIN_SKIP_WITHOUT_PROGRAMS("desktop-file-validate");
    // Blanks, quotes, a dollar sign and a percent sign all have a meaning in an Exec line. A
    // single %, for instance, begins a field code such as %F and has to be doubled to stand for
    // itself.
    UpdateShellIntegration(true, "/opt/My \"Programs\"/$HOME/100% karvelin");
    for (const char* entry :
         {"data/applications/karvelin-kvl.desktop", "data/Thunar/sendto/karvelin.desktop"}) {
        const ToolRun run = RunTool(QStringLiteral("desktop-file-validate"), {at(entry)});
        EXPECT_EQ(run.exitCode, 0) << entry;
        // The validator can print warnings and still end with 0, so the output has to be empty
        // too.
        EXPECT_EQ(run.output, "") << run.output.toStdString();
    }
}

TEST_F(ShellIntegrationTest, RepeatedRegistrationLeavesOneSetWithTheCurrentPath) {
    UpdateShellIntegration(true, "/old/place/karvelin");
    const auto first = files();
    UpdateShellIntegration(true, "/new/place/karvelin");

    // The second registration must overwrite the files of the first and add none beside them.
    EXPECT_EQ(files(), first);
    for (const char* entry :
         {"data/applications/karvelin-kvl.desktop", "data/Thunar/sendto/karvelin.desktop",
          "data/kio/servicemenus/karvelin.desktop", "data/nautilus/scripts/Karvelin"}) {
        EXPECT_NE(text(entry).find("/new/place/karvelin"), std::string::npos) << entry;
        EXPECT_EQ(text(entry).find("/old/place"), std::string::npos) << entry;
    }
    // The whole text is compared, because a registration that merely appended would leave the line
    // or its group there twice.
    EXPECT_EQ(text("config/mimeapps.list"),
              "[Default Applications]\napplication/x-karvelin=karvelin-kvl.desktop;\n");
}

// A program whose folder name tries every trick: the launchers must start exactly it, with
// exactly the file, and run nothing else. (No % here: GLib's launcher refuses a program path
// holding one however it is escaped; the escaping itself is checked without Qt.)
TEST_F(ShellIntegrationTest, LaunchersStartTheProgramWithTheFileWhateverItsFolderIsCalled) {
    // Holds a single quote, double quotes, two command substitutions and a backslash at the end.
    // If a shell expanded the name, touch would create a file called pwned, which the last check
    // looks for.
    const std::string folder = temp.file("it's \"odd\" $(touch pwned) `touch pwned` \\");
    QDir().mkpath(Q(folder));
    const std::string program = folder + "/karvelin";
    // Writes each argument on a line of its own, so a name split at a blank or an additional
    // argument shows up in the file.
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + temp.file("arguments") + "'\n");
    // A script needs the right to read besides the right to execute, because the shell has to open
    // the file itself.
    QFile::setPermissions(Q(program), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    WriteFile(temp.file("movie.avi"), "movie");
    WriteFile(temp.file("other.avi"), "other");
    const QString one = at("movie.avi") + '\n';
    const QString both = one + at("other.avi") + '\n';

    UpdateShellIntegration(true, program);

    // A file manager may hand the script the names relative to the folder it shows.
    ToolRun run = RunTool(
        "/bin/sh", {at("data/nautilus/scripts/Karvelin"), "movie.avi", at("other.avi")}, at(""));
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The first name was passed without its folder and has to arrive with the full path, like the
    // second.
    EXPECT_EQ(Q(text("arguments")), both);

    // Stands after the check of the script, which needs only /bin/sh and so runs where gio is
    // missing too.
    KARVELIN_SKIP_WITHOUT_PROGRAMS("gio");
    // Sending several files starts one program with all of them; opening a descriptor starts
    // one for it.
    for (const auto& [entry, files, expected] :
         {std::tuple{"data/Thunar/sendto/karvelin.desktop",
                     QStringList{at("movie.avi"), at("other.avi")}, both},
          std::tuple{"data/applications/karvelin-kvl.desktop", QStringList{at("movie.avi")},
                     one}}) {
        SCOPED_TRACE(entry);
        // The result of the previous launch would otherwise satisfy the wait below at once.
        QFile::remove(at("arguments"));
        run = RunTool("gio", QStringList{"launch", at(entry)} + files);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        // The launched program runs on its own, so its file may come later than the end of gio.
        // The shell creates the file before printf fills it, which is why the content is waited
        // for separately.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(at("arguments")); }, 5000));
        // The binding is captured by name, as clang 14 (clang-tidy) cannot capture it otherwise.
        EXPECT_TRUE(QTest::qWaitFor(
            [&, &expected = expected] { return Q(text("arguments")) == expected; }, 5000))
            << text("arguments");
    }
    EXPECT_FALSE(QFileInfo::exists(at("pwned")));
}

// The way a user gets there: the association box of the settings dialog, confirmed with OK.
TEST_F(ShellIntegrationTest, OkInTheSettingsDialogRegistersAndRemovesTheAssociation) {
    KARVELIN_SKIP_WITHOUT_PROGRAMS("xdg-mime", "update-mime-database", "mimetype");
    // The options keep plain pointers to the prompts and the drives, so both are declared before
    // the Program and outlive it.
    test::ScriptedPrompts prompts;
    test::FakeDrives drives;
    StartupOptions options;
    options.programFolder = at("program");
    options.settingsFile = temp.file("program/karvelin.INI");
    options.prompts = &prompts;
    options.drives = &drives;
    QDir().mkpath(at("program"));
    Program program(std::move(options));
    WriteFile(temp.file("movie.kvl"), "avi\r\n3\r\n4000000\r\n");
    // Opens the dialog, sets the box and clicks OK as a user would. A failed ASSERT leaves only
    // this lambda, and the test goes on after the call.
    const auto confirmWithTheBox = [&](bool checked) {
        program.BtnInfoClick();
        program.FrmInfo().ChkSendTo->setChecked(checked);
        QTest::mouseClick(program.FrmInfo().BtnOK, Qt::LeftButton);
        ASSERT_FALSE(program.FrmInfo().isVisible());
    };

    confirmWithTheBox(true);
    EXPECT_EQ(xdgMime({"query", "filetype", at("movie.kvl")}), kType);
    EXPECT_EQ(xdgMime({"query", "default", kType}), "karvelin-kvl.desktop");

    confirmWithTheBox(false);
    for (const auto& file : kEntries) {
        EXPECT_FALSE(QFileInfo::exists(at(file.toStdString()))) << file.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(at("config/mimeapps.list")));
    // The message is read only if the check fails, and then the list has a first element.
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text;
}

// `cmake --install build --prefix ~/.local` puts the menu entry, the program's icon and the
// descriptor type where the association writes its own; switching the association off takes
// only its own away.
TEST_F(ShellIntegrationTest, OkLeavesTheInstalledMenuEntryIconAndTypeAlone) {
    // The installed files lie in the same folders as those of the association and differ from them
    // only by the missing -kvl in the name, so removal must not go by folder or by the beginning
    // of a name.
    const std::string entry = "data/applications/karvelin.desktop";
    const std::string icon = "data/icons/hicolor/scalable/apps/karvelin.svg";
    const std::string type = "data/mime/packages/karvelin.xml";
    const std::string installedEntry =
        ReadFile(KARVELIN_SOURCE_DIR "/src/app/desktop/karvelin.desktop");
    const std::string installedIcon = ReadFile(KARVELIN_SOURCE_DIR "/src/app/desktop/karvelin.svg");
    const std::string installedType = ReadFile(KARVELIN_SOURCE_DIR "/packaging/karvelin-mime.xml");
    for (const auto& [file, content] :
         {std::pair{entry, installedEntry}, std::pair{icon, installedIcon},
          std::pair{type, installedType}}) {
        QDir().mkpath(QFileInfo(at(file)).path());
        WriteFile(temp.file(file), content);
    }

    test::ScriptedPrompts prompts;
    test::FakeDrives drives;
    StartupOptions options;
    options.programFolder = at("program");
    options.settingsFile = temp.file("program/karvelin.INI");
    options.prompts = &prompts;
    options.drives = &drives;
    QDir().mkpath(at("program"));
    Program program(std::move(options));
    // Covers a removal with nothing registered, a registration beside the installed files and the
    // removal of that registration. The three installed files must keep their content in each
    // round.
    for (const bool checked : {false, true, false}) {
        SCOPED_TRACE(checked);
        program.BtnInfoClick();
        program.FrmInfo().ChkSendTo->setChecked(checked);
        QTest::mouseClick(program.FrmInfo().BtnOK, Qt::LeftButton);
        ASSERT_FALSE(program.FrmInfo().isVisible());
        EXPECT_EQ(text(entry), installedEntry);
        EXPECT_EQ(text(icon), installedIcon);
        EXPECT_EQ(text(type), installedType);
        EXPECT_EQ(QFileInfo::exists(at("data/applications/karvelin-kvl.desktop")), checked);
    }
    EXPECT_TRUE(prompts.shown.empty());

    // With nothing registered, OK with the box off writes nothing at all.
    const auto before = files();
    // The box is not set this time: the dialog has to open with the last confirmed choice, which
    // is off.
    program.BtnInfoClick();
    QTest::mouseClick(program.FrmInfo().BtnOK, Qt::LeftButton);
    auto after = files();
    // OK may write the settings file, which is not part of the association, so it is taken out of
    // both sets. Erasing a name that is not there does nothing.
    after.erase("program/karvelin.INI");
    auto expected = before;
    expected.erase("program/karvelin.INI");
    EXPECT_EQ(after, expected);
}

TEST_F(ShellIntegrationTest, AFailingStepEndsTheRegistrationSilently) {
    // The data folder is a file: nothing can be written below it.
    QDir(at("data")).removeRecursively();
    WriteFile(temp.file("data"), "not a folder");

    // The config folder can still be written, so the list of defaults could be created. That it is
    // missing shows that the steps after the failed one were left out.
    UpdateShellIntegration(true, "/opt/karvelin/karvelin");

    // No default application pointing at an entry that was never written.
    EXPECT_FALSE(QFileInfo::exists(at("config/mimeapps.list")));
}

TEST(CreateShellLink, WritesALauncherOrSaysItCouldNot) {
    TempFolder temp;
    // The folder sendto does not exist yet and has to be created along with the link.
    const std::string link = temp.file("sendto/karvelin.desktop");
    EXPECT_TRUE(CreateShellLink("/opt/My Programs/karvelin", link, "Karvelin"));
    EXPECT_NE(ReadFile(link).find("Name=Karvelin\n"), std::string::npos);
    // The quotes keep the path with its blank together as one argument. %F stands outside them,
    // because a field code within quotes has no defined result.
    EXPECT_NE(ReadFile(link).find("Exec=\"/opt/My Programs/karvelin\" %F\n"), std::string::npos)
        << "every file sent, the program takes the first";

    // A folder cannot be made below a regular file, which forces the failure.
    WriteFile(temp.file("file"), "x");
    EXPECT_FALSE(CreateShellLink("/opt/karvelin", temp.file("file/karvelin.desktop"), "Karvelin"));
}

}  // namespace
}  // namespace karvelin
