#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/drives.h"

namespace karvelin {

// Free space from the file system; the drive type from the block device behind the path: its
// sysfs entry, or its parent disk's, says "removable" = 1. Where the file system reports no block
// device of its own (btrfs, overlays), the mount's source device is looked up instead. The
// largest file from the file system's type. Hot-pluggable is that flag or a device on a USB,
// SD/MMC or FireWire bus above it, as lsblk's HOTPLUG column.
class LinuxDrives : public Drives {
public:
    // Tests point `sysRoot` and `mountInfoPath` at a made-up tree.
    explicit LinuxDrives(std::string sysRoot = "/sys",
                         std::string mountInfoPath = "/proc/self/mountinfo");

    std::int64_t freeSpace(const std::string& path) const override;
    bool isRemovable(const std::string& path) const override;
    bool isHotPluggable(const std::string& path) const override;
    std::optional<std::int64_t> largestFile(const std::string& path) const override;

private:
    struct DriveKind {
        bool removable = false;
        bool hotPluggable = false;
    };

    // What the drive of `path` is; nothing when it cannot be told.
    std::optional<DriveKind> kindOf(const std::string& path) const;
    DriveKind kindOfDevice(const std::string& deviceNumber) const;
    // The device's folder in sysfs's device tree, links resolved; nothing when unknown.
    std::optional<std::filesystem::path> deviceFolderOf(const std::string& deviceNumber) const;

    std::string sysRoot_;
    std::string mountInfoPath_;
    mutable std::mutex mutex_;
    // (mount, device) → its kind; the window's views and a run's thread ask at once.
    mutable std::map<std::pair<std::uint64_t, std::uint64_t>, DriveKind> kindByMount_;
};

}  // namespace karvelin
