#include "volumes/disk_clearing.h"

#include <algorithm>
#include <filesystem>

#include "platform/paths.h"

namespace karvelin {

namespace fs = std::filesystem;

namespace {

// A kept file survives by its name and, unless the entry is a symbolic link (removing one
// leaves its target alone), by its identity too: a hard link to the source is the source.
bool IsKept(const fs::directory_entry& entry, const std::vector<std::string>& keep) {
    std::error_code error;
    const bool link = entry.is_symlink(error);
    return std::any_of(keep.begin(), keep.end(), [&](const std::string& kept) {
        return fs::path(kept).lexically_normal() == entry.path().lexically_normal() ||
               (!link && IsSameFile(entry.path().string(), kept));
    });
}

bool IsRealFolder(const fs::directory_entry& entry) {
    std::error_code error;
    return !entry.is_symlink(error) && entry.is_directory(error);
}

// Whether a kept file lies somewhere below the real folder `folder`.
bool HoldsKept(const fs::path& folder, const std::vector<std::string>& keep) {
    std::error_code error;
    const fs::path base = fs::canonical(folder, error);
    if (error) return true;  // cannot tell: leave it
    return std::any_of(keep.begin(), keep.end(), [&](const std::string& kept) {
        std::error_code keptError;
        const fs::path path = fs::weakly_canonical(kept, keptError);
        if (keptError) return false;
        const fs::path relative = path.lexically_relative(base);
        return !relative.empty() && *relative.begin() != "..";
    });
}

void DeleteEntries(const fs::path& folder, const std::vector<std::string>& keep,
                   std::vector<std::string>& failures, const ClearingProgress& progress = {});

void DeleteEntry(const fs::directory_entry& entry, const std::vector<std::string>& keep,
                 std::vector<std::string>& failures) {
    if (IsKept(entry, keep)) return;
    if (IsRealFolder(entry) && HoldsKept(entry.path(), keep)) {
        DeleteEntries(entry.path(), keep, failures);
        return;
    }
    std::error_code removeError;
    fs::remove_all(entry.path(), removeError);
    if (removeError) failures.push_back(entry.path().string() + ": " + removeError.message());
}

void DeleteEntries(const fs::path& folder, const std::vector<std::string>& keep,
                   std::vector<std::string>& failures, const ClearingProgress& progress) {
    std::error_code error;
    // Read whole first: the total is known, and nothing is removed while the folder is read.
    std::vector<fs::directory_entry> entries;
    for (const auto& entry : fs::directory_iterator(folder, error)) entries.push_back(entry);
    if (error) failures.push_back(folder.string() + ": " + error.message());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        DeleteEntry(entries[i], keep, failures);
        if (progress && !progress(i + 1, entries.size())) break;
    }
}

}  // namespace

std::vector<FolderEntry> ListFolderEntries(const std::string& folder,
                                           const std::vector<std::string>& keep) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        FolderEntry listed;
        listed.name = entry.path().filename().string();
        listed.isFolder = IsRealFolder(entry);
        listed.kept = IsKept(entry, keep);
        listed.keptInPart = !listed.kept && listed.isFolder && HoldsKept(entry.path(), keep);
        entries.push_back(listed);
    }
    return entries;
}

std::vector<std::string> DeleteFolderEntries(const std::string& folder,
                                             const std::vector<std::string>& keep,
                                             const ClearingProgress& progress) {
    std::vector<std::string> failures;
    DeleteEntries(folder, keep, failures, progress);
    return failures;
}

}  // namespace karvelin
