/*
 * Checks that RegularFileSize gives the size of ordinary files, also through a link, and throws a
 * FileError for whatever else is found at the path. Refusal() turns that error into its text, so
 * that a refusal can be compared in one line.
 */
#include "split/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_error.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::TempFolder;
using test::WriteFile;

// The system's text a refusal carries, or "" when the size was read.
std::string Refusal(const std::string& path) {
    // Only a FileError is caught, so an exception of another type fails the test. The path is
    // checked here for all refusals at once.
    try {
        RegularFileSize(path);
        return "";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path);
        return error.systemText();
    }
}

TEST(RegularFileSize, ReadsFilesAndLinksToThem) {
    TempFolder folder;
    WriteFile(folder.file("data.bin"), std::string(3000, 'x'));
    WriteFile(folder.file("empty"), "");
    ASSERT_EQ(symlink(folder.file("data.bin").c_str(), folder.file("link").c_str()), 0);
    EXPECT_EQ(RegularFileSize(folder.file("data.bin")), 3000);
    EXPECT_EQ(RegularFileSize(folder.file("empty")), 0);
    EXPECT_EQ(RegularFileSize(folder.file("link")), 3000);
}

TEST(RegularFileSize, RefusesWhatCannotBeReadAsAFile) {
    TempFolder folder;
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
    // kind of file has to be known without such a wait.
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink(folder.file("gone").c_str(), folder.file("dangling").c_str()), 0);
    // Taken from the same conversion as the real error, so the test does not depend on the wording
    // of the system's messages.
    const std::string missing = FileError::FromErrno("", ENOENT).systemText();
    EXPECT_EQ(Refusal(folder.file("missing")), missing);
    EXPECT_EQ(Refusal(folder.file("dangling")), missing);
    EXPECT_EQ(Refusal(folder.path()), FileError::FromErrno("", EISDIR).systemText());
    EXPECT_EQ(Refusal(folder.file("pipe")),
              "Keine gewöhnliche Datei, sondern eine Pipe oder ein Gerät.");
    EXPECT_EQ(Refusal("/dev/null"), "Keine gewöhnliche Datei, sondern eine Pipe oder ein Gerät.");
}

}  // namespace
}  // namespace karvelin
