#include <windows.h>

#include "platform/paths.h"
#include "platform/windows_text.h"

namespace karvelin {

char PathSeparator() { return '\\'; }

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// A device name is refused here too, so that no query takes the device for a file.
std::filesystem::path NativePath(const std::string& path) {
    RefuseDeviceName(path);
    return WideText(path);
}

std::string Utf8Path(const std::filesystem::path& path) { return Utf8Text(path.native()); }

// The file system finds `movie.KVL` when the disk holds `movie.kvl`; the listing tells which.
std::string SpellingOnDisk(const std::string& path) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(LongPath(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return path;
    FindClose(search);
    return FolderOf(path) + Utf8Text(found.cFileName);
}

}  // namespace karvelin
