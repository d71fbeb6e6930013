#include "platform/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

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
    for (const std::string& name : FileNames(folder.path())) {
        EXPECT_TRUE(name.starts_with(".karvelin-")) << name;
    }
    file.commit(/*replace=*/false, /*durable=*/true);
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
            file.commit(/*replace=*/false, /*durable=*/false);
            ADD_FAILURE() << "an existing file was replaced unasked";
        } catch (const FileError& error) {
            EXPECT_EQ(error.systemText(), std::strerror(EEXIST));
        }
    }
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"data.zip"});
    EXPECT_EQ(ReadFile(folder.file("data.zip")), "earlier");

    TemporaryFile file = TemporaryFile::CreateFor(folder.file("data.zip"));
    file.file().write("new");
    file.flush();
    file.commit(/*replace=*/true, /*durable=*/true);
    EXPECT_EQ(ReadFile(folder.file("data.zip")), "new");
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"data.zip"});
}

TEST(TemporaryFile, TakesThePermissionBitsGivenLessTheUmask) {
    TempFolder folder;
    const mode_t mask = umask(027);
    TemporaryFile file = TemporaryFile::CreateFor(folder.file("key"));
    file.setPermissions(0666);
    file.commit(false, false);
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
        EXPECT_EQ(error.path(), folder.file("missing/data.zip"));
        EXPECT_EQ(error.systemText(), std::strerror(ENOENT));
    }
}

}  // namespace
}  // namespace karvelin
