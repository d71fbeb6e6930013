#pragma once

#include <cstdint>
#include <string>

#include "support/temp_folder.h"

namespace karvelin::test {

// A real, small file system (tmpfs) mounted on a fresh folder for the life of the object, so a
// test can meet a full or read-only drive as the system reports it. Mounting needs root; when it
// cannot be done, mounted() is false and skipReason() says why, for GTEST_SKIP.
class SmallDrive {
public:
    explicit SmallDrive(std::int64_t bytes);
    ~SmallDrive();
    SmallDrive(const SmallDrive&) = delete;
    SmallDrive& operator=(const SmallDrive&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& skipReason() const { return skipReason_; }

    // The mount point with a trailing separator.
    const std::string& path() const { return folder_.path(); }
    std::string file(const std::string& name) const { return folder_.file(name); }

    // Remounts read-only or writable again; fails the test when the system refuses.
    void setReadOnly(bool readOnly);

private:
    TempFolder folder_;
    std::string options_;
    bool mounted_ = false;
    std::string skipReason_;
};

// Skips the running test when the drive could not be mounted.
#define KARVELIN_SKIP_UNLESS_MOUNTED(drive) \
    if (!(drive).mounted()) GTEST_SKIP() << (drive).skipReason()

}  // namespace karvelin::test
