#pragma once

#include <set>
#include <string>
#include <vector>

#include "join/part_set.h"

namespace karvelin {

struct RemovalFailure {
    std::string path;
    std::string systemText;
};

// What a completed split did with the files of an earlier set of its name.
struct EarlierSetRemoval {
    std::vector<std::string> removed;  // paths
    std::vector<RemovalFailure> failed;

    // Removes `path`, noting how that went.
    void remove(const std::string& path);
};

// Removes from the folder of `members` every member of the set's name that the run did not
// write there (`written`, file names): parts .001 to .999 in the set's own spelling, the
// descriptor and the batch file as the join would find them, every spelling of the checksum
// file that is the set's, and recovery files (NAME.par2, NAME.vol….par2) of parts of its name. The
// user's own files, anything but regular files, and the source are never touched.
void RemoveEarlierSetMembers(const PartSetMembers& members, const std::set<std::string>& written,
                             const std::string& sourcePath, EarlierSetRemoval& removal);

// The closing message's lines: what was removed, in `folder` by name, elsewhere by path, with
// runs of parts as "NAME.004–NAME.009"; then each file that stayed, with the system's text.
// Empty when nothing was to be removed.
std::string EarlierSetRemovalNote(const EarlierSetRemoval& removal, const std::string& folder);

}  // namespace karvelin
