#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karvelin {

// Facts about the drive that holds a path, behind a seam so tests can fake a drive.
class Drives {
public:
    virtual ~Drives() = default;
    // Bytes available to the user on the drive of `path`; -1 when it cannot be told (missing
    // path, not mounted, no medium).
    virtual std::int64_t freeSpace(const std::string& path) const = 0;
    // Whether that drive is removable (stick, floppy, card); unknown counts as not removable.
    virtual bool isRemovable(const std::string& path) const = 0;
    // Whether that drive can be pulled while the system runs: removable, or on a USB, SD/MMC or
    // FireWire bus (a USB hard disk's medium is not removable, its drive is). What is written
    // there must be on the device before the user is told it is done. Unknown counts as not.
    virtual bool isHotPluggable(const std::string& path) const { return isRemovable(path); }
    // The largest file the file system of `path` can hold (FAT: 4 GiB - 1 byte); nothing when
    // it sets no such limit or cannot be told.
    virtual std::optional<std::int64_t> largestFile(const std::string& path) const {
        (void)path;
        return std::nullopt;
    }
};

// The real drives of this machine.
const Drives& SystemDrives();

// A drive has room for an amount when its free space is at least that amount; -1 never has.
bool HasRoom(std::int64_t freeSpace, std::int64_t amount);

// The file system a path lies on (through symbolic links), told apart by its device. Nothing
// when the path cannot be looked at.
std::optional<std::uint64_t> FileSystemOf(const std::string& path);

// Every mount point strictly below `folder`, as the system names it (symbolic links resolved).
std::vector<std::string> MountPointsBelow(const std::string& folder);

}  // namespace karvelin
