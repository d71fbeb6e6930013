#include "join/join_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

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
constexpr int kParts = 5;
constexpr std::int64_t kPartSize = 1000;

// A five-part set data.001..data.005 with its descriptor data.KVL and batch file data.bat.
class JoinRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= kParts; ++i) WriteFile(part(i), partBytes(i));
        WriteSplitDescriptor(source.file("data.zip"), ".zip", kParts, kParts * kPartSize);
        WriteFile(source.file("data.bat"), "copy /b\r\n");
        request.sourceFolder = source.path();
        request.selectedName = "data.003";
        request.extension = "zip";
        request.partCount = kParts;
        request.totalSize = kParts * kPartSize;
        request.targetFolder = target.path();
        hooks.progress = [this](int part, int count) {
            progressSeen.push_back(part);
            EXPECT_EQ(count, kParts);
        };
    }

    std::string part(int i) const { return source.file("data." + PartNumberText(i)); }
    std::string partBytes(int i) const { return PatternBytes(kPartSize, static_cast<unsigned>(i)); }
    std::string partsUpTo(int n) const {
        std::string bytes;
        for (int i = 1; i <= n; ++i) bytes += partBytes(i);
        return bytes;
    }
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
};

TEST_F(JoinRunTest, JoinsEveryPartInOrderWhicheverMemberIsSelected) {
    for (const std::string selected : {"data.003", "data.KVL", "data.001", "data.kvl"}) {
        request.selectedName = selected;
        progressSeen.clear();
        fs::remove(target.file("data.zip"));
        const JoinResult result = join();
        EXPECT_EQ(result.outcome, JoinOutcome::Joined) << selected;
        EXPECT_EQ(ReadFile(target.file("data.zip")), partsUpTo(kParts)) << selected;
        EXPECT_EQ(result.bytesWritten, kParts * kPartSize);
        EXPECT_EQ(result.message, target.file("data.zip") + " wurde zusammengesetzt.");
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
    EXPECT_FALSE(checked);
    ASSERT_EQ(prompts.shown.size(), 1u) << "the caller reports the kept file once idle";
    EXPECT_EQ(prompts.shown[0].text,
              "Wollen Sie die bestehende Datei " + target.file("data.zip") + " überschreiben?");
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesNo);

    // Yes keeps the old file until the new one replaces it in one rename.
    prompts.answer(Answer::Yes);
    hooks.checkTarget = [&](std::string& path, std::int64_t) {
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
    drives.set(target.path(), kParts * kPartSize - 1).set(other.path(), kParts * kPartSize);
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
    hooks.checkTarget = [&](std::string& path, std::int64_t) {
        path = other.file("data.zip");
        return true;
    };
    prompts.answer(Answer::No);
    EXPECT_EQ(join().outcome, JoinOutcome::NotOverwritten);
    EXPECT_EQ(ReadFile(other.file("data.zip")), "keep me");
}

TEST_F(JoinRunTest, AMissingTargetFolderHasNoRoomAndCreatesNothing) {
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
        if (answer == Answer::Ok && buttons == Buttons::OkCancel && onOk) onOk();
        return answer;
    }
};

TEST_F(JoinRunTest, AMissingPartIsAskedForUntilItIsThere) {
    fs::rename(part(2), source.file("away"));
    DiskSwappingPrompts swapping;
    int oks = 0;
    swapping.onOk = [&] {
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
    fs::rename(part(3), source.file("away"));
    prompts.answer(Answer::Cancel);

    const JoinResult result = join();
    EXPECT_EQ(result.outcome, JoinOutcome::Cancelled);
    EXPECT_EQ(result.missingPart, part(3));
    EXPECT_TRUE(FileNames(target.path()).empty()) << "the parts joined so far went with the stop";
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{kNextDisk});
    EXPECT_TRUE(result.message.empty());
    fs::rename(source.file("away"), part(3));
    expectSetUntouched();
}

TEST_F(JoinRunTest, DeletingRemovesThePartsAndCompanionsInAnyLetterCaseOnly) {
    request.targetFolder = source.path();
    fs::rename(source.file("data.KVL"), source.file("data.kvl"));
    WriteFile(source.file("data.006"), "not in the set");
    WriteFile(source.file("other.txt"), "x");
    request.deleteParts = true;

    const JoinResult result = join();
    EXPECT_TRUE(result.partsDeleted);
    EXPECT_EQ(FileNames(source.path()),
              (std::set<std::string>{"data.zip", "data.006", "other.txt"}));
    EXPECT_EQ(result.message, source.file("data.zip") +
                                  " wurde zusammengesetzt.\rDie Teildateien wurden gelöscht.");
}

TEST_F(JoinRunTest, DeletingPassesOverAbsentCompanionsSilently) {
    fs::remove(source.file("data.bat"));
    fs::remove(source.file("data.KVL"));
    request.deleteParts = true;
    const JoinResult result = join();
    EXPECT_EQ(result.outcome, JoinOutcome::Joined);
    EXPECT_TRUE(FileNames(source.path()).empty());
    EXPECT_TRUE(result.message.ends_with("\rDie Teildateien wurden gelöscht."));
}

TEST_F(JoinRunTest, ATargetInsideTheSetIsRefusedBeforeAnythingIsTouched) {
    request.targetFolder = source.path();
    for (const std::string extension : {"001", "005", "KVL", "kvl", "BAT", "bat"}) {
        request.extension = extension;
        EXPECT_THROW(join(), JoinRefused) << extension;
    }
    // The same folder by another name.
    fs::create_directory_symlink(source.path(), target.file("link"));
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

TEST_F(JoinRunTest, ATargetMovedIntoTheSetIsRefusedToo) {
    request.extension = "003";
    hooks.checkTarget = [&](std::string& path, std::int64_t) {
        path = source.file("data.003");
        return true;
    };
    EXPECT_THROW(join(), JoinRefused);
    expectSetUntouched();
}

TEST_F(JoinRunTest, APartThatIsThereButNoFileIsAFileErrorByNameNotAMissingDisk) {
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
    for (const Case& c :
         {Case{"", kParts}, Case{"zip", 0}, Case{"zip", 1000}, Case{"zip/../../x", kParts},
          Case{std::string("zip\0x", 5), kParts}, Case{"zip\nx", kParts}, Case{"zip\r", kParts}}) {
        request.extension = c.extension;
        request.partCount = c.partCount;
        EXPECT_THROW(join(), JoinRefused) << c.extension << " " << c.partCount;
    }
    EXPECT_TRUE(FileNames(target.path()).empty());
}

}  // namespace
}  // namespace karvelin
