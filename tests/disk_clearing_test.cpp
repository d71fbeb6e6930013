/*
 * Builds small folders on the real file system, clears them with DeleteFolderEntries and looks at
 * what is left. Kept files must survive together with the folders that lead to them, links must go
 * without their targets being touched, and file systems mounted inside must stay whole. Two tests
 * first check with ListFolderEntries how the entries are marked for the same keep list. The mount
 * test needs root and skips itself where mounting fails.
 */
#include "volumes/disk_clearing.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Another file system mounted on `folder` (a small tmpfs, or `source` bound there) for the life
// of the object. Mounting needs root; skipReason() says why when it could not be done.
class MountInside {
public:
    // Leaves the object unmounted on failure instead of throwing, so a test has to ask mounted()
    // before it relies on the mount. The folder is created in either case, since a mount needs an
    // existing folder to sit on.
    explicit MountInside(const std::string& folder, const std::string& source = "")
        : folder_(folder) {
        fs::create_directories(folder);
        if (geteuid() != 0) {
            skipReason_ = "needs root to mount inside a folder";
            return;
        }
        // A bind mount ignores the type and the options, so both are null there.
        const int result = source.empty()
                               ? mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m")
                               : mount(source.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr);
        // Root alone may not be enough, for example in a container, so a refusal by the kernel
        // also ends as a reason to skip.
        if (result != 0) {
            skipReason_ = std::string("cannot mount: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    // A mount that is still in use refuses the plain umount; the lazy one takes it out of the tree
    // at once and finishes when its last user is gone. Declare the object after the TempFolder it
    // lies in: it is then destroyed first, and the folder is unmounted before its own clean-up.
    ~MountInside() {
        if (mounted_ && umount(folder_.c_str()) != 0) umount2(folder_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same folder a second time.
    MountInside(const MountInside&) = delete;
    MountInside& operator=(const MountInside&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& skipReason() const { return skipReason_; }

private:
    std::string folder_;
    bool mounted_ = false;
    std::string skipReason_;
};

TEST(DeleteFolderEntries, DeletesEverythingButTheKeptFiles) {
    TempFolder disk, elsewhere;
    WriteFile(disk.file("old.txt"), "x");
    WriteFile(disk.file(".hidden"), "x");
    fs::create_directories(disk.file("folder/deeper"));
    WriteFile(disk.file("folder/deeper/file"), "x");
    WriteFile(disk.file("x.KVL"), "descriptor");
    WriteFile(disk.file("x.001"), "part");
    fs::create_directories(disk.file("sub"));
    WriteFile(disk.file("sub/source.bin"), "source");
    WriteFile(disk.file("sub/other"), "x");
    WriteFile(elsewhere.file("precious"), "precious");
    // The link points to a folder outside the disk. Deleting through it would destroy "precious".
    fs::create_directory_symlink(elsewhere.path(), disk.file("link"));

    const std::vector<std::string> keep = {disk.file("sub/source.bin"), disk.file("x.KVL"),
                                           disk.file("x.001")};
    const auto entries = ListFolderEntries(disk.path(), keep);
    // Only the top level is listed: old.txt, .hidden, folder, x.KVL, x.001, sub and link.
    ASSERT_EQ(entries.size(), 7u);
    const auto sub = std::find_if(entries.begin(), entries.end(),
                                  [](const FolderEntry& e) { return e.name == "sub"; });
    // "sub" holds one kept file and one that goes, so it is neither kept whole nor free to be
    // deleted whole.
    EXPECT_TRUE(sub->isFolder && sub->keptInPart && !sub->kept);

    EXPECT_TRUE(DeleteFolderEntries(disk.path(), keep).empty());

    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(disk.path())) {
        left.push_back(fs::relative(entry.path(), disk.path()).string());
    }
    // The order in which a folder is read is not defined, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"sub", "sub/source.bin", "x.001", "x.KVL"}));
    EXPECT_EQ(ReadFile(elsewhere.file("precious")), "precious");  // the link was not followed
}

// A hard link is the kept file itself under a second name, while a symbolic link is an entry of
// its own that merely points there. The keep list names the file by a path outside the cleared
// folder, so comparing paths would not save "hard".
TEST(DeleteFolderEntries, KeepsAHardLinkToAKeptFileButRemovesASymbolicOne) {
    TempFolder src, disk;
    WriteFile(src.file("source.bin"), "source");
    fs::create_hard_link(src.file("source.bin"), disk.file("hard"));
    fs::create_symlink(src.file("source.bin"), disk.file("soft"));

    DeleteFolderEntries(disk.path(), {src.file("source.bin")});

    EXPECT_TRUE(fs::exists(disk.file("hard")));
    // is_symlink looks at the link itself; exists would follow it to the source.
    EXPECT_FALSE(fs::is_symlink(disk.file("soft")));
    EXPECT_EQ(ReadFile(src.file("source.bin")), "source");
}

TEST(DeleteFolderEntries, KeepsFilesNamedThroughALinkThatIsRemovedBeforeThem) {
    // Each file is kept through its own link to "real"; whichever entry the folder lists first,
    // most links go before "real" is reached.
    TempFolder disk;
    fs::create_directory(disk.file("real"));
    // Kept file 7, for instance, is named as l7/k7 but lies at real/k7. If the keep list were
    // resolved only on reaching "real", l7 could already be gone and k7 would be deleted with the
    // rest.
    std::vector<std::string> keep;
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        WriteFile(disk.file("real/k" + n), n);
        fs::create_directory_symlink(disk.file("real"), disk.file("l" + n));
        keep.push_back(disk.file("l" + n + "/k" + n));
    }

    EXPECT_TRUE(DeleteFolderEntries(disk.path(), keep).empty());

    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_FALSE(fs::is_symlink(disk.file("l" + n)));
        EXPECT_EQ(ReadFile(disk.file("real/k" + n)), n);
    }
}

TEST(DeleteFolderEntries, ReportsProgressPerEntryAndStopsWhenAsked) {
    TempFolder disk;
    for (const char* name : {"a", "b", "c"}) WriteFile(disk.file(name), "x");
    std::vector<std::size_t> done;
    // The callback gets the number of entries done so far and returns whether to go on. With three
    // files it is called with 1 (1 < 2, go on) and 2 (stop), so one file is left; which one
    // depends on the order of the folder.
    DeleteFolderEntries(disk.path(), {}, [&](std::size_t count, std::size_t total) {
        EXPECT_EQ(total, 3u);
        done.push_back(count);
        return count < 2;
    });
    EXPECT_EQ(done, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 1);
}

TEST(DeleteFolderEntries, LeavesFileSystemsMountedInsideTheFolderAlone) {
    TempFolder disk, elsewhere;
    WriteFile(elsewhere.file("precious"), "bound");
    // A disk of its own right in the folder, a folder of this disk bound deeper down (under a
    // name the mount list writes with escapes).
    const MountInside other(disk.file("other"));
    if (!other.mounted()) GTEST_SKIP() << other.skipReason();
    const MountInside bound(disk.file("sub/a bound folder"), elsewhere.path());
    if (!bound.mounted()) GTEST_SKIP() << bound.skipReason();
    // Written after mounting, so that the file lands on the mounted file system and not in the
    // folder hidden beneath it.
    WriteFile(disk.file("other/precious"), "other disk");
    WriteFile(disk.file("sub/old"), "x");
    WriteFile(disk.file("old"), "x");

    const auto entries = ListFolderEntries(disk.path(), {});
    // The three are other, sub and old. "other" is itself a mount and kept whole; "sub" only has
    // one deeper down and is kept in part.
    ASSERT_EQ(entries.size(), 3u);
    for (const FolderEntry& entry : entries) {
        EXPECT_EQ(entry.kept, entry.name == "other") << entry.name;
        EXPECT_EQ(entry.keptInPart, entry.name == "sub") << entry.name;
    }

    // Cleared through a link to it that lies on yet another file system, as a folder picked by a
    // linked path is.
    TempFolder links;
    // The link now lies on a different device from the folder it leads to. If the link's own
    // device were taken as the one to clear, everything in the folder would look like a foreign
    // file system and "old" would stay.
    const MountInside linkDrive(links.file("drive"));
    fs::create_directory_symlink(disk.path(), links.file("drive/disk"));
    EXPECT_TRUE(DeleteFolderEntries(links.file("drive/disk"), {}).empty());

    EXPECT_EQ(ReadFile(disk.file("other/precious")), "other disk");
    EXPECT_EQ(ReadFile(elsewhere.file("precious")), "bound");
    EXPECT_FALSE(fs::exists(disk.file("old")));
    // "sub" has to stay for the mount below it, but its ordinary contents still go.
    EXPECT_FALSE(fs::exists(disk.file("sub/old")));
}

}  // namespace
}  // namespace karvelin
