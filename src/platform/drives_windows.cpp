/*
 * Answers questions about drives through the Win32 volume functions. WindowsDrives first turns a
 * path into its volume's root and asks about that root; hot-plugging and the largest file keep the
 * answers of the base class. The free functions identify a path's volume and list the volumes
 * mounted below a folder. Failures come back as -1, false, nothing or an empty list.
 */
#include <windows.h>

#include <filesystem>
#include <limits>

#include "platform/drives.h"
#include "platform/paths.h"
#include "platform/windows_text.h"

namespace karvelin {

namespace {

// The root of the volume that holds `path` ("A:\", or the folder a volume is mounted on);
// nothing when the path is no good.
std::optional<std::wstring> VolumeRoot(const std::string& path) {
    if (path.empty()) return std::nullopt;
    try {
        const std::wstring native = LongPath(path);
        wchar_t root[MAX_PATH + 1] = {};
        if (!GetVolumePathNameW(native.c_str(), root, MAX_PATH + 1)) return std::nullopt;
        return std::wstring(root);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// Drive type and free space from the system.
class WindowsDrives : public Drives {
public:
    std::int64_t freeSpace(const std::string& path) const override {
        const std::optional<std::wstring> root = VolumeRoot(path);
        ULARGE_INTEGER available{};
        // The first size returned is what the calling user may still use, which a quota can make
        // smaller than the free space of the volume.
        if (!root || !GetDiskFreeSpaceExW(root->c_str(), &available, nullptr, nullptr)) return -1;
        constexpr auto kMax = static_cast<ULONGLONG>(std::numeric_limits<std::int64_t>::max());
        // Capped so that a huge unsigned value cannot turn negative and read as unknown.
        return static_cast<std::int64_t>(std::min(available.QuadPart, kMax));
    }

    bool isRemovable(const std::string& path) const override {
        const std::optional<std::wstring> root = VolumeRoot(path);
        return root && GetDriveTypeW(root->c_str()) == DRIVE_REMOVABLE;
    }
};

}  // namespace

std::optional<std::uint64_t> FileSystemOf(const std::string& path) {
    try {
        const HANDLE handle =
            CreateFileW(LongPath(path).c_str(), FILE_READ_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION information{};
        const bool known = GetFileInformationByHandle(handle, &information);
        CloseHandle(handle);
        if (!known) return std::nullopt;
        return information.dwVolumeSerialNumber;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// Volumes mounted in folders; drive letters are never below a folder.
std::vector<std::string> MountPointsBelow(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::canonical(NativePath(folder), error);
    if (error) return {};
    std::vector<std::string> found;
    wchar_t volume[MAX_PATH + 1] = {};
    const HANDLE search = FindFirstVolumeW(volume, MAX_PATH + 1);
    if (search == INVALID_HANDLE_VALUE) return {};
    do {
        wchar_t names[4 * MAX_PATH] = {};
        DWORD length = 0;
        // In a do-while loop, `continue` goes on to the condition, so the search still moves to
        // the next volume.
        if (!GetVolumePathNamesForVolumeNameW(volume, names, 4 * MAX_PATH, &length)) continue;
        // The names lie one after another, each ended by a zero, and an empty name ends the list.
        for (const wchar_t* name = names; *name != L'\0'; name += wcslen(name) + 1) {
            std::filesystem::path point = std::filesystem::path(name).lexically_normal();
            if (!point.has_filename()) point = point.parent_path();  // the root ends in a separator
            const std::filesystem::path relative = point.lexically_relative(base);
            if (!relative.empty() && relative != "." && *relative.begin() != "..") {
                found.push_back(Utf8Path(point));
            }
        }
    } while (FindNextVolumeW(search, volume, MAX_PATH + 1));
    FindVolumeClose(search);
    return found;
}

const Drives& SystemDrives() {
    static const WindowsDrives drives;
    return drives;
}

}  // namespace karvelin
