#pragma once

#include <optional>
#include <string>
#include <vector>

#include "join/part_set.h"
#include "platform/file.h"
#include "split/checksum_file.h"

namespace karvelin {

// A set's checksum file, read once when it was found: its disk may be taken out later.
struct SetChecksumFile {
    std::string path;  // as on disk
    ChecksumList list;
    FileIdentity identity;
};

// What a folder holds under the checksum file's name, by the one rule the split, the join and
// verify share: NAME.sha256 spelt exactly decides alone when it is there; otherwise the one
// spelling in another letter case that is the set's. A file counts as the set's by what it
// holds (IsSetsChecksumList), so the user's own sums of other files are never taken for it.
struct ChecksumFileLookup {
    std::optional<SetChecksumFile> file;
    // Several other spellings are the set's and none is spelt exactly: which one holds its sums
    // cannot be told, so the set cannot be taken as checked.
    std::vector<std::string> ambiguous;
    // NAME.sha256 spelt exactly is there but is not the set's.
    std::optional<std::string> usersOwn;
};

// Throws FileError when a candidate cannot be read: what it holds cannot be judged then.
ChecksumFileLookup FindSetChecksumFile(const PartSetMembers& members);

// The set is damaged: several checksum files, each named on a line of its own.
std::string AmbiguousChecksumFilesMessage(const std::vector<std::string>& paths);

}  // namespace karvelin
