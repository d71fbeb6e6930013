/*
 * Runs the split command on real temp files and judges it by its outcome and by the files left in
 * the target folder. The fixture supplies scripted prompts, faked free space and a stop source;
 * the tests fill in options, run the command and compare exit, message kind, texts and file names.
 * The ways a run can end differ in what they leave behind: a refusal writes nothing, a file error
 * or a No at a full drive keeps the finished parts, and a stop removes what the run wrote.
 */
#include "commands/split_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <stop_token>
#include <utility>
#include <vector>

#include "lang/product_links.h"
#include "platform/file_error.h"
#include "support/fake_drives.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::FakeDrives;
using test::FileNames;
using test::PatternBytes;
using test::ReadFile;
using test::ScriptedPrompts;
using test::TempFolder;
using test::WriteFile;

// `text` with DST standing for `folder`.
std::string WithFolder(std::string text, const std::string& folder) {
    // Replaces the first DST and no later one, so a text can name the folder once. A text without
    // it comes back unchanged.
    if (const auto at = text.find("DST"); at != std::string::npos) text.replace(at, 3, folder);
    return text;
}

// A source in a folder of its own, split into another folder on drives with room for all.
class SplitCommandTest : public ::testing::Test {
protected:
    // 2^40 bytes are far more than the largest source here needs, so a test that wants a full
    // drive has to set a smaller value for its own target folder.
    SplitCommandTest() { drives.set("/", std::int64_t{1} << 40); }

    // Writes the source anew on every call, so each turn of a loop starts from the full pattern.
    // The size or count is left for the test to set, and a test that needs an empty target per
    // case replaces the folder.
    SplitOptions options(const std::string& name, std::int64_t size) const {
        WriteFile(src.file(name), PatternBytes(size));
        SplitOptions options;
        options.source = src.file(name);
        options.targetFolder = dst.path();
        return options;
    }

    SplitOutcome split(const SplitOptions& options) {
        // The braces are filled by position: prompts, drives, byte progress, stop token, part
        // progress, file ahead. fileAhead is read at the time of the call, so a test must assign
        // it before.
        return RunSplitCommand(options, {prompts, drives, {}, stop.get_token(), {}, fileAhead});
    }

    // Source and target are kept apart, so that the names found in the target are those the run
    // wrote.
    TempFolder src, dst;
    ScriptedPrompts prompts;
    FakeDrives drives;
    std::stop_source stop;
    FileSink fileAhead;
};

TEST_F(SplitCommandTest, WholeRunsAndRefusals) {
    // A full run leaves the parts, the descriptor, the batch file and the checksum file, named
    // after the source without its extension.
    const std::set<std::string> threeParts{"x.001", "x.002", "x.003", "x.KVL", "x.bat", "x.sha256"};
    // With ".bin" the name has 255 bytes, the usual limit of a Linux file name, so the source can
    // be created. With ".sha256" it would have 258, so the checksum file cannot.
    const std::string longName(251, 'n');
    struct Case {
        const char* what;
        std::string source;
        std::int64_t size;
        std::string sizeText;
        std::string countText;
        ExitMeaning exit;
        MessageKind kind;
        std::string message;  // DST stands for the target folder
        std::set<std::string> written;
        std::optional<PlanRefusal> planRefusal = std::nullopt;
        bool checksumFileNameTooLong = false;
    };
    // The messages break their lines with \r; the one-line form compared below has a space in the
    // same places.
    const std::string closing = "x.ext wurde im Ordner\rDST\rin 3 Teile geteilt.";
    // 2500 bytes at 1000 a part give 1000, 1000 and 500. Where both texts are given the size wins:
    // a count of 7 would mean 2500 / 7 + 1 = 358 bytes and seven parts. 1000 bytes at 1 a part
    // need 1000 parts, one above the limit of 999.
    const Case cases[] = {
        {"size in bytes", "x.ext", 2500, "1000", "", ExitMeaning::Completed,
         MessageKind::Information, closing, threeParts},
        // S / 3 + 1 = 334 bytes a part.
        {"count", "x.ext", 1000, "", "3", ExitMeaning::Completed, MessageKind::Information, closing,
         threeParts},
        {"preset", "x.ext", 3000000, "3.5\" HD", "", ExitMeaning::Completed,
         MessageKind::Information, closing, threeParts},
        {"size before count", "x.ext", 2500, "1000", "7", ExitMeaning::Completed,
         MessageKind::Information, closing, threeParts},
        {"count 0",
         "x.ext",
         1000,
         "",
         "0",
         ExitMeaning::Stopped,
         MessageKind::Warning,
         "Der Wert muss größer als 0 sein.\rGröße oder Anzahl der Zieldateien muss angegeben "
         "werden.",
         {},
         PlanRefusal::MissingSize},
        {"no size",
         "x.ext",
         1000,
         "abc",
         "",
         ExitMeaning::Stopped,
         MessageKind::Warning,
         "Größe oder Anzahl der Zieldateien muss angegeben werden.",
         {},
         PlanRefusal::MissingSize},
        {"1000 parts",
         "x.ext",
         1000,
         "1",
         "",
         ExitMeaning::Stopped,
         MessageKind::Warning,
         "Sie können die Datei in maximal 999 splitten.",
         {},
         PlanRefusal::TooManyParts},
        {"checksum file name too long",
         longName + ".bin",
         10,
         "5",
         "",
         ExitMeaning::Stopped,
         MessageKind::Warning,
         "Der Name DST" + longName +
             ".sha256 ist für den Zielordner zu lang.\rSplitten Sie ohne Prüfsummen-Datei, oder "
             "geben Sie der Datei einen kürzeren Namen.",
         {},
         std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for this case alone: in a shared one the comparison of file names would also
        // meet the files of earlier cases.
        TempFolder target;
        SplitOptions given = options(c.source, c.size);
        given.targetFolder = target.path();
        given.sizeText = c.sizeText;
        given.countText = c.countText;

        const SplitOutcome outcome = split(given);

        EXPECT_EQ(outcome.exit, c.exit);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.message, WithFolder(c.message, target.path()));
        // The stopped cases in this table are all refusals before the run, so the flag, the empty
        // folder and the absent result go together. A name too long for the checksum file sets its
        // own flag and leaves planRefusal empty.
        EXPECT_EQ(outcome.refused, c.exit != ExitMeaning::Completed);
        EXPECT_EQ(outcome.planRefusal, c.planRefusal);
        EXPECT_EQ(outcome.checksumFileNameTooLong, c.checksumFileNameTooLong);
        EXPECT_TRUE(outcome.error.empty());
        EXPECT_EQ(FileNames(target.path()), c.written);
        if (c.exit == ExitMeaning::Completed) {
            EXPECT_EQ(outcome.oneLineMessage,
                      "x.ext wurde im Ordner " + target.path() + " in 3 Teile geteilt.");
            ASSERT_TRUE(outcome.result);
            // Put together in order, the parts must equal the source byte for byte; the right
            // names alone would not show a lost or repeated byte.
            EXPECT_EQ(ReadFile(target.file("x.001")) + ReadFile(target.file("x.002")) +
                          ReadFile(target.file("x.003")),
                      ReadFile(src.file("x.ext")));
        } else {
            EXPECT_FALSE(outcome.result);
        }
    }
}

TEST_F(SplitCommandTest, APartSizeReadAlreadyIsTakenAsItIsAndTheTextsAreNotRead) {
    struct Case {
        std::int64_t partSize;
        std::optional<PlanRefusal> refusal;
    };
    // The two texts set below would be refused if they were read. A part size of 0 counts as
    // missing, and 1 would need 2500 parts, above the limit of 999.
    for (const Case& c : {Case{1000, std::nullopt}, Case{0, PlanRefusal::MissingSize},
                          Case{1, PlanRefusal::TooManyParts}}) {
        SCOPED_TRACE(c.partSize);
        TempFolder target;
        SplitOptions given = options("x.ext", 2500);
        given.targetFolder = target.path();
        given.sizeText = "abc";
        given.countText = "0";
        given.partSize = c.partSize;

        const SplitOutcome outcome = split(given);

        EXPECT_EQ(outcome.planRefusal, c.refusal);
        EXPECT_EQ(outcome.exit, c.refusal ? ExitMeaning::Stopped : ExitMeaning::Completed);
        // x.003 is the last part of 2500 bytes at 1000 each, so its presence shows that the run
        // got to its end.
        EXPECT_EQ(FileNames(target.path()).contains("x.003"), !c.refusal);
    }
}

TEST_F(SplitCommandTest, BesideTheSourceWhenNoTargetFolderIsGiven) {
    SplitOptions given = options("x.ext", 25);
    // options() has set dst as the target. Once that is taken back the source's own folder is
    // used, and dst must stay empty.
    given.targetFolder.reset();
    given.sizeText = "10";

    const SplitOutcome outcome = split(given);

    EXPECT_EQ(outcome.exit, ExitMeaning::Completed);
    EXPECT_EQ(outcome.message, "x.ext wurde im Ordner\r" + src.path() + "\rin 3 Teile geteilt.");
    EXPECT_TRUE(FileNames(src.path()).contains("x.003"));
    EXPECT_TRUE(FileNames(dst.path()).empty());
}

TEST_F(SplitCommandTest, FileErrorsEndTheCommandWithTheSystemsText) {
    struct Case {
        const char* what;
        // Applied after options() has written the source and set the paths, so it spoils one thing
        // in a request that would otherwise succeed.
        std::function<void(SplitOptions&)> change;
        std::string errorPart;
        std::string message;  // what stands; DST stands for the target folder
    };
    const Case cases[] = {
        {"missing source", [&](SplitOptions& o) { o.source = src.file("missing.bin"); },
         SystemErrorText(ENOENT), ""},
        {"missing target folder", [&](SplitOptions& o) { o.targetFolder = dst.file("missing"); },
         SystemErrorText(ENOENT), ""},
        {"target folder is a file", [&](SplitOptions& o) { o.targetFolder = o.source; },
         SystemErrorText(ENOTDIR), ""},
        // Part 2's name is taken by a folder: the run ends there, part 1 stays.
        {"a part cannot be created",
         [&](SplitOptions&) { fs::create_directory(dst.file("x.002")); }, SystemErrorText(EISDIR),
         "Das Splitten von x.ext wurde nach 1 von 3 Teilen beendet.\rTeil 1 liegt in "
         "DST.\rDer Satz ist unvollständig."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share dst, because their changes name paths in it. remove_all accepts a
        // missing path, so this also works before the folder is first made.
        fs::remove_all(dst.file("x.002"));
        SplitOptions given = options("x.ext", 25);
        given.sizeText = "10";
        c.change(given);

        const SplitOutcome outcome = split(given);

        EXPECT_EQ(outcome.exit, ExitMeaning::FileError);
        EXPECT_EQ(outcome.kind, MessageKind::Error);
        EXPECT_NE(outcome.error.find(c.errorPart), std::string::npos) << outcome.error;
        EXPECT_EQ(outcome.message, WithFolder(c.message, dst.path()));
        // A result exists once the run has begun. The first three cases fail before that and have
        // no closing message; the last one has written part 1 and reports it.
        EXPECT_EQ(outcome.result.has_value(), !c.message.empty());
    }
    // Part 1 outlives the failure at part 2 and holds the first 10 of the 25 source bytes.
    EXPECT_EQ(ReadFile(dst.file("x.001")), PatternBytes(10));
}

TEST_F(SplitCommandTest, TheBatchFileNamesTheWebPageOfTheLanguage) {
    // Both languages split into the same folder, so the second run also has to replace the batch
    // file of the first.
    for (const Language language : {Language::German, Language::English}) {
        SplitOptions given = options("x.ext", 25);
        given.sizeText = "10";
        given.language = language;
        ASSERT_EQ(split(given).exit, ExitMeaning::Completed);
        EXPECT_NE(ReadFile(dst.file("x.bat")).find(std::string("echo  ") + WebAddressFor(language)),
                  std::string::npos);
    }
}

TEST_F(SplitCommandTest, ReportsPartsBytesAndTheFileAheadOfEachCheck) {
    std::vector<std::pair<int, int>> parts;
    std::vector<std::string> files;
    // No report can carry -1, so the comparison with 25000 below also fails when no report came at
    // all.
    std::int64_t lastDone = -1;
    // Recovery data needs parts that can hold the set's description.
    SplitOptions given = options("x.ext", 25000);
    given.sizeText = "10000";
    given.recoveryAmount = 1;

    // Calls the command directly, because split() passes no progress callbacks.
    const SplitOutcome outcome =
        RunSplitCommand(given, {prompts,
                                drives,
                                [&](std::int64_t done, std::int64_t total) {
                                    EXPECT_EQ(total, 25000);
                                    lastDone = done;
                                },
                                {},
                                [&](int part, int count) { parts.emplace_back(part, count); },
                                [&](const std::string& path) { files.push_back(path); }});

    // A fatal check, since the result is dereferenced below.
    ASSERT_EQ(outcome.exit, ExitMeaning::Completed);
    // 25000 bytes at 10000 give parts of 10000, 10000 and 5000 bytes. Each is reported once,
    // counted from 1, with the total beside it.
    EXPECT_EQ(parts, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(lastDone, 25000);
    std::vector<std::string> expected{dst.file("x.001"), dst.file("x.002"), dst.file("x.003")};
    // The names of the recovery files are taken from the result, so the test fixes their place
    // after the parts but not how many there are.
    for (const std::string& recoveryFile : outcome.result->recoveryFiles) {
        expected.push_back(recoveryFile);
    }
    EXPECT_EQ(files, expected);
}

TEST_F(SplitCommandTest, ANoAtAFullTargetLeavesWhatWasWrittenAndSaysSo) {
    struct Case {
        const char* what;
        std::string fullBefore;  // the end of the name of the file whose check finds no room
        int recoveryAmount;
        std::set<std::string> left;  // besides the empty checksum file that marks them unfinished
        std::string message;         // DST stands for the target folder
        std::string oneLineMessage;
    };
    const Case cases[] = {
        {"before part 2",
         ".002",
         0,
         {"x.001", "x.KVL"},
         "Das Splitten von x.ext wurde nach 1 von 3 Teilen beendet.\rTeil 1 liegt in DST.\rDer "
         "Satz ist unvollständig.",
         "Das Splitten von x.ext wurde nach 1 von 3 Teilen beendet. Teil 1 liegt in DST. Der "
         "Satz ist unvollständig."},
        {"before the recovery files",
         ".par2",
         1,
         {"x.001", "x.002", "x.003", "x.KVL"},
         "Das Splitten von x.ext wurde nach 3 von 3 Teilen beendet.\rTeile 1 bis 3 liegen in "
         "DST.\rDer Satz ist unvollständig.",
         "Das Splitten wurde nach allen Teilen beendet, bevor alle Wiederherstellungsdaten "
         "geschrieben waren."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder target;
        SplitOptions given = options("x.ext", 25000);
        given.targetFolder = target.path();
        given.sizeText = "10000";
        given.recoveryAmount = c.recoveryAmount;
        // 2^20 bytes are enough for the 25000 bytes of parts and what goes with them, so the run
        // starts without a question.
        drives.set(target.path(), 1 << 20);
        // This runs ahead of the check of free space, so dropping to 5 bytes here makes the check
        // of just this file fail. It refers to this turn's target and case, and must be assigned
        // anew for each turn because the fixture keeps it longer than they live.
        fileAhead = [&](const std::string& path) {
            if (path.ends_with(c.fullBefore)) drives.set(target.path(), 5);
        };
        // Exactly one answer is scripted; exhausted() below proves that the question was really
        // asked.
        prompts.answer(Answer::No);

        const SplitOutcome outcome = split(given);

        EXPECT_EQ(outcome.exit, ExitMeaning::Stopped);
        EXPECT_EQ(outcome.kind, MessageKind::Warning);
        EXPECT_EQ(outcome.message, WithFolder(c.message, target.path()));
        EXPECT_EQ(outcome.oneLineMessage, WithFolder(c.oneLineMessage, target.path()));
        std::set<std::string> left = c.left;
        // The mark is added for both cases. No batch file is expected in either, even when all
        // three parts are complete.
        left.insert("x.sha256");
        EXPECT_EQ(FileNames(target.path()), left);
        // The empty file is what makes a later join refuse the set as unfinished, so it must
        // neither be missing nor hold sums of the parts written so far.
        EXPECT_EQ(ReadFile(target.file("x.sha256")), "");
        EXPECT_TRUE(prompts.exhausted());
    }
}

// Parts large enough for a copy to be stopped in the middle of one.
constexpr std::int64_t kStoppablePart = std::int64_t{5} << 20;

TEST_F(SplitCommandTest, AStopTakesBackWhatTheRunWrote) {
    // 3 * 5242880 - 100 = 15728540 bytes: two full parts and a third that is 100 bytes short.
    const std::int64_t size = 3 * kStoppablePart - 100;
    struct Case {
        const char* moment;
        int recoveryAmount;
        bool beforeTheRun = false;
        std::int64_t atBytes = -1;  // stops at the first report of at least these bytes
        std::string beforeFile;     // stops before the check of a file whose name holds this
        bool wroteFiles = true;
        bool writeChecksum = true;
    };
    // The values follow the order of the fields. An atBytes of -1 turns the stop by bytes off, and
    // an atBytes equal to the size stops once the last byte is reported, when the copying is done
    // but the run is not.
    const Case cases[] = {
        {"before part 1", 0, true, -1, "", false},
        {"mid-part", 0, false, 1, "", true},
        // Every byte is in the parts; their hashes may still be under way.
        {"during hashing", 0, false, size, "", true},
        {"after the last part, with nothing to hash", 0, false, size, "", true, false},
        {"while the recovery files are written", 1, false, -1, ".vol", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        TempFolder target;
        SplitOptions given = options("x.ext", size);
        given.targetFolder = target.path();
        given.sizeText = std::to_string(kStoppablePart);
        given.recoveryAmount = c.recoveryAmount;
        given.writeChecksum = c.writeChecksum;
        // A stop request cannot be taken back, so each case needs its own source; the fixture's
        // would stay stopped for the cases that follow.
        std::stop_source stopping;
        if (c.beforeTheRun) stopping.request_stop();
        std::int64_t firstReport = -1;
        const auto onBytes = [&](std::int64_t done, std::int64_t) {
            if (firstReport < 0) firstReport = done;
            // Later reports ask again, which does no harm: the first request counts and the others
            // have no effect.
            if (c.atBytes >= 0 && done >= c.atBytes) stopping.request_stop();
        };
        const auto onFile = [&](const std::string& path) {
            if (!c.beforeFile.empty() && path.find(c.beforeFile) != std::string::npos) {
                stopping.request_stop();
            }
        };

        const SplitOutcome outcome =
            RunSplitCommand(given, {prompts, drives, onBytes, stopping.get_token(), {}, onFile});

        EXPECT_EQ(outcome.exit, ExitMeaning::Stopped);
        // A stop shares its exit value with a No at a full drive, but is reported as information
        // and not as a warning.
        EXPECT_EQ(outcome.kind, MessageKind::Information);
        ASSERT_TRUE(outcome.result);
        EXPECT_TRUE(outcome.result->stopped);
        EXPECT_EQ(outcome.message,
                  "Das Splitten von x.ext wurde abgebrochen.\r" +
                      std::string(c.wroteFiles ? "Die Teildateien und die KVL-Datei dieses Laufs "
                                                 "wurden wieder entfernt."
                                               : "Es wurde keine Datei geschrieben."));
        // Unlike after a No, even the empty checksum file is gone: with no parts left there is
        // nothing for it to mark.
        EXPECT_EQ(FileNames(target.path()), std::set<std::string>{});
        EXPECT_EQ(FileNames(src.path()), std::set<std::string>{"x.ext"});
        // The case tests a stop inside a part only if the first report came before part 1 was
        // full, so that is checked as well.
        if (c.atBytes == 1) {
            EXPECT_LT(firstReport, kStoppablePart);
        }
    }
}

}  // namespace
}  // namespace karvelin
