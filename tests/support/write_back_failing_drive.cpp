/*
 * Builds a file system that promises more room than it has. An image file on a small tmpfs is
 * stretched to the claimed size, formatted as ext4 and mounted on folder_ through a loop device.
 * Each step needs the one before it, so the first failure sets skipReason_ and leaves mounted_
 * false.
 */
#include "support/write_back_failing_drive.h"

#include <sys/mount.h>

#include <filesystem>
#include <utility>

#include "support/missing_programs.h"
#include "support/run_program.h"

namespace karvelin::test {

namespace {

constexpr std::int64_t kClaimedBytes = std::int64_t{64} << 20;
constexpr const char* kMakeFileSystem = "/usr/sbin/mkfs.ext4";
constexpr const char* kMount = "/usr/bin/mount";

}  // namespace

WriteBackFailingDrive::WriteBackFailingDrive(std::int64_t backingBytes) : backing_(backingBytes) {
    if (!backing_.mounted()) {
        skipReason_ = backing_.skipReason();
        return;
    }
    const std::string image = backing_.file("ext4.img");
    WriteFile(image, "");
    std::filesystem::resize_file(image, kClaimedBytes);  // sparse: it takes room as it is written
    if (auto missing = MissingPrograms({kMakeFileSystem, kMount})) {
        skipReason_ = std::move(*missing);
        return;
    }
    if (RunProgram(kMakeFileSystem, {"-q", "-F", image}).exitCode != 0) {
        skipReason_ = "cannot make an ext4 file system with /usr/sbin/mkfs.ext4";
        return;
    }
    if (RunProgram(kMount, {"-o", "loop", image, folder_.path()}).exitCode != 0) {
        skipReason_ = "cannot mount an ext4 image through a loop device";
        return;
    }
    mounted_ = true;
}

// This body runs before the members are destroyed, so the ext4 mount is released before folder_
// deletes its directory and backing_ unmounts the tmpfs that holds the image.
WriteBackFailingDrive::~WriteBackFailingDrive() {
    // The loop device goes with the mount.
    if (mounted_ && umount(folder_.path().c_str()) != 0) {
        umount2(folder_.path().c_str(), MNT_DETACH);
    }
}

}  // namespace karvelin::test
