/*
 * These tests pin down how a file split is planned: which part size a text or a part count yields,
 * how many parts result, and how the parts are named. The checks are mostly tables of input and
 * expected result, run through the function under test in a loop. They follow a user's entry from
 * preset lookup and number parsing, through the size and count arithmetic, to the final plan or
 * its refusal. Input that gives no value is expected as an empty optional, and an unusable plan as
 * the other alternative of a variant. The tests share no state and can run in any order.
 */
#include "split/split_plan.h"

#include <gtest/gtest.h>

#include "split/media_presets.h"

namespace karvelin {
namespace {

TEST(MediaPresets, ListsTheMediaInOrder) {
    // Order matters here, since the loop compares by index. The byte counts need 64 bits: the DVD
    // and BD sizes do not fit in 32.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"3.5\" HD", 1456128},      {"3.5\" DD", 730112},         {"5.25\" HD", 1213952},
        {"5.25\" DD", 362496},      {"ZIP 100", 100427700},       {"3.5\" HD 1,7MB", 1728300},
        {"CDROM 650MB", 652780050}, {"CDROM 700MB", 702993900},   {"FAT32 4GB", 4294967295},
        {"DVD 4,7GB", 4700372992},  {"DVD DL 8,5GB", 8543666176}, {"BD 25GB", 25025314816}};
    // Stops the test on a length mismatch, so the loop cannot index past the end of a shorter
    // preset list.
    ASSERT_EQ(MediaPresets().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(MediaPresets()[i].name, expected[i].first);
        EXPECT_EQ(MediaPresets()[i].bytes, expected[i].second);
        EXPECT_EQ(PresetBytes(expected[i].first), expected[i].second);
    }
}

TEST(MediaPresets, MatchesNamesExactly) {
    // Near misses of real names: other letter case, a blank before or after, a missing inch mark,
    // and the empty string. The lookup neither trims nor folds case.
    for (const char* name : {"3.5\" hd", "3.5\" HD ", " ZIP 100", "3.5 HD", "CDROM 700mb", ""}) {
        EXPECT_FALSE(PresetBytes(name)) << name;
    }
}

TEST(PartNames, NumberTextHasAtLeastThreeDigits) {
    // Three digits is a minimum width, not a limit: 7 is padded to 007, while 1000 keeps its four
    // digits.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "000"}, {1, "001"}, {7, "007"}, {42, "042"}, {999, "999"}, {1000, "1000"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(PartNumberText(n), text) << n;
}

TEST(PartNames, ReplaceTheLastExtensionOfTheFileName) {
    struct Case {
        std::string base;
        int n;
        std::string expected;
    };
    // The part number replaces what follows the last dot, so archive.tar.gz keeps .tar. A dot in a
    // directory name does not count: /my.folder/README has no extension and gets .001 appended.
    const std::vector<Case> cases = {
        {"/data/movie.avi", 1, "/data/movie.001"},
        {"archive.tar.gz", 12, "archive.tar.012"},
        {"README", 3, "README.003"},
        {"/my.folder/README", 1, "/my.folder/README.001"},
    };
    for (const auto& c : cases) EXPECT_EQ(PartFileName(c.base, c.n), c.expected) << c.base;
}

TEST(ParseWholeNumber, ReadsDigitsAfterBlanksAndASignOnly) {
    // Blanks are accepted in front but not behind. Both ends of the 64-bit range parse, and one
    // above the maximum yields no value instead of wrapping around.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"42", 42},
        {"  42", 42},
        {"\t42", 42},
        {"+42", 42},
        {"-5", -5},
        {"0", 0},
        {"3000000000", 3000000000},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"42 ", std::nullopt},
        {"4 2", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseWholeNumber(text), expected) << '"' << text << '"';
    }
}

// The worked examples of the plan: count from a size, size from a count, parts a run writes.
TEST(PlanArithmetic, WorkedExamples) {
    struct Case {
        std::int64_t sourceSize;
        std::optional<std::int64_t> partSize;  // given, or derived from `count`
        std::int64_t count;                    // given, or the count shown for `partSize`
        std::int64_t runParts;
    };
    constexpr std::int64_t kGiB = std::int64_t{1} << 30;
    // The first row takes its size from the preset lookup, so that name has to stay in the preset
    // table. An exact multiple adds no extra part: 2912256 is twice 1456128 and gives 2.
    const std::vector<Case> cases = {
        {3000000, *PresetBytes("3.5\" HD"), 3, 3},
        {2912256, 1456128, 2, 2},
        {1000, 5000, 1, 1},
        {0, 1456128, 0, 1},
        {1000, std::nullopt, 3, 3},  // size 334
        {1000, std::nullopt, 2, 2},  // size 501
        {1000000, std::nullopt, 4, 4},
        {12, std::nullopt, 4, 3},  // size 4: the file needs only three parts
        {5 * kGiB, 2 * kGiB, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sourceSize << " " << c.count);
        const std::int64_t partSize =
            c.partSize ? *c.partSize : PartSizeForCount(c.sourceSize, c.count);
        // Where the size is derived, the count is a request and may exceed what the size yields,
        // so it is not compared. Twelve bytes in 4 parts gives size 4, which fills 3 parts.
        if (c.partSize) {
            EXPECT_EQ(PartCountForSize(c.sourceSize, partSize), c.count);
        }
        // The run's count differs from the displayed one for an empty source: 0 bytes shows 0
        // parts, yet the run still writes one.
        EXPECT_EQ(RunPartCount(c.sourceSize, partSize), c.runParts);
    }
    EXPECT_EQ(PartSizeForCount(1000, 3), 334);
    EXPECT_EQ(PartSizeForCount(1000, 2), 501);
    EXPECT_EQ(PartSizeForCount(1000000, 4), 250001);
    EXPECT_EQ(PartSizeForCount(12, 4), 4);
}

TEST(PartSizeRule, SizeTextsAndPresetNamesGiveThePartSize) {
    struct Case {
        std::string text;
        std::string shown;
        std::optional<std::int64_t> bytes;
    };
    // Preset names and sizes with a known unit are rewritten as plain bytes; other text stays as
    // typed, even its leading blank. MB is decimal and M binary: 1.44MB is 1.44 * 1000000 =
    // 1440000, 700M is 700 * 1048576 = 734003200. A zero such as 0K is still rewritten to 0 but
    // gives no size.
    const std::vector<Case> cases = {
        {"3.5\" HD", "1456128", 1456128},
        {"CDROM 700MB", "702993900", 702993900},
        {"BD 25GB", "25025314816", 25025314816},
        {"3.5\" hd", "3.5\" hd", std::nullopt},  // no preset in another letter case
        {"1.44MB", "1440000", 1440000},
        {"700M", "734003200", 734003200},
        {" 400", " 400", 400},
        {"3000000000", "3000000000", 3000000000},  // the run refuses it, the field keeps it
        {"0", "0", std::nullopt},
        {"0K", "0", std::nullopt},
        {"1.44XB", "1.44XB", std::nullopt},
        {"-5", "-5", std::nullopt},
        {"abc", "abc", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const PartSizeEntry entry = ReadPartSize(c.text);
        EXPECT_EQ(entry.text, c.shown) << c.text;
        EXPECT_EQ(entry.bytes, c.bytes) << c.text;
    }
}

TEST(PartSizeRule, ACountGivesTheQuotientPlusOne) {
    // The one is added even when the division is exact: 1000 / 2 + 1 = 501, leaving a last part of
    // 499 bytes.
    EXPECT_EQ(PartSizeForCountText(1000, "2"), 501);
    EXPECT_EQ(PartSizeForCountText(1000, "3"), 334);
    EXPECT_EQ(PartSizeForCountText(12, "4"), 4);
    for (const char* count : {"0", "-1", "", "x"}) {
        EXPECT_EQ(PartSizeForCountText(1000, count), std::nullopt) << count;
    }
}

TEST(CheckSplitPlan, RefusesAnUnusableSizeAndMoreThan999Parts) {
    struct Case {
        std::int64_t sourceSize;
        std::string text;
        std::variant<SplitPlan, PlanRefusal> expected;
    };
    // The size must already be a plain number here, so a preset name is refused until ReadPartSize
    // has turned it into bytes. The limit is inclusive: 999 one-byte parts pass, 1000 do not. An
    // empty source still plans one part.
    const std::vector<Case> cases = {
        {3000000, "1456128", SplitPlan{1456128, 3}},
        {0, "5", SplitPlan{5, 1}},
        {999, "1", SplitPlan{1, 999}},
        {1000, "1", PlanRefusal::TooManyParts},
        {3000000, "0", PlanRefusal::MissingSize},
        {3000000, "-5", PlanRefusal::MissingSize},
        {3000000, "abc", PlanRefusal::MissingSize},
        {3000000, "", PlanRefusal::MissingSize},
        {3000000, "3.5\" HD", PlanRefusal::MissingSize},
        // Parts of 2 GiB and more are supported.
        {3000000, "3000000000", SplitPlan{3000000000, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto plan = CheckSplitPlan(c.sourceSize, c.text);
        // Both variants must hold the same alternative before the std::get calls below, which
        // would throw on a mismatch.
        ASSERT_EQ(plan.index(), c.expected.index());
        if (const auto* expected = std::get_if<SplitPlan>(&c.expected)) {
            EXPECT_EQ(std::get<SplitPlan>(plan).partSize, expected->partSize);
            EXPECT_EQ(std::get<SplitPlan>(plan).partCount, expected->partCount);
        } else {
            EXPECT_EQ(std::get<PlanRefusal>(plan), std::get<PlanRefusal>(c.expected));
        }
    }
}

TEST(CheckSplitPlan, RefusalTexts) {
    // The wording is compared in full, and the second text repeats the limit of 999, so a change
    // to that limit has to reach the message and this test too.
    EXPECT_EQ(PlanRefusalMessage(PlanRefusal::MissingSize),
              "Größe oder Anzahl der Zieldateien muss angegeben werden.");
    EXPECT_EQ(PlanRefusalMessage(PlanRefusal::TooManyParts),
              "Sie können die Datei in maximal 999 splitten.");
}

}  // namespace
}  // namespace karvelin
