#pragma once

#include <QString>
#include <functional>
#include <string>

class QMenu;
class QWidget;

namespace karvelin {

class Prompts;

// What a tree's or list's context menu offers for the entry under the pointer, or for the
// folder behind it when the pointer is on the background.
struct EntryMenuRequest {
    QString path;                     // the file or folder clicked; empty on the background
    QString folder;                   // the folder the view shows (the background's folder)
    std::function<void()> rename;     // renames in place; empty: not offered
    std::function<void()> newFolder;  // makes a folder inside; empty: not offered
    std::function<void()> refresh;    // reads the view again; empty: not offered
    std::function<void(const QString& file)> split;  // Splitten / Kitten; empty: not offered
    std::function<void(const QString& file)> join;
    std::function<void(const QString& file)> verify;  // Prüfen, for a set member
};

// The menu for `request`, owned by `parent`; every question and failure goes to `prompts`.
// The actions are named (MnuOpen, MnuOpenFolder, MnuSplit, MnuJoin, MnuVerify, MnuNewFolder,
// MnuRename, MnuTrash, MnuProperties, MnuRefresh) and only those that fit the entry are there.
QMenu* CreateEntryMenu(QWidget* parent, Prompts& prompts, const EntryMenuRequest& request);

// The facts of a file or folder, as the properties box shows them.
std::string EntryPropertiesText(const QString& path);

}  // namespace karvelin
