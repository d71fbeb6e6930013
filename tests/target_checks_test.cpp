/*
 * Checks what happens when a target folder may lack room for a part or a joined file. The tests
 * hand CheckSplitTarget or CheckJoinTarget a path, the bytes needed, a scripted user and a fake
 * drive, then look at the verdict, at the path, which a picked folder may have changed, and at the
 * prompts recorded on the way. For a split, a removable drive leads to the delete question and the
 * next-disk prompt, another drive to the offer of a different folder. The last test runs the check
 * as a hook inside a real split.
 */
#include "volumes/target_checks.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <limits>
#include <map>

#include "lang/message_text.h"
#include "platform/message_format.h"
#include "platform/paths.h"
#include "split/split_run.h"
#include "support/fake_drives.h"
#include "support/message_language.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::FakeDrives;
using test::PatternBytes;
using test::ReadFile;
using test::ScriptedPrompts;
using test::TempFolder;
using test::WriteFile;

const std::string kNextDisk = "Bitte legen Sie den nächsten Datenträger ein.";
const std::string kChange = "Möchten Sie den Zielordner wechseln?";

// The two sentences are joined by a bare carriage return, and the comparison is exact, so a
// changed separator fails the tests as surely as a changed word.
std::string SplitQuestion(const std::string& folder) {
    return "Sie können keine weiteren Teildateien nach " + folder + " splitten.\r" + kChange;
}
std::string JoinQuestion(const std::string& folder) {
    return "Sie können keine Dateien nach " + folder + " kitten.\r" + kChange;
}

// A removable drive whose free space changes as disks are cleared or swapped: each query takes
// the next value, the last one stays.
class ChangingDisk : public Drives {
public:
    // The queue must hold at least one value, because freeSpace() reads its front without
    // checking.
    explicit ChangingDisk(std::deque<std::int64_t> freeSpaces) : free_(std::move(freeSpaces)) {}
    std::int64_t freeSpace(const std::string&) const override {
        const std::int64_t value = free_.front();
        if (free_.size() > 1) free_.pop_front();
        return value;
    }
    bool isRemovable(const std::string&) const override { return true; }

private:
    // Mutable because freeSpace() is const in the interface but uses up a value with each query.
    mutable std::deque<std::int64_t> free_;
};

// With 1456128 bytes free, a part of 1456128 fits without any prompt, while 1456129 is refused.
// Both kinds of drive go through the same comparison and differ only in the prompts that follow.
TEST(CheckSplitTarget, ExactlyEqualFreeSpaceIsRoomAndOneByteLessIsNot) {
    for (const bool removable : {false, true}) {
        FakeDrives drives;
        drives.set("/disk/", 1456128, removable);
        std::string path = "/disk/data.zip";
        ScriptedPrompts prompts;
        EXPECT_TRUE(CheckSplitTarget(path, 1456128, {}, prompts, drives));
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_TRUE(prompts.deleteQuestions.empty());

        // A removable drive asks two questions, the deletion first and then the next disk; a fixed
        // one asks only about another folder. Delete answers have a queue of their own, so they
        // never mix with the button answers.
        if (removable) prompts.answerDelete(false);
        prompts.answer(removable ? Answer::Cancel : Answer::No);
        EXPECT_FALSE(CheckSplitTarget(path, 1456129, {}, prompts, drives));
        // The first call showed nothing, so this one prompt belongs to the second call.
        EXPECT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(path, "/disk/data.zip");
    }
}

// No drive is set up for /nowhere/. Even a need of 0 bytes must be refused there, so unknown space
// cannot be treated as 0 bytes free, which would be enough for nothing.
TEST(CheckSplitTarget, UnknownFreeSpaceNeverHasRoomNotEvenForNothing) {
    FakeDrives drives;
    std::string path = "/nowhere/data.zip";
    ScriptedPrompts prompts;
    prompts.answer(Answer::No);
    EXPECT_FALSE(CheckSplitTarget(path, 0, {}, prompts, drives));
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{SplitQuestion("/nowhere/")});
}

// 500000 bytes are free and 1456128 needed. Declining the deletion leads to the next-disk prompt,
// and Cancel there ends the check with false. The keep list has to reach the delete question
// unchanged, because it names the files that clearing the disk must spare.
TEST(CheckSplitTarget, RemovableDiskAsksToDeleteThenForTheNextDisk) {
    FakeDrives drives;
    drives.set("/media/stick/", 500000, true);
    std::string path = "/media/stick/data.zip";
    const std::vector<std::string> keep{"/src/data.zip", "/media/stick/data.KVL"};
    ScriptedPrompts prompts;
    prompts.answerDelete(false).answer(Answer::Cancel);

    EXPECT_FALSE(CheckSplitTarget(path, 1456128, keep, prompts, drives));
    ASSERT_EQ(prompts.deleteQuestions.size(), 1u);
    EXPECT_EQ(prompts.deleteQuestions[0].folder, "/media/stick/");
    EXPECT_EQ(prompts.deleteQuestions[0].keep, keep);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::OkCancel);
    EXPECT_EQ(prompts.shown[0].text, kNextDisk);
    EXPECT_TRUE(prompts.folderPresets.empty());
}

// The first query gives 100000, too little; after the Yes the second gives 2000000, which fits. No
// button answer is scripted, so a next-disk prompt in between would fail the test.
TEST(CheckSplitTarget, ClearedDiskIsTestedAgainWithoutAFurtherQuestion) {
    ChangingDisk disk({100000, 2000000});
    std::string path = "/media/stick/data.zip";
    ScriptedPrompts prompts;
    prompts.answerDelete(true);
    EXPECT_TRUE(CheckSplitTarget(path, 1456128, {}, prompts, disk));
    EXPECT_TRUE(prompts.shown.empty());
}

// The three values stand for three tests of the drive: unknown, too small, exactly enough. The
// first two each cost a declined deletion and an OK. A second query within one round would use up
// a value early and end the loop with fewer prompts than expected.
TEST(CheckSplitTarget, OkAtTheNextDiskPromptTestsTheNewDisk) {
    ChangingDisk disk({-1, 100000, 1456128});
    std::string path = "/media/stick/data.zip";
    ScriptedPrompts prompts;
    prompts.answerDelete(false).answer(Answer::Ok).answerDelete(false).answer(Answer::Ok);
    EXPECT_TRUE(CheckSplitTarget(path, 1456128, {}, prompts, disk));
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{kNextDisk, kNextDisk}));
    EXPECT_TRUE(prompts.exhausted());
    EXPECT_EQ(path, "/media/stick/data.zip");
}

// A stick that the user unmounts at the first next-disk prompt: from then on its folder is what
// `afterwards` says, until the prompt has been shown `backAfter` times, when the stick is back.
class UnmountedStick : public Drives {
public:
    // The number of prompts shown serves as the clock. With backAfter 3, the stick is short of
    // space before the first prompt, the folder is `afterwards` after the first and second, and
    // the stick is back with 1456128 bytes after the third.
    UnmountedStick(const ScriptedPrompts& prompts, FakeDrives::Drive afterwards,
                   std::size_t backAfter)
        : prompts_(prompts), afterwards_(afterwards), backAfter_(backAfter) {}
    std::int64_t freeSpace(const std::string&) const override { return now().freeSpace; }
    bool isRemovable(const std::string&) const override { return now().removable; }

private:
    FakeDrives::Drive now() const {
        const std::size_t prompts = prompts_.shown.size();
        if (prompts == 0) return {100000, true};
        return prompts < backAfter_ ? afterwards_ : FakeDrives::Drive{1456128, true};
    }
    // Held by reference so that each query sees the current count; the prompts must outlive this
    // object.
    const ScriptedPrompts& prompts_;
    FakeDrives::Drive afterwards_;
    std::size_t backAfter_;
};

// Once the check has begun on a removable drive, a folder that is no longer removable must not be
// accepted, however much room it reports. The check has to keep asking for the disk instead of
// writing to whatever lies under the old path.
TEST(CheckSplitTarget, AFolderNoLongerOnTheStickAfterTheNextDiskPromptIsNotWrittenTo) {
    struct Case {
        const char* folderNow;
        FakeDrives::Drive drive;
    };
    // The first case has 1 TiB free, so comparing sizes alone would accept it. The second reports
    // unknown space, which would lead to the offer of another folder if the check forgot that it
    // had started on a stick.
    const std::vector<Case> cases = {
        {"the system disk's bare mount point", {std::int64_t{1} << 40, false}},
        {"gone with the mount", {-1, false}},
    };
    for (const Case& c : cases) {
        std::string path = "/media/stick/data.zip";
        ScriptedPrompts prompts;
        // The stick is cleared of nothing, then unmounted; OK twice more, and it is back.
        prompts.answerDelete(false).answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        const UnmountedStick stick(prompts, c.drive, 3);

        EXPECT_TRUE(CheckSplitTarget(path, 1456128, {}, prompts, stick)) << c.folderNow;
        EXPECT_EQ(prompts.texts(), (std::vector<std::string>{kNextDisk, kNextDisk, kNextDisk}))
            << c.folderNow;
        // Only the stick itself was offered for clearing, never the folder left in its place.
        EXPECT_EQ(prompts.deleteQuestions.size(), 1u) << c.folderNow;
        EXPECT_TRUE(prompts.folderPresets.empty()) << c.folderNow;
        EXPECT_EQ(path, "/media/stick/data.zip");
    }
}

// The count of 99 is never reached, so the stick stays away and Cancel at the second prompt is the
// only way out. The terabyte free under the old path must not turn the verdict into true.
TEST(CheckSplitTarget, CancelWhileTheStickIsGoneStops) {
    std::string path = "/media/stick/data.zip";
    ScriptedPrompts prompts;
    prompts.answerDelete(false).answer(Answer::Ok).answer(Answer::Cancel);
    const UnmountedStick stick(prompts, {std::int64_t{1} << 40, false}, 99);
    EXPECT_FALSE(CheckSplitTarget(path, 1456128, {}, prompts, stick));
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{kNextDisk, kNextDisk}));
}

// The first Yes is followed by a closed folder choice, which changes nothing, so the same question
// appears again with the same folder. The second Yes brings /big, and the new path is that folder,
// a separator and the old file name.
TEST(CheckSplitTarget, PickedFolderReplacesTheFolderAndKeepsTheName) {
    // The picked folder comes without its separator, which is the system's own.
    const std::string big = FolderWithBackslash("/big");
    FakeDrives drives;
    drives.set("/full/", 10).set(big, 1 << 30);
    std::string path = "/full/sub/data.zip";
    ScriptedPrompts prompts;
    // The first choice is cancelled: the path stays and the question comes again.
    prompts.answer(Answer::Yes).pickFolder(std::nullopt).answer(Answer::Yes).pickFolder("/big");

    EXPECT_TRUE(CheckSplitTarget(path, 1000, {}, prompts, drives));
    EXPECT_EQ(path, big + "data.zip");
    EXPECT_EQ(prompts.texts(),
              (std::vector<std::string>{SplitQuestion("/full/sub/"), SplitQuestion("/full/sub/")}));
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesNo);
    // A split opens the folder choice without a preset, unlike a join, which passes the current
    // path.
    EXPECT_EQ(prompts.folderPresets, (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(prompts.deleteQuestions.empty());
}

// 4999 bytes are one too few for 5000, and the picked folder has exactly 5000, so both sides of
// the limit are covered. The picked folder already ends in a separator and must not get a second
// one.
TEST(CheckJoinTarget, OffersAnotherFolderPresetToThePathWithYesAndCancel) {
    FakeDrives drives;
    drives.set("/full/", 4999, true).set("/big/", 5000);
    std::string path = "/full/data.zip";
    ScriptedPrompts prompts;
    prompts.answer(Answer::Yes).pickFolder("/big/");

    EXPECT_TRUE(CheckJoinTarget(path, 5000, prompts, drives));
    EXPECT_EQ(path, "/big/data.zip");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, JoinQuestion("/full/"));
    EXPECT_EQ(prompts.shown[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesCancel);
    EXPECT_EQ(prompts.folderPresets, std::vector<std::string>{"/full/data.zip"});
    // No delete-files question and no next-disk prompt, even on a removable drive.
    EXPECT_TRUE(prompts.deleteQuestions.empty());
}

// A closed folder choice is not a refusal: the question returns, and only Cancel ends the check.
// That makes two prompts, and the path is still the one passed in.
TEST(CheckJoinTarget, CancelGivesUpAndKeepsThePath) {
    FakeDrives drives;
    drives.set("/full/", 0);
    std::string path = "/full/data.zip";
    ScriptedPrompts prompts;
    prompts.answer(Answer::Yes).pickFolder(std::nullopt).answer(Answer::Cancel);
    EXPECT_FALSE(CheckJoinTarget(path, 1, prompts, drives));
    EXPECT_EQ(path, "/full/data.zip");
    EXPECT_EQ(prompts.shown.size(), 2u);
}

TEST(TargetChecks, EachLineOfAQuestionIsLookedUpByItself) {
    TempFolder folder;
    // Windows-1252: only the first line and the next-disk prompt are translated.
    WriteFile(folder.file("english.lng"),
              "[Messages]\r\n"
              "Sie k\xF6nnen keine weiteren Teildateien nach %s splitten.=No more parts to %s.\r\n"
              "Bitte legen Sie den n\xE4"
              "chsten Datentr\xE4ger ein.=Please insert the next disk.\r\n");
    const test::ScopedMessageLanguage english(folder.file("english.lng"));
    FakeDrives drives;
    drives.set("/a/", 0).set("/stick/", 0, true);
    std::string fixedPath = "/a/x.bin";
    std::string stickPath = "/stick/x.bin";
    ScriptedPrompts prompts;
    // The No belongs to the fixed drive's question; the declined deletion and the Cancel belong to
    // the stick.
    prompts.answer(Answer::No).answerDelete(false).answer(Answer::Cancel);
    EXPECT_FALSE(CheckSplitTarget(fixedPath, 1, {}, prompts, drives));
    EXPECT_FALSE(CheckSplitTarget(stickPath, 1, {}, prompts, drives));
    // kChange has no entry in the language file, so it stays German beside a translated first
    // line. Looking up the whole question as one text would find no entry and leave both lines
    // German.
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"No more parts to /a/.\r" + kChange,
                                                         "Please insert the next disk."}));
}

// Text without leading digits gives 0, even when digits come later, as in "CDROM 650MB".
// 3000000000 does not fit in 32 bits and must come through whole, while the long row of nines is
// held at the largest 64-bit value instead of wrapping.
TEST(LeadingNumber, TakesTheLeadingDigitsAfterBlanksAndASign) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const std::vector<std::pair<std::string, std::int64_t>> cases{
        {"1456128", 1456128},
        {"  42abc", 42},
        {"-5", -5},
        {"+7", 7},
        {"CDROM 650MB", 0},
        {"", 0},
        {"3000000000", 3000000000},
        {"99999999999999999999999", kMax}};
    for (const auto& [text, value] : cases) EXPECT_EQ(LeadingNumber(text), value) << text;
}

// An empty string and nullopt are different answers: the first means that no folder was given, the
// second that its free space is unknown.
TEST(FreeSpaceText, EmptyForNoFolderNothingWhenUnknownElseTheFreeBytes) {
    FakeDrives drives;
    drives.set("/a/", 1456128);
    EXPECT_EQ(FreeSpaceText("", drives), "");
    EXPECT_EQ(FreeSpaceText("/unknown/", drives), std::nullopt);
    EXPECT_EQ(FreeSpaceText("/a/", drives), FormatThousands(1456128) + " Bytes frei");
}

// Free space of a folder: its capacity minus the files it holds, so a split fills it for real.
class FolderCapacity : public Drives {
public:
    FolderCapacity& set(const std::string& folder, std::int64_t capacity) {
        capacity_[folder] = capacity;
        return *this;
    }
    // The path must match the key given to set() exactly, trailing separator included; any other
    // path counts as unknown and gives -1. The files are measured anew on each query, so parts
    // already written reduce the room for the next.
    std::int64_t freeSpace(const std::string& path) const override {
        const auto it = capacity_.find(path);
        if (it == capacity_.end()) return -1;
        std::int64_t used = 0;
        for (const auto& entry : fs::directory_iterator(path)) {
            // file_size() throws for a directory, so these folders may hold only files.
            used += static_cast<std::int64_t>(entry.file_size());
        }
        return it->second - used;
    }
    bool isRemovable(const std::string&) const override { return false; }

private:
    std::map<std::string, std::int64_t> capacity_;
};

// The first folder has room for 1500 bytes and the parts take 1000 each. Part one fits, after
// which at most 500 bytes remain, so part two raises the question and moves to the second folder.
// Only one Yes and one folder are scripted, so asking again for part three would fail the test.
TEST(CheckSplitTarget, APickedFolderTakesThisAndEveryLaterPartAndTheBatchFile) {
    TempFolder source, first, second;
    constexpr std::int64_t kPart = 1000;
    const std::string bytes = PatternBytes(3 * kPart);
    WriteFile(source.file("data.zip"), bytes);
    FolderCapacity drives;
    drives.set(first.path(), kPart + kPart / 2).set(second.path(), 10 * kPart);
    ScriptedPrompts prompts;
    prompts.answer(Answer::Yes).pickFolder(second.path());

    SplitRequest request;
    request.sourcePath = source.file("data.zip");
    request.sourceSize = 3 * kPart;
    request.partSize = kPart;
    request.targetPath = first.file("data.zip");
    SplitHooks hooks;
    // The path comes by reference, so a folder picked inside CheckSplitTarget reaches RunSplit,
    // which uses it for the later parts and reports it as the result's targetPath.
    hooks.checkTarget = [&](std::string& path, std::int64_t partSize,
                            const std::vector<std::string>& keep) {
        return CheckSplitTarget(path, partSize, keep, prompts, drives);
    };
    const SplitResult result = RunSplit(request, hooks);

    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.targetPath, second.file("data.zip"));
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{SplitQuestion(first.path())});
    EXPECT_TRUE(fs::exists(first.file("data.KVL")));
    EXPECT_EQ(ReadFile(first.file("data.001")), bytes.substr(0, kPart));
    EXPECT_FALSE(fs::exists(first.file("data.002")));
    EXPECT_FALSE(fs::exists(first.file("data.bat")));
    EXPECT_EQ(ReadFile(second.file("data.002")), bytes.substr(kPart, kPart));
    EXPECT_EQ(ReadFile(second.file("data.003")), bytes.substr(2 * kPart));
    EXPECT_TRUE(fs::exists(second.file("data.bat")));
    // The KVL file stays with the first part, where the split began, while the batch file goes
    // where the split ended.
    EXPECT_FALSE(fs::exists(second.file("data.KVL")));
}

}  // namespace
}  // namespace karvelin
