#include <windows.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/folder_access.h"
#include "platform/paths.h"
#include "platform/windows_text.h"

namespace karvelin {

// Windows decides by access lists and by write protection, which no attribute shows: a file is
// made and gone again (it is deleted when its handle closes).
int FolderCreationError(const std::string& folder) {
    if (folder.empty()) return ENOENT;
    const DWORD attributes = GetFileAttributesW(LongPath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return ENOENT;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
    for (;;) {
        const std::string probe = HiddenNameBeside(FolderWithBackslash(folder) + "probe");
        const HANDLE handle =
            CreateFileW(LongPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            return 0;
        }
        switch (GetLastError()) {
            case ERROR_FILE_EXISTS:
                continue;
            case ERROR_WRITE_PROTECT:
                return EROFS;
            case ERROR_PATH_NOT_FOUND:
                return ENOENT;
            case ERROR_DISK_FULL:
                return ENOSPC;
            default:
                return EACCES;
        }
    }
}

// NTFS, FAT with long names and exFAT all take 255 UTF-16 units, and a name has no more of them
// than UTF-8 bytes: a limit in bytes that may refuse a name that would fit, never one that does
// not.
std::size_t LongestFileNameIn(const std::string&) { return 255; }

}  // namespace karvelin
