/*
 * Checks that a file under construction stays out of sight until commit() gives it its final name,
 * and that leftovers of killed runs are cleared without touching anything else. The first tests
 * follow one TemporaryFile from CreateFor through writing to commit, or to its destruction without
 * one. The later ones age files artificially and call RemoveAbandonedHiddenFiles with a cut-off
 * time, so that name, age, file type and lock each decide a case.
 */
#include "platform/temporary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::FileNames;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(TemporaryFile, IsNotToBeSeenUntilItTakesItsName) {
    TempFolder folder;
    TemporaryFile file = TemporaryFile::CreateFor(folder.file("data.zip"));
    file.file().write("joined");
    EXPECT_EQ(file.file().path(), folder.file("data.zip")) << "errors name the final path";
    // The loop accepts an empty folder too, since a file that has no name yet does not show up in
    // the listing.
    for (const std::string& name : FileNames(folder.path())) {
        EXPECT_TRUE(name.starts_with(".karvelin-")) << name;
    }
    file.commit(/*replace=*/false);
    file.flushName();
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"data.zip"});
    EXPECT_EQ(ReadFile(folder.file("data.zip")), "joined");
}

TEST(TemporaryFile, GoesWithEverythingInItUnlessCommitted) {
    TempFolder folder;
    {
        TemporaryFile file = TemporaryFile::CreateFor(folder.file("data.zip"));
        file.file().write(std::string(1 << 20, 'x'));
    }
    EXPECT_TRUE(FileNames(folder.path()).empty());
}

TEST(TemporaryFile, ReplacesAnExistingFileOnlyWhenAskedTo) {
    TempFolder folder;
    WriteFile(folder.file("data.zip"), "earlier");
    {
        TemporaryFile file = TemporaryFile::CreateFor(folder.file("data.zip"));
        file.file().write("new");
        try {
            file.commit(/*replace=*/false);
            ADD_FAILURE() << "an existing file was replaced unasked";
        } catch (const FileError& error) {
            // The refusal must carry EEXIST, so that another failure of commit() cannot pass for
            // it.
            EXPECT_EQ(error.systemText(), SystemErrorText(EEXIST));
        }
    }
    // The block above has ended, so the refused file must be gone as well, not just uncommitted.
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"data.zip"});
    EXPECT_EQ(ReadFile(folder.file("data.zip")), "earlier");

    TemporaryFile file = TemporaryFile::CreateFor(folder.file("data.zip"));
    file.file().write("new");
    file.flush();
    file.commit(/*replace=*/true);
    file.flushName();
    EXPECT_EQ(ReadFile(folder.file("data.zip")), "new");
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"data.zip"});
}

TEST(TemporaryFile, TakesThePermissionBitsGivenLessTheUmask) {
    TempFolder folder;
    // 0666 less the mask 027 gives 0640: read and write for the owner, read for the group, nothing
    // for others. The umask belongs to the whole process, so the old one is put back for the tests
    // that follow.
    const mode_t mask = umask(027);
    TemporaryFile file = TemporaryFile::CreateFor(folder.file("key"));
    file.setPermissions(0666);
    file.commit(false);
    umask(mask);
    EXPECT_EQ(fs::status(folder.file("key")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(TemporaryFile, AMissingFolderIsAFileErrorOnTheFinalPath) {
    TempFolder folder;
    try {
        TemporaryFile::CreateFor(folder.file("missing/data.zip"));
        ADD_FAILURE() << "created in a missing folder";
    } catch (const FileError& error) {
        // The error names the path the caller asked for, not a hidden name the caller has never
        // seen.
        EXPECT_EQ(error.path(), folder.file("missing/data.zip"));
        EXPECT_EQ(error.systemText(), SystemErrorText(ENOENT));
    }
}

// A file of that name, last written an hour ago, as a killed run leaves it.
void WriteLeftover(const std::string& path) {
    WriteFile(path, "left over");
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST(AbandonedHiddenFiles, OnlyOurOwnUnheldOlderOnesGo) {
    TempFolder folder;
    const std::string abandoned = ".karvelin-a1b2c3d4e5.tmp";
    // Each name but the last misses the pattern of the abandoned one in a single way: nine or
    // eleven characters instead of ten, capitals, no leading dot, something after the suffix, or a
    // dash in the middle. All are an hour old, so only the name can save them.
    const std::vector<std::string> kept = {
        ".karvelin-a1b2c3d4e.tmp",   ".karvelin-a1b2c3d4e5f.tmp",
        ".karvelin-A1B2C3D4E5.tmp",  "karvelin-a1b2c3d4e5.tmp",
        ".karvelin-a1b2c3d4e5.tmp~", ".karvelin-a1b2c3-4e5.tmp",
        ".karvelin-a1b2c3d4e5.TMP",  "data.zip",
    };
    WriteLeftover(folder.file(abandoned));
    for (const std::string& name : kept) WriteLeftover(folder.file(name));
    // Held by a running program, written after the run began, a folder, a link to a file
    // elsewhere: all of our naming, none abandoned.
    const std::string held = folder.file(".karvelin-heldheld00.tmp");
    WriteLeftover(held);
    const int holder = open(held.c_str(), O_RDONLY | O_CLOEXEC);
    // flock locks belong to the open file description, so a second open conflicts even within one
    // process, and no other program is needed to hold the file. The lock lasts until holder is
    // closed, which must come after the removal.
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    WriteFile(folder.file(".karvelin-newnewnew0.tmp"), "still being written");
    fs::create_directory(folder.file(".karvelin-folder0000.tmp"));
    TempFolder elsewhere;
    // The target is old enough to go, so a removal that followed the link would delete or judge
    // the wrong file.
    WriteLeftover(elsewhere.file("target"));
    fs::create_symlink(elsewhere.file("target"), folder.file(".karvelin-link000000.tmp"));

    RemoveAbandonedHiddenFiles(folder.path(),
                               std::chrono::system_clock::now() - std::chrono::minutes(1));
    close(holder);

    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert({".karvelin-heldheld00.tmp", ".karvelin-newnewnew0.tmp",
                     ".karvelin-folder0000.tmp", ".karvelin-link000000.tmp"});
    EXPECT_EQ(FileNames(folder.path()), expected);
    EXPECT_EQ(ReadFile(elsewhere.file("target")), "left over");
}

TEST(AbandonedHiddenFiles, ALiveTemporaryFileIsHeldOnceItHasItsHiddenName) {
    TempFolder folder;
    TemporaryFile file = TemporaryFile::CreateFor(folder.file("data.zip"));
    file.file().write("joined");
    // The moment between the hidden name and the final one, as another run sees it.
    const std::string self = "/proc/self/fd/" + std::to_string(file.file().handle());
    const std::string named = folder.file(".karvelin-midcommit0.tmp");
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        GTEST_SKIP() << "no unnamed files here";
    }
    fs::last_write_time(named, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The cut-off is now and the file is an hour old with a fitting name, so only the lock can
    // keep it.
    RemoveAbandonedHiddenFiles(folder.path(), std::chrono::system_clock::now());
    EXPECT_TRUE(fs::exists(named));
}

}  // namespace
}  // namespace karvelin
