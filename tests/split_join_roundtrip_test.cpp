#include <gtest/gtest.h>

#include "join/join_facts.h"
#include "join/join_run.h"
#include "split/split_descriptor.h"
#include "split/split_run.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::PatternBytes;
using test::ReadFile;
using test::ScriptedPrompts;
using test::TempFolder;
using test::WriteFile;

TEST(SplitJoinRoundTrip, RebuildsEveryByteForSizesAroundThePartSize) {
    constexpr std::int64_t kPart = 4096;
    struct Case {
        std::int64_t size;
        int parts;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{kPart - 1, 1}, Case{kPart, 1},
                          Case{kPart + 1, 2}, Case{3 * kPart, 3}}) {
        SCOPED_TRACE(c.size);
        TempFolder source, parts, joined;
        const std::string bytes = PatternBytes(c.size, static_cast<unsigned>(c.size));
        WriteFile(source.file("movie.avi"), bytes);

        SplitRequest split;
        split.sourcePath = source.file("movie.avi");
        split.sourceSize = c.size;
        split.partSize = kPart;
        split.targetPath = parts.file("movie.avi");
        ASSERT_EQ(RunSplit(split, {}).partsWritten, c.parts);

        const JoinFacts facts = ReadJoinFacts(parts.path(), "movie.001");
        ASSERT_TRUE(facts.descriptorPath);
        EXPECT_EQ(facts.count, c.parts);
        EXPECT_EQ(facts.totalSize, c.size);
        EXPECT_TRUE(facts.complete());

        JoinRequest join;
        join.sourceFolder = parts.path();
        join.selectedName = "movie.KVL";
        join.extension = facts.extension;
        join.partCount = facts.count;
        join.totalSize = facts.totalSize;
        join.targetFolder = joined.path();
        ScriptedPrompts prompts;
        const JoinResult result = RunJoin(join, prompts, {});
        EXPECT_EQ(result.outcome, JoinOutcome::Joined);
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(ReadFile(joined.file("movie.avi")), bytes);
    }
}

}  // namespace
}  // namespace karvelin
