#pragma once

#include <optional>
#include <string>

#include "join/part_set.h"
#include "platform/file.h"

namespace karvelin {

// While a split runs, an empty NAME.sha256 beside its parts marks the set unfinished, with or
// without checksums: the join and verify call such a set damaged, so a run killed or failed
// midway over an older set of that name never leaves a mix that joins. Earlier versions left
// the same mark. The split knows its own mark by identity, never by a second look at the name
// or at what it holds.
class UnfinishedMark {
public:
    // Marks the set in the folder of `members`, in place of an older set's checksum file or
    // mark. Nothing when the name belongs to the user's own file or to anything but a regular
    // file: that is left as it is. Throws FileError, also when a file of that name cannot be
    // judged.
    static std::optional<UnfinishedMark> Place(const PartSetMembers& members,
                                               const NewFileOptions& options);

    const std::string& path() const { return path_; }
    // Whether the mark took the place of an older set's checksum file.
    bool replacedAChecksumFile() const { return replacedAChecksumFile_; }
    // Whether the name still holds the mark. Throws FileError when it cannot be looked at.
    bool inPlace() const;
    // Removes the mark, if the name still holds it. Returns the system's text when that
    // fails, "" otherwise.
    std::string remove() const;

private:
    UnfinishedMark(std::string path, FileIdentity identity, bool replacedAChecksumFile)
        : path_(std::move(path)),
          identity_(identity),
          replacedAChecksumFile_(replacedAChecksumFile) {}

    std::string path_;
    FileIdentity identity_;
    bool replacedAChecksumFile_ = false;
};

}  // namespace karvelin
