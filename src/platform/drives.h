#pragma once

#include <cstdint>
#include <string>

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
};

// The real drives of this machine.
const Drives& SystemDrives();

// A drive has room for an amount when its free space is at least that amount; -1 never has.
bool HasRoom(std::int64_t freeSpace, std::int64_t amount);

}  // namespace karvelin
