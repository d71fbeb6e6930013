/*
 * Checks what ReadJoinFacts learns about a split set from a folder and one selected name. The
 * tests write parts whose sizes follow from their numbers, add a descriptor where they need one,
 * and compare the resulting facts. With a readable descriptor the count and total come from it;
 * without one they come from the parts on disk.
 */
#include "join/join_facts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "split/split_descriptor.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::TempFolder;
using test::WriteFile;

// Writes parts `numbers` of `base` with i * 10 bytes each.
void WriteParts(const TempFolder& folder, const std::string& base, std::vector<int> numbers) {
    for (const int i : numbers) {
        char name[8];
        std::snprintf(name, sizeof name, ".%03d", i);
        // Part 3 gets 30 bytes and part 0 none, so parts 1, 2 and 3 add up to 60.
        WriteFile(folder.file(base + name), std::string(static_cast<std::size_t>(i) * 10, 'x'));
    }
}

TEST(ReadJoinFacts, TheDescriptorGivesExtensionCountAndTotal) {
    TempFolder folder;
    WriteParts(folder, "data", {1, 3});
    // The recorded 4 and 12345 contradict the two parts on disk, which hold 40 bytes together, so
    // the facts show which source they were taken from.
    WriteSplitDescriptor(folder.file("data.zip"), ".zip", 4, 12345);
    const JoinFacts facts = ReadJoinFacts(folder.path(), "data.003");
    EXPECT_EQ(facts.descriptorPath, folder.file("data.KVL"));
    EXPECT_EQ(facts.baseName, "data");
    EXPECT_EQ(facts.extension, "zip");
    EXPECT_EQ(facts.count, 4);
    EXPECT_EQ(facts.totalSize, 12345);
    EXPECT_TRUE(facts.recordedTotal());
    EXPECT_EQ(facts.missingParts, (std::vector<int>{2, 4}));
    EXPECT_FALSE(facts.complete());
}

TEST(ReadJoinFacts, WithoutADescriptorTheCountReachesTheHighestPartAndTheSelectedOne) {
    struct Case {
        std::vector<int> present;
        std::string selected;
        // The larger of the highest number present and the selected number: parts 1 to 3 with
        // g.005 selected give 5, with 4 and 5 missing.
        int count;
        std::vector<int> missing;
    };
    const std::vector<Case> cases{
        {{1, 2, 3}, "g.002", 3, {}},
        {{1, 2, 4, 5}, "g.004", 5, {3}},  // selected above the gap
        {{1, 2, 4, 5}, "g.001", 5, {3}},  // selected below it
        {{3, 4}, "g.004", 4, {1, 2}},     // the second disk of four
        {{2}, "g.002", 2, {1}},
        {{1, 2}, "g.kvl", 2, {}},            // a descriptor that is not there
        {{1, 2, 3}, "g.005", 5, {4, 5}},     // a selected part deleted behind the list's back
        {{1, 2, 3, 100}, "g.100", 100, {}},  // beyond 099 too; the gap is checked below
    };
    for (const Case& c : cases) {
        TempFolder folder;
        WriteParts(folder, "g", c.present);
        const JoinFacts facts = ReadJoinFacts(folder.path(), c.selected);
        EXPECT_FALSE(facts.descriptorPath) << c.selected;
        EXPECT_FALSE(facts.recordedTotal());
        EXPECT_EQ(facts.count, c.count) << c.selected;
        std::vector<int> missing = c.missing;
        // Only the case with part 100 enters this loop; it adds the 96 numbers from 4 to 99 that
        // its table row leaves out.
        for (int i = 4; c.count == 100 && i < 100; ++i) missing.push_back(i);
        EXPECT_EQ(facts.missingParts, missing) << c.selected;
        std::int64_t sum = 0;
        for (const int i : c.present) sum += std::int64_t{i} * 10;
        EXPECT_EQ(facts.totalSize, sum) << c.selected;
    }
}

TEST(ReadJoinFacts, AZeroPartBesideTheSetIsNamed) {
    TempFolder folder;
    WriteParts(folder, "g", {0, 1, 2});
    const JoinFacts facts = ReadJoinFacts(folder.path(), "g.001");
    EXPECT_EQ(facts.zeroPart, folder.file("g.000"));
    EXPECT_EQ(facts.count, 2);
    EXPECT_EQ(facts.totalSize, 30) << "the .000 is no part of the set";
}

TEST(ReadJoinFacts, TwinSpellingsEachGetTheirOwnSet) {
    TempFolder folder;
    WriteParts(folder, "a", {1, 2, 3});
    // Needs a file system that tells a from A, or these parts would replace the first two above.
    WriteParts(folder, "A", {1, 2});
    WriteSplitDescriptor(folder.file("A.zip"), ".zip", 2, 30);

    const JoinFacts lower = ReadJoinFacts(folder.path(), "a.001");
    EXPECT_FALSE(lower.descriptorPath) << "A.KVL belongs to A.001 and A.002";
    EXPECT_EQ(lower.count, 3);
    EXPECT_EQ(lower.totalSize, 60);

    const JoinFacts upper = ReadJoinFacts(folder.path(), "A.001");
    EXPECT_EQ(upper.descriptorPath, folder.file("A.KVL"));
    EXPECT_EQ(upper.count, 2);
    EXPECT_TRUE(upper.complete());
}

TEST(ReadJoinFacts, ADescriptorInCapitalsServesPartsInSmallLetters) {
    TempFolder folder;
    WriteParts(folder, "data", {1, 2, 3});
    WriteSplitDescriptor(folder.file("DATA.zip"), ".zip", 3, 60);
    // With no parts of its own spelling beside it, this descriptor must be matched to data.001 to
    // data.003, unlike A.KVL in the twin test.
    std::filesystem::rename(folder.file("DATA.KVL"), folder.file("DATA.kvl"));
    for (const std::string selected : {"DATA.kvl", "data.002"}) {
        const JoinFacts facts = ReadJoinFacts(folder.path(), selected);
        EXPECT_EQ(facts.descriptorPath, folder.file("DATA.kvl")) << selected;
        EXPECT_EQ(facts.count, 3) << selected;
        EXPECT_TRUE(facts.complete()) << selected;
    }
}

TEST(ReadJoinFacts, ADescriptorThatIsAPipeIsUnreadableSoThePartsAreCounted) {
    TempFolder folder;
    WriteParts(folder, "data", {1, 2});
    // Fatal if the pipe cannot be made, since the parts would then be counted for want of any
    // descriptor. Opening a pipe to read blocks until a writer comes, so plainly opening it would
    // hang the test.
    ASSERT_EQ(mkfifo(folder.file("data.KVL").c_str(), 0600), 0);
    const JoinFacts facts = ReadJoinFacts(folder.path(), "data.001");
    EXPECT_FALSE(facts.descriptorPath);
    EXPECT_EQ(facts.count, 2);
}

TEST(ReadJoinFacts, ADescriptorWhoseLinesDoNotConvertIsAnError) {
    TempFolder folder;
    WriteParts(folder, "data", {1});
    // The second line is no number. A descriptor that can be read but not understood must throw;
    // falling back to counting is not allowed here.
    WriteFile(folder.file("data.KVL"), "zip\r\nthree\r\n10\r\n");
    EXPECT_THROW(ReadJoinFacts(folder.path(), "data.001"), DescriptorError);
}

}  // namespace
}  // namespace karvelin
