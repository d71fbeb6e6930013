/*
 * Checks the empty x.sha256 that marks a set as unfinished: Place puts it under the checksum
 * file's name, inPlace tells whether it still stands there, and remove takes it away and returns
 * an error text, empty on success. Every placement gets a fresh folder, since the outcome depends
 * on what the name already holds.
 */
#include "split/unfinished_mark.h"

#include <gtest/gtest.h>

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

// Both contents have the form of a checksum line: 64 hex digits, two spaces, a name. x.001 belongs
// to the set x that the tests mark, holiday.jpg does not.
const std::string kOlderSets = std::string(64, '0') + "  x.001\n";
const std::string kUsersOwn = std::string(64, '1') + "  holiday.jpg\n";

TEST(UnfinishedMark, TakesThePlaceOfAnOlderSetsChecksumFileButNeverOfTheUsersOwn) {
    struct Case {
        const char* what;
        std::optional<std::string> earlier;
        bool marked;
        bool replaced;
    };
    const std::vector<Case> cases{
        {"nothing there", std::nullopt, true, false},
        {"an older set's checksum file", kOlderSets, true, true},
        {"an older mark", "", true, true},
        {"the user's own sums", kUsersOwn, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // An empty string still writes a file, of no bytes; only nullopt leaves the name free.
        if (c.earlier) WriteFile(folder.file("x.sha256"), *c.earlier);

        const auto mark = UnfinishedMark::Place(PartSetMembers(folder.path(), "x"), {});

        ASSERT_EQ(mark.has_value(), c.marked);
        if (!mark) {
            // The earlier content exists here: the nullopt case expects a mark, so without one the
            // ASSERT above has already ended the test.
            EXPECT_EQ(ReadFile(folder.file("x.sha256")), *c.earlier);
            continue;
        }
        EXPECT_EQ(mark->replacedAChecksumFile(), c.replaced);
        EXPECT_EQ(ReadFile(folder.file("x.sha256")), "");
        EXPECT_TRUE(mark->inPlace());
        EXPECT_EQ(mark->remove(), "");
        EXPECT_TRUE(FileNames(folder.path()).empty());
    }
}

TEST(UnfinishedMark, IsKnownByIdentityNotByItsName) {
    TempFolder folder;
    const auto mark = UnfinishedMark::Place(PartSetMembers(folder.path(), "x"), {});
    ASSERT_TRUE(mark);
    // Another empty file under the name since: not the mark, and not removed with it.
    fs::rename(folder.file("x.sha256"), folder.file("moved"));
    // The marked file lives on as "moved", so the file system cannot give its identity to this new
    // one.
    WriteFile(folder.file("x.sha256"), "");
    EXPECT_FALSE(mark->inPlace());
    EXPECT_EQ(mark->remove(), "");
    EXPECT_EQ(FileNames(folder.path()), (std::set<std::string>{"moved", "x.sha256"}));
}

TEST(UnfinishedMark, ALookThatFailsIsAFailureNeverAForeignFile) {
    TempFolder folder;
    fs::create_directory(folder.file("real"));
    fs::create_directory_symlink(folder.file("real"), folder.file("link"));
    const auto mark = UnfinishedMark::Place(PartSetMembers(folder.file("link"), "x"), {});
    ASSERT_TRUE(mark);
    // The way to it now loops, so no look at the name can succeed.
    fs::remove(folder.file("link"));
    // A link that points to itself makes every lookup through it fail with ELOOP.
    fs::create_directory_symlink(folder.file("link"), folder.file("link"));

    EXPECT_THROW(mark->inPlace(), FileError);
    EXPECT_EQ(mark->remove(), std::error_code(ELOOP, std::generic_category()).message());
    // Looked up through the real folder, which avoids the loop: the mark is still there after the
    // failed removal.
    EXPECT_EQ(FileNames(folder.file("real")), std::set<std::string>{"x.sha256"});
}

}  // namespace
}  // namespace karvelin
