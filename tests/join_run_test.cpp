/*
 * Runs RunJoin on real files in temporary folders and checks the outcome, the message, the
 * questions asked and what is left on disk. JoinRunTest writes a five-part set and a matching
 * request; a test then alters the files, the request or the hooks, scripts the answers and starts
 * the join. The hooks reach into a running join: progress and pulse let a test change files or
 * request a stop midway, and checkTarget may redirect the target. CountedSetTest instead builds
 * its request from the facts read off the folder.
 */
#include "join/join_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "join/join_facts.h"
#include "platform/file_error.h"
#include "split/split_descriptor.h"
#include "split/split_plan.h"
#include "support/fake_drives.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "volumes/target_checks.h"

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

const std::string kNextDisk = "Bitte legen Sie den nächsten Datenträger ein.";
const std::string kNotVerified =
    "Die Teildateien wurden nicht geprüft, da keine Prüfsummen-Datei vorhanden ist.";
constexpr int kParts = 5;
constexpr std::int64_t kPartSize = 1000;

// A five-part set data.001..data.005 with its descriptor data.KVL and batch file data.bat.
class JoinRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each part gets a pattern chosen by its number, so parts joined in the wrong order or
        // twice show up in the bytes.
        for (int i = 1; i <= kParts; ++i) WriteFile(part(i), partBytes(i));
        // Leaves data.KVL beside the parts; data.zip is only named here to give the base name and
        // is not written.
        WriteSplitDescriptor(source.file("data.zip"), ".zip", kParts, kParts * kPartSize);
        WriteFile(source.file("data.bat"), "copy /b\r\n");
        request.sourceFolder = source.path();
        request.selectedName = "data.003";
        request.extension = "zip";
        request.partCount = kParts;
        request.totalSize = kParts * kPartSize;
        request.targetFolder = target.path();
        // A test that assigns its own progress callback loses both the recording in progressSeen
        // and the stop in partBegun, unless it calls partBegun itself.
        hooks.progress = [this](int part, int count) {
            partBegun(part);
            EXPECT_EQ(count, kParts);
        };
    }

    void partBegun(int part) {
        progressSeen.push_back(part);
        // Once the number is reached each later part asks again, which changes nothing: a stop
        // source keeps its first request.
        if (stopAtPart > 0 && part >= stopAtPart) stopper.request_stop();
    }

    // The user stops the join once part `part` is begun.
    void stopWhenPartBegins(int part) {
        // A stop source cannot be reset once a stop is requested, so every use starts with a new
        // one. The token has to be taken after that, or the join would watch the old source.
        stopper = std::stop_source{};
        hooks.stop = stopper.get_token();
        stopAtPart = part;
    }

    std::string part(int i) const { return source.file("data." + PartNumberText(i)); }
    std::string partBytes(int i) const { return PatternBytes(kPartSize, static_cast<unsigned>(i)); }
    // The expected joined file: partsUpTo(kParts) is 5000 bytes, and part i fills the bytes from
    // (i - 1) * 1000.
    std::string partsUpTo(int n) const {
        std::string bytes;
        for (int i = 1; i <= n; ++i) bytes += partBytes(i);
        return bytes;
    }
    // Compares the parts byte for byte but asks of the descriptor and the batch file only that
    // they exist, under their original spelling.
    void expectSetUntouched() const {
        for (int i = 1; i <= kParts; ++i) EXPECT_EQ(ReadFile(part(i)), partBytes(i)) << i;
        EXPECT_TRUE(fs::exists(source.file("data.KVL")));
        EXPECT_TRUE(fs::exists(source.file("data.bat")));
    }
    JoinResult join() { return RunJoin(request, prompts, hooks); }

    TempFolder source, target;
    JoinRequest request;
    JoinHooks hooks;
    ScriptedPrompts prompts;
    std::vector<int> progressSeen;
    std::stop_source stopper;
    int stopAtPart = 0;  // 0: no stop
};

TEST_F(JoinRunTest, JoinsEveryPartInOrderWhicheverMemberIsSelected) {
    // The set on disk has data.KVL, yet selecting data.kvl has to lead to the same parts.
    for (const std::string selected : {"data.003", "data.KVL", "data.001", "data.kvl"}) {
        request.selectedName = selected;
        progressSeen.clear();
        // Otherwise the second round would meet the file of the first and ask about overwriting,
        // with no answer scripted.
        fs::remove(target.file("data.zip"));
        const JoinResult result = join();
        EXPECT_EQ(result.outcome, JoinOutcome::Joined) << selected;
        EXPECT_EQ(ReadFile(target.file("data.zip")), partsUpTo(kParts)) << selected;
        EXPECT_EQ(result.bytesWritten, kParts * kPartSize);
        EXPECT_EQ(result.message,
                  target.file("data.zip") + " wurde zusammengesetzt.\r" + kNotVerified);
        EXPECT_EQ(progressSeen, (std::vector<int>{1, 2, 3, 4, 5}));
    }
    EXPECT_TRUE(prompts.shown.empty());
    expectSetUntouched();
}

TEST_F(JoinRunTest, KeepsAnExistingTargetUnlessTheUserSaysYes) {
    WriteFile(target.file("data.zip"), "old");
    bool checked = false;
    hooks.checkTarget = [&](std::string&, std::int64_t) { return checked = true; };
    prompts.answer(Answer::No);

    const JoinResult kept = join();
    EXPECT_EQ(kept.outcome, JoinOutcome::NotOverwritten);
    EXPECT_EQ(kept.message,
              "Die Datei " + target.file("data.zip") + " wurde nicht zusammengesetzt.");
    EXPECT_EQ(ReadFile(target.file("data.zip")), "old");
    // The overwrite question comes before the free-space check, so a No ends the join without it.
    EXPECT_FALSE(checked);
    ASSERT_EQ(prompts.shown.size(), 1u) << "the caller reports the kept file once idle";
    EXPECT_EQ(prompts.shown[0].text,
              "Wollen Sie die bestehende Datei " + target.file("data.zip") + " überschreiben?");
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesNo);

    // Yes keeps the old file until the new one replaces it in one rename.
    prompts.answer(Answer::Yes);
    hooks.checkTarget = [&](std::string& path, std::int64_t) {
        // At this point the user has already agreed, and the earlier file must still hold its
        // bytes.
        EXPECT_EQ(ReadFile(path), "old");
        return checked = true;
    };
    EXPECT_EQ(join().outcome, JoinOutcome::Joined);
    EXPECT_TRUE(checked);
    EXPECT_EQ(ReadFile(target.file("data.zip")), partsUpTo(kParts));
}

TEST_F(JoinRunTest, AFullTargetDriveIsOfferedAnotherFolderBeforeTheFileIsCreated) {
    TempFolder other;
    FakeDrives drives;
    // One byte too few in the target folder, 4999 for 5000, and an exact fit in the other, which
    // has to be accepted.
    drives.set(target.path(), kParts * kPartSize - 1).set(other.path(), kParts * kPartSize);
    // The path comes in by reference, so CheckJoinTarget can put the joined file into the folder
    // the user picks; the join then reports it as targetPath.
    hooks.checkTarget = [&](std::string& path, std::int64_t total) {
        EXPECT_FALSE(fs::exists(target.file("data.zip")));
        return CheckJoinTarget(path, total, prompts, drives);
    };
    prompts.answer(Answer::Cancel);
    EXPECT_EQ(join().outcome, JoinOutcome::TargetRefused);
    EXPECT_TRUE(FileNames(target.path()).empty());
    EXPECT_EQ(prompts.shown.size(), 1u);

    prompts.answer(Answer::Yes).pickFolder(other.path());
    const JoinResult result = join();
    EXPECT_EQ(result.outcome, JoinOutcome::Joined);
    EXPECT_EQ(result.targetPath, other.file("data.zip"));
    EXPECT_EQ(ReadFile(other.file("data.zip")), partsUpTo(kParts));
    EXPECT_TRUE(FileNames(target.path()).empty());
}

TEST_F(JoinRunTest, AFolderPickedAtTheFreeSpaceQuestionIsAskedAboutAnExistingFile) {
    TempFolder other;
    WriteFile(other.file("data.zip"), "keep me");
    // Acts as a user who changes the folder. The first target folder is empty, so the single
    // question that is answered No can only concern the new path.
    hooks.checkTarget = [&](std::string& path, std::int64_t) {
        path = other.file("data.zip");
        return true;
    };
    prompts.answer(Answer::No);
    EXPECT_EQ(join().outcome, JoinOutcome::NotOverwritten);
    EXPECT_EQ(ReadFile(other.file("data.zip")), "keep me");
}

TEST_F(JoinRunTest, AMissingTargetFolderHasNoRoomAndCreatesNothing) {
    // Nothing creates this folder. The check has to offer another one, and after the cancel it
    // must still be absent.
    request.targetFolder = target.file("missing");
    hooks.checkTarget = [&](std::string& path, std::int64_t total) {
        return CheckJoinTarget(path, total, prompts, SystemDrives());
    };
    prompts.answer(Answer::Cancel);
    EXPECT_EQ(join().outcome, JoinOutcome::TargetRefused);
    EXPECT_EQ(prompts.texts(),
              std::vector<std::string>{"Sie können keine Dateien nach " + target.file("missing/") +
                                       " kitten.\rMöchten Sie den Zielordner wechseln?"});
    EXPECT_TRUE(FileNames(target.path()).empty());
}

// Runs `onOk` after every OK at the next-disk prompt, where the user would swap disks.
class DiskSwappingPrompts : public ScriptedPrompts {
public:
    std::function<void()> onOk;
    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override {
        const Answer answer = ScriptedPrompts::show(kind, text, buttons);
        // Other questions, such as Yes or No about overwriting, do not count as a swap. onOk runs
        // before the answer is returned, so the join finds the changed files when it looks again.
        if (answer == Answer::Ok && buttons == Buttons::OkCancel && onOk) onOk();
        return answer;
    }
};

TEST_F(JoinRunTest, AMissingPartIsAskedForUntilItIsThere) {
    fs::rename(part(2), source.file("away"));
    DiskSwappingPrompts swapping;
    int oks = 0;
    swapping.onOk = [&] {
        // The first OK changes nothing, so the join has to ask a second time; only then does part
        // 2 come back.
        if (++oks == 2) fs::rename(source.file("away"), part(2));
    };
    swapping.answer(Answer::Ok).answer(Answer::Ok);

    const JoinResult result = RunJoin(request, swapping, hooks);
    EXPECT_EQ(result.outcome, JoinOutcome::Joined);
    EXPECT_EQ(swapping.texts(), (std::vector<std::string>{kNextDisk, kNextDisk}));
    EXPECT_EQ(swapping.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(swapping.shown[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(ReadFile(target.file("data.zip")), partsUpTo(kParts));
}

TEST_F(JoinRunTest, CancelAtAMissingPartKeepsExactlyThePartsBefore) {
    // Parts 1 and 2 can be read before the gap is met, so there may be joined bytes to discard.
    fs::rename(part(3), source.file("away"));
    prompts.answer(Answer::Cancel);

    const JoinResult result = join();
    EXPECT_EQ(result.outcome, JoinOutcome::Cancelled);
    EXPECT_EQ(result.missingPart, part(3));
    EXPECT_TRUE(FileNames(target.path()).empty()) << "the parts joined so far went with the stop";
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{kNextDisk});
    EXPECT_TRUE(result.message.empty());
    // Puts the part back first, since the check below reads all five.
    fs::rename(source.file("away"), part(3));
    expectSetUntouched();
}

TEST_F(JoinRunTest, DeletingRemovesThePartsAndCompanionsInAnyLetterCaseOnly) {
    request.targetFolder = source.path();
    fs::rename(source.file("data.KVL"), source.file("data.kvl"));
    // The request counts five parts, so number 6 lies outside the set although its name fits.
    WriteFile(source.file("data.006"), "not in the set");
    WriteFile(source.file("other.txt"), "x");
    request.deleteParts = true;

    const JoinResult result = join();
    EXPECT_TRUE(result.partsDeleted);
    EXPECT_EQ(FileNames(source.path()),
              (std::set<std::string>{"data.zip", "data.006", "other.txt"}));
    EXPECT_EQ(result.message, source.file("data.zip") +
                                  " wurde zusammengesetzt.\rDie Teildateien wurden gelöscht.\r" +
                                  kNotVerified);
}

TEST_F(JoinRunTest, DeletingLeavesAnOlderPartOfTheSameNameOnTheLastDisk) {
    // The first disk holds data.001..003; the second data.004, data.005 and an older data.001
    // from another split, which this join never reads.
    TempFolder firstDisk;
    for (int i = 1; i <= 3; ++i) fs::rename(part(i), firstDisk.file("data." + PartNumberText(i)));
    TempFolder drive;
    // A link plays the drive: its path stays the same while the folder behind it changes, as with
    // a swapped disk.
    const std::string slot = drive.file("slot");
    fs::create_directory_symlink(firstDisk.path(), slot);
    DiskSwappingPrompts swapping;
    swapping.answer(Answer::Ok);
    // On the OK at the gap before part 4 the link is moved to the source folder, which holds parts
    // 4 and 5 and now also a foreign data.001.
    swapping.onOk = [&] {
        fs::remove(slot);
        fs::create_directory_symlink(source.path(), slot);
        WriteFile(part(1), "an older part");
    };
    request.sourceFolder = slot;
    request.deleteParts = true;

    const JoinResult result = RunJoin(request, swapping, hooks);
    EXPECT_EQ(result.outcome, JoinOutcome::Joined) << result.message;
    EXPECT_EQ(ReadFile(target.file("data.zip")), partsUpTo(kParts));
    // slot/data.001 names this file by the end, but the join read another one under that path.
    // Deleting by path alone would take it.
    EXPECT_EQ(ReadFile(part(1)), "an older part");
    EXPECT_FALSE(fs::exists(part(4)));
    EXPECT_FALSE(fs::exists(part(5)));
}

TEST_F(JoinRunTest, AFileOfTheChecksumFilesNameWithTheUsersOwnSumsIsNeitherUsedNorDeleted) {
    // 64 digits, two spaces and a name form a valid SHA-256 line, only for a file outside the set.
    const std::string users = std::string(64, 'a') + "  holiday.jpg\n";
    WriteFile(source.file("data.sha256"), users);
    request.deleteParts = true;

    const JoinResult result = join();
    EXPECT_EQ(result.outcome, JoinOutcome::Joined) << result.message;
    EXPECT_TRUE(result.message.ends_with("\rDie Teildateien wurden nicht geprüft, da " +
                                         source.file("data.sha256") + " keine von ihnen nennt."))
        << result.message;
    EXPECT_EQ(ReadFile(target.file("data.zip")), partsUpTo(kParts));
    EXPECT_EQ(FileNames(source.path()), std::set<std::string>{"data.sha256"});
    EXPECT_EQ(ReadFile(source.file("data.sha256")), users);
}

TEST_F(JoinRunTest, APipeInThePlaceOfTheChecksumFileIsNamedAsSuch) {
    ASSERT_EQ(mkfifo(source.file("data.sha256").c_str(), 0600), 0);
    try {
        join();
        // Reached only when no exception came; a checksum file that exists but is no regular file
        // must not be treated as absent.
        ADD_FAILURE() << "joined";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  source.file("data.sha256") +
                      ": Keine gewöhnliche Datei, sondern eine Pipe oder ein Gerät.");
    }
    EXPECT_TRUE(FileNames(target.path()).empty());
    expectSetUntouched();
}

TEST_F(JoinRunTest, AStopAfterTheEarlierFileMadeRoomStillEndsWithTheJoinedFile) {
    // Room for the joined file only without the earlier one, which therefore goes first.
    const std::string earlier = "the earlier file";
    WriteFile(target.file("data.zip"), earlier);
    FakeDrives drives;
    // The fake drive has 4990 bytes free and the join needs 5000. The earlier file holds 16, so
    // 5006 would be free without it.
    drives.set(target.path(), kParts * kPartSize - 10);
    hooks.drives = &drives;
    stopWhenPartBegins(2);
    // The first Yes allows the overwriting, the second the deletion ahead of the join.
    prompts.answer(Answer::Yes).answer(Answer::Yes);

    const JoinResult result = join();
    // The stop requested at part 2 is not obeyed: with the earlier file gone, obeying it would
    // leave the user with neither file.
    EXPECT_EQ(result.outcome, JoinOutcome::Joined);
    EXPECT_EQ(ReadFile(target.file("data.zip")), partsUpTo(kParts));
    expectSetUntouched();
}

TEST_F(JoinRunTest, AnEarlierLinkOrSharedFileIsNotDeletedForRoomItDoesNotGive) {
    // Deleting a link or one of two names frees nothing: a stop must leave the name as it was.
    TempFolder elsewhere;
    const std::string held = elsewhere.file("held.zip");
    const std::string heldBytes(16, 'h');  // more than the room missing
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        fs::remove(target.file("data.zip"));
        WriteFile(held, heldBytes);
        if (symbolic) {
            fs::create_symlink(held, target.file("data.zip"));
        } else {
            fs::create_hard_link(held, target.file("data.zip"));
        }
        FakeDrives drives;
        // 10 bytes are missing and the held file has 16, so its size alone would suggest that
        // deleting it helps. No checkTarget is set, so the shortage itself does not refuse the
        // join.
        drives.set(target.path(), kParts * kPartSize - 10);
        hooks.drives = &drives;
        progressSeen.clear();
        stopWhenPartBegins(2);
        // Answers the overwrite question; the deletion ahead of the join must not be offered here.
        prompts.answer(Answer::Yes);

        EXPECT_EQ(join().outcome, JoinOutcome::Stopped);
        EXPECT_EQ(ReadFile(target.file("data.zip")), heldBytes);
        EXPECT_EQ(symbolic, fs::is_symlink(target.file("data.zip")));
    }
}

TEST_F(JoinRunTest, ADamagedSetAfterTheEarlierFileMadeRoomSaysThatFileIsGone) {
    WriteFile(target.file("data.zip"), "the earlier file");
    FakeDrives drives;
    drives.set(target.path(), kParts * kPartSize - 10);
    hooks.drives = &drives;
    hooks.progress = [this](int part, int) {
        // Part 4 grows from 1000 to 1005 bytes after the earlier file has been deleted but before
        // its own turn. The this-> is needed because the parameter part hides the method.
        if (part == 3) WriteFile(this->part(4), partBytes(4) + "grown");
    };
    prompts.answer(Answer::Yes).answer(Answer::Yes);
    // Set so that the count below also shows that a damaged set keeps its parts.
    request.deleteParts = true;

    const JoinResult result = join();
    EXPECT_EQ(result.outcome, JoinOutcome::Damaged);
    EXPECT_TRUE(result.message.ends_with(
        "\rDie frühere Datei dieses Namens wurde gelöscht, um Platz zu schaffen; sonst wurde "
        "keine Datei gelöscht oder ersetzt."))
        << result.message;
    EXPECT_TRUE(FileNames(target.path()).empty());
    EXPECT_EQ(FileNames(source.path()).size(), static_cast<std::size_t>(kParts + 2));
}

TEST_F(JoinRunTest, TheEarlierFileGoesForRoomOnlyAfterAWarningThatSaysWhatIsAtStake) {
    // Room for the joined file only without the earlier one.
    FakeDrives drives;
    drives.set(target.path(), kParts * kPartSize - 10);
    hooks.drives = &drives;
    hooks.checkTarget = [&](std::string& path, std::int64_t size) {
        return CheckJoinTarget(path, size, prompts, drives);
    };
    const std::string warning =
        "Auf dem Laufwerk ist nur Platz für die zusammengesetzte Datei, wenn die bestehende "
        "Datei " +
        target.file("data.zip") +
        " vorher gelöscht wird.\rDie Teildateien sind vollständig; ohne Prüfsummen-Datei sind "
        "sie nicht auf Schäden geprüft.\rSchlägt das Kitten danach fehl, ist die bestehende Datei "
        "verloren; die Teildateien bleiben erhalten.\rSoll die bestehende Datei jetzt gelöscht "
        "werden?";
    struct Case {
        const char* what;
        Answer atTheWarning;
        JoinOutcome outcome;
        bool earlierStays;
    };
    for (const Case& c : {Case{"declined: another folder is offered, and cancelled", Answer::No,
                               JoinOutcome::TargetRefused, true},
                          Case{"agreed", Answer::Yes, JoinOutcome::Joined, false}}) {
        SCOPED_TRACE(c.what);
        WriteFile(target.file("data.zip"), "the earlier file");
        // The indexes used below count from the start of this round.
        prompts.shown.clear();
        // The first answer agrees to overwriting, the second meets the warning. After a No the
        // free-space check asks a third question, which the next line answers.
        prompts.answer(Answer::Yes).answer(c.atTheWarning);
        if (c.atTheWarning == Answer::No) prompts.answer(Answer::Cancel);

        EXPECT_EQ(join().outcome, c.outcome);
        ASSERT_GE(prompts.shown.size(), 2u);
        EXPECT_EQ(prompts.shown[1].text, warning);
        EXPECT_EQ(prompts.shown[1].kind, MessageKind::Warning) << "--yes must not answer it";
        EXPECT_EQ(prompts.shown[1].buttons, Buttons::YesNo);
        if (c.earlierStays) {
            EXPECT_THAT(prompts.texts().back(),
                        ::testing::HasSubstr("Möchten Sie den Zielordner wechseln?"));
        }
        EXPECT_EQ(ReadFile(target.file("data.zip")),
                  c.earlierStays ? "the earlier file" : partsUpTo(kParts));
        expectSetUntouched();
    }
}

TEST_F(JoinRunTest, APartVanishingAfterTheEarlierFileWentIsNoDiskToWaitFor) {
    WriteFile(target.file("data.zip"), "the earlier file");
    FakeDrives drives;
    drives.set(target.path(), kParts * kPartSize - 10);
    hooks.drives = &drives;
    hooks.progress = [this](int part, int) {
        // Removes part 3 when part 2 begins, thus after the earlier file was deleted. Waiting for
        // a disk could then end in a cancel with both the earlier and the joined file lost, so an
        // error is expected.
        if (part == 2) fs::remove(this->part(3));
    };
    prompts.answer(Answer::Yes).answer(Answer::Yes);

    try {
        join();
        FAIL() << "a join whose part vanished reported success";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), part(3));
        // The join adds what happened to the earlier file to the error's text, as the caller has
        // no result to read it from.
        EXPECT_TRUE(error.systemText().ends_with(
            "\rDie frühere Datei " + target.file("data.zip") +
            " wurde gelöscht, um Platz zu schaffen; die Teildateien sind unverändert erhalten."))
            << error.systemText();
    }
    EXPECT_EQ(prompts.shown.size(), 2u) << "no next-disk prompt";
    EXPECT_TRUE(FileNames(target.path()).empty());
}

TEST_F(JoinRunTest, AKilledJoinsHiddenFileInTheTargetFolderGoesAndNothingElse) {
    const std::string leftover = target.file(".karvelin-0killed000.tmp");
    WriteFile(leftover, partsUpTo(kParts));
    // The two hidden files share prefix and suffix. They differ in the middle part of the name and
    // in age, and only this one, an hour old, may be removed.
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(1));
    WriteFile(target.file(".karvelin-notes.tmp"), "the user's");

    EXPECT_EQ(join().outcome, JoinOutcome::Joined);
    EXPECT_EQ(FileNames(target.path()), (std::set<std::string>{"data.zip", ".karvelin-notes.tmp"}));
}

TEST_F(JoinRunTest, DeletingPassesOverAbsentCompanionsSilently) {
    fs::remove(source.file("data.bat"));
    fs::remove(source.file("data.KVL"));
    request.deleteParts = true;
    const JoinResult result = join();
    EXPECT_EQ(result.outcome, JoinOutcome::Joined);
    EXPECT_TRUE(FileNames(source.path()).empty());
    EXPECT_TRUE(result.message.ends_with("\rDie Teildateien wurden gelöscht.\r" + kNotVerified));
}

TEST_F(JoinRunTest, ATargetInsideTheSetIsRefusedBeforeAnythingIsTouched) {
    request.targetFolder = source.path();
    for (const std::string extension :
         {"001", "005", "KVL", "kvl", "BAT", "bat", "sha256", "SHA256"}) {
        // data.sha256 does not exist in this set, so the refusal goes by the name, in either
        // letter case, and not by what is on disk.
        request.extension = extension;
        EXPECT_THROW(join(), JoinRefused) << extension;
    }
    // The same folder by another name.
    fs::create_directory_symlink(source.path(), target.file("link"));
    // The path differs from the source folder's, so comparing path texts would not see that
    // link/data.002 is a part.
    request.targetFolder = target.file("link");
    request.extension = "002";
    EXPECT_THROW(join(), JoinRefused);
    // The same file by identity: a target that is a hard link to a part.
    fs::create_hard_link(part(4), target.file("data.zip"));
    request.targetFolder = target.path();
    request.extension = "zip";
    try {
        join();
        ADD_FAILURE() << "a target linked to a part was joined";
    } catch (const JoinRefused& refused) {
        EXPECT_NE(std::string(refused.what()).find(target.file("data.zip")), std::string::npos);
    }
    EXPECT_TRUE(prompts.shown.empty());
    expectSetUntouched();
}

// The refusal says what the target's name is taken by, also when that file is not there.
TEST_F(JoinRunTest, TheRefusalSaysWhichMemberTheTargetWouldBe) {
    request.targetFolder = source.path();
    fs::remove(source.file("data.bat"));
    const std::string second =
        "\rBitte geben Sie eine andere Dateiendung oder einen anderen Zielordner an.";
    struct Case {
        const char* extension;
        std::string firstLine;  // %s: the target
    };
    for (const Case& c : {
             Case{"002",
                  "Die Zieldatei %s gehört selbst zu den Teildateien und kann nicht "
                  "überschrieben werden."},
             Case{"bat", "Die Zieldatei %s trägt den Namen der Batch-Datei dieser Teildateien."},
             Case{"Kvl", "Die Zieldatei %s trägt den Namen der KVL-Datei dieser Teildateien."},
         }) {
        request.extension = c.extension;
        // Keeps the letters as typed, so Kvl appears in the message although the file is data.KVL.
        // This local hides the fixture's target folder.
        const std::string target = source.file(std::string("data.") + c.extension);
        std::string expected = c.firstLine;
        expected.replace(expected.find("%s"), 2, target);
        try {
            join();
            ADD_FAILURE() << c.extension << " was joined";
        } catch (const JoinRefused& refused) {
            EXPECT_EQ(refused.what(), expected + second);
        }
    }
    EXPECT_FALSE(fs::exists(source.file("data.bat")));
}

TEST_F(JoinRunTest, ATargetMovedIntoTheSetIsRefusedToo) {
    // Acceptable at first, because the target folder is elsewhere; only the hook moves the path
    // onto part 3. The set check must therefore be repeated after checkTarget.
    request.extension = "003";
    hooks.checkTarget = [&](std::string& path, std::int64_t) {
        path = source.file("data.003");
        return true;
    };
    EXPECT_THROW(join(), JoinRefused);
    expectSetUntouched();
}

TEST_F(JoinRunTest, APartThatIsThereButNoFileIsAFileErrorByNameNotAMissingDisk) {
    // What takes the place of part 2 can be seen in the folder but cannot be read as a regular
    // file, so asking for the next disk would not help.
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"a folder", [&] { fs::create_directory(part(2)); }},
        {"a loop of links", [&] { fs::create_symlink(part(2), part(2)); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(part(2).c_str(), 0600), 0); }},
        {"a device", [&] { fs::create_symlink("/dev/null", part(2)); }}};
    for (const auto& [what, make] : cases) {
        fs::remove(part(2));
        make();
        try {
            join();
            ADD_FAILURE() << what << " was joined";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), part(2)) << what;
        }
        EXPECT_TRUE(prompts.shown.empty()) << what;
        EXPECT_TRUE(FileNames(target.path()).empty()) << what;
        fs::remove(part(2));
    }
}

TEST_F(JoinRunTest, AnUnreadablePartIsAFileError) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
    fs::permissions(part(2), fs::perms::none);
    EXPECT_THROW(join(), FileError);
    EXPECT_TRUE(prompts.shown.empty());
    fs::permissions(part(2), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(JoinRunTest, RefusesAnUnusableRequestBeforeAnythingIsTouched) {
    struct Case {
        std::string extension;
        int partCount;
    };
    // Both 0 and 1000 parts are refused. The string with the null byte is built with an explicit
    // length of 5; from the bare literal it would end at the null and be the valid zip.
    for (const Case& c :
         {Case{"", kParts}, Case{"zip", 0}, Case{"zip", 1000}, Case{"zip/../../x", kParts},
          Case{std::string("zip\0x", 5), kParts}, Case{"zip\nx", kParts}, Case{"zip\r", kParts}}) {
        request.extension = c.extension;
        request.partCount = c.partCount;
        EXPECT_THROW(join(), JoinRefused) << c.extension << " " << c.partCount;
    }
    EXPECT_TRUE(FileNames(target.path()).empty());
}

// Every file of a folder with its content.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    // Appends the name directly, so the folder must end with a separator.
    for (const std::string& name : FileNames(folder)) files[name] = ReadFile(folder + name);
    return files;
}

// A set and its surroundings spoilt in one way each: after the join either the joined file is
// complete and in place, or the parts, the descriptor, the batch file and an earlier target
// are all exactly as before, with no temporary file anywhere.
TEST_F(JoinRunTest, EitherTheWholeFileIsInPlaceOrEverythingIsAsBefore) {
    struct Case {
        std::string name;
        // Runs after the set, the earlier target and the default hooks are in place, so it may
        // replace any of them.
        std::function<void()> spoil;
        JoinOutcome outcome;
        std::string saidAlso;             // a piece of the message
        std::string changedMidJoin = "";  // a part the "user" changes while the join runs
    };
    const std::string oldTarget = "the earlier file";
    const std::vector<Case> cases{
        {"short part", [&] { fs::resize_file(part(2), kPartSize - 100); }, JoinOutcome::Damaged,
         part(2) + " ist 900 Bytes groß, erwartet wurden 1000 Bytes."},
        {"long part", [&] { WriteFile(part(4), PatternBytes(kPartSize + 7)); },
         JoinOutcome::Damaged, part(4) + " ist 1007 Bytes groß"},
        {"short last part", [&] { fs::resize_file(part(5), 10); }, JoinOutcome::Damaged,
         part(5) + " ist 10 Bytes groß, erwartet wurden 1000 Bytes."},
        {"a part that grows while it is read",
         [&] {
             hooks.progress = [&](int i, int) {
                 // Appends 4 bytes just as part 3 begins, after its 1000 bytes were noted, hence
                 // the 1004 in the message.
                 if (i == 3) std::ofstream(part(3), std::ios::app) << "more";
             };
         },
         JoinOutcome::Damaged,
         part(3) + " hat sich während des Kittens geändert (vorher 1000 Bytes, jetzt 1004 Bytes).",
         "data.003"},
        {"a part that shrinks while it is read",
         [&] {
             hooks.progress = [&](int i, int) {
                 // Leaves 1 of the 1000 bytes, so the copy meets the end early.
                 if (i == 3) fs::resize_file(part(3), 1);
             };
         },
         JoinOutcome::Damaged,
         part(3) + " hat sich während des Kittens geändert (vorher 1000 Bytes, jetzt 1 Bytes).",
         "data.003"},
        {"a stopped join", [&] { stopWhenPartBegins(3); }, JoinOutcome::Stopped, ""},
        {"a file error mid-join",
         [&] {
             hooks.progress = [&](int i, int) {
                 progressSeen.push_back(i);
                 // Up to part 3 the join runs normally, so the error strikes with three parts
                 // already dealt with.
                 if (i != 4) return;
                 fs::rename(part(4), source.file("away"));
                 fs::create_symlink(part(4), part(4));  // cannot be looked at: ELOOP
             };
         },
         JoinOutcome::Joined, ""},
        {"an existing target, replaced", [] {}, JoinOutcome::Joined, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the whole setting anew, as the earlier case may have deleted the set or spoilt
        // it.
        for (const std::string& name : FileNames(source.path())) fs::remove(source.file(name));
        for (int i = 1; i <= kParts; ++i) WriteFile(part(i), partBytes(i));
        WriteSplitDescriptor(source.file("data.zip"), ".zip", kParts, kParts * kPartSize);
        WriteFile(source.file("data.bat"), "copy /b\r\n");
        for (const std::string& name : FileNames(target.path())) fs::remove_all(target.file(name));
        WriteFile(target.file("data.zip"), oldTarget);
        // Drops the callbacks of the earlier case and its stop token, which would stay requested
        // after the stopped join.
        hooks = {};
        progressSeen.clear();
        stopAtPart = 0;
        hooks.progress = [this](int i, int) { partBegun(i); };
        fs::remove(source.file("away"));
        // With deletion asked for, a failed join also has to show that the parts go only after
        // success.
        request.deleteParts = true;
        c.spoil();
        // Taken after spoil, so a part made too short beforehand belongs to the state that must
        // survive.
        auto sourceBefore = Snapshot(source.path());
        prompts.answer(Answer::Yes);

        bool fileError = false;
        JoinResult result;
        try {
            result = join();
        } catch (const FileError&) {
            fileError = true;
        }
        if (!fileError && result.outcome == JoinOutcome::Joined) {
            EXPECT_EQ(ReadFile(target.file("data.zip")), partsUpTo(kParts));
            EXPECT_EQ(FileNames(target.path()), std::set<std::string>{"data.zip"});
            EXPECT_TRUE(FileNames(source.path()).empty()) << "deleted once joined";
            EXPECT_EQ(c.outcome, JoinOutcome::Joined);
            continue;
        }
        // A file error yields no result, so the outcome listed for that case is not compared.
        if (!fileError) {
            EXPECT_EQ(result.outcome, c.outcome);
        }
        EXPECT_NE(result.message.find(c.saidAlso), std::string::npos) << result.message;
        if (c.outcome == JoinOutcome::Damaged) {
            EXPECT_NE(result.message.find("Es wurde keine Datei gelöscht oder ersetzt."),
                      std::string::npos);
        }
        EXPECT_EQ(FileNames(target.path()), std::set<std::string>{"data.zip"});
        EXPECT_EQ(ReadFile(target.file("data.zip")), oldTarget);
        // Undoes what the test itself did in the file-error case. It has to come before the
        // snapshot, which reads each file and could get nothing from a link to itself.
        if (fs::exists(source.file("away"))) {
            EXPECT_TRUE(fileError);
            fs::remove(part(4));
            fs::rename(source.file("away"), part(4));
        }
        auto sourceAfter = Snapshot(source.path());
        // The part was changed by the test and not by the join, so its difference is evened out;
        // every other file is still compared.
        if (!c.changedMidJoin.empty())
            sourceAfter[c.changedMidJoin] = sourceBefore[c.changedMidJoin];
        EXPECT_TRUE(sourceAfter == sourceBefore) << "the set changed";
    }
}

TEST(RunJoin, APartWrittenIntoAtTheSameSizeWhileItIsCopiedIsDamage) {
    // Large enough for the copy to pulse while it runs; its times an hour old, as a part's are.
    TempFolder source, target;
    constexpr std::int64_t kSize = 9 << 20;
    WriteFile(source.file("big.001"), PatternBytes(kSize));
    // With the time an hour back, a write during the copy moves it clearly, though the size stays
    // equal.
    fs::last_write_time(source.file("big.001"),
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    JoinHooks hooks;
    bool written = false;
    hooks.pulse = [&] {
        // exchange returns the old value, so only the first pulse writes.
        if (std::exchange(written, true)) return;
        // Opened for both reading and writing, the file is not truncated: its first three bytes
        // are replaced and the size stays at 9437184.
        std::fstream(source.file("big.001"), std::ios::in | std::ios::out | std::ios::binary)
            << "xyz";
    };
    ScriptedPrompts prompts;
    const JoinResult result =
        RunJoin({source.path(), "big.001", "bin", 1, kSize, target.path(), /*deleteParts=*/true},
                prompts, hooks);
    EXPECT_TRUE(written);
    EXPECT_EQ(result.outcome, JoinOutcome::Damaged);
    EXPECT_NE(
        result.message.find(source.file("big.001") + " hat sich während des Kittens geändert"),
        std::string::npos)
        << result.message;
    EXPECT_TRUE(FileNames(target.path()).empty());
    EXPECT_TRUE(fs::exists(source.file("big.001")));
}

// Sets without a descriptor, joined the way the window and karvelin-cli do: from their facts.
class CountedSetTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& bytes) {
        WriteFile(folder.file(name), bytes);
    }
    JoinResult join(const std::string& selected, bool fromZero = false) {
        // The facts are read here, so the parts must be on disk before the call. With fromZero the
        // set starts at .000.
        JoinRequest request = JoinRequestFor(ReadJoinFacts(folder.path(), selected, fromZero));
        // Overrides whatever the facts gave, so these sets need no descriptor to name the joined
        // file.
        request.extension = "bin";
        request.targetFolder = target.path();
        request.deleteParts = true;
        return RunJoin(request, prompts, {});
    }
    TempFolder folder, target;
    ScriptedPrompts prompts;
};

TEST_F(CountedSetTest, AGapIsAskedForWhicheverSideOfItIsSelected) {
    for (const std::string selected : {"g.001", "g.004"}) {
        SCOPED_TRACE(selected);
        // The cancelled first round deletes nothing, so the second merely writes the same four
        // files again. The count reaches 5 and leaves number 3 open, also when g.001 below the gap
        // is selected.
        for (const char* name : {"g.001", "g.002", "g.004", "g.005"}) write(name, name);
        const auto before = FileNames(folder.path());
        prompts.answer(Answer::Cancel);
        const JoinResult result = join(selected);
        EXPECT_EQ(result.outcome, JoinOutcome::Cancelled);
        EXPECT_EQ(result.missingPart, folder.file("g.003"));
        EXPECT_EQ(prompts.texts().back(), kNextDisk);
        EXPECT_EQ(FileNames(folder.path()), before) << "nothing deleted";
        EXPECT_TRUE(FileNames(target.path()).empty());
    }
}

TEST_F(CountedSetTest, AZeroPartBesideASetWithoutDescriptorStopsTheJoinByNameUnlessItIsTheFirst) {
    for (const char* name : {"g.000", "g.001", "g.002"}) write(name, name);
    prompts.answer(Answer::No);
    const JoinResult result = join("g.001");
    EXPECT_EQ(prompts.texts(),
              std::vector<std::string>{"Neben den Teildateien liegt " + folder.file("g.000") +
                                       ". Sind die Teile ab .000 nummeriert (wie bei split -d), "
                                       "sodass sie der erste Teil ist?"});
    // After a No the .000 file fits no place in the set. Joining on and deleting the parts could
    // lose the first one, so the join stops as damaged.
    EXPECT_EQ(result.outcome, JoinOutcome::Damaged);
    EXPECT_NE(result.message.find(folder.file("g.000")), std::string::npos) << result.message;
    EXPECT_EQ(FileNames(folder.path()), (std::set<std::string>{"g.000", "g.001", "g.002"}));
    EXPECT_TRUE(FileNames(target.path()).empty());
}

// As split -d numbers them: x.000 is the first part.
TEST_F(CountedSetTest, ASetNumberedFromZeroJoinsOnTheAnswerOrWhenAskedTo) {
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "--from-000");
        // Each part holds its own name, so the joined text shows which parts went in and in what
        // order.
        for (const char* name : {"g.000", "g.001", "g.002"}) write(name, name);
        if (asked) prompts.answer(Answer::Yes);
        // Once the user is asked while g.002 is selected, and once fromZero settles it in advance
        // and no answer is scripted.
        const JoinResult result = join(asked ? "g.002" : "g.000", !asked);
        EXPECT_EQ(result.outcome, JoinOutcome::Joined) << result.message;
        EXPECT_EQ(ReadFile(target.file("g.bin")), "g.000g.001g.002");
        EXPECT_TRUE(FileNames(folder.path()).empty()) << "the parts were deleted, .000 too";
        EXPECT_EQ(result.message,
                  target.file("g.bin") +
                      " wurde zusammengesetzt.\rDie Teildateien wurden gelöscht.\r" + kNotVerified);
        fs::remove(target.file("g.bin"));
    }
}

TEST_F(CountedSetTest, ASetNumberedFromZeroWithAGapAsksForTheMissingPartByItsName) {
    // The second part in order is missing, and it has to be named g.001 and not g.002.
    for (const char* name : {"g.000", "g.002"}) write(name, name);
    prompts.answer(Answer::Cancel);
    const JoinResult result = join("g.000", true);
    EXPECT_EQ(result.outcome, JoinOutcome::Cancelled);
    EXPECT_EQ(result.missingPart, folder.file("g.001"));
}

TEST_F(CountedSetTest, AZeroPartBesideASetWithDescriptorIsNamedInTheClosingMessage) {
    for (const char* name : {"g.000", "g.001", "g.002"}) write(name, "12345");
    // The descriptor records 2 parts and 10 bytes, which g.001 and g.002 fill with 5 each. That
    // settles that .000 is outside the set, so no answer is scripted.
    WriteSplitDescriptor(folder.file("g.bin"), ".bin", 2, 10);
    const JoinResult result = join("g.KVL");
    EXPECT_EQ(result.outcome, JoinOutcome::Joined);
    EXPECT_EQ(result.message,
              target.file("g.bin") + " wurde zusammengesetzt.\rDie Teildateien wurden gelöscht.\r" +
                  folder.file("g.000") +
                  " gehört nicht zu den Teildateien und wurde nicht mitgekittet.\r" + kNotVerified);
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"g.000"});
}

TEST_F(CountedSetTest, TwinSpellingsJoinAndDeleteOnlyTheirOwnMembers) {
    for (const char* name : {"a.001", "a.002", "a.003", "A.001", "A.002"}) write(name, name);
    // 10 bytes: A.001 and A.002 hold five characters each. The set in small letters has no
    // descriptor and is counted instead, up to a.003.
    WriteSplitDescriptor(folder.file("A.bin"), ".bin", 2, 10);
    EXPECT_EQ(join("a.001").outcome, JoinOutcome::Joined);
    EXPECT_EQ(ReadFile(target.file("a.bin")), "a.001a.002a.003");
    // The first join asks to delete its parts, and A.001, A.002 and A.KVL must not go along
    // although they differ only in letter case.
    EXPECT_EQ(FileNames(folder.path()), (std::set<std::string>{"A.001", "A.002", "A.KVL"}));
    EXPECT_EQ(join("A.KVL").outcome, JoinOutcome::Joined);
    EXPECT_EQ(ReadFile(target.file("A.bin")), "A.001A.002");
    EXPECT_TRUE(FileNames(folder.path()).empty());
}

TEST_F(CountedSetTest, PartsInSmallLettersJoinThroughADescriptorInCapitals) {
    for (const char* name : {"data.001", "data.002"}) write(name, name);
    WriteSplitDescriptor(folder.file("DATA.bin"), ".bin", 2, 16);
    fs::rename(folder.file("DATA.KVL"), folder.file("DATA.kvl"));
    EXPECT_EQ(join("DATA.kvl").outcome, JoinOutcome::Joined);
    // The joined file takes the descriptor's spelling, while the parts read and deleted are in
    // small letters.
    EXPECT_EQ(ReadFile(target.file("DATA.bin")), "data.001data.002");
    EXPECT_TRUE(FileNames(folder.path()).empty());
}

TEST_F(CountedSetTest, TheJoinedFileTakesTheFirstPartsPermissionBits) {
    write("k.001", "secret");
    write("k.002", "key");
    fs::permissions(folder.file("k.001"), fs::perms::owner_read | fs::perms::owner_write);
    // A mask of 022 would give a newly made file 0644 by default, so finding 0600 below shows that
    // the bits come from k.001. The mask belongs to the whole process and is put back right after
    // the join.
    const mode_t mask = umask(022);
    EXPECT_EQ(join("k.001").outcome, JoinOutcome::Joined);
    umask(mask);
    EXPECT_EQ(fs::status(target.file("k.bin")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace karvelin
