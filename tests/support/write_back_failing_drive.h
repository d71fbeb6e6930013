#pragma once

#include <cstdint>
#include <string>

#include "support/small_drive.h"
#include "support/temp_folder.h"

namespace karvelin::test {

// An ext4 file system far larger than the tmpfs its image lies on: writes go into the page cache
// and succeed, and fail only when they are written back, as on a failing stick. Needs root,
// mkfs.ext4 and loop devices; when it cannot be set up, mounted() is false and skipReason()
// says why, for GTEST_SKIP.
class WriteBackFailingDrive {
public:
    // `backingBytes` is the room the image really has; the file system claims 64 MiB.
    explicit WriteBackFailingDrive(std::int64_t backingBytes);
    ~WriteBackFailingDrive();
    WriteBackFailingDrive(const WriteBackFailingDrive&) = delete;
    WriteBackFailingDrive& operator=(const WriteBackFailingDrive&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& skipReason() const { return skipReason_; }
    // The mount point with a trailing separator.
    const std::string& path() const { return folder_.path(); }

private:
    SmallDrive backing_;
    TempFolder folder_;
    bool mounted_ = false;
    std::string skipReason_;
};

}  // namespace karvelin::test
