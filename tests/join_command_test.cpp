/*
 * Runs RunJoinCommand against real split sets in temporary folders and checks its exit meaning,
 * message and files. A test first calls split, which fills the parts folder and remembers the
 * source bytes, then spoils the set, scripts the user's answers and calls join, which fills in
 * default paths. The file in the target folder is compared with the remembered bytes. Tests that
 * split anew for each case empty the parts and target folders with clear in between.
 */
#include "commands/join_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stop_token>

#include "platform/paths.h"
#include "split/split_descriptor.h"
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

// A file split into parts of `partSize` in `parts`, with descriptor and checksum file and
// recovery data for `recoveryAmount` lost parts; the source itself is not kept beside them.
class JoinCommandTest : public ::testing::Test {
public:
    void split(std::int64_t size, std::int64_t partSize, int recoveryAmount = 0) {
        // The bytes stay in source so that a test can compare the joined file with them; split
        // must therefore run before such a comparison, and a second call replaces them.
        source = PatternBytes(size, 3);
        WriteFile(origin.file("data.zip"), source);
        test::SplitWithRecovery(origin.file("data.zip"), parts.path(), partSize, recoveryAmount);
    }

    JoinCommandOutcome join(JoinOptions options, ProgressSink progress = {},
                            std::stop_token stop = {}) {
        // Only empty fields are filled in, so a case may name its own file or target folder. The
        // options are taken by value, which leaves the caller's copy unchanged.
        if (options.file.empty()) options.file = parts.file("data.KVL");
        if (options.targetFolder.empty()) options.targetFolder = target.path();
        return RunJoinCommand(options, {prompts, SystemDrives(), progress, stop});
    }

    void clear() {
        // The origin folder is left alone, as the next split overwrites its data.zip. Without
        // this, a joined file or a spoilt set would carry over into the next case.
        for (const TempFolder* folder : {&parts, &target}) {
            for (const auto& entry : fs::directory_iterator(NativePath(folder->path()))) {
                fs::remove_all(entry.path());
            }
        }
    }

    void damagePart(int number) {
        // The fixed two zeros make this right for part numbers 1 to 9 only.
        const std::string path = parts.file("data.00" + std::to_string(number));
        std::string bytes = ReadFile(path);
        // Flips one bit in the middle byte, index 500 of a 1000-byte part. The size stays the
        // same, so only a check of the content can find the damage. The part must not be empty, or
        // the index would lie outside it.
        bytes[bytes.size() / 2] ^= 0x20;
        WriteFile(path, bytes);
    }

    TempFolder origin;
    TempFolder parts;
    TempFolder target;
    std::string source;
    ScriptedPrompts prompts;
};

TEST_F(JoinCommandTest, EachEndHasItsMessageAndExitMeaning) {
    const auto joined = [](const std::string& text) {
        return text.find(" wurde zusammengesetzt.") != std::string::npos;
    };
    const auto damaged = [](const std::string& text) {
        return text.find("wurde nicht zusammengesetzt, denn die Teildateien sind beschädigt") !=
               std::string::npos;
    };
    struct Case {
        const char* what;
        // Runs after the split and after the prompts are reset, so it can remove or add files,
        // script answers and change the options of its own case.
        std::function<void(JoinCommandTest&, JoinOptions&)> prepare;
        ExitMeaning exit;
        MessageKind kind;
        std::function<bool(const std::string&)> message;
        // True when data.zip must end up equal to the source. A kept older file counts as not
        // written, because its bytes differ.
        bool targetWritten;
    };
    const std::vector<Case> cases = {
        {"intact", [](JoinCommandTest&, JoinOptions&) {}, ExitMeaning::Completed,
         MessageKind::Information, joined, true},
        {"a byte changed", [](JoinCommandTest& t, JoinOptions&) { t.damagePart(2); },
         ExitMeaning::Damaged, MessageKind::Warning,
         [damaged](const std::string& text) {
             return damaged(text) && text.find("data.002") != std::string::npos;
         },
         false},
        {"a part missing, the user cancels at the next-disk question",
         [](JoinCommandTest& t, JoinOptions&) {
             fs::remove(t.parts.file("data.003"));
             t.prompts.answer(Answer::Cancel);
         },
         ExitMeaning::Stopped, MessageKind::Information,
         [](const std::string& text) {
             return text.starts_with("Das Kitten wurde beendet: ") &&
                    text.find("data.003 fehlt; nichts wurde zusammengesetzt") != std::string::npos;
         },
         false},
        {"no descriptor and no extension",
         [](JoinCommandTest& t, JoinOptions& o) {
             fs::remove(t.parts.file("data.KVL"));
             o.file = t.parts.file("data.001");
         },
         ExitMeaning::Stopped, MessageKind::Information,
         [](const std::string& text) { return text == UnreadableDescriptorMessage(); }, false},
        {"no descriptor, the extension typed",
         [](JoinCommandTest& t, JoinOptions& o) {
             fs::remove(t.parts.file("data.KVL"));
             o.file = t.parts.file("data.001");
             o.extension = "zip";
         },
         ExitMeaning::Completed, MessageKind::Information, joined, true},
        {"an extension that leads out of the folder",
         [](JoinCommandTest&, JoinOptions& o) { o.extension = "zip/../x"; }, ExitMeaning::Stopped,
         MessageKind::Warning,
         [](const std::string& text) { return text.find("nicht zulässig") != std::string::npos; },
         false},
        {"no set member",
         [](JoinCommandTest& t, JoinOptions& o) {
             WriteFile(t.parts.file("notes.txt"), "x");
             o.file = t.parts.file("notes.txt");
         },
         ExitMeaning::UsageError, MessageKind::Error,
         [](const std::string& text) {
             return text.find("ist weder eine KVL-Datei") != std::string::npos;
         },
         false},
        {"a target folder that is not there",
         [](JoinCommandTest& t, JoinOptions& o) { o.targetFolder = t.target.file("none"); },
         ExitMeaning::FileError, MessageKind::Error,
         [](const std::string& text) { return text.find("none") != std::string::npos; }, false},
        {"an existing target kept",
         [](JoinCommandTest& t, JoinOptions&) {
             WriteFile(t.target.file("data.zip"), "old");
             t.prompts.answer(Answer::No);
         },
         ExitMeaning::Stopped, MessageKind::Plain,
         [](const std::string& text) {
             return text.ends_with("data.zip wurde nicht zusammengesetzt.");
         },
         false},
    };
    for (const Case& c : cases) {
        split(4500, 1000);
        JoinOptions options;
        // Has to come before prepare, which adds the answers for this case.
        prompts = ScriptedPrompts();
        c.prepare(*this, options);
        const JoinCommandOutcome outcome = join(options);
        EXPECT_EQ(outcome.exit, c.exit) << c.what << ": " << outcome.message;
        EXPECT_EQ(outcome.kind, c.kind) << c.what;
        EXPECT_TRUE(c.message(outcome.message)) << c.what << ": " << outcome.message;
        const std::string joinedFile = target.file("data.zip");
        EXPECT_EQ(fs::exists(joinedFile) && ReadFile(joinedFile) == source, c.targetWritten)
            << c.what;
        EXPECT_TRUE(prompts.exhausted()) << c.what;
        for (const auto& entry : fs::directory_iterator(NativePath(target.path()))) {
            EXPECT_FALSE(Utf8Path(entry.path().filename()).starts_with('.'))
                << c.what << ": a temporary file stayed";
        }
        clear();
    }
}

// Nobody agrees to lose a file for a set that cannot be joined anyway.
TEST_F(JoinCommandTest, APartOfTheWrongSizeIsToldBeforeTheOverwriteQuestion) {
    split(4500, 1000);
    // 900 bytes instead of the 1000 that the split gave this part, so the size alone tells that
    // the set cannot be joined.
    WriteFile(parts.file("data.002"), std::string(900, 'b'));
    WriteFile(target.file("data.zip"), "old");
    const JoinCommandOutcome outcome = join({});
    EXPECT_EQ(outcome.exit, ExitMeaning::Damaged);
    EXPECT_NE(outcome.message.find(parts.file("data.002") +
                                   " ist 900 Bytes groß, erwartet wurden 1000 Bytes."),
              std::string::npos)
        << outcome.message;
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(ReadFile(target.file("data.zip")), "old");
}

TEST_F(JoinCommandTest, PartsTheRecoveryDataRebuildAreRebuiltBeforeTheJoinWhenTheUserAgrees) {
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        // 262644 bytes in parts of 65536 make four full parts and one of 500, with recovery data
        // for one lost part; the damage to part 3 is just within that.
        split(4 * 65536 + 500, 65536, 1);
        damagePart(3);
        prompts = ScriptedPrompts();
        prompts.answer(answer);
        JoinOptions options;
        options.askBeforeRepair = true;
        const JoinCommandOutcome outcome = join(options);
        // Fatal on a mismatch, because the next line reads the first entry.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].kind, MessageKind::Confirmation);
        if (answer == Answer::Yes) {
            EXPECT_EQ(outcome.exit, ExitMeaning::Completed) << outcome.message;
            EXPECT_EQ(ReadFile(target.file("data.zip")), source);
            // The closing message says what the recovery data rebuilt, after the join's lines.
            EXPECT_NE(outcome.message.find("data.003"), std::string::npos) << outcome.message;
            // The phrase has to start exactly where the path ends: with a path of 30 characters it
            // must be found at index 30. That holds the join's own line at the front of the
            // message.
            EXPECT_EQ(outcome.message.find(" wurde zusammengesetzt."),
                      target.file("data.zip").size())
                << outcome.message;
        } else {
            EXPECT_EQ(outcome.exit, ExitMeaning::Damaged) << outcome.message;
            EXPECT_FALSE(fs::exists(target.file("data.zip")));
        }
        // Without this, data.zip from the Yes round would still be there when the No round expects
        // no joined file.
        clear();
    }
}

TEST_F(JoinCommandTest, WithoutTheQuestionTheRecoveryDataRebuildAtOnce) {
    split(4 * 65536 + 500, 65536, 1);
    // The part is gone rather than damaged. It has to be rebuilt without a next-disk question and
    // without the repair question, as the empty prompt list below shows.
    fs::remove(parts.file("data.004"));
    const JoinCommandOutcome outcome = join({});
    EXPECT_EQ(outcome.exit, ExitMeaning::Completed) << outcome.message;
    EXPECT_EQ(ReadFile(target.file("data.zip")), source);
    EXPECT_TRUE(prompts.shown.empty());
}

// A stop before the first part, in the middle of a part's copy, and once the bytes are copied
// while the hashes are compared: nothing new is left and nothing changed.
TEST_F(JoinCommandTest, AStopAtAnyMomentLeavesNothingNewAndChangesNothing) {
    // 6 MiB, so 6291456 bytes a part; the set has two such parts and one of 1000 bytes. The parts
    // must be large enough for progress to be reported while the first is still being copied.
    constexpr std::int64_t kPartSize = std::int64_t{6} << 20;
    split(2 * kPartSize + 1000, kPartSize);
    const auto partsBefore = test::FolderContents(parts.path());
    struct Moment {
        const char* what;
        // Left empty for a stop that is requested before the join begins.
        std::function<bool(std::int64_t done, std::int64_t total)> stopsAt;
    };
    const std::vector<Moment> moments = {
        {"before the first part", {}},
        {"mid-copy", [](std::int64_t done, std::int64_t) { return done > 0; }},
        {"during verification",
         [](std::int64_t done, std::int64_t total) { return done == total; }},
    };
    for (const Moment& moment : moments) {
        std::stop_source stop;
        if (!moment.stopsAt) stop.request_stop();
        std::int64_t stoppedAt = -1;
        const JoinCommandOutcome outcome = join(
            {},
            [&](std::int64_t done, std::int64_t total) {
                // stoppedAt stays at -1 until the stop is requested, so the condition is asked no
                // further once it has fired and the first matching position is kept.
                if (moment.stopsAt && stoppedAt < 0 && moment.stopsAt(done, total)) {
                    stoppedAt = done;
                    stop.request_stop();
                }
            },
            stop.get_token());
        EXPECT_EQ(outcome.exit, ExitMeaning::Stopped) << moment.what << ": " << outcome.message;
        ASSERT_TRUE(outcome.result) << moment.what;
        EXPECT_EQ(outcome.result->outcome, JoinOutcome::Stopped) << moment.what;
        EXPECT_EQ(outcome.message, "Das Kitten wurde abgebrochen: " + target.file("data.zip") +
                                       " wurde nicht angelegt, und sonst wurde nichts verändert.")
            << moment.what;
        if (std::string(moment.what) == "mid-copy") {
            EXPECT_LT(stoppedAt, kPartSize) << "stopped within the first part";
        }
        EXPECT_TRUE(test::FileNames(target.path()).empty()) << moment.what;
        // The set is split once for all three moments, so each run also has to leave it usable for
        // the next.
        EXPECT_EQ(test::FolderContents(parts.path()), partsBefore) << moment.what;
        EXPECT_TRUE(prompts.shown.empty()) << moment.what;
    }
}

}  // namespace
}  // namespace karvelin
