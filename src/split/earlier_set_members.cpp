/*
 * Clears away what an earlier split of the same name left behind and words the report on it.
 * RemoveEarlierSetMembers first gathers candidates, looking into checksum and recovery files to
 * see whether they are the set's, then puts them all through one last test and hands the rest to
 * EarlierSetRemoval, which records successes and failures apart. EarlierSetRemovalNote makes the
 * text from that record. The set of written names must be complete before the removal starts,
 * since a new file missing from it may be deleted as an old one.
 */
#include "split/earlier_set_members.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "join/set_checksum_file.h"
#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "recovery/recovery_check.h"
#include "split/checksum_file.h"
#include "split/set_names.h"

namespace karvelin {

namespace fs = std::filesystem;

namespace {

// symlink_status looks at the link itself, so a link to a file is not regular and stays. An error
// also counts as not regular.
bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(NativePath(path), error));
}

// The parts of the set's own spelling in its folder.
std::vector<std::string> PartNames(const PartSetMembers& members) {
    std::vector<std::string> names;
    std::error_code error;
    const std::string folder = members.folder().empty() ? "." : members.folder();
    // An error ends the listing without an exception; the names found up to then are still
    // returned.
    for (fs::directory_iterator it(NativePath(folder), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = Utf8Path(it->path().filename());
        const std::optional<int> number = PartNumberOf(name);
        // The number alone would also match parts of other sets in the folder, so the whole name
        // must equal the set's own spelling.
        if (number && *number <= kMaxParts && name == members.partName(*number))
            names.push_back(name);
    }
    return names;
}

bool IsSetsChecksumFile(const std::string& path, const std::string& baseName) {
    try {
        return IsSetsChecksumList(ReadChecksumFile(path), baseName);
    } catch (const FileError&) {
        return false;  // what cannot be read cannot be told to be the set's: it stays
    }
}

bool IsSetsRecoveryFile(const std::string& path, const std::string& baseName) {
    try {
        return RecoveryFileDescribesPartsOf(path, baseName);
    } catch (const FileError&) {
        // As with the checksum file, one that cannot be read stays.
        return false;
    }
}

// Those in `folder` first, by name; then those elsewhere, by path. A run of three or more
// parts shows as "NAME.004–NAME.009".
std::vector<std::string> ShownNames(std::vector<std::string> paths, const std::string& folder) {
    const auto elsewhere = [&folder](const std::string& path) { return FolderOf(path) != folder; };
    std::sort(paths.begin(), paths.end(), [&](const std::string& a, const std::string& b) {
        // false sorts before true, which puts the files of the folder first. Sorting by path
        // within each group brings neighbouring parts together, as the run search below needs.
        return std::pair(elsewhere(a), a) < std::pair(elsewhere(b), b);
    });
    // The number must exceed the first one by the distance in the list, and the path without
    // extension must agree: after NAME.004, NAME.005 continues the run and NAME.006 in its place
    // does not.
    const auto inRun = [&paths](std::size_t first, std::size_t next) {
        const std::optional<int> number = PartNumberOf(paths[first]);
        return number && PartNumberOf(paths[next]) == *number + static_cast<int>(next - first) &&
               ReplaceExtension(paths[next], "") == ReplaceExtension(paths[first], "");
    };
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string name = elsewhere(paths[i]) ? paths[i] : FileNameOf(paths[i]);
        std::size_t last = i;
        while (last + 1 < paths.size() && inRun(i, last + 1)) ++last;
        // Two neighbours are still shown singly. For a run at places 0 to 2, i moves to 2 and the
        // loop goes on at 3.
        if (last - i >= 2) {
            name += "\u2013" + FileNameOf(paths[last]);
            i = last;
        }
        shown.push_back(name);
    }
    return shown;
}

}  // namespace

void EarlierSetRemoval::remove(const std::string& path) {
    std::error_code error;
    fs::remove(NativePath(path), error);
    // A file that is already gone is no error to the library, so it is listed as removed.
    if (error) {
        failed.push_back({path, SystemErrorText(error.value())});
    } else {
        removed.push_back(path);
    }
}

void RemoveEarlierSetMembers(const PartSetMembers& members, const std::set<std::string>& written,
                             const std::string& sourcePath, EarlierSetRemoval& removal) {
    std::vector<std::string> earlier;
    for (const std::string& name : PartNames(members)) earlier.push_back(members.folder() + name);
    // These two go by name alone, with no look at their contents.
    for (const char* companion : {kDescriptorExtension, kBatchExtension}) {
        if (const auto found = members.findCompanion(companion)) earlier.push_back(*found);
    }
    for (const std::string& path : members.companionSpellings(kChecksumExtension)) {
        // Testing the name first spares reading a file this run has just written.
        if (!written.contains(FileNameOf(path)) && IsSetsChecksumFile(path, members.baseName())) {
            earlier.push_back(path);
        }
    }
    // The recovery data of the older parts would take them for the new ones' at a repair.
    for (const std::string& path : FindRecoveryFiles(members)) {
        if (!written.contains(FileNameOf(path)) && IsSetsRecoveryFile(path, members.baseName())) {
            earlier.push_back(path);
        }
    }
    for (const std::string& path : earlier) {
        // Each candidate passes here, however it was found. Names are compared without their
        // folder, so a file elsewhere that shares a written name stays too. IsSameFile protects a
        // source that itself bears the name of a member.
        if (written.contains(FileNameOf(path)) || !IsRegularFile(path) ||
            IsSameFile(path, sourcePath)) {
            continue;
        }
        removal.remove(path);
    }
}

std::string EarlierSetRemovalNote(const EarlierSetRemoval& removal, const std::string& folder) {
    std::vector<std::string> lines;
    if (!removal.removed.empty()) {
        std::string list;
        for (const std::string& name : ShownNames(removal.removed, folder)) {
            list += (list.empty() ? "" : ", ") + name;
        }
        // On a line of its own, so that a message box never breaks a name to fit the text.
        lines.push_back(
            ComposeMessage({Key("Entfernt wurden Dateien eines früheren Splits dieses Namens:"),
                            LineBreak(), Literal(list)}));
    }
    for (const RemovalFailure& failure : removal.failed) {
        lines.push_back(Message("Die Datei %s konnte nicht entfernt werden: %s",
                                {failure.path, failure.systemText}));
    }
    std::string note;
    // The CR goes between lines only, so a record with no entries gives "".
    for (const std::string& line : lines) note += (note.empty() ? "" : "\r") + line;
    return note;
}

}  // namespace karvelin
