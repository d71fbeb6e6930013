/*
 * Reads a profile file whole and replaces it whole through the File helpers; a failed read ends as
 * an exception or as an empty result, as the caller chose.
 */
#include <windows.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/profile_file_io.h"
#include "platform/windows_text.h"

namespace karvelin {

std::optional<std::string> ReadProfileContent(const std::string& path, bool throwOnError) {
    try {
        const DWORD attributes = GetFileAttributesW(LongPath(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            // A missing folder counts as a missing file, so both codes give nothing even with
            // throwOnError.
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || !throwOnError) {
                return std::nullopt;
            }
            throw WindowsFileError(path, error);
        }
        const File file = File::OpenForReading(path);
        return file.readAll(static_cast<std::size_t>(file.size()));
    } catch (const FileError&) {
        // Failures to open, size or read the file also give nothing, unless the caller asked for
        // errors.
        if (!throwOnError) return std::nullopt;
        throw;
    }
}

// A read-only file is refused by the rename itself, as writing into it would be.
void ReplaceProfileContent(const std::string& path, std::string_view content) {
    WriteFileReplacing(path, content, NewFileOptions{kNewFilePermissions, true});
}

}  // namespace karvelin
