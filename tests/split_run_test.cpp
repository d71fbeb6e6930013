/*
 * Runs RunSplit against real files in temporary folders and compares what is left on disk, the
 * SplitResult and the message texts with exact expectations. A test writes a source, builds its
 * plan with Request, passes hooks and then inspects the folders. The hooks are the way into a
 * running split: checkTarget is asked before a part is written and may refuse or move the target,
 * while bytesDone lets a test raise a stop in the middle of a part. The expectations together fix
 * the order of a run: refusals, first check, empty checksum file as a mark, descriptor, parts,
 * batch file, and last the removal of an older set's files.
 */
#include "split/split_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "join/join_facts.h"
#include "join/join_run.h"
#include "platform/file_error.h"
#include "platform/paths.h"
#include "platform/sha256.h"
#include "split/checksum_file.h"
#include "split/split_descriptor.h"
#include "support/fake_drives.h"
#include "support/run_program.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::FakeDrives;
using test::FileNames;
using test::PatternBytes;
using test::ReadFile;
using test::RunProgram;
using test::TempFolder;
using test::WriteFile;

// Ends up inside the batch file that the first test compares byte for byte, so a change here has
// to be made in that expected text too.
constexpr const char* kWeb = "https://karvelin.example/de/";

// The arguments of one checkTarget call, held by value because the run goes on changing its path
// and its list after the call.
struct TargetCheck {
    std::string targetPath;
    std::int64_t partSize;
    std::vector<std::string> keep;
};

// Records every target check; `answer` decides them (allow when empty) and may move the target.
struct RecordingHooks {
    // In call order, so checks[0] belongs to check number 1, the number that `answer` is given.
    std::vector<TargetCheck> checks;
    // Pairs of part number and part count, with the part number starting at 1.
    std::vector<std::pair<int, int>> progress;
    // Gets the number of the check counted from 1. The path is a reference into the run, so
    // assigning to it redirects the files that follow; returning false ends the run.
    std::function<bool(int check, std::string& targetPath)> answer;

    // The lambdas hold `this`, so the recorder has to stay where it is and outlive the run. They
    // look at `answer` when they are called, so it may also be set after hooks() was taken.
    SplitHooks hooks() {
        SplitHooks h;
        h.checkTarget = [this](std::string& targetPath, std::int64_t partSize,
                               const std::vector<std::string>& keep) {
            // Recorded before `answer` runs, for two reasons: the entry shows the path as the run
            // proposed it, not as the test changed it, and size() is then already the number of
            // the current check.
            checks.push_back({targetPath, partSize, keep});
            return !answer || answer(static_cast<int>(checks.size()), targetPath);
        };
        h.progress = [this](int part, int count) { progress.emplace_back(part, count); };
        return h;
    }
};

// Builds the plan the way most tests need it: the target carries the source's own file name. The
// source must exist already, because its size is read here; tests about a grown or shrunken source
// overwrite sourceSize afterwards. The folder must end in a slash, since the name is appended
// directly.
SplitRequest Request(const std::string& source, std::int64_t partSize,
                     const std::string& targetFolder, bool batch = true) {
    SplitRequest request;
    request.sourcePath = source;
    request.sourceSize = static_cast<std::int64_t>(fs::file_size(source));
    request.partSize = partSize;
    request.targetPath = targetFolder + fs::path(source).filename().string();
    request.writeBatch = batch;
    request.webAddress = kWeb;
    return request;
}

// The full set of a plain split: 3000000 = 2 * 1456128 + 87744, so two full parts and a short
// third. Source and target lie in different folders, which lets the listing of the target show
// exactly what the run wrote.
TEST(RunSplit, ThreeMillionBytesOntoFloppies) {
    TempFolder src, dst;
    const std::string bytes = PatternBytes(3000000);
    WriteFile(src.file("x.ext"), bytes);
    const SplitRequest request = Request(src.file("x.ext"), 1456128, dst.path());
    RecordingHooks recorder;

    const SplitResult result = RunSplit(request, recorder.hooks());

    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.partCount, 3);
    EXPECT_EQ(result.partsWritten, 3);
    EXPECT_TRUE(result.batchWritten);
    EXPECT_EQ(result.targetPath, dst.file("x.ext"));
    const std::string part1 = ReadFile(dst.file("x.001"));
    const std::string part2 = ReadFile(dst.file("x.002"));
    const std::string part3 = ReadFile(dst.file("x.003"));
    EXPECT_EQ(part1.size(), 1456128u);
    EXPECT_EQ(part2.size(), 1456128u);
    EXPECT_EQ(part3.size(), 87744u);
    EXPECT_TRUE(part1 + part2 + part3 == bytes);
    // Three lines ended by CR LF: the extension without its dot, the number of parts and the size
    // of the source in bytes.
    EXPECT_EQ(ReadFile(dst.file("x.KVL")), "ext\r\n3\r\n3000000\r\n");
    // The /b matters in the expected command: copy treats files it combines as text by default and
    // would end a part at the first Ctrl-Z byte.
    EXPECT_EQ(ReadFile(dst.file("x.bat")),
              "echo off\r\n"
              "cls\r\n"
              "echo .\r\n"
              "echo    Diese Datei wurde mit\r\n"
              "echo          Karvelin\r\n"
              "echo    Version 5.33 geteilt.\r\n"
              "echo .\r\n"
              "echo  Aktuelle Versionen finden Sie unter\r\n"
              "echo  https://karvelin.example/de/\r\n"
              "echo .\r\n"
              "echo .\r\n"
              "pause\r\n"
              "copy /b  \"x.001\" + \"x.002\" + \"x.003\" \"x.ext\"\r\n");
    EXPECT_EQ(FileNames(dst.path()),
              (std::set<std::string>{"x.001", "x.002", "x.003", "x.KVL", "x.bat", "x.sha256"}));
    EXPECT_EQ(ReadFile(src.file("x.ext")), bytes);

    // Every check asks for the full part size; `keep` grows by what was written.
    ASSERT_EQ(recorder.checks.size(), 3u);
    for (const auto& check : recorder.checks) EXPECT_EQ(check.partSize, 1456128);
    // Before the first check nothing has been written, so the source is the one file to keep.
    EXPECT_EQ(recorder.checks[0].keep, (std::vector<std::string>{src.file("x.ext")}));
    // The descriptor stands before x.001 because it is written first. The checksum file, at this
    // point just the mark of an unfinished set, does not appear in the list.
    EXPECT_EQ(recorder.checks[2].keep,
              (std::vector<std::string>{src.file("x.ext"), dst.file("x.KVL"), dst.file("x.001"),
                                        dst.file("x.002")}));
    EXPECT_EQ(recorder.progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    // Messages separate their lines with a bare CR, not with LF.
    EXPECT_EQ(SplitClosingMessage(request, result),
              "x.ext wurde im Ordner\r" + dst.path() + "\rin 3 Teile geteilt.");
}

// One row per way a size can divide or a name can be built. Each row runs in its own folder with
// source and target side by side, so the parts also have to get along with the source next to
// them.
TEST(RunSplit, PartSizesAndCopyCommands) {
    struct Case {
        std::string name;
        std::int64_t sourceSize;
        std::int64_t partSize;
        // Expected length of each part in order; the number of entries is also the expected part
        // count.
        std::vector<std::size_t> partSizes;
        std::string descriptor;
        std::string copyCommand;
    };
    // Edge cases among the rows: 20 bytes by 10 give two parts and no empty third; an empty source
    // still gives one part, of 0 bytes; README has no extension, so the descriptor starts with an
    // empty line; of my film.tar.gz just the last extension is cut off; and a percent sign is
    // doubled in the command, since a batch file would otherwise read it as the start of a
    // variable.
    const std::vector<Case> cases = {
        {"x.ext",
         20,
         10,
         {10, 10},
         "ext\r\n2\r\n20\r\n",
         "copy /b  \"x.001\" + \"x.002\" \"x.ext\""},
        {"x.ext", 0, 10, {0}, "ext\r\n1\r\n0\r\n", "copy /b  \"x.001\" \"x.ext\""},
        {"x.ext", 1000, 5000, {1000}, "ext\r\n1\r\n1000\r\n", "copy /b  \"x.001\" \"x.ext\""},
        {"x.ext",
         12,
         4,
         {4, 4, 4},
         "ext\r\n3\r\n12\r\n",
         "copy /b  \"x.001\" + \"x.002\" + \"x.003\" \"x.ext\""},
        {"README",
         7,
         5,
         {5, 2},
         "\r\n2\r\n7\r\n",
         "copy /b  \"README.001\" + \"README.002\" \"README\""},
        {"my film.tar.gz",
         3,
         2,
         {2, 1},
         "gz\r\n2\r\n3\r\n",
         "copy /b  \"my film.tar.001\" + \"my film.tar.002\" \"my film.tar.gz\""},
        {"100%.txt", 1, 1, {1}, "txt\r\n1\r\n1\r\n", "copy /b  \"100%%.001\" \"100%%.txt\""},
        // Parts of 2 GiB and more are allowed; the check asks for the whole part size.
        {"x.ext", 10, 3000000000, {10}, "ext\r\n1\r\n10\r\n", "copy /b  \"x.001\" \"x.ext\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.sourceSize));
        TempFolder folder;
        const std::string bytes = PatternBytes(c.sourceSize);
        WriteFile(folder.file(c.name), bytes);
        RecordingHooks recorder;
        const SplitResult result =
            RunSplit(Request(folder.file(c.name), c.partSize, folder.path()), recorder.hooks());

        ASSERT_TRUE(result.completed);
        EXPECT_EQ(result.partCount, static_cast<int>(c.partSizes.size()));
        // Calling replace_extension without an argument strips the last extension and leaves a
        // name without one alone: "my film.tar.gz" gives "my film.tar", "README" stays.
        const std::string base = fs::path(c.name).replace_extension().string();
        std::string joined;
        for (std::size_t k = 1; k <= c.partSizes.size(); ++k) {
            // The fixed ".00" prefix holds for up to nine parts; a row with more would need real
            // padding to three digits.
            const std::string part = ReadFile(folder.file(base + ".00" + std::to_string(k)));
            EXPECT_EQ(part.size(), c.partSizes[k - 1]);
            joined += part;
        }
        EXPECT_TRUE(joined == bytes);
        EXPECT_EQ(ReadFile(folder.file(base + ".KVL")), c.descriptor);
        const std::string batch = ReadFile(folder.file(base + ".bat"));
        // Compares just the end of the file, as the text before the command is covered by the
        // first test. Including "pause" in the comparison proves that the command is the single
        // line after it.
        EXPECT_TRUE(batch.ends_with("pause\r\n" + c.copyCommand + "\r\n")) << batch;
        for (const auto& check : recorder.checks) EXPECT_EQ(check.partSize, c.partSize);
    }
}

// 50 bytes by 10 plan five parts; check 1 is allowed and check 2 refused. A refused check keeps
// what was written, unlike a stop, which takes it back.
TEST(RunSplit, StoppedAtTheSecondCheckLeavesTheDescriptorAndTheFirstPart) {
    TempFolder src, dst;
    WriteFile(src.file("x.ext"), PatternBytes(50));
    // Planted to show that the batch file waits for the last part: a run that ends early must
    // leave an older one as it was.
    WriteFile(dst.file("x.bat"), "older batch file");
    RecordingHooks recorder;
    recorder.answer = [](int check, std::string&) { return check < 2; };

    const SplitResult result =
        RunSplit(Request(src.file("x.ext"), 10, dst.path()), recorder.hooks());

    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.partsWritten, 1);
    EXPECT_FALSE(result.batchWritten);
    // The empty checksum file marks the set as unfinished.
    EXPECT_EQ(FileNames(dst.path()),
              (std::set<std::string>{"x.001", "x.KVL", "x.bat", "x.sha256"}));
    EXPECT_EQ(ReadFile(dst.file("x.sha256")), "");
    // The descriptor already names all five planned parts though one exists, because it is written
    // before the first part.
    EXPECT_EQ(ReadFile(dst.file("x.KVL")), "ext\r\n5\r\n50\r\n");
    EXPECT_EQ(ReadFile(dst.file("x.bat")), "older batch file");
}

// The first check comes before any file is created, even before the mark, so a refusal here leaves
// the folder empty.
TEST(RunSplit, StoppedAtTheFirstCheckWritesNothing) {
    TempFolder src, dst;
    WriteFile(src.file("x.ext"), "abc");
    RecordingHooks recorder;
    recorder.answer = [](int, std::string&) { return false; };
    EXPECT_FALSE(RunSplit(Request(src.file("x.ext"), 1, dst.path()), recorder.hooks()).completed);
    EXPECT_TRUE(FileNames(dst.path()).empty());
}

// 25 bytes by 10 give parts of 10, 10 and 5 bytes. The move at check 2 comes after the descriptor
// and part 1 were written, so these two stay behind and everything later goes to the second
// folder.
TEST(RunSplit, ATargetMovedByACheckTakesTheLaterPartsAndTheBatchFile) {
    TempFolder src, first, second;
    const std::string bytes = PatternBytes(25);
    WriteFile(src.file("x.ext"), bytes);
    RecordingHooks recorder;
    recorder.answer = [&](int check, std::string& targetPath) {
        // Set at one check only; the new path lasts, as the third check is then asked about the
        // second folder without another change.
        if (check == 2) targetPath = second.file("x.ext");
        return true;
    };
    const SplitRequest request = Request(src.file("x.ext"), 10, first.path());

    const SplitResult result = RunSplit(request, recorder.hooks());

    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.targetPath, second.file("x.ext"));
    // No x.sha256 here: the mark set when the run began in this folder is gone once the set is
    // complete, and the finished checksum file lies beside the last part.
    EXPECT_EQ(FileNames(first.path()), (std::set<std::string>{"x.001", "x.KVL"}));
    EXPECT_EQ(FileNames(second.path()),
              (std::set<std::string>{"x.002", "x.003", "x.bat", "x.sha256"}));
    EXPECT_TRUE(ReadFile(first.file("x.001")) + ReadFile(second.file("x.002")) +
                    ReadFile(second.file("x.003")) ==
                bytes);
    EXPECT_EQ(recorder.checks[2].targetPath, second.file("x.ext"));
    // Both folders the parts went to, in the order the run came to them.
    EXPECT_EQ(SplitClosingMessage(request, result), "x.ext wurde in den Ordnern\r" + first.path() +
                                                        "\r" + second.path() +
                                                        "\rin 3 Teile geteilt.");
}

// Parts large enough for the copy to report bytes, and to be stopped, in the middle of one.
constexpr std::int64_t kStoppablePart = std::int64_t{5} << 20;

// The source is 100 bytes short of three parts. The stop is raised at the first report beyond part
// 1, so one part is finished and the next one is under way; both must go, together with the
// descriptor.
TEST(RunSplit, AStopMidPartTakesBackWhatTheRunWroteAndKeepsAnEarlierSetsFiles) {
    struct Case {
        const char* name;
        bool earlierSet;
        std::set<std::string> left;
    };
    // The planted x.004 lies beyond the three parts of this plan, so the run has no claim on it.
    // What is left in the folder is the whole difference between the rows.
    const Case cases[] = {
        {"clean folder", false, {}},
        // The earlier set's part stays as it was, and the mark goes on calling the set unfinished.
        {"earlier set", true, {"x.004", "x.sha256"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder src, dst;
        WriteFile(src.file("x.ext"), PatternBytes(3 * kStoppablePart - 100));
        if (c.earlierSet) WriteFile(dst.file("x.004"), "earlier");
        const SplitRequest request = Request(src.file("x.ext"), kStoppablePart, dst.path());
        std::vector<std::int64_t> reported;
        SplitHooks hooks;
        std::stop_source stopper;
        hooks.stop = stopper.get_token();
        // The count runs over the whole source, not over one part, which is why comparing it with
        // kStoppablePart tells when part 1 is over.
        hooks.bytesDone = [&](std::int64_t done, std::int64_t total) {
            EXPECT_EQ(total, request.sourceSize);
            reported.push_back(done);
            // Later reports may come here again before the run ends; a repeated request_stop has
            // no further effect.
            if (done > kStoppablePart) stopper.request_stop();
        };

        const SplitResult result = RunSplit(request, hooks);

        EXPECT_FALSE(result.completed);
        EXPECT_TRUE(result.stopped);
        // No part is left in any place once all were taken back, so the message below has no
        // folder to name.
        EXPECT_TRUE(result.partPlaces.empty());
        EXPECT_EQ(FileNames(dst.path()), c.left);
        if (c.earlierSet) {
            EXPECT_EQ(ReadFile(dst.file("x.004")), "earlier");
        }
        // Bytes within the first part, before it was done.
        ASSERT_GE(reported.size(), 2u);
        EXPECT_GT(reported.front(), 0);
        EXPECT_LT(reported.front(), kStoppablePart);
        // Speaks of parts and descriptor as removed, with no mention of the mark, which may remain
        // beside an earlier set.
        EXPECT_EQ(SplitEndedEarlyMessage(request, result),
                  "Das Splitten von x.ext wurde abgebrochen.\rDie Teildateien und die KVL-Datei "
                  "dieses Laufs wurden wieder entfernt.");
    }
}

// Forces a removal to fail. The immutable flag stops even root from deleting a file, where plain
// permission bits would not; setting it needs a privilege and a file system that supports it, so
// the test skips itself where chattr fails.
TEST(RunSplit, AStopThatCannotRemoveTheDescriptorSaysSoInsteadOfCallingItRemoved) {
    TempFolder src, dst;
    WriteFile(src.file("x.ext"), PatternBytes(3 * kStoppablePart - 100));
    const SplitRequest request = Request(src.file("x.ext"), kStoppablePart, dst.path());
    SplitHooks hooks;
    std::stop_source stopper;
    hooks.stop = stopper.get_token();
    bool pinned = false;
    hooks.bytesDone = [&](std::int64_t done, std::int64_t) {
        // Waits until part 1 is complete, so that the descriptor exists, and then acts once: after
        // the stop was requested, later reports must not start chattr again.
        if (done <= kStoppablePart || stopper.stop_requested()) return;
        pinned = RunProgram("/usr/bin/chattr", {"+i", dst.file("x.KVL")}).exitCode == 0;
        stopper.request_stop();
    };

    const SplitResult result = RunSplit(request, hooks);
    // Cleared before any check that could leave the test, because a file with the flag set cannot
    // be deleted and would keep its folder from being cleaned up.
    RunProgram("/usr/bin/chattr", {"-i", dst.file("x.KVL")});
    if (!pinned) GTEST_SKIP() << "chattr +i is not permitted here";

    EXPECT_TRUE(result.stopped);
    // Exactly one entry: the failure on the descriptor must not keep the run from removing its
    // parts.
    ASSERT_EQ(result.notTakenBack.size(), 1u);
    EXPECT_EQ(result.notTakenBack[0].path, dst.file("x.KVL"));
    const std::string message = SplitEndedEarlyMessage(request, result);
    EXPECT_EQ(message.find("wieder entfernt"), std::string::npos) << message;
    // rfind with position 0 compared with 0 is a test for the beginning of the text. The reason
    // after the colon comes from the system and is left out of the comparison.
    EXPECT_EQ(message.rfind("Das Splitten von x.ext wurde abgebrochen.\rAber diese Dateien wurden "
                            "nicht gelöscht:\r" +
                                dst.file("x.KVL") + ": ",
                            0),
              0u)
        << message;
}

// Simulates a change of disks by emptying the folder during a check: the path stays the same while
// the files of disk 1 are out of reach. The run can take back what lies on the disk now inserted,
// but has to report what it can no longer find.
TEST(RunSplit, AStopAfterADiskWasTakenOutNamesTheDiskThatHoldsParts) {
    TempFolder src, dst, away;
    WriteFile(src.file("x.ext"), PatternBytes(3 * kStoppablePart - 100));
    FakeDrives drives;
    // With `true` the folder counts as a removable drive, which is what makes the run think in
    // numbered disks. The size is ample, so space plays no part.
    drives.set(dst.path(), std::int64_t{1} << 40, true);
    const SplitRequest request = Request(src.file("x.ext"), kStoppablePart, dst.path());
    RecordingHooks recorder;
    // The user takes the first disk out and puts in an empty one before part 2.
    recorder.answer = [&](int check, std::string&) {
        if (check == 2) {
            // FileNames collected the names before the loop began, so moving files out of the
            // folder does not disturb the iteration. The rename keeps the files whole, as a disk
            // in a drawer would.
            for (const std::string& name : FileNames(dst.path())) {
                fs::rename(dst.file(name), away.file(name));
            }
        }
        return true;
    };
    SplitHooks hooks = recorder.hooks();
    hooks.drives = &drives;
    std::stop_source stopper;
    hooks.stop = stopper.get_token();
    hooks.bytesDone = [&](std::int64_t bytes, std::int64_t) {
        // The first report beyond part 1 falls into part 2, which is being written to the second
        // disk.
        if (bytes > kStoppablePart) stopper.request_stop();
    };

    const SplitResult result = RunSplit(request, hooks);

    EXPECT_TRUE(result.stopped);
    // The second disk is left empty: the unfinished part 2 and whatever else the run put there are
    // gone.
    EXPECT_EQ(FileNames(dst.path()), std::set<std::string>{});
    // The disk taken out keeps its share, marked unfinished.
    EXPECT_EQ(FileNames(away.path()), (std::set<std::string>{"x.001", "x.KVL", "x.sha256"}));
    // Part 1 is named with its disk number as well as its folder, since the folder alone would
    // point to the disk now inserted.
    EXPECT_EQ(
        SplitEndedEarlyMessage(request, result),
        "Das Splitten von x.ext wurde abgebrochen.\rNoch vorhanden sind 1 von 3 Teilen:\rTeil "
        "1 liegt auf Datenträger 1 in " +
            dst.path() + ".\rDer Satz ist unvollständig.");
}

// Checks 1 and 2 write to the first folder, check 3 moves the target, check 5 says no: parts 1 to
// 2 and 3 to 4 out of five. The message has to group the parts by folder.
TEST(RunSplit, ANoAtATargetCheckSaysWhereTheFirstPartsAre) {
    TempFolder src, first, second;
    WriteFile(src.file("x.ext"), PatternBytes(50));
    const SplitRequest request = Request(src.file("x.ext"), 10, first.path());
    RecordingHooks recorder;
    recorder.answer = [&](int check, std::string& targetPath) {
        if (check == 3) targetPath = second.file("x.ext");
        return check < 5;
    };

    const SplitResult result = RunSplit(request, recorder.hooks());

    EXPECT_FALSE(result.completed);
    // A refused check is told apart from a stop; the two lead to different messages and to
    // different treatment of the written parts.
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(
        SplitEndedEarlyMessage(request, result),
        "Das Splitten von x.ext wurde nach 4 von 5 Teilen beendet.\rTeile 1 bis 2 liegen in " +
            first.path() + ".\rTeile 3 bis 4 liegen in " + second.path() +
            ".\rDer Satz ist unvollständig.");
}

// A folder named like part 2 makes creating that file fail, whatever rights the test runs with.
// Part 1 and the descriptor stay, and nothing after the failing part is begun.
TEST(RunSplit, APartThatCannotBeCreatedReportsTheSystemTextAndKeepsWhatWasWritten) {
    TempFolder src, dst;
    WriteFile(src.file("x.ext"), PatternBytes(30));
    fs::create_directory(dst.file("x.002"));  // a folder where part 2 goes
    // Content makes the folder impossible to remove with a plain remove, and shows afterwards that
    // the run left it alone.
    WriteFile(dst.file("x.002/inside"), "stays");

    try {
        // Empty hooks: a run without any callback has to work too, and then no check can hold it
        // up.
        RunSplit(Request(src.file("x.ext"), 10, dst.path()), {});
        // FAIL records the failure and returns from the test without throwing, so the catch below
        // cannot swallow it.
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), dst.file("x.002"));
        EXPECT_EQ(error.systemText(), "Is a directory");
    }
    EXPECT_EQ(ReadFile(dst.file("x.KVL")), "ext\r\n3\r\n30\r\n");
    EXPECT_EQ(ReadFile(dst.file("x.001")), PatternBytes(30).substr(0, 10));
    EXPECT_EQ(ReadFile(dst.file("x.002/inside")), "stays");
    EXPECT_FALSE(fs::exists(dst.file("x.003")));
    EXPECT_FALSE(fs::exists(dst.file("x.bat")));
}

// With no checks in the hooks, the missing folder first shows when the run creates a file, so the
// path in the error tells which file that is.
TEST(RunSplit, AMissingTargetFolderFailsBeforeTheFirstPart) {
    TempFolder src;
    WriteFile(src.file("x.ext"), "abc");
    try {
        RunSplit(Request(src.file("x.ext"), 1, src.file("missing/")), {});
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        // The mark of an unfinished set is the first file a run writes.
        EXPECT_EQ(error.path(), src.file("missing/x.sha256"));
        EXPECT_EQ(error.systemText(), SystemErrorText(ENOENT));
    }
}

// The file holds 40 bytes but the plan says 25, so there are three parts and the last one takes
// bytes 20 to 24. Reading to the end of the file instead would contradict the size in the
// descriptor.
TEST(RunSplit, ReadsTheSourceOnlyUpToTheSizeTakenAtTheStart) {
    TempFolder src, dst;
    const std::string bytes = PatternBytes(40);
    WriteFile(src.file("x.ext"), bytes);
    SplitRequest request = Request(src.file("x.ext"), 10, dst.path());
    request.sourceSize = 25;  // the file grew since

    EXPECT_TRUE(RunSplit(request, {}).completed);
    EXPECT_EQ(ReadFile(dst.file("x.003")), bytes.substr(20, 5));
    EXPECT_EQ(ReadFile(dst.file("x.KVL")), "ext\r\n3\r\n25\r\n");
}

// Four parts of 10 are planned, but the source ends after 25 bytes: part 3 receives 5 bytes and
// then the data runs out. The error names the source, not the part that was being written.
TEST(RunSplit, ASourceThatShrankIsAFileErrorOnTheSource) {
    TempFolder src, dst;
    const std::string bytes = PatternBytes(25);
    WriteFile(src.file("x.ext"), bytes);
    SplitRequest request = Request(src.file("x.ext"), 10, dst.path());
    request.sourceSize = 40;

    try {
        RunSplit(request, {});
        FAIL() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), src.file("x.ext"));
    }
    EXPECT_EQ(ReadFile(dst.file("x.002")), bytes.substr(10, 10));
    EXPECT_EQ(ReadFile(dst.file("x.003")), bytes.substr(20));  // what reached it stays
    EXPECT_FALSE(fs::exists(dst.file("x.bat")));
}

// Each change is made at check 2, between part 1 and part 2. The run still copies all three parts
// and reports the change afterwards, before the batch file; the checksum file stays behind as the
// mark of a set that cannot be relied on.
TEST(RunSplit, ASourceChangedWhileItIsSplitIsAFileErrorAndThePartsStay) {
    struct Case {
        const char* change;
        std::function<void(const std::string& source)> apply;
    };
    // Each row changes something different: the first leaves the size at 25, the second alters the
    // size beyond the range being read, and the third touches neither content nor modification
    // time, just the status of the file.
    const std::vector<Case> cases = {
        {"written in place, same size",
         [](const std::string& source) {
             // Opening for both input and output does not truncate, so three bytes are replaced in
             // place and the size stays the same.
             std::fstream file(source, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(3);
             file.write("XYZ", 3);
         }},
        {"grown", [](const std::string& source) { fs::resize_file(source, 60); }},
        {"permissions changed",
         [](const std::string& source) {
             fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write);
         }},
    };
    for (const Case& c : cases) {
        TempFolder src, dst;
        WriteFile(src.file("x.ext"), PatternBytes(25));
        RecordingHooks recorder;
        recorder.answer = [&](int check, std::string&) {
            if (check == 2) c.apply(src.file("x.ext"));
            return true;
        };

        try {
            RunSplit(Request(src.file("x.ext"), 10, dst.path()), recorder.hooks());
            // Unlike FAIL this does not return, so the remaining rows still run.
            ADD_FAILURE() << c.change << ": no FileError";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), src.file("x.ext")) << c.change;
            EXPECT_EQ(error.systemText(), "Die Quelldatei wurde während des Splittens verändert.");
        }
        // All three parts are present, which shows that the change is reported after copying and
        // not at the next part.
        EXPECT_EQ(FileNames(dst.path()),
                  (std::set<std::string>{"x.001", "x.002", "x.003", "x.KVL", "x.sha256"}))
            << c.change;
    }
}

// A split must not make private data readable to others. The expected mode is the source's read,
// write and execute bits without those in the umask: 0666 with 027 gives 0640, and 04755 with 022
// gives 0755 because the set-id bit is dropped.
TEST(RunSplit, EveryFileItWritesTakesTheSourcesPermissionBitsLessTheUmask) {
    struct Case {
        fs::perms source;
        mode_t umask;
        fs::perms written;
    };
    using P = fs::perms;
    const std::vector<Case> cases = {
        {P::owner_read | P::owner_write, 022, P::owner_read | P::owner_write},  // a key file
        {P(0640), 022, P(0640)},
        {P(0755), 022, P(0755)},
        {P(0666), 027, P(0640)},
        {P(0444), 022, P(0444)},
        {P(04755), 022, P(0755)},  // no set-id bit on a part
    };
    for (const Case& c : cases) {
        TempFolder src, dst;
        WriteFile(src.file("key.pem"), PatternBytes(25));
        // Set after writing, because a source with mode 0444 could not be opened for writing by an
        // ordinary user.
        fs::permissions(src.file("key.pem"), c.source);
        // The umask belongs to the whole process, so it is changed just around the run. The
        // outcome goes into a variable because ASSERT_TRUE may leave the test, and the earlier
        // umask has to be back before that.
        const mode_t earlier = ::umask(c.umask);
        const bool completed = RunSplit(Request(src.file("key.pem"), 10, dst.path()), {}).completed;
        ::umask(earlier);

        ASSERT_TRUE(completed);
        for (const std::string name : {"key.001", "key.002", "key.003", "key.KVL", "key.bat"}) {
            EXPECT_EQ(fs::status(dst.file(name)).permissions(), c.written)
                << name << " of a source with mode " << std::oct << static_cast<int>(c.source);
        }
    }
}

// 9437184 bytes in parts of 5242880 give two parts. Comparing the complete listing catches
// leftovers of the copy, and the planted descriptor with other numbers must be replaced, not kept.
TEST(RunSplit, ARemovableTargetGetsTheSameFilesAndNoHiddenOnesAreLeft) {
    TempFolder src, stick;
    const std::string bytes = PatternBytes(9 << 20);
    WriteFile(src.file("x.ext"), bytes);
    WriteFile(stick.file("x.KVL"), "ext\r\n7\r\n99\r\n");  // an older set's
    FakeDrives drives;
    drives.set(stick.path(), 1LL << 40, true);
    SplitHooks hooks;
    hooks.drives = &drives;
    // Counts how often the run calls back while it copies; the test asks for a minimum, since the
    // exact number depends on how the copy is cut up.
    int pulses = 0;
    hooks.pulse = [&pulses] { ++pulses; };

    const SplitResult result = RunSplit(Request(src.file("x.ext"), 5 << 20, stick.path()), hooks);

    EXPECT_TRUE(result.completed);
    EXPECT_EQ(FileNames(stick.path()),
              (std::set<std::string>{"x.001", "x.002", "x.KVL", "x.bat", "x.sha256"}));
    EXPECT_TRUE(ReadFile(stick.file("x.001")) + ReadFile(stick.file("x.002")) == bytes);
    EXPECT_EQ(ReadFile(stick.file("x.KVL")), "ext\r\n2\r\n9437184\r\n");
    EXPECT_GE(pulses, 2);  // the window still hears from the copy
}

// A FAT drive, made small: it holds files of up to 10 bytes.
TEST(RunSplit, APartTooLargeForTheFileSystemIsRefusedBeforeItIsBegun) {
    struct Case {
        std::int64_t sourceSize;
        std::int64_t partSize;
        bool refused;
    };
    // What counts is the largest part that would really be written, not the part size asked for:
    // 30 by 11 needs an 11-byte file and is refused, 30 by 10 just fits, and 8 by 11 passes
    // because its single part has 8 bytes.
    for (const Case& c : {Case{30, 11, true}, Case{30, 10, false}, Case{8, 11, false}}) {
        SCOPED_TRACE(std::to_string(c.sourceSize) + " in " + std::to_string(c.partSize));
        TempFolder src, fat;
        WriteFile(src.file("x.ext"), PatternBytes(c.sourceSize));
        FakeDrives drives;
        // The limit is something the fake drive reports; the folder beneath it would take larger
        // files. A refusal therefore has to come from the run's own comparison, not from a failed
        // write.
        drives.set(fat.path(), 1 << 20, true).limitFiles(fat.path(), 10);
        RecordingHooks recorder;
        SplitHooks hooks = recorder.hooks();
        hooks.drives = &drives;
        const SplitRequest request = Request(src.file("x.ext"), c.partSize, fat.path());
        if (!c.refused) {
            EXPECT_TRUE(RunSplit(request, hooks).completed);
            continue;
        }
        try {
            RunSplit(request, hooks);
            ADD_FAILURE() << "not refused";
        } catch (const SplitRefused& refused) {
            EXPECT_EQ(std::string(refused.what()),
                      "Auf " + fat.path() +
                          " passen nur Dateien bis 10 Bytes (Dateisystem FAT). Wählen Sie eine "
                          "kleinere Teilgröße, etwa „FAT32 4GB“.");
        }
        // The user should not be asked about a disk for a plan that cannot work there.
        EXPECT_TRUE(recorder.checks.empty()) << "asked before the refusal";
        EXPECT_TRUE(fs::is_empty(fat.path()));
    }
}

// The first folder has no limit, so the plan passes at the start. After the move, part 2 would be
// 10 bytes on a drive that holds 9, which shows that the limit is looked up again for the new
// target.
TEST(RunSplit, ATargetMovedOntoFatIsRefusedThereAndKeepsWhatWasWritten) {
    TempFolder src, first, fat;
    WriteFile(src.file("x.ext"), PatternBytes(25));
    FakeDrives drives;
    drives.set(first.path(), 1 << 20).set(fat.path(), 1 << 20, true).limitFiles(fat.path(), 9);
    RecordingHooks recorder;
    recorder.answer = [&](int check, std::string& targetPath) {
        if (check == 2) targetPath = fat.file("x.ext");
        return true;
    };
    SplitHooks hooks = recorder.hooks();
    hooks.drives = &drives;

    EXPECT_THROW(RunSplit(Request(src.file("x.ext"), 10, first.path()), hooks), SplitRefused);
    // The descriptor and part 1 remain, with the checksum file still there as the mark of an
    // unfinished set.
    EXPECT_EQ(FileNames(first.path()), (std::set<std::string>{"x.001", "x.KVL", "x.sha256"}));
    EXPECT_TRUE(fs::is_empty(fat.path()));
}

// The join of the set in `folder`, into `target`: what it wrote, or why not.
std::string JoinedBytes(const std::string& folder, const std::string& target) {
    // Returning the message when the join fails lets a caller compare with the expected bytes and
    // see the reason in the test output. The descriptor and the result are named x.KVL and x.ext,
    // so the helper serves sets of that name only. The target should differ from the folder of the
    // set, where the source x.ext may lie.
    test::ScriptedPrompts prompts;
    JoinRequest join = JoinRequestFor(ReadJoinFacts(folder, "x.KVL"));
    join.targetFolder = target;
    const JoinResult result = RunJoin(join, prompts, {});
    return result.outcome == JoinOutcome::Joined ? ReadFile(target + "x.ext") : result.message;
}

// Splits the same 12 bytes twice into one folder and looks at what remains of the first set. Part
// sizes 3, 5 and 1 give 4, 3 and 12 parts, so a second run with 5 leaves x.004, or x.004 to x.012,
// without an owner. Such leftovers have to go, while files that merely resemble members have to
// stay.
TEST(RunSplit, ACompletedSplitLeavesNoMemberOfAnOlderSetOfItsName) {
    struct Case {
        const char* what;
        // The first run keeps the defaults of Request, so it also writes a batch file and a
        // checksum file.
        std::int64_t earlierPartSize;
        std::int64_t partSize;
        bool batch;
        bool checksum;
        std::map<std::string, std::string> planted;  // beside the earlier set
        std::set<std::string> after;
        // The end of the closing message, naming the removed files.
        std::string note;  // "" when nothing was removed
    };
    // Has the form of a checksum file but lists none of the set's parts, which marks it as the
    // user's own.
    const std::string users = std::string(64, '1') + "  holiday.jpg\n";
    // In the row with the user's files, X.004 differs in case, x.0004 has four digits, x.004.txt
    // has a further extension and x.005 is made a folder below; of all these neighbours just x.004
    // is an older part. In the row with twelve parts, nine leftovers in a row shrink to one range
    // in the note.
    const std::vector<Case> cases{
        {"fewer parts and no batch file now",
         3,
         5,
         false,
         true,
         {},
         {"x.001", "x.002", "x.003", "x.KVL", "x.sha256"},
         "x.004, x.bat"},
        {"no checksum file now",
         5,
         5,
         true,
         false,
         {},
         {"x.001", "x.002", "x.003", "x.KVL", "x.bat"},
         "x.sha256"},
        {"a run of parts, shown as one",
         1,
         5,
         true,
         true,
         {},
         {"x.001", "x.002", "x.003", "x.KVL", "x.bat", "x.sha256"},
         "x.004\u2013x.012"},
        {"another spelling of the checksum file",
         5,
         5,
         true,
         false,
         {{"x.SHA256", ""}},
         {"x.001", "x.002", "x.003", "x.KVL", "x.bat"},
         "x.SHA256, x.sha256"},
        {"the user's files stay: own sums, a twin set, a folder, other names",
         3,
         5,
         true,
         false,
         {{"x.sha256", users}, {"X.004", "twin"}, {"x.0004", "four"}, {"x.004.txt", "text"}},
         {"x.001", "x.002", "x.003", "x.KVL", "x.bat", "x.sha256", "X.004", "x.0004", "x.004.txt",
          "x.005"},
         "x.004"},
        {"the same plan again removes nothing",
         5,
         5,
         true,
         true,
         {},
         {"x.001", "x.002", "x.003", "x.KVL", "x.bat", "x.sha256"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder, joined;
        const std::string bytes = PatternBytes(12);
        WriteFile(folder.file("x.ext"), bytes);
        ASSERT_TRUE(RunSplit(Request(folder.file("x.ext"), c.earlierPartSize, folder.path()), {})
                        .completed);
        // Written after the first split on purpose, since a planted x.sha256 has to replace the
        // one that split made.
        for (const auto& [name, content] : c.planted) WriteFile(folder.file(name), content);
        // X.004 occurs in a single row, so it serves to pick that row for the folder x.005, which
        // a map of file contents cannot describe.
        if (c.planted.contains("X.004")) fs::create_directory(folder.file("x.005"));
        SplitRequest request = Request(folder.file("x.ext"), c.partSize, folder.path(), c.batch);
        request.writeChecksum = c.checksum;

        const SplitResult result = RunSplit(request, {});

        ASSERT_TRUE(result.completed);
        std::set<std::string> expected = c.after;
        // The source lies in the same folder and must survive the clean-up.
        expected.insert("x.ext");
        EXPECT_EQ(FileNames(folder.path()), expected);
        // Planted files that are expected to go are skipped; those that stay must also have kept
        // their content.
        for (const auto& [name, content] : c.planted) {
            if (expected.contains(name)) {
                EXPECT_EQ(ReadFile(folder.file(name)), content) << name;
            }
        }
        const std::string message = SplitClosingMessage(request, result);
        const std::string noteStart =
            "\rEntfernt wurden Dateien eines früheren Splits dieses Namens:\r";
        if (c.note.empty()) {
            EXPECT_EQ(message.find(noteStart), std::string::npos) << message;
        } else {
            EXPECT_TRUE(message.ends_with(noteStart + c.note)) << message;
        }
        EXPECT_TRUE(result.earlierFilesKept.empty());
        // The strongest check of the clean-up: the remaining set still joins to the source, so no
        // current part was removed and no leftover was drawn in.
        EXPECT_EQ(JoinedBytes(folder.path(), joined.path()), bytes);
        if (c.batch) {
            EXPECT_TRUE(ReadFile(folder.file("x.bat"))
                            .ends_with("copy /b  \"x.001\" + \"x.002\" + \"x.003\" \"x.ext\"\r\n"));
        }
    }
}

// The target moves at check 2, so the new set is spread over two folders that both hold a full
// older set. Each folder must keep just its own share of the new one, and nothing may be removed
// before the last part is written, as the run could still end early.
TEST(RunSplit, OlderMembersGoFromEveryFolderTheRunWroteAndOnlyOnceTheSetIsComplete) {
    TempFolder src, first, second;
    const std::string bytes = PatternBytes(25);
    WriteFile(src.file("x.ext"), bytes);
    // An older set in each folder: its parts would fill the gaps of a join from either.
    for (const TempFolder* folder : {&first, &second}) {
        for (const char* name : {"x.001", "x.002", "x.003", "x.004", "x.KVL", "x.bat"}) {
            WriteFile(folder->file(name), "older");
        }
        // Lists x.001, so the file is recognised as belonging to the set and may be replaced;
        // otherwise it would be treated as the user's.
        WriteFile(folder->file("x.sha256"), std::string(64, '0') + "  x.001\n");
    }
    RecordingHooks recorder;
    std::set<std::string> firstWhileRunning;
    recorder.answer = [&](int check, std::string& targetPath) {
        if (check == 2) targetPath = second.file("x.ext");
        // Taken at the third check, when part 2 is already in the second folder and the first one
        // is no longer the target.
        if (check == 3) firstWhileRunning = FileNames(first.path());
        return true;
    };
    const SplitRequest request = Request(src.file("x.ext"), 10, first.path());

    const SplitResult result = RunSplit(request, recorder.hooks());

    ASSERT_TRUE(result.completed);
    // Midway the first folder still holds the older parts, marked unfinished.
    EXPECT_EQ(firstWhileRunning, (std::set<std::string>{"x.001", "x.002", "x.003", "x.004", "x.KVL",
                                                        "x.bat", "x.sha256"}));
    EXPECT_EQ(FileNames(first.path()), (std::set<std::string>{"x.001", "x.KVL"}));
    EXPECT_EQ(FileNames(second.path()),
              (std::set<std::string>{"x.002", "x.003", "x.bat", "x.sha256"}));
    // Files in the final target folder are given by name, those elsewhere with their path. The
    // second folder loses x.001, x.004 and x.KVL, the first one x.002 to x.004, x.bat and
    // x.sha256; a range carries the path just once.
    EXPECT_TRUE(SplitClosingMessage(request, result)
                    .ends_with("Namens:\rx.001, x.004, x.KVL, " + first.file("x.002") +
                               "\u2013x.004, " + first.file("x.bat") + ", " +
                               first.file("x.sha256")));
}

// The source carries the name of a file the split would write into the same folder. Whether this
// is a conflict depends on the plan.
TEST(RunSplit, NeverWritesOverItsOwnSource) {
    struct Case {
        std::string source;
        std::int64_t size;
        std::int64_t partSize;
        bool batch;
        std::string refusedName;  // "" when the run may go ahead
    };
    // x.bat collides only when a batch file is wanted. x.003 collides when 3 bytes are cut by 1
    // into three parts, but not when cut by 2, as then the last part is x.002.
    const std::vector<Case> cases = {
        {"x.bat", 4, 2, true, "x.bat"},  {"x.bat", 4, 2, false, ""},
        {"x.KVL", 4, 2, false, "x.KVL"}, {"x.003", 3, 1, false, "x.003"},
        {"x.003", 3, 2, false, ""},      {"x.001", 1, 1, false, "x.001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " " + std::to_string(c.partSize));
        TempFolder folder;
        const std::string bytes = PatternBytes(c.size);
        WriteFile(folder.file(c.source), bytes);
        const SplitRequest request =
            Request(folder.file(c.source), c.partSize, folder.path(), c.batch);
        if (c.refusedName.empty()) {
            EXPECT_TRUE(RunSplit(request, {}).completed);
            continue;
        }
        try {
            RunSplit(request, {});
            ADD_FAILURE() << "not refused";
        } catch (const SplitRefused& refused) {
            EXPECT_EQ(std::string(refused.what()),
                      "Die Datei " + folder.file(c.refusedName) +
                          " ist die Quelldatei selbst und darf beim Splitten nicht "
                          "überschrieben werden.");
        }
        // The source is alone in the folder, so the refusal came before the mark, the descriptor
        // or any part.
        EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{c.source});
        EXPECT_TRUE(ReadFile(folder.file(c.source)) == bytes);
    }
}

// Here the names differ and only the file behind them is the same, once through a hard link and
// once through a symbolic link, so comparing paths would miss both. Writing to either would
// destroy the source during the split.
TEST(RunSplit, RecognisesItsSourceUnderAnotherName) {
    TempFolder src, dst;
    WriteFile(src.file("data.bin"), "abcdef");
    fs::create_hard_link(src.file("data.bin"), dst.file("data.002"));
    fs::create_symlink(src.file("data.bin"), dst.file("data.bat"));

    // Without a batch file the hard link at data.002 is the one possible conflict: 6 bytes by 2
    // give three parts. Once it is removed, the second run has to trip over the link at data.bat.
    EXPECT_THROW(RunSplit(Request(src.file("data.bin"), 2, dst.path(), false), {}), SplitRefused);
    fs::remove(dst.file("data.002"));
    EXPECT_THROW(RunSplit(Request(src.file("data.bin"), 2, dst.path(), true), {}), SplitRefused);
    EXPECT_EQ(FileNames(dst.path()), (std::set<std::string>{"data.bat"}));
    EXPECT_EQ(ReadFile(src.file("data.bin")), "abcdef");
}

// A collision with the checksum file is milder than one with a part: the set is usable without it,
// so the split completes, leaves the file out and says why.
TEST(RunSplit, NeverWritesTheChecksumFileOverItsSourceAndSaysSo) {
    // The source named like the checksum file, and reached so by another name (a hard link).
    TempFolder src, dst;
    WriteFile(src.file("sums.sha256"), "abcdef");
    WriteFile(src.file("data.bin"), "ghijkl");
    fs::create_hard_link(src.file("data.bin"), dst.file("data.sha256"));
    for (const auto& [source, folder] : {std::pair{src.file("sums.sha256"), src.path()},
                                         std::pair{src.file("data.bin"), dst.path()}}) {
        const SplitRequest request = Request(source, 4, folder);
        const SplitResult result = RunSplit(request, {});
        EXPECT_TRUE(result.completed);
        EXPECT_FALSE(result.checksumWritten);
        // Derived from the target path, which has the source's name: for data.bin this is
        // data.sha256 in the target folder, the hard link to the source.
        const std::string path = ChecksumFilePath(folder + FileNameOf(source));
        EXPECT_EQ(result.checksumNote, "Es wurde keine Prüfsummen-Datei geschrieben, da " + path +
                                           " die Quelldatei selbst ist.");
        EXPECT_TRUE(SplitClosingMessage(request, result).ends_with("\r" + result.checksumNote));
        EXPECT_EQ(ReadFile(path), ReadFile(source));
    }
    EXPECT_EQ(ReadFile(src.file("sums.sha256")), "abcdef");
    EXPECT_EQ(ReadFile(src.file("data.bin")), "ghijkl");
}

// Goes through the states of one x.sha256 in turn, reusing the same request: left by an earlier
// split, written by the user, and absent. What decides is whether the file lists parts of this
// set.
TEST(RunSplit, AChecksumFileOfAnEarlierSplitGoesEvenWhenNoneIsAskedForAUsersFileStays) {
    TempFolder src, dst;
    WriteFile(src.file("x.bin"), "abcdef");
    WriteFile(dst.file("x.sha256"), std::string(64, '0') + "  x.001\n");
    SplitRequest request = Request(src.file("x.bin"), 4, dst.path(), false);
    request.writeChecksum = false;
    const SplitResult result = RunSplit(request, {});
    EXPECT_FALSE(result.checksumWritten);
    EXPECT_EQ(result.checksumNote, "");
    EXPECT_EQ(FileNames(dst.path()), (std::set<std::string>{"x.001", "x.002", "x.KVL"}));

    // A file of that name that lists none of the set's parts is the user's, and stays.
    const std::string users = std::string(64, '1') + "  holiday.jpg\n";
    WriteFile(dst.file("x.sha256"), users);
    // The parts of the previous run are overwritten here; the checksum file with foreign names is
    // passed over.
    RunSplit(request, {});
    EXPECT_EQ(ReadFile(dst.file("x.sha256")), users);

    // Nor does a split with checksums write over it: it says so instead.
    request.writeChecksum = true;
    const SplitResult besideUsers = RunSplit(request, {});
    EXPECT_TRUE(besideUsers.completed);
    EXPECT_FALSE(besideUsers.checksumWritten);
    EXPECT_EQ(besideUsers.checksumNote,
              "Es wurde keine Prüfsummen-Datei geschrieben, da die "
              "vorhandene Datei " +
                  dst.file("x.sha256") + " nicht zu diesen Teildateien gehört.");
    EXPECT_EQ(ReadFile(dst.file("x.sha256")), users);

    fs::remove(dst.file("x.sha256"));
    // With the user's file out of the way, the same request writes its own.
    ASSERT_TRUE(RunSplit(request, {}).checksumWritten);
    // One line per part in order: the digest in hex, two spaces, the file name and a plain LF. 6
    // bytes by 4 give the contents "abcd" and "ef".
    EXPECT_EQ(ReadFile(dst.file("x.sha256")),
              HexDigest(Sha256Of("abcd")) + "  x.001\n" + HexDigest(Sha256Of("ef")) + "  x.002\n");
}

// The first folder holds no link to the source, so the check at the start passes. The hard link
// waits at data.002 in the second folder, exactly the part due after the move; without a second
// check it would be overwritten.
TEST(RunSplit, ChecksAgainWhenATargetCheckMovedTheTarget) {
    TempFolder src, first, second;
    WriteFile(src.file("data.bin"), "abcdef");
    fs::create_hard_link(src.file("data.bin"), second.file("data.002"));
    RecordingHooks recorder;
    recorder.answer = [&](int check, std::string& targetPath) {
        if (check == 2) targetPath = second.file("data.bin");
        return true;
    };

    EXPECT_THROW(RunSplit(Request(src.file("data.bin"), 2, first.path()), recorder.hooks()),
                 SplitRefused);
    // Part 1 was written before the move and stays, with the mark beside it.
    EXPECT_EQ(FileNames(first.path()),
              (std::set<std::string>{"data.001", "data.KVL", "data.sha256"}));
    EXPECT_EQ(ReadFile(src.file("data.bin")), "abcdef");
}

// A double quote in the name would end the quoted argument of the copy command early. The split
// still succeeds; the batch file is left out and the note explains it at the end of the closing
// message.
TEST(RunSplit, NamesABatchFileCannotHoldLeaveANoteInsteadOfABatchFile) {
    TempFolder folder;
    WriteFile(folder.file("say \"hi\".txt"), "abc");
    const SplitRequest request = Request(folder.file("say \"hi\".txt"), 2, folder.path());

    const SplitResult result = RunSplit(request, {});

    EXPECT_TRUE(result.completed);
    EXPECT_FALSE(result.batchWritten);
    EXPECT_FALSE(fs::exists(folder.file("say \"hi\".bat")));
    EXPECT_NE(result.batchNote, "");
    EXPECT_EQ(SplitClosingMessage(request, result), "say \"hi\".txt wurde im Ordner\r" +
                                                        folder.path() + "\rin 2 Teile geteilt.\r" +
                                                        result.batchNote);
}

TEST(RunSplit, TheClosingMessageCountsOnePartAsOneTeilInLinesOrInOne) {
    TempFolder folder;
    WriteFile(folder.file("a.txt"), "abc");
    const SplitRequest request = Request(folder.file("a.txt"), 10, folder.path());
    const SplitResult result = RunSplit(request, {});
    // Asserted, since the wording below depends on there being exactly one part.
    ASSERT_EQ(result.partCount, 1);
    EXPECT_EQ(SplitClosingMessage(request, result),
              "a.txt wurde im Ordner\r" + folder.path() + "\rin 1 Teil geteilt.");
    // The one-line layout has spaces where the other has line breaks; the words are the same.
    EXPECT_EQ(SplitClosingMessage(request, result, MessageLayout::OneLine),
              "a.txt wurde im Ordner " + folder.path() + " in 1 Teil geteilt.");
}

TEST(RunSplit, AnExtensionTheDescriptorCannotHoldIsLeftForTheJoinToAsk) {
    // Windows-1252 cannot write the first; the others would give the joined file a name with a
    // line break or a control character.
    for (const std::string name : {"x.日本", "x.a\nb", "x.a\tb"}) {
        TempFolder folder;
        WriteFile(folder.file(name), "abc");
        const SplitResult result = RunSplit(Request(folder.file(name), 5, folder.path()), {});

        EXPECT_TRUE(result.completed) << name;
        // The first line is empty, just as for a source without an extension, so descriptorNote is
        // what tells the user about the difference.
        EXPECT_EQ(ReadFile(folder.file("x.KVL")), "\r\n1\r\n3\r\n") << name;
        EXPECT_EQ(FileNames(folder.path()),
                  (std::set<std::string>{name, "x.001", "x.KVL", "x.sha256"}));
        EXPECT_NE(result.descriptorNote, "");
        EXPECT_FALSE(result.batchWritten);  // the batch file cannot name the source either
        EXPECT_NE(result.batchNote, "");
    }
}

// The suffixes differ in length: 251 letters plus ".001" make 255 bytes and fit, plus ".sha256"
// they make 258 and do not. A name of 255 letters without an extension fails already at its first
// part, with 259.
TEST(RunSplit, ANameTooLongForItsFilesIsRefusedBeforeAnythingIsWritten) {
    // 255 bytes, the most a name may have: the parts fit, NAME.sha256 does not.
    const std::string longBase(251, 'n');
    struct Case {
        const char* what;
        std::string name;
        bool checksum;
        // Empty when the run must go through; `written` is then the expected listing.
        std::optional<SplitRefused::Reason> refused;
        std::set<std::string> written;
    };
    const std::vector<Case> cases{
        {"with checksums",
         longBase + ".bin",
         true,
         SplitRefused::Reason::ChecksumFileNameTooLong,
         {}},
        {"without checksums",
         longBase + ".bin",
         false,
         std::nullopt,
         {longBase + ".001", longBase + ".002", longBase + ".KVL", longBase + ".bat"}},
        {"parts too long", std::string(255, 'n'), false, SplitRefused::Reason::Other, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder src, dst;
        WriteFile(src.file(c.name), "abc");
        SplitRequest request = Request(src.file(c.name), 2, dst.path());
        request.writeChecksum = c.checksum;
        RecordingHooks recorder;
        if (!c.refused) {
            EXPECT_TRUE(RunSplit(request, recorder.hooks()).completed);
            EXPECT_EQ(FileNames(dst.path()), c.written);
            continue;
        }
        try {
            RunSplit(request, recorder.hooks());
            ADD_FAILURE() << "not refused";
        } catch (const SplitRefused& refused) {
            // The separate reason lets a caller tell the case that goes away without a checksum
            // file from the one that needs a shorter name.
            EXPECT_EQ(refused.reason(), *c.refused);
            const bool checksumFile = *c.refused == SplitRefused::Reason::ChecksumFileNameTooLong;
            const std::string named =
                checksumFile ? longBase + ".sha256" : std::string(255, 'n') + ".001";
            EXPECT_EQ(std::string(refused.what()),
                      "Der Name " + dst.file(named) + " ist für den Zielordner zu lang.\r" +
                          (checksumFile ? "Splitten Sie ohne Prüfsummen-Datei, oder geben Sie "
                                          "der Datei einen kürzeren Namen."
                                        : "Bitte geben Sie der Datei einen kürzeren Namen."));
        }
        // Not even a question about the target came first.
        EXPECT_TRUE(recorder.checks.empty());
        EXPECT_TRUE(FileNames(dst.path()).empty());
    }
}

// 1000 bytes by 1 would need 1000 parts, one more than three digits counted from 001 can number. A
// part size of 0 gives no plan at all. Both are refused with the folder untouched.
TEST(RunSplit, RefusesAPlanThatDoesNotHold) {
    TempFolder folder;
    WriteFile(folder.file("x.ext"), PatternBytes(1000));
    EXPECT_THROW(RunSplit(Request(folder.file("x.ext"), 1, folder.path()), {}), SplitRefused);
    EXPECT_THROW(RunSplit(Request(folder.file("x.ext"), 0, folder.path()), {}), SplitRefused);
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"x.ext"});
}

// On a removable drive the recovery files are checked like parts, each for its own size, and
// the closing message names the disks that hold them: here a new disk comes for the second one.
TEST(SplitRun, RecoveryFilesGoOnTheDisksAfterThePartsAndTheMessageNamesThem) {
    TempFolder src, stick;
    WriteFile(src.file("x.ext"), PatternBytes(100'000, 3));
    FakeDrives drives;
    // Removable, so the run counts disks and asks before each recovery file as well.
    drives.set(stick.path(), 1LL << 40, true);
    RecordingHooks recorder;
    recorder.answer = [&](int check, std::string&) {
        // Checks 1 to 5 are the parts, 6 the index file: then the user puts in a new disk.
        if (check == 7) {
            // Runs at check 7 and stands for a new disk: the parts and the index file vanish with
            // the old one.
            for (const std::string& name : FileNames(stick.path())) fs::remove(stick.file(name));
        }
        return true;
    };
    SplitHooks hooks = recorder.hooks();
    hooks.drives = &drives;
    SplitRequest request = Request(src.file("x.ext"), 20'000, stick.path(), false);
    request.recoveryAmount = 1;
    const SplitResult result = RunSplit(request, hooks);
    ASSERT_TRUE(result.completed);
    ASSERT_EQ(result.recoveryFiles.size(), 3u);
    // Five checks for 100000 bytes by 20000, and one for each of the three recovery files.
    ASSERT_EQ(recorder.checks.size(), 8u);
    // Entries 6 and 7 of the checks belong to recoveryFiles[1] and [2], hence the offset of 5. The
    // index file, recoveryFiles[0], was deleted with the first disk, so its size can no longer be
    // read and is covered by the comparison below.
    for (std::size_t check = 6; check < 8; ++check) {
        EXPECT_EQ(recorder.checks[check].partSize,
                  static_cast<std::int64_t>(fs::file_size(result.recoveryFiles[check - 5])));
        EXPECT_LT(recorder.checks[check].partSize, 20'000) << "no larger than a part";
    }
    EXPECT_LT(recorder.checks[5].partSize, recorder.checks[6].partSize) << "the index file";
    // The index file went to the disk that holds the parts, the other two to the new one.
    EXPECT_EQ(result.recoveryFirstDisk, 1);
    EXPECT_EQ(result.recoveryLastDisk, 2);
    EXPECT_NE(SplitClosingMessage(request, result).find("Sie liegen auf den Datenträgern 1 bis 2."),
              std::string::npos);
}

}  // namespace
}  // namespace karvelin
