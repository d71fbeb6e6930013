// Joins that meet a full drive, a read-only drive or parts that vanish under them: a clear error
// or question, and the parts with their descriptor always left as they were, even when they
// were to be deleted after the join.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "join/join_facts.h"
#include "join/join_run.h"
#include "platform/drives.h"
#include "platform/file_error.h"
#include "split/split_run.h"
#include "support/fake_drives.h"
#include "support/fuse_drive.h"
#include "support/scripted_prompts.h"
#include "support/small_drive.h"
#include "support/temp_folder.h"
#include "support/write_back_failing_drive.h"
#include "volumes/target_checks.h"

namespace karvelin {
namespace {

using test::FakeDrives;
using test::FileNames;
using test::PatternBytes;
using test::ReadFile;
using test::ScriptedPrompts;
using test::SmallDrive;
using test::TempFolder;
using test::WriteBackFailingDrive;

// The shift is done in int and widened afterwards, which is fine at 1048576; products such as 6 *
// kMiB are then 64-bit, here 6291456.
constexpr std::int64_t kMiB = 1 << 20;

// Six MiB split into three parts of two MiB, with descriptor and batch file.
class FaultJoinTest : public ::testing::Test {
protected:
    // Runs before each test. The source file sits in a folder local to this function, so the tests
    // compare a joined file with the bytes kept in `source`, not with a file on disk. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        TempFolder sourceFolder;
        source = PatternBytes(6 * kMiB, 7);
        test::WriteFile(sourceFolder.file("data.zip"), source);
        // The arguments give 6 MiB in pieces of 2 MiB, hence three parts with no shorter last one.
        // No hooks are passed, so no target check takes part in the preparation.
        const SplitResult split = RunSplit(
            {sourceFolder.file("data.zip"), 6 * kMiB, 2 * kMiB, parts.file("data.zip"), true, ""},
            {});
        ASSERT_TRUE(split.completed);
        for (const std::string& name : FileNames(parts.path())) {
            partsBefore[name] = ReadFile(parts.file(name));
        }
        // Six files are data.001 to data.003, data.KVL, data.bat and data.sha256. The check also
        // keeps the later comparisons from passing on an empty map.
        ASSERT_EQ(partsBefore.size(), 6u);
    }

    // Deletion is on by default so that a failing join has something to hold back. A test whose
    // join succeeds switches it off if it still wants to compare the parts afterwards. The count 3
    // and the size 6 MiB are fixed here and do not follow what a test does to the folder.
    JoinRequest requestInto(const std::string& folder) const {
        return {parts.path(), "data.KVL", "zip", 3, 6 * kMiB, folder, /*deleteParts=*/true};
    }

    // Feeds the given drives to the target check only; `hooks.drives` stays unset, and a test that
    // wants the run itself to see the same drives sets it as well. The lambda holds `this` and a
    // reference to `drives`, so both must outlive the returned hooks.
    JoinHooks checksAgainst(const Drives& drives) {
        JoinHooks hooks;
        hooks.checkTarget = [this, &drives](std::string& path, std::int64_t size) {
            return CheckJoinTarget(path, size, prompts, drives);
        };
        return hooks;
    }

    // Compares names and bytes as whole maps, so a missing, an extra and a changed file all fail.
    // A test that removes or damages a part itself must first put that into `partsBefore`.
    // EXPECT_TRUE on the comparison keeps megabytes of file content out of a failure message.
    void expectPartsUntouched() const {
        std::map<std::string, std::string> now;
        for (const std::string& name : FileNames(parts.path()))
            now[name] = ReadFile(parts.file(name));
        EXPECT_TRUE(now == partsBefore) << "the parts or their companions changed";
    }

    TempFolder parts;
    std::string source;
    // File name to content, as SetUp left the folder. It is the expected state at the end of each
    // test, not a backup that gets written back.
    std::map<std::string, std::string> partsBefore;
    // Answers are scripted before the run, in the order of the questions; what was asked can be
    // read back afterwards.
    ScriptedPrompts prompts;
};

// The file needs 6 MiB and the drive has 4, so the check asks whether to change the folder. Cancel
// ends the run as a refused target, a normal result and not an exception.
TEST_F(FaultJoinTest, FreeSpaceCheckSeesTheSmallDriveAndGivingUpCreatesNothing) {
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    prompts.answer(Answer::Cancel);

    const JoinResult result =
        RunJoin(requestInto(drive.path()), prompts, checksAgainst(SystemDrives()));

    EXPECT_EQ(result.outcome, JoinOutcome::TargetRefused);
    EXPECT_THAT(prompts.texts(),
                ::testing::ElementsAre("Sie können keine Dateien nach " + drive.path() +
                                       " kitten.\rMöchten Sie den Zielordner "
                                       "wechseln?"));
    EXPECT_TRUE(FileNames(drive.path()).empty());
    expectPartsUntouched();
}

// The opposite of the test above: the check is told there is plenty of room, so the shortage shows
// only when the copy writes past the real 4 MiB.
TEST_F(FaultJoinTest, DriveFullWhileJoiningReportsTheSystemsTextAndDeletesNoPart) {
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    FakeDrives lying;
    // 1 TiB claimed. The LL suffix is needed, as a shift by 40 does not fit an int.
    lying.set(drive.path(), 1LL << 40);

    try {
        RunJoin(requestInto(drive.path()), prompts, checksAgainst(lying));
        // FAIL records the failure and returns from the test, it does not throw; the catch below
        // sees only what RunJoin throws.
        FAIL() << "a join onto a full drive reported success";
    } catch (const FileError& error) {
        EXPECT_EQ(error.systemText(), SystemErrorText(ENOSPC));
        // The error must name the final target, the path the user chose, whatever file the bytes
        // were going to.
        EXPECT_EQ(error.path(), drive.file("data.zip"));
    }
    expectPartsUntouched();
}

TEST_F(FaultJoinTest, ReadOnlyDriveIsAClearErrorAndDeletesNoPart) {
    // 16 MiB is ample for the 6 MiB file, so lack of space cannot be the reason for the error and
    // only the read-only state is tested.
    SmallDrive drive(16 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    drive.setReadOnly(true);

    try {
        RunJoin(requestInto(drive.path()), prompts, checksAgainst(SystemDrives()));
        FAIL() << "a join onto a read-only drive reported success";
    } catch (const FileError& error) {
        EXPECT_EQ(error.systemText(), SystemErrorText(EROFS));
    }
    EXPECT_TRUE(FileNames(drive.path()).empty());
    expectPartsUntouched();
}

TEST_F(FaultJoinTest, PartDeletedAfterTheCountAsksForItAndCancellingDeletesNothing) {
    TempFolder target;
    // The count is taken while all three parts are there. Removing data.002 only afterwards leaves
    // the request saying 3 for a folder that holds two parts.
    ASSERT_EQ(ReadJoinFacts(parts.path(), "data.002").count, 3);
    std::filesystem::remove(parts.file("data.002"));
    partsBefore.erase("data.002");
    // Ok to the first question does not bring the part back, so a second one follows and Cancel
    // answers that. The size check on `shown` below holds the run to exactly these two.
    prompts.answer(Answer::Ok).answer(Answer::Cancel);

    const JoinResult result = RunJoin(requestInto(target.path()), prompts, {});

    EXPECT_EQ(result.outcome, JoinOutcome::Cancelled);
    EXPECT_EQ(result.missingPart, parts.file("data.002"));
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_THAT(prompts.shown[1].text,
                ::testing::HasSubstr("Bitte legen Sie den nächsten Datenträger ein."));
    EXPECT_TRUE(FileNames(target.path()).empty());
    expectPartsUntouched();
}

// Here the part is still there when the join starts and goes only when its turn comes, so the run
// ends with an error instead of asking for a disk as in the test above.
TEST_F(FaultJoinTest, PartVanishingJustBeforeItsCopyIsAFileErrorAndDeletesNothing) {
    TempFolder target;
    JoinHooks hooks;
    // ENOENT can come only if the part is opened after this call, since removing a file that is
    // already open would not disturb its reader. Should the hook be called for part 2 again,
    // remove() on a missing file just returns false.
    hooks.progress = [&](int part, int) {
        if (part == 2) std::filesystem::remove(parts.file("data.002"));
    };
    // Set before the run although the file goes during it: this map describes the end state.
    partsBefore.erase("data.002");

    try {
        RunJoin(requestInto(target.path()), prompts, hooks);
        FAIL() << "a join whose part vanished reported success";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), parts.file("data.002"));
        EXPECT_EQ(error.systemText(), SystemErrorText(ENOENT));
    }
    expectPartsUntouched();
}

// With 1 MiB of the 4 taken by the earlier file, the 6 MiB cannot fit beside it. The check
// believes in 1 TiB, so nothing suggests giving up the old file for room, and it has to survive
// the failed copy.
TEST_F(FaultJoinTest, DriveFullMidJoinKeepsTheEarlierTargetByteForByteAndLeavesNoTemporaryFile) {
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    const std::string earlier = PatternBytes(kMiB, 3);
    test::WriteFile(drive.file("data.zip"), earlier);
    FakeDrives lying;
    lying.set(drive.path(), 1LL << 40);
    // Agrees to replacing data.zip; the agreement alone must not cost the old file before the new
    // one is complete.
    prompts.answer(Answer::Yes);

    try {
        RunJoin(requestInto(drive.path()), prompts, checksAgainst(lying));
        FAIL() << "a join onto a full drive reported success";
    } catch (const FileError& error) {
        EXPECT_EQ(error.systemText(), SystemErrorText(ENOSPC));
    }
    EXPECT_EQ(FileNames(drive.path()), std::set<std::string>{"data.zip"});
    EXPECT_TRUE(ReadFile(drive.file("data.zip")) == earlier);
    // 4 MiB less the earlier 1 MiB leaves about 3. Asking for 2 allows for what the file system
    // itself uses and still catches a failed copy that keeps its space.
    EXPECT_GE(SystemDrives().freeSpace(drive.path()), 2 * kMiB)
        << "the reserved space is free again";
    expectPartsUntouched();
}

// The sizes are chosen so that only removing the old file helps: 7 MiB less 3 leaves 4, too little
// for 6, while the empty drive has enough. The old file may go only if the join can then be
// finished, which is why a missing part decides between the two halves of the test.
TEST_F(FaultJoinTest, TheEarlierTargetMakesRoomOnlyWhenEveryPartIsAtHand) {
    SmallDrive drive(7 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    const std::string earlier = PatternBytes(3 * kMiB, 3);
    test::WriteFile(drive.file("data.zip"), earlier);
    JoinHooks hooks = checksAgainst(SystemDrives());

    // A part on another disk: the old file stays, and the free-space question comes.
    std::filesystem::rename(parts.file("data.003"), parts.file("away"));
    // Yes replaces the file, Cancel declines another folder.
    prompts.answer(Answer::Yes).answer(Answer::Cancel);
    EXPECT_EQ(RunJoin(requestInto(drive.path()), prompts, hooks).outcome,
              JoinOutcome::TargetRefused);
    EXPECT_THAT(prompts.texts().back(), ::testing::HasSubstr("Sie können keine Dateien nach"));
    EXPECT_TRUE(ReadFile(drive.file("data.zip")) == earlier);
    std::filesystem::rename(parts.file("away"), parts.file("data.003"));

    // All at hand: once the user agreed, the old file goes just before the copy, and the new
    // one fits.
    prompts.answer(Answer::Yes).answer(Answer::Yes);
    // The second run succeeds and would delete the parts, so deletion is switched off for the
    // comparison at the end. Renaming data.003 back has already restored the expected names.
    JoinRequest request = requestInto(drive.path());
    request.deleteParts = false;
    EXPECT_EQ(RunJoin(request, prompts, hooks).outcome, JoinOutcome::Joined);
    EXPECT_TRUE(ReadFile(drive.file("data.zip")) == source);
    EXPECT_EQ(FileNames(drive.path()), std::set<std::string>{"data.zip"});
    expectPartsUntouched();
}

// The drive is as tight as in the test above, but all parts are present and one is wrong. Checking
// them only during the copy would be too late, as the old file would already be gone.
TEST_F(FaultJoinTest, ADamagedPartIsFoundBeforeTheEarlierTargetMakesRoom) {
    SmallDrive drive(7 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    const std::string earlier = PatternBytes(3 * kMiB, 3);
    test::WriteFile(drive.file("data.zip"), earlier);
    std::string damagedPart = partsBefore["data.002"];
    // One flipped bit leaves the part's size as it was, so a check of names and sizes would not
    // notice it.
    damagedPart[1234] ^= 1;
    test::WriteFile(parts.file("data.002"), damagedPart);
    // The damaged bytes are now the expected ones: the join must report the part, not repair or
    // remove it.
    partsBefore["data.002"] = damagedPart;

    prompts.answer(Answer::Yes);
    const JoinResult result =
        RunJoin(requestInto(drive.path()), prompts, checksAgainst(SystemDrives()));
    EXPECT_EQ(result.outcome, JoinOutcome::Damaged);
    EXPECT_THAT(result.message, ::testing::HasSubstr("data.002"));
    EXPECT_EQ(FileNames(drive.path()), std::set<std::string>{"data.zip"});
    EXPECT_TRUE(ReadFile(drive.file("data.zip")) == earlier) << "the earlier file went for nothing";
    expectPartsUntouched();
}

// The write calls succeed and the failure comes with the flush. A join that deleted the parts
// without flushing first would lose the data on both sides.
TEST_F(FaultJoinTest, WriteBackFailingUnderTheJoinedFileDeletesNoPart) {
    // 4 MiB of real room under a file system that takes the 6 MiB into its page cache.
    WriteBackFailingDrive stick(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(stick);
    FakeDrives lying;
    lying.set(stick.path(), 1LL << 40);

    try {
        RunJoin(requestInto(stick.path()), prompts, checksAgainst(lying));
        FAIL() << "a joined file that never reached the disk was reported joined";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), stick.path() + "data.zip");
    }
    expectPartsUntouched();
    // The joined file must not stay behind under its final name, where it would look complete.
    EXPECT_FALSE(std::filesystem::exists(stick.path() + "data.zip"));
}

TEST_F(FaultJoinTest, OnADriveThatCanBePulledTheJoinIsOnTheDiskBeforeItIsReported) {
    // Nothing to replace and nothing to delete: only the drive asks for the flush that meets the
    // failing write-back. A USB hard disk's medium is not removable, its drive can be pulled.
    struct Case {
        const char* what;
        bool removable, hotPluggable;
    };
    // The two cases differ only in `removable`; both are hot-pluggable. Each round mounts a fresh
    // drive, while the parts and prompts are shared, so a round must leave the parts as it found
    // them.
    for (const Case& c : {Case{"stick", true, true}, Case{"USB hard disk", false, true}}) {
        SCOPED_TRACE(c.what);
        WriteBackFailingDrive stick(4 * kMiB);
        KARVELIN_SKIP_UNLESS_MOUNTED(stick);
        FakeDrives drives;
        drives.set(stick.path(), 1LL << 40, c.removable, c.hotPluggable);
        JoinHooks hooks = checksAgainst(drives);
        // The check hook passes these flags only to the target check. The run gets them from here,
        // and on them depends whether it flushes.
        hooks.drives = &drives;
        JoinRequest request = requestInto(stick.path());
        request.deleteParts = false;

        EXPECT_THROW(RunJoin(request, prompts, hooks), FileError)
            << "a joined file that never reached the drive was reported joined";
        EXPECT_FALSE(std::filesystem::exists(stick.path() + "data.zip"));
        expectPartsUntouched();
    }
}

TEST_F(FaultJoinTest, AFailureAfterTheEarlierFileWentForRoomSaysSoAndThatThePartsAreIntact) {
    // The drive reports room for the new file without the old one, but another program fills
    // it meanwhile: the copy meets ENOSPC once the old file is gone.
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    test::WriteFile(drive.file("data.zip"), PatternBytes(kMiB, 3));
    FakeDrives lying;
    // 5.5 MiB is less than the 6 needed, but with the 1 MiB of the old file it makes 6.5, so
    // giving up the old file looks sufficient. The drive really holds 4.
    lying.set(drive.path(), 5 * kMiB + kMiB / 2);
    JoinHooks hooks = checksAgainst(lying);
    hooks.drives = &lying;
    // The first Yes replaces the file, the second lets it go before the copy.
    prompts.answer(Answer::Yes).answer(Answer::Yes);

    try {
        RunJoin(requestInto(drive.path()), prompts, hooks);
        FAIL() << "a join onto a full drive reported success";
    } catch (const FileError& error) {
        // The whole text is compared: the system's words come first, then the sentence on the lost
        // file, separated by a carriage return.
        EXPECT_EQ(error.systemText(),
                  std::string(SystemErrorText(ENOSPC)) + "\rDie frühere Datei " +
                      drive.file("data.zip") +
                      " wurde gelöscht, um Platz zu schaffen; die Teildateien sind unverändert "
                      "erhalten.");
    }
    // Neither the old file nor a piece of the new one is left.
    EXPECT_TRUE(FileNames(drive.path()).empty());
    expectPartsUntouched();
}

// The join itself succeeds, since the target is a writable folder; only the deletion afterwards
// fails. The parts are copied to the drive while it can still be written, and the request then
// reads from there.
TEST_F(FaultJoinTest, PartsThatCannotBeDeletedAreNamedAndNeverCalledDeleted) {
    SmallDrive drive(16 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    for (const auto& [name, bytes] : partsBefore) test::WriteFile(drive.file(name), bytes);
    drive.setReadOnly(true);
    TempFolder target;
    JoinRequest request = requestInto(target.path());
    request.sourceFolder = drive.path();

    const JoinResult result = RunJoin(request, prompts, {});

    EXPECT_EQ(result.outcome, JoinOutcome::Joined);
    EXPECT_TRUE(ReadFile(target.file("data.zip")) == source);
    EXPECT_FALSE(result.partsDeleted);
    EXPECT_TRUE(result.inDoubt);
    EXPECT_EQ(result.message.find("Die Teildateien wurden gelöscht."), std::string::npos)
        << result.message;
    std::string kept = "\rAber diese Dateien wurden nicht gelöscht:";
    // The order counts, because ends_with compares the list as one string: parts by number, then
    // descriptor, batch file and checksum file, each with its own system text.
    for (const char* name :
         {"data.001", "data.002", "data.003", "data.KVL", "data.bat", "data.sha256"}) {
        kept += "\r" + drive.file(name) + ": " + SystemErrorText(EROFS);
    }
    EXPECT_TRUE(result.message.ends_with(kept)) << result.message;
    EXPECT_EQ(FileNames(drive.path()).size(), partsBefore.size());
}

// The folder is checked after a cancelled and after a finished join, the two ways in which a
// working file could be left behind.
TEST_F(FaultJoinTest, WithoutUnnamedFilesTheJoinGoesThroughAHiddenFileThatNeverStays) {
    test::FuseDrive stick(32 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(stick);
    JoinRequest request = requestInto(stick.path());
    request.deleteParts = false;

    // Cancelled at a missing part: nothing on the stick.
    std::filesystem::rename(parts.file("data.003"), parts.file("away"));
    prompts.answer(Answer::Cancel);
    EXPECT_EQ(RunJoin(request, prompts, {}).outcome, JoinOutcome::Cancelled);
    EXPECT_TRUE(FileNames(stick.path()).empty());
    std::filesystem::rename(parts.file("away"), parts.file("data.003"));

    // Joined over an earlier file: the new one in its place, nothing else.
    test::WriteFile(stick.file("data.zip"), "earlier");
    prompts.answer(Answer::Yes);
    EXPECT_EQ(RunJoin(request, prompts, {}).outcome, JoinOutcome::Joined);
    EXPECT_EQ(FileNames(stick.path()), std::set<std::string>{"data.zip"});
    EXPECT_TRUE(ReadFile(stick.file("data.zip")) == source);
    expectPartsUntouched();
}

}  // namespace
}  // namespace karvelin
