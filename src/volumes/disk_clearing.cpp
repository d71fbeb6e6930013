#include "volumes/disk_clearing.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/drives.h"
#include "platform/file_error.h"
#include "platform/paths.h"

namespace karvelin {

namespace fs = std::filesystem;

namespace {

// What the clearing of one folder leaves alone: the files the split keeps, and every other file
// system mounted inside the folder (clearing a stick never reaches into a disk mounted on it).
struct Spared {
    std::vector<std::string> keep;  // as given, and as resolved
    std::vector<std::string> mountPoints;
    std::vector<fs::path> resolved;           // both kinds, for finding the folders that hold one
    std::optional<std::uint64_t> fileSystem;  // the cleared folder's

    Spared(const std::string& folder, const std::vector<std::string>& kept)
        : keep(kept), mountPoints(MountPointsBelow(folder)), fileSystem(FileSystemOf(folder)) {
        // Resolved before anything goes: a symbolic link on the way to a kept file may be one of
        // the entries removed, and the file must stay found without it.
        for (const std::string& path : kept) {
            if (const std::optional<fs::path> real = Resolved(path)) {
                if (Utf8Path(*real) != path) keep.push_back(Utf8Path(*real));
                resolved.push_back(*real);
            }
        }
        for (const std::string& path : mountPoints) {
            if (const std::optional<fs::path> real = Resolved(path)) resolved.push_back(*real);
        }
    }

    static std::optional<fs::path> Resolved(const std::string& path) {
        std::error_code error;
        fs::path real = fs::weakly_canonical(NativePath(path), error);
        if (error) return std::nullopt;
        return real;
    }
};

bool IsRealFolder(const fs::directory_entry& entry) {
    std::error_code error;
    return !entry.is_symlink(error) && entry.is_directory(error);
}

// A real folder that another file system is mounted on; one whose device cannot be told counts
// as one, so that nothing unknown is entered.
bool IsMountPoint(const fs::path& folder, const Spared& spared) {
    std::error_code error;
    const fs::path resolved = fs::canonical(folder, error);
    if (error) return true;
    if (std::find(spared.mountPoints.begin(), spared.mountPoints.end(), Utf8Path(resolved)) !=
        spared.mountPoints.end()) {
        return true;
    }
    return !spared.fileSystem || FileSystemOf(Utf8Path(folder)) != spared.fileSystem;
}

// A kept file survives by its name and, unless the entry is a symbolic link (removing one
// leaves its target alone), by its identity too: a hard link to the source is the source.
bool IsKeptFile(const fs::directory_entry& entry, const std::vector<std::string>& keep) {
    std::error_code error;
    const bool link = entry.is_symlink(error);
    return std::any_of(keep.begin(), keep.end(), [&](const std::string& kept) {
        return NativePath(kept).lexically_normal() == entry.path().lexically_normal() ||
               (!link && IsSameFile(Utf8Path(entry.path()), kept));
    });
}

bool IsKept(const fs::directory_entry& entry, const Spared& spared) {
    return IsKeptFile(entry, spared.keep) ||
           (IsRealFolder(entry) && IsMountPoint(entry.path(), spared));
}

// Whether a spared path lies somewhere below the real folder `folder`.
bool HoldsSpared(const fs::path& folder, const Spared& spared) {
    std::error_code error;
    const fs::path base = fs::canonical(folder, error);
    if (error) return true;  // cannot tell: leave it
    return std::any_of(spared.resolved.begin(), spared.resolved.end(), [&](const fs::path& path) {
        const fs::path relative = path.lexically_relative(base);
        return !relative.empty() && *relative.begin() != "..";
    });
}

// Removes `path` and, for a real folder, all inside it, but stops at a file system mounted
// below it that the mount list did not show: that folder then stays, and so do those above it.
void RemoveOnThisFileSystem(const fs::directory_entry& entry, const Spared& spared,
                            std::vector<std::string>& failures) {
    if (IsRealFolder(entry)) {
        if (IsMountPoint(entry.path(), spared)) {
            failures.push_back(Utf8Path(entry.path()) + ": " +
                               std::make_error_code(std::errc::device_or_resource_busy).message());
            return;
        }
        std::error_code error;
        std::vector<fs::directory_entry> inside;
        for (const auto& child : fs::directory_iterator(entry.path(), error)) {
            inside.push_back(child);
        }
        if (error) {
            failures.push_back(Utf8Path(entry.path()) + ": " + SystemErrorText(error.value()));
            return;
        }
        const std::size_t failed = failures.size();
        for (const auto& child : inside) RemoveOnThisFileSystem(child, spared, failures);
        if (failures.size() != failed) return;
    }
    std::error_code removeError;
    fs::remove(entry.path(), removeError);
    if (removeError)
        failures.push_back(Utf8Path(entry.path()) + ": " + SystemErrorText(removeError.value()));
}

void DeleteEntries(const fs::path& folder, const Spared& spared, std::vector<std::string>& failures,
                   const ClearingProgress& progress = {});

void DeleteEntry(const fs::directory_entry& entry, const Spared& spared,
                 std::vector<std::string>& failures) {
    if (IsKept(entry, spared)) return;
    if (IsRealFolder(entry) && HoldsSpared(entry.path(), spared)) {
        DeleteEntries(entry.path(), spared, failures);
        return;
    }
    RemoveOnThisFileSystem(entry, spared, failures);
}

void DeleteEntries(const fs::path& folder, const Spared& spared, std::vector<std::string>& failures,
                   const ClearingProgress& progress) {
    std::error_code error;
    // Read whole first: the total is known, and nothing is removed while the folder is read.
    std::vector<fs::directory_entry> entries;
    for (const auto& entry : fs::directory_iterator(folder, error)) entries.push_back(entry);
    if (error) failures.push_back(Utf8Path(folder) + ": " + SystemErrorText(error.value()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        DeleteEntry(entries[i], spared, failures);
        if (progress && !progress(i + 1, entries.size())) break;
    }
}

}  // namespace

std::vector<FolderEntry> ListFolderEntries(const std::string& folder,
                                           const std::vector<std::string>& keep) {
    const Spared spared(folder, keep);
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(NativePath(folder), error)) {
        FolderEntry listed;
        listed.name = Utf8Path(entry.path().filename());
        listed.isFolder = IsRealFolder(entry);
        listed.kept = IsKept(entry, spared);
        listed.keptInPart = !listed.kept && listed.isFolder && HoldsSpared(entry.path(), spared);
        entries.push_back(listed);
    }
    return entries;
}

std::vector<std::string> DeleteFolderEntries(const std::string& folder,
                                             const std::vector<std::string>& keep,
                                             const ClearingProgress& progress) {
    std::vector<std::string> failures;
    DeleteEntries(NativePath(folder), Spared(folder, keep), failures, progress);
    return failures;
}

}  // namespace karvelin
