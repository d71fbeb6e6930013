/*
 * Checks what kind of thing a path names before asking for its size, so that anything but a
 * regular file ends in a FileError.
 */
#include "split/regular_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "lang/message_text.h"
#include "platform/file_error.h"
#include "platform/paths.h"

namespace karvelin {

std::int64_t RegularFileSize(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(NativePath(path), error);
    if (error) throw FileError::FromErrno(path, error.value());
    // Looking at a folder succeeds, so EISDIR is supplied here to give it the system's own text.
    if (fs::is_directory(status)) throw FileError::FromErrno(path, EISDIR);
    if (!fs::is_regular_file(status)) {
        throw FileError(path,
                        Message("Keine gewöhnliche Datei, sondern eine Pipe oder ein Gerät."));
    }
    const std::uintmax_t size = fs::file_size(NativePath(path), error);
    if (error) throw FileError::FromErrno(path, error.value());
    return static_cast<std::int64_t>(size);
}

}  // namespace karvelin
