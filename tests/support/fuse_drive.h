#pragma once

#include <cstdint>
#include <string>

#include "support/temp_folder.h"

namespace karvelin::test {

// An ext4 image mounted through FUSE (fuse2fs) for the life of the object: a file system that
// has no unnamed files (O_TMPFILE) and no rename flags, as FAT sticks and many network drives.
// Needs root, mkfs.ext4 and fuse2fs; when it cannot be set up, mounted() is false and
// skipReason() says why, for GTEST_SKIP.
class FuseDrive {
public:
    explicit FuseDrive(std::int64_t bytes);
    ~FuseDrive();
    FuseDrive(const FuseDrive&) = delete;
    FuseDrive& operator=(const FuseDrive&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& skipReason() const { return skipReason_; }
    // The mount point with a trailing separator.
    const std::string& path() const { return folder_.path(); }
    std::string file(const std::string& name) const { return folder_.file(name); }

private:
    TempFolder image_;
    TempFolder folder_;
    bool mounted_ = false;
    std::string skipReason_;
};

}  // namespace karvelin::test
