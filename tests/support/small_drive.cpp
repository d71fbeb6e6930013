#include "support/small_drive.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace karvelin::test {

SmallDrive::SmallDrive(std::int64_t bytes) : options_("size=" + std::to_string(bytes)) {
    if (geteuid() != 0) {
        skipReason_ = "needs root to mount a small tmpfs drive";
        return;
    }
    if (mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) !=
        0) {
        skipReason_ = std::string("cannot mount a tmpfs drive here: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallDrive::~SmallDrive() {
    if (!mounted_) return;
    // A file a failed test left open keeps the drive busy; detach it then, so nothing stays
    // mounted after the test program.
    if (umount(folder_.path().c_str()) != 0) umount2(folder_.path().c_str(), MNT_DETACH);
}

void SmallDrive::setReadOnly(bool readOnly) {
    ASSERT_TRUE(mounted_);
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    ASSERT_EQ(mount("tmpfs", folder_.path().c_str(), "tmpfs", flags, options_.c_str()), 0)
        << "remount: " << std::strerror(errno);
}

}  // namespace karvelin::test
