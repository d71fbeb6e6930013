/*
 * Checks the rule for enough free space, the reading of free space on the real file system, and
 * how a folder's drive is judged removable or hot-pluggable. For the last part LinuxDrives is
 * given a made-up sysfs tree and mount list, while the folder asked about is a real one. Its
 * device number is therefore read first and linked into the made-up tree, which makes the real
 * folder appear to lie on the invented disk. An instance remembers what it found for a mount, so a
 * changed tree needs a new instance.
 */
#include "platform/drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/drives_linux.h"
#include "platform/paths.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteFile;

// Equal amounts are enough, and -1 stands for unknown. The pair -1 and -1 shows that a plain
// comparison will not do, since it would find room there. The last pair differs by one above the
// 32-bit range, where a float would round both to the same value.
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
    // Read from the machine's real file system, so only bounds can be checked, not an exact
    // number.
    const std::int64_t free = SystemDrives().freeSpace(temp.path());
    EXPECT_GT(free, 0);
    // Other tests write meanwhile, so the two readings may differ a little.
    const fs::space_info space = fs::space(temp.path());
    // The tolerance is 1e9 bytes, about one gigabyte.
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(space.available), 1e9);
    EXPECT_LE(free, static_cast<std::int64_t>(space.capacity));
    // The -1 for a missing path is the value that HasRoom never accepts, so such a path cannot
    // pass as having room.
    EXPECT_EQ(SystemDrives().freeSpace(temp.file("missing/folder/")), -1);
    EXPECT_FALSE(SystemDrives().isRemovable(temp.file("missing/folder/")));
}

// A made-up sysfs tree and mountinfo for the device that really holds the test's folder.
class LinuxDrivesTest : public ::testing::Test {
protected:
    // Leaves the tree without any disk and the mount list empty. Each test adds just the entries
    // its answer may come from.
    void SetUp() override {
        struct stat status {};
        // Without the device number no link in the made-up tree could match, so the test ends here
        // if stat fails.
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
        // The flag is written for the whole disk only. The partition folder has none, as in the
        // real sysfs, so an answer for a partition has to come from the folder above it.
        const std::string folder = sys.file("devices/pci0/block/" + disk);
        fs::create_directories(folder + "/" + disk + "1");
        WriteFile(folder + "/removable", removable + "\n");
    }

    // Both paths are relative to the made-up sysfs; the link comes first, then the device folder
    // it leads to.
    void link(const std::string& linkPath, const std::string& devicePath) {
        fs::create_directory_symlink(sys.file(devicePath), sys.file(linkPath));
    }

    // Makes a new LinuxDrives for each call, so the answer comes from the tree as it is now and
    // not from an earlier lookup.
    bool removable() const { return LinuxDrives(sys.path(), mountInfo()).isRemovable(data.path()); }

    TempFolder data;
    TempFolder sys;
    // In the form "major:minor", which is how dev/block names its links and how the mount list
    // names a device.
    std::string deviceNumber;
};

TEST_F(LinuxDrivesTest, APartitionIsRemovableWhenItsDiskIs) {
    makeDisk("sdz", "1");
    // Leads to the partition, so the flag has to be found one level up, at sdz.
    link("dev/block/" + deviceNumber, "devices/pci0/block/sdz/sdz1");
    EXPECT_TRUE(removable());
}

TEST_F(LinuxDrivesTest, AWholeDiskCarriesItsOwnFlag) {
    makeDisk("sdz", "1");
    // Here the link leads to the disk itself, as for a stick without partitions, and the flag lies
    // right there.
    link("dev/block/" + deviceNumber, "devices/pci0/block/sdz");
    EXPECT_TRUE(removable());
}

TEST_F(LinuxDrivesTest, AFixedDiskIsNotRemovable) {
    makeDisk("sdz", "0");
    link("dev/block/" + deviceNumber, "devices/pci0/block/sdz/sdz1");
    EXPECT_FALSE(removable());
}

// Some file systems have a device number that no block device carries, so dev/block has no link
// for it. The way then goes through the mount list: the line with the folder's number names
// /dev/sdq1 as its source, and class/block leads from sdq1 to the disk and its flag.
TEST_F(LinuxDrivesTest, WithoutABlockDeviceOfItsOwnTheMountSourceDecides) {
    makeDisk("sdq", "1");
    link("class/block/sdq1", "devices/pci0/block/sdq/sdq1");
    // The /proc line comes first and belongs to another device, so the number has to be matched
    // and not just the first line taken.
    WriteFile(mountInfo(),
              "22 28 0:21 / /proc rw - proc proc rw\n"
              "28 1 " +
                  deviceNumber + " / /media/stick rw,relatime - vfat /dev/sdq1 rw\n");
    EXPECT_TRUE(removable());
}

// No link and no mount line exist for the device; both questions must then be answered with no.
TEST_F(LinuxDrivesTest, AnUnknownDeviceCountsAsNotRemovable) {
    EXPECT_FALSE(removable());
    EXPECT_FALSE(LinuxDrives(sys.path(), mountInfo()).isHotPluggable(data.path()));
}

// The device trees as the kernel lays them out, each with the `subsystem` links of the buses
// along the way. The medium's flag decides "removable"; the bus decides "hot-pluggable" too.
TEST_F(LinuxDrivesTest, HotPluggableFollowsTheBusAndRemovableTheMediumAlone) {
    struct Case {
        const char* what;
        std::string disk;                                        // below devices/, the whole disk
        std::vector<std::pair<std::string, std::string>> buses;  // device below devices/, bus
        const char* flag;
        bool removable, hotPluggable;
    };
    const std::string usb = "pci0000:00/0000:00:14.0/usb2/2-1";
    const std::string pciReader = "pci0000:00/0000:00:1c.0/0000:02:00.0/rtsx_pci_sdmmc.0";
    const std::string nvme = "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0";
    // The USB hard disk is the telling case: its flag is 0, yet it can be unplugged. Its USB links
    // lie between a PCI device above and a SCSI host below, so the search may not stop at the
    // nearest bus. The card reader counts through its mmc link. PCI and nvme alone do not make a
    // disk hot-pluggable, and the loop device has no bus at all.
    const std::vector<Case> cases{
        {"USB hard disk",
         usb + "/2-1:1.0/host4/target4:0:0/4:0:0:0/block/sdb",
         {{"pci0000:00/0000:00:14.0", "bus/pci"},
          {usb, "bus/usb"},
          {usb + "/2-1:1.0", "bus/usb"},
          {usb + "/2-1:1.0/host4", "bus/scsi"}},
         "0",
         false,
         true},
        {"USB stick",
         usb + "/2-1:1.0/host5/target5:0:0/5:0:0:0/block/sdc",
         {{usb, "bus/usb"}, {usb + "/2-1:1.0", "bus/usb"}},
         "1",
         true,
         true},
        {"card reader",
         pciReader + "/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0",
         {{"pci0000:00/0000:00:1c.0/0000:02:00.0", "bus/pci"},
          {pciReader + "/mmc_host/mmc0/mmc0:aaaa", "bus/mmc"}},
         "0",
         false,
         true},
        {"loop device", "virtual/block/loop0", {}, "0", false, false},
        {"NVMe disk",
         nvme + "/nvme0n1",
         {{"pci0000:00/0000:00:1d.0/0000:3d:00.0", "bus/pci"}, {nvme, "class/nvme"}},
         "0",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case built. The link in particular has to go, because creating
        // one where a name already exists throws. In the first case there is nothing to remove,
        // which both calls accept.
        fs::remove_all(sys.file("devices"));
        fs::remove(sys.file("dev/block/" + deviceNumber));
        const std::string disk = "devices/" + c.disk;
        // Creates the partition folder and with it every device folder above. The subsystem links
        // below need those folders to exist, so this has to come first.
        fs::create_directories(sys.file(disk + "/" + FileNameOf(c.disk) + "1"));
        WriteFile(sys.file(disk + "/removable"), std::string(c.flag) + "\n");
        for (const auto& [device, bus] : c.buses) {
            fs::create_directories(sys.file(bus));
            fs::create_directory_symlink(sys.file(bus),
                                         sys.file("devices/" + device + "/subsystem"));
        }
        link("dev/block/" + deviceNumber, disk + "/" + FileNameOf(c.disk) + "1");
        // Made inside the loop, because an instance used for an earlier case could answer from
        // what it remembers.
        const LinuxDrives drives(sys.path(), mountInfo());
        EXPECT_EQ(drives.isRemovable(data.path()), c.removable);
        EXPECT_EQ(drives.isHotPluggable(data.path()), c.hotPluggable);
    }
}

// A split asks before every part; sysfs is read once per mount, and another instance (another
// run of the program) reads it anew.
TEST_F(LinuxDrivesTest, AMountIsLookedUpOnce) {
    struct statx status {};
    ASSERT_EQ(::statx(AT_FDCWD, data.path().c_str(), 0, 0x4000U, &status), 0);
    // The kernel reports in stx_mask which fields it really filled in. Without the mount's unique
    // ID the test is skipped.
    if ((status.stx_mask & 0x4000U) == 0) GTEST_SKIP() << "no unique mount IDs before Linux 6.8";
    makeDisk("sdz", "1");
    link("dev/block/" + deviceNumber, "devices/pci0/block/sdz/sdz1");
    const LinuxDrives drives(sys.path(), mountInfo());
    EXPECT_TRUE(drives.isRemovable(data.path()));
    // The flag changes between two questions to the same instance. It still answers with the
    // remembered 1, while the new instance made by removable() reads the 0.
    WriteFile(sys.file("devices/pci0/block/sdz/removable"), "0\n");
    EXPECT_TRUE(drives.isRemovable(data.file("")));
    EXPECT_FALSE(removable());
}

}  // namespace
}  // namespace karvelin
