#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/drives.h"

namespace karvelin::test {

// Drives by folder: the longest folder prefix of a path decides its free space and type; a path
// under no configured folder has free space -1.
class FakeDrives : public Drives {
public:
    struct Drive {
        std::int64_t freeSpace = -1;
        bool removable = false;
        bool hotPluggable = false;
    };

    // A removable drive is hot-pluggable too; `hotPluggable` alone makes a USB hard disk.
    FakeDrives& set(const std::string& folder, std::int64_t freeSpace, bool removable = false,
                    bool hotPluggable = false) {
        drives_[folder] = {freeSpace, removable, removable || hotPluggable};
        return *this;
    }

    // The drive of `folder` holds files of up to `bytes` (FAT: 4 GiB - 1 byte).
    FakeDrives& limitFiles(const std::string& folder, std::int64_t bytes) {
        largestFiles_[folder] = bytes;
        return *this;
    }

    std::int64_t freeSpace(const std::string& path) const override { return find(path).freeSpace; }
    bool isRemovable(const std::string& path) const override { return find(path).removable; }
    bool isHotPluggable(const std::string& path) const override { return find(path).hotPluggable; }
    std::optional<std::int64_t> largestFile(const std::string& path) const override {
        for (const auto& [folder, bytes] : largestFiles_) {
            if (path.starts_with(folder)) return bytes;
        }
        return std::nullopt;
    }

private:
    Drive find(const std::string& path) const {
        Drive best;
        std::size_t bestLength = 0;
        for (const auto& [folder, drive] : drives_) {
            if (path.compare(0, folder.size(), folder) == 0 && folder.size() >= bestLength) {
                best = drive;
                bestLength = folder.size();
            }
        }
        return best;
    }

    std::map<std::string, Drive> drives_;
    std::map<std::string, std::int64_t> largestFiles_;
};

}  // namespace karvelin::test
