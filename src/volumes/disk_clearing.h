#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace karvelin {

// Clearing a full removable disk's target folder before the next part, sparing the files the
// running split still needs.

struct FolderEntry {
    std::string name;
    bool isFolder = false;    // a real folder, not a symbolic link to one
    bool kept = false;        // survives the clearing: a kept file, or another file system
    bool keptInPart = false;  // a folder that holds either: only the rest goes
};

// The entries of `folder`, hidden ones included, in the order the folder lists them.
std::vector<FolderEntry> ListFolderEntries(const std::string& folder,
                                           const std::vector<std::string>& keep);

// Asked after each entry of the folder itself with how many are done of how many, so a window
// can show progress; false stops before the next entry.
using ClearingProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Deletes every entry of `folder` except the files in `keep` (by name or by identity) and the
// file systems mounted inside it; folders that hold one of these are cleared inside instead.
// Symbolic links are removed, never followed. Returns one "path: reason" line per entry that
// could not be deleted.
std::vector<std::string> DeleteFolderEntries(const std::string& folder,
                                             const std::vector<std::string>& keep,
                                             const ClearingProgress& progress = {});

}  // namespace karvelin
