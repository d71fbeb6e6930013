/*
 * Builds the context menu for one file or folder, or for the folder shown when there is no such
 * entry. CreateEntryMenu decides what to add from the state of the entry on disk and from which
 * callbacks of the request are set, and gives out the letters last. The entries run later, so they
 * hold copies of the paths and callbacks but only a pointer to the prompts, which must outlive the
 * menu. Opening and trashing report their own failures there.
 */
#include "app/views/entry_menu.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QStorageInfo>
#include <QUrl>

#include "app/core_path.h"
#include "app/desktop/program_icons.h"
#include "join/part_set.h"
#include "lang/message_text.h"
#include "platform/prompts.h"

namespace karvelin {

namespace {

QString Text(const char* key) { return QString::fromStdString(MessageText(key)); }

QAction* AddAction(QMenu* menu, const char* name, const char* key, std::function<void()> run) {
    QAction* action = menu->addAction(Text(key));
    action->setObjectName(QLatin1String(name));
    // With the menu as context, the connection ends when the menu is deleted.
    QObject::connect(action, &QAction::triggered, menu, std::move(run));
    return action;
}

// Every entry gets the first letter of its text that no entry above it has taken, so the keys
// never clash, whatever language the texts are in.
void GiveMnemonics(QMenu* menu) {
    // Shared by the whole menu: after "Open" has taken o, "Open folder" gets p. An entry whose
    // letters are all taken stays without a key.
    QString taken;
    for (QAction* action : menu->actions()) {
        QString text = action->text();
        // Done before the key's own ampersand goes in, so one in the text is shown and marks no
        // key.
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar key = text[i].toLower();
            if (!key.isLetter() || taken.contains(key)) continue;
            taken += key;
            text.insert(i, QLatin1Char('&'));
            break;
        }
        action->setText(text);
    }
}

void Open(Prompts& prompts, const QString& path) {
    // A local file URL keeps characters such as # or % part of the path.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
    prompts.show(MessageKind::Warning,
                 Message("%s konnte nicht geöffnet werden.", {path.toStdString()}), Buttons::Ok);
}

void MoveToTrash(Prompts& prompts, const QString& path) {
    const std::string shown = path.toStdString();
    // Any answer but Yes leaves the entry where it is.
    if (prompts.show(MessageKind::Confirmation,
                     Message("Soll %s in den Papierkorb verschoben werden?", {shown}),
                     Buttons::YesNo) != Answer::Yes) {
        return;
    }
    // When this fails, nothing here deletes the entry for good instead.
    if (QFile::moveToTrash(path)) return;
    prompts.show(MessageKind::Warning,
                 Message("%s konnte nicht in den Papierkorb verschoben werden.", {shown}),
                 Buttons::Ok);
}

// The root, a drive's top folder, the home folder and the folders above it hold everything else:
// they are no entries to throw away.
bool MayBeTrashed(const QFileInfo& entry) {
    // For a link only the link itself goes, so one to the home folder passes.
    if (!entry.isDir() || entry.isSymLink()) return true;
    const QString path = QDir::cleanPath(entry.absoluteFilePath());
    const QString home = QDir::cleanPath(QDir::homePath());
    // With home /home/me, /home becomes /home/ and is refused, while /home/m becomes /home/m/ and
    // is not. The root already ends in a slash; a second one would match nothing.
    if (path == home || home.startsWith(path.endsWith('/') ? path : path + '/')) return false;
    return QDir::cleanPath(QStorageInfo(path).rootPath()) != path;
}

}  // namespace

std::string EntryPropertiesText(const QString& path) {
    const QFileInfo entry(path);
    // Pieces and arguments grow together: each placeholder needs its value added in the same
    // order.
    std::vector<MessagePiece> pieces = {Key("Name: %s"), LineBreak(), Key("Ordner: %s")};
    std::vector<MessageArg> args = {entry.fileName().toStdString(),
                                    QDir::toNativeSeparators(entry.absolutePath()).toStdString()};
    if (entry.isFile()) {
        pieces.insert(pieces.end(), {LineBreak(), Key("Größe: %.0n Bytes")});
        args.emplace_back(static_cast<std::int64_t>(entry.size()));
    }
    // A path gone from disk has no valid date, leaving just name and folder.
    if (entry.lastModified().isValid()) {
        pieces.insert(pieces.end(), {LineBreak(), Key("Geändert am: %s")});
        args.emplace_back(
            QLocale().toString(entry.lastModified(), QLocale::ShortFormat).toStdString());
    }
    return ComposeMessage(pieces, args);
}

QMenu* CreateEntryMenu(QWidget* parent, Prompts& prompts, const EntryMenuRequest& request) {
    auto* menu = new QMenu(parent);
    Prompts* asked = &prompts;
    const QString path = request.path;
    const QFileInfo entry(path);
    // A path that no longer exists is treated like the background.
    const bool onEntry = !path.isEmpty() && entry.exists();
    const QString folder = onEntry ? (entry.isDir() ? path : entry.absolutePath()) : request.folder;

    if (onEntry && entry.isFile()) {
        AddAction(menu, "MnuOpen", "Öffnen", [asked, path] { Open(*asked, path); });
    }
    if (!folder.isEmpty()) {
        AddAction(menu, "MnuOpenFolder", "Ordner im Dateimanager öffnen",
                  [asked, folder] { Open(*asked, folder); });
    }
    if (onEntry && entry.isFile()) {
        // The name and its folder decide between joining and splitting; a file is never offered
        // both.
        const bool setMember =
            IsJoinCandidateIn(ToCorePath(entry.absolutePath()), ToCorePath(entry.fileName()));
        const auto& command = setMember ? request.join : request.split;
        // Calling an empty function would throw, so it gets no entry.
        if (command) {
            menu->addSeparator();
            QAction* action =
                AddAction(menu, setMember ? "MnuJoin" : "MnuSplit",
                          setMember ? "Kitten" : "Splitten", [command, path] { command(path); });
            action->setIcon(ProgramIcon(setMember ? "join" : "split"));
        }
        if (setMember && request.verify) {
            const auto& verify = request.verify;
            AddAction(menu, "MnuVerify", "Prüfen", [verify, path] {
                verify(path);
            })->setIcon(ProgramIcon("verify"));
        }
    }
    if (onEntry) {
        // Nothing may follow this separator, as for the home folder without callbacks; QMenu hides
        // trailing and doubled ones by default.
        menu->addSeparator();
        if (request.newFolder) {
            AddAction(menu, "MnuNewFolder", "Neuen Ordner erstellen", request.newFolder)
                ->setIcon(ProgramIcon("new_folder"));
        }
        if (request.rename) AddAction(menu, "MnuRename", "Umbenennen", request.rename);
        if (MayBeTrashed(entry)) {
            AddAction(menu, "MnuTrash", "In den Papierkorb verschieben",
                      [asked, path] { MoveToTrash(*asked, path); });
        }
    }
    if (request.refresh) {
        menu->addSeparator();
        AddAction(menu, "MnuRefresh", "Aktualisieren", request.refresh)
            ->setIcon(ProgramIcon("refresh"));
    }
    const QString described = onEntry ? path : request.folder;
    if (!described.isEmpty()) {
        menu->addSeparator();
        AddAction(menu, "MnuProperties", "Eigenschaften", [asked, described] {
            // The facts are read when the entry is chosen, not when the menu is built.
            asked->show(MessageKind::Information, EntryPropertiesText(described), Buttons::Ok);
        });
    }
    // Must come after the last entry: one added later would get no letter.
    GiveMnemonics(menu);
    return menu;
}

}  // namespace karvelin
