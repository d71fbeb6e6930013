/*
 * Resolves folders through the file system and throws FileError where that fails, while a file's
 * own name is left untouched.
 */
#include "commands/resolved_paths.h"

#include <cerrno>
#include <filesystem>

#include "platform/file_error.h"
#include "platform/paths.h"

namespace karvelin {

namespace fs = std::filesystem;

std::string ResolvedFolder(const std::string& folder) {
    std::error_code error;
    // canonical() needs an existing path, so "" is passed as "." and a missing folder fails here.
    const std::string resolved =
        Utf8Path(fs::canonical(NativePath(folder.empty() ? "." : folder), error));
    if (error) throw FileError::FromCode(folder, error);
    if (!fs::is_directory(NativePath(resolved), error)) throw FileError::FromErrno(folder, ENOTDIR);
    return FolderWithBackslash(resolved);
}

std::string ResolvedFilePath(const std::string& file) {
    return ResolvedFolder(FolderOf(file)) + FileNameOf(file);
}

}  // namespace karvelin
