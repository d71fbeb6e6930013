#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/drives.h"

namespace karvelin {

// Free space from the file system; the drive type from the block device behind the path: its
// sysfs entry, or its parent disk's, says "removable" = 1. Where the file system reports no block
// device of its own (btrfs, overlays), the mount's source device is looked up instead.
class LinuxDrives : public Drives {
public:
    // Tests point `sysRoot` and `mountInfoPath` at a made-up tree.
    explicit LinuxDrives(std::string sysRoot = "/sys",
                         std::string mountInfoPath = "/proc/self/mountinfo");

    std::int64_t freeSpace(const std::string& path) const override;
    bool isRemovable(const std::string& path) const override;

private:
    bool deviceIsRemovable(const std::string& deviceNumber) const;

    std::string sysRoot_;
    std::string mountInfoPath_;
    mutable std::mutex mutex_;
    // (mount, device) → removable; the window's views and a run's thread ask at once.
    mutable std::map<std::pair<std::uint64_t, std::uint64_t>, bool> removableByMount_;
};

}  // namespace karvelin
