#include "support/fuse_drive.h"

#include <sys/mount.h>

#include <filesystem>

#include "support/run_program.h"

namespace karvelin::test {

FuseDrive::FuseDrive(std::int64_t bytes) {
    const std::string image = image_.file("ext4.img");
    WriteFile(image, "");
    std::filesystem::resize_file(image, static_cast<std::uintmax_t>(bytes));
    if (RunProgram("/usr/sbin/mkfs.ext4", {"-q", "-F", image}).exitCode != 0) {
        skipReason_ = "cannot make an ext4 file system with /usr/sbin/mkfs.ext4";
        return;
    }
    if (RunProgram("/usr/bin/fuse2fs", {"-o", "fakeroot", image, folder_.path()}).exitCode != 0) {
        skipReason_ = "cannot mount an ext4 image through /usr/bin/fuse2fs";
        return;
    }
    mounted_ = true;
    // An empty drive, as a fresh stick is.
    std::error_code ignored;
    std::filesystem::remove(folder_.file("lost+found"), ignored);
}

FuseDrive::~FuseDrive() {
    // fuse2fs ends with its mount.
    if (mounted_ && umount(folder_.path().c_str()) != 0) {
        umount2(folder_.path().c_str(), MNT_DETACH);
    }
}

}  // namespace karvelin::test
