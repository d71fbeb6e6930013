/*
 * Makes an ext4 image in one temporary folder and mounts it on another. The constructor goes step
 * by step, and a step that fails records its reason and returns early with mounted_ still false.
 * The destructor goes by that flag, so it never tries to unmount a drive that was not mounted.
 */
#include "support/fuse_drive.h"

#include <sys/mount.h>

#include <filesystem>
#include <utility>

#include "support/missing_programs.h"
#include "support/run_program.h"

namespace karvelin::test {

namespace {

constexpr const char* kMakeFileSystem = "/usr/sbin/mkfs.ext4";
constexpr const char* kFuse2fs = "/usr/bin/fuse2fs";

}  // namespace

FuseDrive::FuseDrive(std::int64_t bytes) {
    const std::string image = image_.file("ext4.img");
    WriteFile(image, "");
    // Grows the empty file to the drive's size; the new bytes read as zeros and need not take up
    // disk space.
    std::filesystem::resize_file(image, static_cast<std::uintmax_t>(bytes));
    if (auto missing = MissingPrograms({kMakeFileSystem, kFuse2fs})) {
        skipReason_ = std::move(*missing);
        return;
    }
    if (RunProgram(kMakeFileSystem, {"-q", "-F", image}).exitCode != 0) {
        skipReason_ = "cannot make an ext4 file system with /usr/sbin/mkfs.ext4";
        return;
    }
    if (RunProgram(kFuse2fs, {"-o", "fakeroot", image, folder_.path()}).exitCode != 0) {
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
        // umount fails while something still uses the drive; MNT_DETACH takes it off the folder at
        // once and ends it when its last user lets go.
        umount2(folder_.path().c_str(), MNT_DETACH);
    }
}

}  // namespace karvelin::test
