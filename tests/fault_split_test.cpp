// Splits that meet a full drive, a read-only drive or a source that shrinks under them: a clear
// error with the system's text, the source untouched, everything written so far kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/drives.h"
#include "platform/file_error.h"
#include "split/split_descriptor.h"
#include "split/split_plan.h"
#include "split/split_run.h"
#include "support/fake_drives.h"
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
using ::testing::ElementsAre;

constexpr std::int64_t kMiB = 1 << 20;

class FaultSplitTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = PatternBytes(6 * kMiB);
        test::WriteFile(sourcePath(), source);
    }

    std::string sourcePath() const { return sourceFolder.file("film.avi"); }

    // The name is appended directly, so `folder` must end with a separator. The size comes from
    // the bytes in memory and stays 6 MiB even if a test shortens the file on disk later.
    SplitRequest requestInto(const std::string& folder, std::int64_t partSize) const {
        return {sourcePath(), static_cast<std::int64_t>(source.size()),
                partSize,     folder + "film.avi",
                true,         "https://example.org/"};
    }

    // The target check as the window runs it, against this machine's drives.
    SplitHooks realChecks() {
        SplitHooks hooks;
        // `path` is a reference, so the check can send the rest of the split to another folder.
        // `keep` names files of this split that must not be given up for room.
        hooks.checkTarget = [this](std::string& path, std::int64_t size,
                                   const std::vector<std::string>& keep) {
            return CheckSplitTarget(path, size, keep, prompts, SystemDrives());
        };
        return hooks;
    }

    // A drive that claims room it does not have, so the write itself meets the full drive.
    SplitHooks checksAgainst(const Drives& drives) {
        SplitHooks hooks;
        // The hook keeps a reference to `drives`, which therefore must outlive the returned hooks.
        // `hooks.drives` is not set here.
        hooks.checkTarget = [this, &drives](std::string& path, std::int64_t size,
                                            const std::vector<std::string>& keep) {
            return CheckSplitTarget(path, size, keep, prompts, drives);
        };
        return hooks;
    }

    // The bytes a part should hold. substr cuts a length that runs past the end and throws only if
    // the offset itself lies beyond it.
    std::string slice(std::int64_t offset, std::int64_t length) const {
        return source.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }

    TempFolder sourceFolder;
    std::string source;
    ScriptedPrompts prompts;
};

// Parts of 2.5 MiB make three: 2.5, 2.5 and 1. The first fits on the 4 MiB drive, and the second
// runs out of room after roughly 1.5.
TEST_F(FaultSplitTest, DriveFullInsideAPartReportsTheSystemsTextAndKeepsWhatWasWritten) {
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    FakeDrives lying;
    lying.set(drive.path(), 1LL << 40);
    // Multiplied before divided, so the half is not lost: 5242880 / 2 = 2621440.
    const std::int64_t partSize = 5 * kMiB / 2;

    try {
        RunSplit(requestInto(drive.path(), partSize), checksAgainst(lying));
        FAIL() << "a split onto a full drive reported success";
    } catch (const FileError& error) {
        EXPECT_EQ(error.systemText(), SystemErrorText(ENOSPC));
        EXPECT_EQ(error.path(), drive.file("film.002"));
    }

    EXPECT_TRUE(ReadFile(sourcePath()) == source);
    // The empty checksum file marks the set as unfinished.
    EXPECT_THAT(FileNames(drive.path()),
                ElementsAre("film.001", "film.002", "film.KVL", "film.sha256"));
    EXPECT_EQ(ReadFile(drive.file("film.sha256")), "");
    // Extension, number of parts and total size, each ended by CR LF. All three are known from the
    // plan, so the descriptor is complete although the split is not.
    EXPECT_EQ(ReadFile(drive.file("film.KVL")), "avi\r\n3\r\n6291456\r\n");
    EXPECT_TRUE(ReadFile(drive.file("film.001")) == slice(0, partSize));
    // The part being written keeps what reached it, and nothing else.
    const std::string cut = ReadFile(drive.file("film.002"));
    // The exact length is left open, because the other files and the file system take some of the
    // room too. What is there must be an unbroken beginning of the second part.
    EXPECT_LT(cut.size(), static_cast<std::size_t>(partSize));
    EXPECT_TRUE(cut == slice(partSize, static_cast<std::int64_t>(cut.size())));
}

// Parts of 1.5 MiB make four. Two take 3 MiB of the drive, a third would need 4.5, so the question
// comes once, before film.003.
TEST_F(FaultSplitTest, FreeSpaceCheckSeesTheSmallDriveAndTheRunCompletesInAnotherFolder) {
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    TempFolder other;
    prompts.answer(Answer::Yes).pickFolder(other.path());
    const std::int64_t partSize = 3 * kMiB / 2;

    const SplitResult result = RunSplit(requestInto(drive.path(), partSize), realChecks());

    ASSERT_TRUE(result.completed);
    EXPECT_EQ(result.partsWritten, 4);
    // The result carries the folder chosen during the run, not the one in the request.
    EXPECT_EQ(result.targetPath, other.file("film.avi"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(prompts.shown[0].text, "Sie können keine weiteren Teildateien nach " + drive.path() +
                                         " splitten.\rMöchten Sie den Zielordner wechseln?");
    // The descriptor stays with the first part, while the batch and checksum files end up with the
    // last one. No checksum file remains here to mark the set as unfinished.
    EXPECT_THAT(FileNames(drive.path()), ElementsAre("film.001", "film.002", "film.KVL"));
    EXPECT_THAT(FileNames(other.path()),
                ElementsAre("film.003", "film.004", "film.bat", "film.sha256"));
    EXPECT_TRUE(ReadFile(drive.file("film.001")) + ReadFile(drive.file("film.002")) +
                    ReadFile(other.file("film.003")) + ReadFile(other.file("film.004")) ==
                source);
    EXPECT_TRUE(ReadFile(sourcePath()) == source);
}

// A 2 MiB part fits on the drive, so the real free-space check has no reason to ask and the error
// can only be about writing.
TEST_F(FaultSplitTest, ReadOnlyDriveIsAClearErrorBeforeAnythingIsWritten) {
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    drive.setReadOnly(true);

    try {
        RunSplit(requestInto(drive.path(), 2 * kMiB), realChecks());
        FAIL() << "a split onto a read-only drive reported success";
    } catch (const FileError& error) {
        EXPECT_EQ(error.systemText(), SystemErrorText(EROFS));
    }
    EXPECT_TRUE(FileNames(drive.path()).empty());
    EXPECT_TRUE(ReadFile(sourcePath()) == source);
}

// The second part should cover 2 to 4 MiB of the source, but the file now ends at 3, so at most 1
// MiB of it can be read.
TEST_F(FaultSplitTest, SourceTruncatedDuringTheRunEndsWithAnErrorOnTheSource) {
    TempFolder target;
    const std::int64_t partSize = 2 * kMiB;
    const std::int64_t shrunkTo = 3 * kMiB;
    SplitHooks hooks;
    // The hook is called again as the run goes on, and the size of `keep` tells how far it is.
    // Cutting the file too early would break the first part instead of the second. Returning true
    // without touching the path lets the run continue in the same folder.
    hooks.checkTarget = [&](std::string&, std::int64_t, const std::vector<std::string>& keep) {
        // Another program cuts the source while the first part is already written.
        if (keep.size() > 2) std::filesystem::resize_file(sourcePath(), shrunkTo);
        return true;
    };

    try {
        RunSplit(requestInto(target.path(), partSize), hooks);
        FAIL() << "a split of a source that shrank reported success";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), sourcePath());
        // Reaching the end of a file sets no errno, so only some text is asked for and not a
        // particular one.
        EXPECT_FALSE(error.systemText().empty());
    }

    EXPECT_THAT(FileNames(target.path()),
                ElementsAre("film.001", "film.002", "film.KVL", "film.sha256"));
    EXPECT_TRUE(ReadFile(target.file("film.001")) == slice(0, partSize));
    const std::string cut = ReadFile(target.file("film.002"));
    EXPECT_LE(cut.size(), static_cast<std::size_t>(shrunkTo - partSize));
    EXPECT_TRUE(cut == slice(partSize, static_cast<std::int64_t>(cut.size())));
    // The split only reads the source: what the other program left is still there.
    EXPECT_TRUE(ReadFile(sourcePath()) == slice(0, shrunkTo));
}

// A stick with the room the file system reports for the first part and none after it, so the
// run would ask for the next disk before the second.
class StickFullAfterOnePart : public Drives {
public:
    // Counts calls, not parts. The first call gets the real figure whoever makes it, so an
    // additional query before the first part's check would use that up and make the stick look
    // full from the start.
    std::int64_t freeSpace(const std::string& path) const override {
        return checks_++ == 0 ? SystemDrives().freeSpace(path) : 0;
    }
    bool isRemovable(const std::string&) const override { return true; }

private:
    // Mutable because freeSpace is const and the test hands over a const object.
    mutable int checks_ = 0;
};

// The first part is 5 MiB on 4 MiB of real room and fails only when flushed. The remaining 1 MiB
// would need another disk, so the flush has to come before that question or the user would pull a
// stick with an incomplete part.
TEST_F(FaultSplitTest, AStickThatCannotTakeThePartIsAFileErrorBeforeTheNextDiskPrompt) {
    WriteBackFailingDrive stick(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(stick);
    const StickFullAfterOnePart drives;
    SplitHooks hooks = checksAgainst(drives);
    hooks.drives = &drives;
    // Answers for questions that must not come. They let a wrong run end at the prompt, and the
    // empty lists below prove that none was asked.
    prompts.answerDelete(false).answer(Answer::Cancel);

    try {
        RunSplit(requestInto(stick.path(), 5 * kMiB), hooks);
        FAIL() << "a part that never reached the stick was reported written";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), stick.path() + "film.001");
    }
    // The user was not told to take the disk out.
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(prompts.deleteQuestions.empty());
    EXPECT_TRUE(ReadFile(sourcePath()) == source);
}

TEST_F(FaultSplitTest, OnAUsbHardDiskASplitThatNeverReachedItIsAFileErrorNotDone) {
    // The medium reports fixed, the bus hot-pluggable: no next disk, but the user pulls the
    // drive once told, so the parts must be on it before the run reports them.
    WriteBackFailingDrive disk(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(disk);
    FakeDrives drives;
    // With 1 TiB claimed, all three parts go to this disk and no question arises. Only the
    // hot-plug flag gives the run a reason to flush.
    drives.set(disk.path(), 1LL << 40, /*removable=*/false, /*hotPluggable=*/true);
    SplitHooks hooks = checksAgainst(drives);
    hooks.drives = &drives;

    EXPECT_THROW(RunSplit(requestInto(disk.path(), 2 * kMiB), hooks), FileError)
        << "parts that never reached the disk were reported written";
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(ReadFile(sourcePath()) == source);
}

// The new split has three parts, so the older film.004 and film.bat do not belong to it and should
// go. The run's own empty film.sha256 should go as well once the set continues elsewhere. All
// three removals meet the read-only drive, and the split still completes.
TEST_F(FaultSplitTest, AnOlderMemberThatCannotBeRemovedIsNamedWithTheSystemsText) {
    SmallDrive drive(4 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    TempFolder other;
    for (const char* name : {"film.004", "film.bat"}) test::WriteFile(drive.file(name), "older");
    // The first part goes to the drive, the rest elsewhere; meanwhile the drive turns read-only.
    SplitHooks hooks;
    int checks = 0;
    // The first check is for part one and leaves the path alone. The second redirects parts two
    // and three and locks the drive at that moment, after film.001 and the descriptor have been
    // written to it.
    hooks.checkTarget = [&](std::string& path, std::int64_t, const std::vector<std::string>&) {
        if (++checks == 2) {
            path = other.file("film.avi");
            drive.setReadOnly(true);
        }
        return true;
    };
    const SplitRequest request = requestInto(drive.path(), 2 * kMiB);

    const SplitResult result = RunSplit(request, hooks);

    ASSERT_TRUE(result.completed);
    const std::string readOnly = SystemErrorText(EROFS);
    EXPECT_THAT(FileNames(drive.path()),
                ElementsAre("film.001", "film.004", "film.KVL", "film.bat", "film.sha256"));
    EXPECT_THAT(FileNames(other.path()),
                ElementsAre("film.002", "film.003", "film.bat", "film.sha256"));
    EXPECT_EQ(result.earlierFilesKept.size(), 3u);
    // The message must list the three files in this order, each with the system's text, and end
    // there.
    EXPECT_TRUE(SplitClosingMessage(request, result)
                    .ends_with("\rDie Datei " + drive.file("film.004") +
                               " konnte nicht entfernt werden: " + readOnly + "\rDie Datei " +
                               drive.file("film.bat") + " konnte nicht entfernt werden: " +
                               readOnly + "\rDie Datei " + drive.file("film.sha256") +
                               " konnte nicht entfernt werden: " + readOnly));
    // The mark that stayed keeps the drive's set from joining as a whole.
    EXPECT_EQ(ReadFile(drive.file("film.sha256")), "");
    drive.setReadOnly(false);
}

// Calls the descriptor writer directly, without a split around it, so the two files made here are
// all that may be on the drive afterwards.
TEST_F(FaultSplitTest, AFullDriveLeavesTheEarlierDescriptorWholeAndNoHiddenFile) {
    SmallDrive drive(1 * kMiB);
    KARVELIN_SKIP_UNLESS_MOUNTED(drive);
    // Count and size differ from those written below, so even a partly replaced file would be
    // noticed.
    const std::string earlier = "avi\r\n9\r\n12345678\r\n";
    test::WriteFile(drive.file("film.KVL"), earlier);
    // Fill it to the last page.
    std::ofstream filler(drive.file("filler"), std::ios::binary);
    const std::string page(4096, 'x');
    // The flush after each page makes the stream fail as soon as the drive is full; otherwise the
    // bytes could wait in its buffer. The failed stream converts to false and ends the loop, after
    // at most 256 pages of 4096 bytes.
    while (filler.write(page.data(), static_cast<std::streamsize>(page.size())).flush()) {
    }

    // Takes the target's name and derives film.KVL from it.
    EXPECT_THROW(WriteSplitDescriptor(drive.file("film.avi"), ".avi", 3, 6291456), FileError);

    EXPECT_EQ(ReadFile(drive.file("film.KVL")), earlier);
    EXPECT_THAT(FileNames(drive.path()), ElementsAre("filler", "film.KVL"));
}

}  // namespace
}  // namespace karvelin
