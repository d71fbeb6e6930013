/*
 * Decides which file names belong to a split set and finds the members of one set in a folder. The
 * first tests apply the name rules to plain strings. The later ones create files in a temporary
 * folder, build PartSetMembers from that folder and a base name, and ask it for parts, companions
 * and the highest part number. Their main concern is letter case, which may differ within one set
 * but must not mix two sets that lie side by side.
 */
#include "join/part_set.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::TempFolder;
using test::WriteFile;

TEST(IsJoinCandidate, DescriptorsAndPartsUpToNineHundredNinetyNine) {
    // A number has three digits from 001 to 999, or two digits with a leading zero: .05 is
    // accepted, .10 is not. Only the last extension counts, so a.tar.017 is a part and
    // data.kvl.zip is no descriptor.
    const std::vector<std::pair<std::string, bool>> cases{
        {"data.KVL", true},   {"data.kvl", true},  {"data.Kvl", true},      {"data.001", true},
        {"data.050", true},   {"data.099", true},  {"data.05", true},       {"a.tar.017", true},
        {"data.100", true},   {"data.999", true},  {"data.000", false},     {"data.0", false},
        {"data", false},      {"data.0a1", false}, {"data.kvl.zip", false}, {"data.zip", false},
        {"data.1000", false}, {"data.10", false},  {"data.12a", false}};
    for (const auto& [name, candidate] : cases) EXPECT_EQ(IsJoinCandidate(name), candidate) << name;
}

TEST(PartNumberOf, TheNumberTheNameCarries) {
    EXPECT_EQ(PartNumberOf("data.017"), 17);
    EXPECT_EQ(PartNumberOf("data.999"), 999);
    EXPECT_EQ(PartNumberOf("data.05"), 5);
    EXPECT_EQ(PartNumberOf("data.kvl"), std::nullopt);
    // Zero is not a part number, so .000 gives no value instead of 0.
    EXPECT_EQ(PartNumberOf("data.000"), std::nullopt);
}

// The descriptor and the parts must yield the same base, since that is what ties data.kvl and
// data.017 together.
TEST(PartSetBaseName, DropsTheLastExtensionOnly) {
    EXPECT_EQ(PartSetBaseName("data.kvl"), "data");
    EXPECT_EQ(PartSetBaseName("data.017"), "data");
    EXPECT_EQ(PartSetBaseName("archive.tar.001"), "archive.tar");
    EXPECT_EQ(PartSetBaseName("README"), "README");
}

// a.001..a.003 without descriptor beside A.001, A.002 with A.KVL and A.bat.
class TwinSetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.001", "a.002", "a.003", "A.001", "A.002", "A.KVL", "A.bat"}) {
            // Each file holds its own name; the tests look only at names, so the content is of no
            // importance.
            WriteFile(folder.file(name), name);
        }
    }
    TempFolder folder;
};

TEST_F(TwinSetsTest, EachSpellingKeepsItsOwnMembers) {
    // Where the file system folds letter case (Windows), the two sets are one set of files.
    if (test::FileNames(folder.path()).size() < 7) GTEST_SKIP() << "names fold letter case here";
    const PartSetMembers lower(folder.path(), "a");
    const PartSetMembers upper(folder.path(), "A");
    EXPECT_EQ(lower.findPart(3), folder.file("a.003"));
    EXPECT_EQ(upper.findPart(3), std::nullopt) << "a.003 belongs to the other set";
    EXPECT_EQ(lower.findCompanion(".KVL"), std::nullopt) << "A.KVL has parts of its own";
    EXPECT_EQ(lower.findCompanion(".bat"), std::nullopt);
    EXPECT_EQ(upper.findCompanion(".KVL"), folder.file("A.KVL"));
    // The base is matched exactly here, but the extension still ignores letter case: .BAT finds
    // A.bat.
    EXPECT_EQ(upper.findCompanion(".BAT"), folder.file("A.bat"));
    EXPECT_EQ(lower.highestPartPresent(), 3);
    EXPECT_EQ(upper.highestPartPresent(), 2);
}

// Only the spelling "data" has numbered parts, so DATA.kvl and Data.bat have no other set to
// belong to. Any spelling of the base then reaches all members, and the returned path carries the
// name as it is on disk.
TEST(PartSetMembers, PartsAndDescriptorInAnotherLetterCaseAreOneSet) {
    TempFolder folder;
    for (const char* name : {"data.001", "data.002", "DATA.kvl", "Data.bat"}) {
        WriteFile(folder.file(name), name);
    }
    const PartSetMembers upper(folder.path(), "DATA");
    EXPECT_EQ(upper.findPart(2), folder.file("data.002"));
    EXPECT_EQ(upper.highestPartPresent(), 2);
    const PartSetMembers lower(folder.path(), "data");
    EXPECT_EQ(lower.findCompanion(".KVL"), folder.file("DATA.kvl"));
    EXPECT_EQ(lower.findCompanion(".bat"), folder.file("Data.bat"));
}

TEST(PartSetMembers, AFolderNamedLikeAPartIsThereToBeRefusedByName) {
    TempFolder folder;
    std::filesystem::create_directory(folder.file("data.002"));
    std::error_code error;
    // The link points to itself, so following it fails. The error_code overload lets the test skip
    // where links cannot be made, instead of ending in an exception.
    std::filesystem::create_symlink(folder.file("data.003"), folder.file("data.003"), error);
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    const PartSetMembers members(folder.path(), "data");
    EXPECT_EQ(members.findPart(2), folder.file("data.002"));
    // Returning nullopt here would make the part look absent, as data.004 really is.
    EXPECT_ANY_THROW(members.findPart(3)) << "a loop of links cannot be looked at";
    EXPECT_EQ(members.findPart(4), std::nullopt);
}

}  // namespace
}  // namespace karvelin
