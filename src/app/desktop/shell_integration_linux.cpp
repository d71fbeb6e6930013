#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <functional>
#include <vector>

#include "app/core_path.h"
#include "app/desktop/shell_integration.h"
#include "platform/desktop_entry.h"
#include "platform/mime_apps_list.h"

// The icon and the desktop entry's texts come from the program's resources, which a static
// library only brings along when asked by name.
static void LoadDesktopResources() { Q_INIT_RESOURCE(karvelin); }

namespace karvelin {
namespace {

constexpr const char* kMimeType = "application/x-karvelin";
// The association's own type package, entry and icon: an installed karvelin.xml, karvelin.desktop
// and karvelin.svg are the installed type, menu entry and icon, which switching the association
// off must leave alone.
constexpr const char* kDesktopId = "karvelin-kvl.desktop";
constexpr const char* kIconName = "karvelin-kvl";
constexpr const char* kMimePackageName = "karvelin-kvl.xml";
constexpr const char* kDescription = "Karvelin";

constexpr const char* kMimePackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-karvelin">
    <comment>KVL-Datei</comment>
    <comment xml:lang="en">KVL file</comment>
    <sub-class-of type="text/plain"/>
    <icon name="karvelin-kvl"/>
    <glob pattern="*.kvl"/>
  </mime-type>
</mime-info>
)";

// Where the desktop looks for the user's own entries.
struct Places {
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);

    QString mimePackages() const { return dataHome + "/mime/packages"; }
    QString mimePackage() const { return mimePackages() + '/' + kMimePackageName; }
    QString applications() const { return dataHome + "/applications"; }
    QString desktopEntry() const { return applications() + '/' + kDesktopId; }
    QString icon() const { return dataHome + "/icons/hicolor/scalable/apps/" + kIconName + ".svg"; }
    QString mimeAppsList() const { return configHome + "/mimeapps.list"; }
    QString thunarSendTo() const { return dataHome + "/Thunar/sendto/karvelin.desktop"; }
    QString dolphinServiceMenu() const { return dataHome + "/kio/servicemenus/karvelin.desktop"; }
    QString nautilusScript() const { return dataHome + "/nautilus/scripts/Karvelin"; }
};

// Writes through a temporary file and a rename: a failure leaves the old file or none, never
// a half-written one.
bool WriteWhole(const QString& path, const std::string& content, bool executable = false) {
    if (content.empty()) return false;  // its source was missing; no entry beats an empty one
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(content.data(), static_cast<qint64>(content.size()));
    if (executable) {
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                            QFileDevice::ExeOther);
    }
    return file.commit();
}

std::string Resource(const char* name) {
    LoadDesktopResources();
    QFile file(QStringLiteral(":/karvelin/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

bool StartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// The installed entry with this program in its Exec line, the association's icon and the
// descriptor type, kept out of the menus where the installed entry already stands. Each opened
// descriptor starts its own join.
std::string ApplicationEntry(const std::string& program) {
    const std::string installed = Resource("karvelin.desktop");
    if (installed.empty()) return {};
    std::string entry;
    std::size_t start = 0;
    while (start < installed.size()) {
        auto end = installed.find('\n', start);
        if (end == std::string::npos) end = installed.size();
        const std::string line = installed.substr(start, end - start);
        if (StartsWith(line, "Exec=")) {
            entry += "Exec=" + DesktopExecValue(program, "%f");
        } else if (StartsWith(line, "Icon=")) {
            entry += std::string("Icon=") + kIconName;
        } else {
            entry += line;
        }
        entry += '\n';
        start = end + 1;
    }
    return entry + "MimeType=" + kMimeType + ";\nNoDisplay=true\n";
}

std::string DolphinServiceMenu(const std::string& program) {
    return std::string(
               "[Desktop Entry]\n"
               "Type=Service\n"
               "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
               "MimeType=all/allfiles;\n"
               "Actions=sendToKarvelin;\n"
               "\n"
               "[Desktop Action sendToKarvelin]\n"
               "Name=") +
           kDescription + "\nIcon=" + kIconName + "\nExec=" + DesktopExecValue(program, "%F") +
           '\n';
}

// File managers may hand the script names relative to the folder shown; the program is given
// full paths, so no file name is ever read as an option.
std::string NautilusScript(const std::string& program) {
    return "#!/bin/sh\n"
           "# Sends the selected files to Karvelin, which takes the first.\n"
           "for file do\n"
           "    case $file in\n"
           "        /*) ;;\n"
           "        *) file=$PWD/$file ;;\n"
           "    esac\n"
           "    set -- \"$@\" \"$file\"\n"
           "    shift\n"
           "done\n"
           "exec " +
           ShellQuoted(program) + " \"$@\"\n";
}

std::string ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

bool SetDefaultApplication(const Places& places) {
    const std::string before = ReadText(places.mimeAppsList());
    const std::string after = WithDefaultApplication(before, kMimeType, kDesktopId);
    return after == before || WriteWhole(places.mimeAppsList(), after);
}

// Leaves every other line of the list as it was; a list left with nothing in it goes.
void RemoveDefaultApplication(const Places& places) {
    if (!QFileInfo::exists(places.mimeAppsList())) return;
    const std::string before = ReadText(places.mimeAppsList());
    const std::string after = WithoutDefaultApplication(before, kMimeType, kDesktopId);
    if (after == before) return;
    if (QString::fromStdString(after).trimmed().isEmpty()) {
        QFile::remove(places.mimeAppsList());
    } else {
        WriteWhole(places.mimeAppsList(), after);
    }
}

void RunIfPresent(const QString& tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty() || !QFileInfo(folder).isDir()) return;
    QProcess process;
    process.setProgram(program);
    process.setArguments({folder});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    process.waitForFinished();
}

void RefreshDatabases(const Places& places) {
    RunIfPresent(QStringLiteral("update-mime-database"), places.dataHome + "/mime");
    RunIfPresent(QStringLiteral("update-desktop-database"), places.applications());
}

void Register(const Places& places, const std::string& program) {
    const std::vector<std::function<bool()>> steps = {
        [&] { return WriteWhole(places.mimePackage(), kMimePackage); },
        [&] { return WriteWhole(places.icon(), Resource("karvelin.svg")); },
        [&] { return WriteWhole(places.desktopEntry(), ApplicationEntry(program)); },
        [&] { return SetDefaultApplication(places); },
        [&] { return CreateShellLink(program, ToCorePath(places.thunarSendTo()), kDescription); },
        [&] { return WriteWhole(places.dolphinServiceMenu(), DolphinServiceMenu(program), true); },
        [&] { return WriteWhole(places.nautilusScript(), NautilusScript(program), true); },
    };
    // Like the registry writes it stands for: the first step that fails ends the sequence.
    for (const auto& step : steps) {
        if (!step()) break;
    }
}

// Whether there was anything to take away.
bool Unregister(const Places& places) {
    bool removed = false;
    for (const QString& path :
         {places.mimePackage(), places.icon(), places.desktopEntry(), places.thunarSendTo(),
          places.dolphinServiceMenu(), places.nautilusScript()}) {
        if (QFile::remove(path)) removed = true;
    }
    RemoveDefaultApplication(places);
    return removed;
}

}  // namespace

void UpdateShellIntegration(bool enabled) {
    UpdateShellIntegration(enabled, ToCorePath(QCoreApplication::applicationFilePath()));
}

void UpdateShellIntegration(bool enabled, const std::string& programPath) {
    const Places places;
    // Without a home there is no place of the user's own to write to.
    if (places.dataHome.isEmpty() || places.configHome.isEmpty()) return;
    if (enabled) {
        Register(places, programPath);
    } else if (!Unregister(places)) {
        return;  // nothing was registered: the desktop's databases stay as they are
    }
    RefreshDatabases(places);
}

bool CreateShellLink(const std::string& target, const std::string& link,
                     const std::string& description) {
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.4\n"
        "Name=" +
        DesktopEntryString(description) +
        "\n"
        "Exec=" +
        DesktopExecValue(target, "%F") +
        "\n"
        "Icon=" +
        kIconName + "\n";
    return WriteWhole(FromCorePath(link), entry);
}

}  // namespace karvelin
