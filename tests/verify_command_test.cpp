/*
 * Runs RunVerify on sets that a real split has just written to a temporary folder, after changing,
 * removing or leaving some of their files. What comes back is compared in three ways: the exit
 * meaning, one state for each part in order, and the German message, whose lines are separated by
 * carriage returns. The fixture holds a small set split without further options, while the tests
 * on recovery data build larger ones, because there the advice and the way the parts are read
 * differ.
 */
#include "commands/verify_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stop_token>

#include "platform/paths.h"
#include "split/split_run.h"
#include "support/fake_drives.h"
#include "support/recovery_set.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::PatternBytes;
using test::ReadFile;
using test::ScriptedPrompts;
using test::TempFolder;
using test::WriteFile;

// A set of five parts of 1000 bytes (the last 500) with its descriptor and checksum file.
class VerifyCommandTest : public ::testing::Test {
protected:
    // 4500 bytes at 1000 a part give data.001 to data.004 in full and data.005 with the remaining
    // 500. A fatal failure in SetUp skips the test body, so no test runs on a set whose split did
    // not complete.
    void SetUp() override {
        WriteFile(folder.file("data.bin"), PatternBytes(4500, 7));
        SplitRequest request;
        request.sourcePath = folder.file("data.bin");
        request.sourceSize = 4500;
        request.partSize = 1000;
        request.targetPath = folder.file("data.bin");
        request.writeBatch = false;
        ASSERT_TRUE(RunSplit(request, {}).completed);
    }

    // The set can be named by different members: the tests pass its descriptor, its checksum file,
    // or names that must be refused. With the defaults nothing listens to progress and no stop can
    // be requested.
    VerifyOutcome verify(const std::string& member = "data.KVL", ProgressSink progress = {},
                         std::stop_token stop = {}) {
        return RunVerify({folder.file(member)}, {prompts, SystemDrives(), progress, stop});
    }

    // Reduces the checks to their states, so that a whole run compares with one list; a run that
    // ended without checks gives an empty list.
    std::vector<PartState> states(const VerifyOutcome& outcome) const {
        std::vector<PartState> found;
        for (const PartCheck& check : outcome.checks) found.push_back(check.state);
        return found;
    }

    TempFolder folder;
    ScriptedPrompts prompts;
};

// Each case changes its own copy of the fixture's set, so damage from one case cannot reach the
// next.
TEST_F(VerifyCommandTest, OutcomesOfWholeRuns) {
    constexpr PartState Ok = PartState::Ok;
    struct Case {
        const char* what;
        std::function<void(TempFolder&)> change;
        ExitMeaning exit;
        std::vector<PartState> states;
        // The text after the last carriage return; %FOLDER% stands for the scratch folder, whose
        // path is known only once the case runs.
        std::string lastLine;
    };
    const std::string intact = "Der Satz ist vollständig und unbeschädigt.";
    const std::string copyAgain = "Bitte kopieren Sie die genannten Teildateien noch einmal.";
    const std::vector<Case> cases = {
        {"intact", [](TempFolder&) {}, ExitMeaning::Completed, {Ok, Ok, Ok, Ok, Ok}, intact},
        {"a byte changed",
         [](TempFolder& f) {
             std::string bytes = ReadFile(f.file("data.003"));
             // Flipping one bit is sure to change the byte and keeps the length at 1000, so the
             // size cannot give the damage away.
             bytes[10] ^= 1;
             WriteFile(f.file("data.003"), bytes);
         },
         ExitMeaning::Damaged,
         {Ok, Ok, PartState::Damaged, Ok, Ok},
         copyAgain},
        {"a part missing",
         [](TempFolder& f) { fs::remove(f.file("data.002")); },
         ExitMeaning::Damaged,
         {Ok, PartState::Missing, Ok, Ok, Ok},
         copyAgain},
        {"no checksum file",
         [](TempFolder& f) { fs::remove(f.file("data.sha256")); },
         ExitMeaning::Stopped,
         {},
         "Zu %FOLDER%data gibt es keine Prüfsummen-Datei; die Teildateien können nicht geprüft "
         "werden."},
    };
    for (const Case& c : cases) {
        TempFolder scratch;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            fs::copy_file(entry.path(), scratch.file(entry.path().filename().string()));
        }
        c.change(scratch);
        // Named by its first part, which no case changes or removes.
        const VerifyOutcome outcome =
            RunVerify({scratch.file("data.001")}, {prompts, SystemDrives()});
        EXPECT_EQ(outcome.exit, c.exit) << c.what;
        EXPECT_EQ(states(outcome), c.states) << c.what;
        std::string last = c.lastLine;
        if (const auto at = last.find("%FOLDER%"); at != std::string::npos) {
            // The 8 is the length of "%FOLDER%". The path is made canonical because the message
            // shows the resolved folder, which differs if the temporary folder is reached through
            // a link.
            last.replace(at, 8,
                         FolderWithBackslash(Utf8Path(fs::canonical(NativePath(scratch.path())))));
        }
        const std::string& message = outcome.message;
        // Without a carriage return rfind gives npos, and npos + 1 wraps to 0, so a message of one
        // line is compared whole.
        EXPECT_EQ(message.substr(message.rfind('\r') + 1), last) << c.what << ": " << message;
    }
    // The prompts object is shared by all the cases, so this one look covers every run above.
    EXPECT_TRUE(prompts.shown.empty());
}

// Progress is a running total over the set, not a count for each part: four steps of 1000, then
// 500 for the short last part. The exact list also rules out a call with 0 at the start or a
// repeated call at the end.
TEST_F(VerifyCommandTest, ProgressCountsTheBytesHashed) {
    std::vector<std::int64_t> done;
    const VerifyOutcome outcome =
        verify("data.sha256", [&](std::int64_t bytes, std::int64_t total) {
            EXPECT_EQ(total, 4500);
            done.push_back(bytes);
        });
    EXPECT_EQ(outcome.exit, ExitMeaning::Completed);
    EXPECT_EQ(done, (std::vector<std::int64_t>{1000, 2000, 3000, 4000, 4500}));
    EXPECT_EQ(outcome.message,
              "5 von 5 Teildateien sind in Ordnung.\rDer Satz ist vollständig und unbeschädigt.");
}

TEST(VerifyCommand, ASetOfOnePartIsCountedInTheSingular) {
    TempFolder folder;
    WriteFile(folder.file("one.bin"), PatternBytes(10, 3));
    SplitRequest request;
    request.sourcePath = request.targetPath = folder.file("one.bin");
    request.sourceSize = 10;
    // Ten bytes fit into one part of 100, so both the count and the verb must take their singular
    // form.
    request.partSize = 100;
    request.writeBatch = false;
    ASSERT_TRUE(RunSplit(request, {}).completed);
    ScriptedPrompts prompts;
    EXPECT_EQ(RunVerify({folder.file("one.KVL")}, {prompts, SystemDrives()}).message,
              "1 von 1 Teildatei ist in Ordnung.\rDer Satz ist vollständig und unbeschädigt.");
}

// The first pass requests the stop before the run starts, the second from the progress callback,
// once hashing is under way. Later callbacks may request it again, which has no further effect.
TEST_F(VerifyCommandTest, AStopBeforeOrDuringTheRunEndsItAsStopped) {
    for (const bool midway : {false, true}) {
        std::stop_source stop;
        if (!midway) stop.request_stop();
        const VerifyOutcome outcome = verify(
            "data.KVL", [&](std::int64_t, std::int64_t) { stop.request_stop(); }, stop.get_token());
        // Stopped after the first part's hash, the others may have ended already: a set that
        // all hashed is verified, one that did not is not called damaged.
        if (!midway || outcome.exit != ExitMeaning::Completed) {
            EXPECT_EQ(outcome.exit, ExitMeaning::Stopped) << midway;
            EXPECT_EQ(outcome.message, "Das Prüfen wurde abgebrochen.") << midway;
            EXPECT_TRUE(outcome.checks.empty()) << midway;
        }
    }
}

// The two refusals differ in their exit: data.bin is the wrong kind of file, a usage error, while
// none.KVL has a fitting name but does not exist, a file error.
TEST_F(VerifyCommandTest, NoSetMemberOrNoFileIsRefusedWithoutHashing) {
    const VerifyOutcome other = verify("data.bin");
    EXPECT_EQ(other.exit, ExitMeaning::UsageError);
    EXPECT_NE(other.message.find("ist weder eine KVL-Datei"), std::string::npos) << other.message;
    const VerifyOutcome missing = verify("none.KVL");
    EXPECT_EQ(missing.exit, ExitMeaning::FileError);
    EXPECT_NE(missing.message.find("none.KVL"), std::string::npos) << missing.message;
}

// The advice follows what the recovery data can do: rebuild the damaged parts, or not.
TEST(VerifyCommand, TheAdviceAgreesWithWhetherTheRecoveryDataCanRepair) {
    struct Case {
        std::vector<std::string> damaged;
        // Whether the message must ask for the parts to be copied again; expected only where the
        // recovery data cannot rebuild them.
        bool copyAgain;
        std::string lastLineEnd;
    };
    const std::vector<Case> cases = {
        {{"data.002"}, false, "die Teile lassen sich wiederherstellen."},
        {{"data.001", "data.002", "data.004"},
         true,
         "die Teile lassen sich nicht wiederherstellen."},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        constexpr std::int64_t kPartSize = 65536;
        // Four full parts and a fifth of 500 bytes. One damaged part is within what the recovery
        // data can rebuild, three are beyond it.
        WriteFile(folder.file("data.bin"), test::PatternBytes(4 * kPartSize + 500, 5));
        test::SplitWithRecovery(folder.file("data.bin"), folder.path(), kPartSize, 1);
        for (const std::string& name : c.damaged) {
            std::string bytes = test::ReadFile(folder.file(name));
            bytes[100] ^= 1;
            WriteFile(folder.file(name), bytes);
        }
        ScriptedPrompts prompts;
        const VerifyOutcome outcome =
            RunVerify({folder.file("data.KVL")}, {prompts, SystemDrives()});
        EXPECT_EQ(outcome.exit, ExitMeaning::Damaged) << outcome.message;
        EXPECT_EQ(outcome.message.find("Bitte kopieren Sie") != std::string::npos, c.copyAgain)
            << outcome.message;
        // Only the end is compared, as the advice closes the message in both cases.
        EXPECT_TRUE(outcome.message.ends_with(c.lastLineEnd)) << outcome.message;
    }
}

// Beside recovery data the parts are read once, by the recovery check: each part is still judged
// on all its bytes, against the checksum file, and one the recovery data do not describe is still
// read. Progress runs once over the parts' bytes.
TEST(VerifyCommand, WithRecoveryDataEveryPartIsJudgedOnAllItsBytesReadOnce) {
    using enum PartState;
    struct Case {
        std::string what;
        // When false, the recovery data are written anew over the first four parts, so data.005 is
        // known only to the rest of the set.
        bool lastPartDescribed;
        std::string changed;  // the part changed, "" for none
        // Left empty in the intact cases and never called there; calling an empty std::function
        // would throw.
        std::function<void(std::string&)> change;
        std::vector<PartState> states;
    };
    // The middle byte exists in either size of part: index 32768 in a full one, 250 in the last.
    const auto flip = [](std::string& bytes) { bytes[bytes.size() / 2] ^= 1; };
    // All the recorded bytes still match, so only a check that reads on to the real end of the
    // file finds this damage.
    const auto append = [](std::string& bytes) { bytes += 'x'; };
    const std::vector<Case> cases = {
        {"intact", true, "", {}, {Ok, Ok, Ok, Ok, Ok}},
        {"a flipped byte", true, "data.002", flip, {Ok, Damaged, Ok, Ok, Ok}},
        {"a byte past the recorded length", true, "data.003", append, {Ok, Ok, Damaged, Ok, Ok}},
        {"last part undescribed, intact", false, "", {}, {Ok, Ok, Ok, Ok, Ok}},
        {"last part undescribed, flipped", false, "data.005", flip, {Ok, Ok, Ok, Ok, Damaged}},
        {"last part undescribed, another flipped",
         false,
         "data.001",
         flip,
         {Damaged, Ok, Ok, Ok, Ok}},
    };
    constexpr std::int64_t kPartSize = 65536;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        WriteFile(folder.file("data.bin"), PatternBytes(4 * kPartSize + 500, 3));
        test::SplitWithRecovery(folder.file("data.bin"), folder.path(), kPartSize, 1);
        if (!c.lastPartDescribed) {
            // The split's own recovery files cover all five parts and must go before the narrower
            // set is written.
            for (const auto& entry : fs::directory_iterator(NativePath(folder.path()))) {
                if (entry.path().extension() == ".par2") fs::remove(entry.path());
            }
            std::vector<std::string> described;
            for (int i = 1; i <= 4; ++i) {
                described.push_back(ReadFile(folder.file("data.00" + std::to_string(i))));
            }
            test::WriteRecoverySet(folder.path(), "data", described,
                                   test::SimpleLayout(kPartSize, 1));
        }
        // 262644 bytes, the total that progress must report unless a case changes a part's length.
        std::int64_t partBytes = 4 * kPartSize + 500;
        if (!c.changed.empty()) {
            std::string bytes = ReadFile(folder.file(c.changed));
            c.change(bytes);
            // Must come before the write below, while the file on disk still has its old length:
            // the appended byte makes the total 262645, a flip leaves it at 262644. The casts keep
            // the difference signed.
            partBytes += static_cast<std::int64_t>(bytes.size()) -
                         static_cast<std::int64_t>(ReadFile(folder.file(c.changed)).size());
            WriteFile(folder.file(c.changed), bytes);
        }
        std::vector<std::pair<std::int64_t, std::int64_t>> progress;
        ScriptedPrompts prompts;
        const VerifyOutcome outcome = RunVerify(
            {folder.file("data.KVL")},
            {prompts, SystemDrives(),
             [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); }});
        EXPECT_EQ(outcome.exit, c.changed.empty() ? ExitMeaning::Completed : ExitMeaning::Damaged)
            << outcome.message;
        std::vector<PartState> states;
        for (const PartCheck& check : outcome.checks) states.push_back(check.state);
        EXPECT_EQ(states, c.states) << outcome.message;
        // back() on an empty vector is undefined, so the test ends here if progress was never
        // reported.
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), std::pair(partBytes, partBytes));
        // The count may stand still between two calls but not fall back, as it would if a second
        // reading started over, and the total stays the same throughout.
        for (std::size_t i = 1; i < progress.size(); ++i) {
            EXPECT_LE(progress[i - 1].first, progress[i].first);
            EXPECT_EQ(progress[i].second, partBytes);
        }
    }
}

}  // namespace
}  // namespace karvelin
