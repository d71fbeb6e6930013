#include "platform/drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "platform/drives_linux.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteFile;

TEST(HasRoom, FreeSpaceMustReachTheAmountAndUnknownNeverDoes) {
    struct Case {
        std::int64_t free, amount;
        bool room;
    };
    for (const Case& c :
         {Case{5, 5, true}, Case{4, 5, false}, Case{0, 0, true}, Case{-1, 0, false},
          Case{-1, -1, false}, Case{std::int64_t{5} << 32, (std::int64_t{5} << 32) + 1, false}}) {
        EXPECT_EQ(HasRoom(c.free, c.amount), c.room) << c.free << " free for " << c.amount;
    }
}

TEST(SystemDrives, TellsTheFreeSpaceOfAnExistingFolderAndMinusOneForAMissingPath) {
    TempFolder temp;
    const std::int64_t free = SystemDrives().freeSpace(temp.path());
    EXPECT_GT(free, 0);
    // Other tests write meanwhile, so the two readings may differ a little.
    const fs::space_info space = fs::space(temp.path());
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(space.available), 1e9);
    EXPECT_LE(free, static_cast<std::int64_t>(space.capacity));
    EXPECT_EQ(SystemDrives().freeSpace(temp.file("missing/folder/")), -1);
    EXPECT_FALSE(SystemDrives().isRemovable(temp.file("missing/folder/")));
}

// A made-up sysfs tree and mountinfo for the device that really holds the test's folder.
class LinuxDrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        struct stat status {};
        ASSERT_EQ(::stat(data.path().c_str(), &status), 0);
        deviceNumber =
            std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
        fs::create_directories(sys.file("dev/block"));
        fs::create_directories(sys.file("class/block"));
        WriteFile(mountInfo(), "");
    }

    std::string mountInfo() const { return sys.file("mountinfo"); }

    // A disk `disk` with its flag and one partition `disk`1 under devices/.
    void makeDisk(const std::string& disk, const std::string& removable) {
        const std::string folder = sys.file("devices/pci0/block/" + disk);
        fs::create_directories(folder + "/" + disk + "1");
        WriteFile(folder + "/removable", removable + "\n");
    }

    void link(const std::string& linkPath, const std::string& devicePath) {
        fs::create_directory_symlink(sys.file(devicePath), sys.file(linkPath));
    }

    bool removable() const { return LinuxDrives(sys.path(), mountInfo()).isRemovable(data.path()); }

    TempFolder data;
    TempFolder sys;
    std::string deviceNumber;
};

TEST_F(LinuxDrivesTest, APartitionIsRemovableWhenItsDiskIs) {
    makeDisk("sdz", "1");
    link("dev/block/" + deviceNumber, "devices/pci0/block/sdz/sdz1");
    EXPECT_TRUE(removable());
}

TEST_F(LinuxDrivesTest, AWholeDiskCarriesItsOwnFlag) {
    makeDisk("sdz", "1");
    link("dev/block/" + deviceNumber, "devices/pci0/block/sdz");
    EXPECT_TRUE(removable());
}

TEST_F(LinuxDrivesTest, AFixedDiskIsNotRemovable) {
    makeDisk("sdz", "0");
    link("dev/block/" + deviceNumber, "devices/pci0/block/sdz/sdz1");
    EXPECT_FALSE(removable());
}

TEST_F(LinuxDrivesTest, WithoutABlockDeviceOfItsOwnTheMountSourceDecides) {
    makeDisk("sdq", "1");
    link("class/block/sdq1", "devices/pci0/block/sdq/sdq1");
    WriteFile(mountInfo(),
              "22 28 0:21 / /proc rw - proc proc rw\n"
              "28 1 " +
                  deviceNumber + " / /media/stick rw,relatime - vfat /dev/sdq1 rw\n");
    EXPECT_TRUE(removable());
}

TEST_F(LinuxDrivesTest, AnUnknownDeviceCountsAsNotRemovable) { EXPECT_FALSE(removable()); }

// A split asks before every part; sysfs is read once per mount, and another instance (another
// run of the program) reads it anew.
TEST_F(LinuxDrivesTest, AMountIsLookedUpOnce) {
    struct statx status {};
    ASSERT_EQ(::statx(AT_FDCWD, data.path().c_str(), 0, 0x4000U, &status), 0);
    if ((status.stx_mask & 0x4000U) == 0) GTEST_SKIP() << "no unique mount IDs before Linux 6.8";
    makeDisk("sdz", "1");
    link("dev/block/" + deviceNumber, "devices/pci0/block/sdz/sdz1");
    const LinuxDrives drives(sys.path(), mountInfo());
    EXPECT_TRUE(drives.isRemovable(data.path()));
    WriteFile(sys.file("devices/pci0/block/sdz/removable"), "0\n");
    EXPECT_TRUE(drives.isRemovable(data.file("")));
    EXPECT_FALSE(removable());
}

}  // namespace
}  // namespace karvelin
