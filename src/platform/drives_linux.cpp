#include "platform/drives_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

namespace karvelin {

namespace fs = std::filesystem;

namespace {

// Since Linux 6.8: a mount's ID that is never given to another mount.
#ifndef STATX_MNT_ID_UNIQUE
constexpr unsigned STATX_MNT_ID_UNIQUE = 0x00004000U;
#endif

struct PathDevice {
    std::string number;  // "major:minor"
    // The mount and device, when the kernel names the mount uniquely.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> mountKey;
};

std::optional<PathDevice> DeviceOf(const std::string& path) {
    struct statx status {};
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID_UNIQUE, &status) != 0) {
        return std::nullopt;
    }
    PathDevice device{
        std::to_string(status.stx_dev_major) + ":" + std::to_string(status.stx_dev_minor),
        std::nullopt};
    if ((status.stx_mask & STATX_MNT_ID_UNIQUE) != 0) {
        device.mountKey = {status.stx_mnt_id, makedev(status.stx_dev_major, status.stx_dev_minor)};
    }
    return device;
}

bool RemovableFlagSet(const fs::path& deviceFolder) {
    std::ifstream flag(deviceFolder / "removable");
    char value = '0';
    return flag.get(value) && value == '1';
}

// A partition has no flag of its own; its parent folder is the disk, which has.
bool DeviceOrDiskRemovable(const fs::path& device) {
    return RemovableFlagSet(device) || RemovableFlagSet(device.parent_path());
}

// The buses a drive can be pulled from while the system runs: the medium's flag says nothing
// about them (a USB hard disk reports a fixed medium).
bool IsHotPluggableBus(const std::string& subsystem) {
    for (const char* bus : {"usb", "ieee1394", "firewire", "mmc", "memstick", "pcmcia"}) {
        if (subsystem == bus) return true;
    }
    return false;
}

// Whether a device above the block device, up to the root of sysfs's device tree, sits on such a
// bus or is a port that the system itself calls removable.
bool OnHotPluggableBus(const fs::path& device, const fs::path& devicesRoot) {
    const std::string below = devicesRoot.string() + "/";
    std::error_code error;
    for (fs::path above = device.parent_path(); above.string().starts_with(below);
         above = above.parent_path()) {
        const fs::path subsystem = fs::read_symlink(above / "subsystem", error);
        if (!error && IsHotPluggableBus(subsystem.filename().string())) return true;
        std::ifstream port(above / "removable");
        std::string kind;
        if (port >> kind && kind == "removable") return true;
    }
    return false;
}

// The source device of the mount with this device number, as named in mountinfo: the field
// after the " - " separator and the file system type.
std::optional<std::string> MountSource(const std::string& mountInfoPath,
                                       const std::string& deviceNumber) {
    std::ifstream mountInfo(mountInfoPath);
    std::string line;
    while (std::getline(mountInfo, line)) {
        std::istringstream fields(line);
        std::string mountId, parentId, number;
        fields >> mountId >> parentId >> number;
        if (number != deviceNumber) continue;
        const auto separator = line.find(" - ");
        if (separator == std::string::npos) continue;
        std::istringstream tail(line.substr(separator + 3));
        std::string type, source;
        if (tail >> type >> source) return source;
    }
    return std::nullopt;
}

// A mountinfo field with its octal escapes (\040 for a blank, \134 for a backslash) undone.
std::string Unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(i + 1) && isOctal(i + 2) &&
            isOctal(i + 3)) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

}  // namespace

LinuxDrives::LinuxDrives(std::string sysRoot, std::string mountInfoPath)
    : sysRoot_(std::move(sysRoot)), mountInfoPath_(std::move(mountInfoPath)) {}

std::int64_t LinuxDrives::freeSpace(const std::string& path) const {
    std::error_code error;
    const fs::space_info space = fs::space(path, error);
    if (error || space.available == static_cast<std::uintmax_t>(-1)) return -1;
    constexpr auto kMax = static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(space.available, kMax));
}

std::optional<std::int64_t> LinuxDrives::largestFile(const std::string& path) const {
    // vfat keeps a file's size in 32 bits; exFAT, also "FAT" to many, has no such limit.
    constexpr decltype(statfs::f_type) kMsdosMagic = 0x4d44;
    struct statfs status {};
    if (path.empty() || ::statfs(path.c_str(), &status) != 0) return std::nullopt;
    if (status.f_type == kMsdosMagic) return std::int64_t{4294967295};
    return std::nullopt;
}

std::optional<fs::path> LinuxDrives::deviceFolderOf(const std::string& deviceNumber) const {
    fs::path link = fs::path(sysRoot_) / "dev" / "block" / deviceNumber;
    std::error_code error;
    if (!fs::exists(link, error)) {
        const auto source = MountSource(mountInfoPath_, deviceNumber);
        if (!source || !source->starts_with("/dev/")) return std::nullopt;
        // /dev/disk/by-… and /dev/mapper names are links to the kernel's own device name.
        fs::path device = fs::canonical(*source, error);
        if (error) device = *source;
        link = fs::path(sysRoot_) / "class" / "block" / device.filename();
    }
    const fs::path device = fs::canonical(link, error);
    if (error) return std::nullopt;
    return device;
}

LinuxDrives::DriveKind LinuxDrives::kindOfDevice(const std::string& deviceNumber) const {
    const std::optional<fs::path> device = deviceFolderOf(deviceNumber);
    if (!device) return {};
    std::error_code error;
    const fs::path devicesRoot = fs::weakly_canonical(fs::path(sysRoot_) / "devices", error);
    const bool removable = DeviceOrDiskRemovable(*device);
    return {removable, removable || OnHotPluggableBus(*device, devicesRoot)};
}

std::optional<LinuxDrives::DriveKind> LinuxDrives::kindOf(const std::string& path) const {
    const std::optional<PathDevice> device = DeviceOf(path);
    if (!device) return std::nullopt;
    if (!device->mountKey) return kindOfDevice(device->number);
    // A mount keeps its device until it goes, and a disk put in is a new mount: a split asks
    // before every part, and sysfs is read once per mount.
    const std::lock_guard lock(mutex_);
    const auto known = kindByMount_.find(*device->mountKey);
    if (known != kindByMount_.end()) return known->second;
    const DriveKind kind = kindOfDevice(device->number);
    kindByMount_.emplace(*device->mountKey, kind);
    return kind;
}

bool LinuxDrives::isRemovable(const std::string& path) const {
    const std::optional<DriveKind> kind = kindOf(path);
    return kind && kind->removable;
}

bool LinuxDrives::isHotPluggable(const std::string& path) const {
    const std::optional<DriveKind> kind = kindOf(path);
    return kind && kind->hotPluggable;
}

std::optional<std::uint64_t> FileSystemOf(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_dev);
}

std::vector<std::string> MountPointsBelow(const std::string& folder) {
    std::error_code error;
    const fs::path base = fs::canonical(folder, error);
    if (error) return {};
    std::vector<std::string> found;
    std::ifstream mountInfo("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mountInfo, line)) {
        std::istringstream fields(line);
        std::string mountId, parentId, number, root, mountPoint;
        if (!(fields >> mountId >> parentId >> number >> root >> mountPoint)) continue;
        const fs::path point = Unescaped(mountPoint);
        const fs::path relative = point.lexically_relative(base);
        if (!relative.empty() && relative != "." && *relative.begin() != "..") {
            found.push_back(point.string());
        }
    }
    return found;
}

const Drives& SystemDrives() {
    static const LinuxDrives drives;
    return drives;
}

}  // namespace karvelin
