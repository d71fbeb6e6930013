/*
 * Place writes an empty checksum file and keeps the identity that the write returned. Whether the
 * mark still stands, and whether it may be removed, is then decided by comparing that identity
 * with what the path holds now.
 */
#include "split/unfinished_mark.h"

#include <filesystem>
#include <system_error>

#include "join/set_checksum_file.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "split/set_names.h"

namespace karvelin {

std::optional<UnfinishedMark> UnfinishedMark::Place(const PartSetMembers& members,
                                                    const NewFileOptions& options) {
    const std::string path = members.folder() + members.baseName() + kChecksumExtension;
    const ChecksumFileLookup lookup = FindSetChecksumFile(members);
    const bool replacing = lookup.file && lookup.file->path == path;
    // A taken name passes only if the lookup found this very path as the set's checksum file.
    if (!replacing && IdentityAt(path)) return std::nullopt;
    return UnfinishedMark(path, WriteFileReplacing(path, "", options), replacing);
}

bool UnfinishedMark::inPlace() const { return IdentityAt(path_) == identity_; }

std::string UnfinishedMark::remove() const {
    try {
        // A mark already gone or replaced counts as success.
        if (!inPlace()) return {};
    } catch (const FileError& error) {
        return error.systemText();
    }
    std::error_code error;
    std::filesystem::remove(NativePath(path_), error);
    return error ? SystemErrorText(error.value()) : std::string();
}

}  // namespace karvelin
