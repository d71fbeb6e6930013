#include "join/part_set.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::TempFolder;
using test::WriteFile;

TEST(IsJoinCandidate, DescriptorsAndPartsUpToNinetyNine) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"data.KVL", true},  {"data.kvl", true},  {"data.Kvl", true},      {"data.001", true},
        {"data.050", true},  {"data.099", true},  {"data.05", true},       {"a.tar.017", true},
        {"data.100", false}, {"data.999", false}, {"data.000", false},     {"data.0", false},
        {"data", false},     {"data.0a1", false}, {"data.kvl.zip", false}, {"data.zip", false}};
    for (const auto& [name, candidate] : cases) EXPECT_EQ(IsJoinCandidate(name), candidate) << name;
}

TEST(PartSetBaseName, DropsTheLastExtensionOnly) {
    EXPECT_EQ(PartSetBaseName("data.kvl"), "data");
    EXPECT_EQ(PartSetBaseName("data.017"), "data");
    EXPECT_EQ(PartSetBaseName("archive.tar.001"), "archive.tar");
    EXPECT_EQ(PartSetBaseName("README"), "README");
}

TEST(CountConsecutiveParts, CountsFromTheFirstPartUpToTheFirstGap) {
    TempFolder folder;
    WriteFile(folder.file("data.001"), std::string(10, 'a'));
    WriteFile(folder.file("data.002"), std::string(20, 'b'));
    WriteFile(folder.file("data.003"), std::string(30, 'c'));
    WriteFile(folder.file("data.005"), std::string(50, 'e'));
    // A folder named like a part is no part.
    std::filesystem::create_directory(folder.file("data.004"));

    const CountedParts counted = CountConsecutiveParts(folder.file("data.003"));
    EXPECT_EQ(counted.count, 3);
    EXPECT_EQ(counted.totalSize, 60);
}

TEST(CountConsecutiveParts, AMissingFirstPartCountsWithTheSelectedFilesSize) {
    TempFolder folder;
    WriteFile(folder.file("data.002"), std::string(20, 'b'));
    WriteFile(folder.file("data.003"), std::string(7, 'c'));

    const CountedParts counted = CountConsecutiveParts(folder.file("data.003"));
    EXPECT_EQ(counted.count, 3);
    EXPECT_EQ(counted.totalSize, 7 + 20 + 7);
}

}  // namespace
}  // namespace karvelin
