/*
 * Splits files and joins them again to prove that both sides agree: what a finished split wrote
 * the join must rebuild, and a set that is unfinished or damaged it must refuse without deleting
 * anything. The parts, the descriptor and the checksum file are what links the two sides, and an
 * empty checksum file marks a split that did not end. Tests with several disks change a symbolic
 * link or the target path in a hook or a prompt, which stands for the moment at which the user
 * changes the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "join/join_facts.h"
#include "join/join_run.h"
#include "platform/drives.h"
#include "platform/file_error.h"
#include "split/checksum_file.h"
#include "split/split_descriptor.h"
#include "split/split_run.h"
#include "support/fake_drives.h"
#include "support/run_program.h"
#include "support/scripted_prompts.h"
#include "support/small_drive.h"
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
using test::SmallDrive;
using test::TempFolder;
using test::WriteFile;

// A split of `sourcePath` (`size` bytes) into parts of `partSize` beside `targetPath`.
SplitRequest SplitOf(const std::string& sourcePath, std::int64_t size, std::int64_t partSize,
                     const std::string& targetPath) {
    // The other fields keep their defaults, under which a split also writes the checksum file and
    // the batch file; several tests below count on both.
    SplitRequest split;
    split.sourcePath = sourcePath;
    split.sourceSize = size;
    split.partSize = partSize;
    split.targetPath = targetPath;
    return split;
}

TEST(SplitJoinRoundTrip, RebuildsEveryByteForSizesAroundThePartSize) {
    constexpr std::int64_t kPart = 4096;
    struct Case {
        std::int64_t size;
        int parts;
    };
    // An empty source still gives one part, so that there is something to join. 4097 bytes need a
    // second part for the last byte, while 3 * 4096 gives exactly three and no empty fourth.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{kPart - 1, 1}, Case{kPart, 1},
                          Case{kPart + 1, 2}, Case{3 * kPart, 3}}) {
        SCOPED_TRACE(c.size);
        TempFolder source, parts, joined;
        // The size also serves as the seed of the pattern.
        const std::string bytes = PatternBytes(c.size, static_cast<unsigned>(c.size));
        WriteFile(source.file("movie.avi"), bytes);

        const SplitRequest split =
            SplitOf(source.file("movie.avi"), c.size, kPart, parts.file("movie.avi"));
        ASSERT_EQ(RunSplit(split, {}).partsWritten, c.parts);

        // Read before the join, since the request below is built from what the descriptor says.
        const JoinFacts facts = ReadJoinFacts(parts.path(), "movie.001");
        ASSERT_TRUE(facts.descriptorPath);
        EXPECT_EQ(facts.count, c.parts);
        EXPECT_EQ(facts.totalSize, c.size);
        EXPECT_TRUE(facts.complete());

        JoinRequest join;
        join.sourceFolder = parts.path();
        // The facts were read by the name of a part, while the join is asked for by the name of
        // the descriptor: both must lead to the same set.
        join.selectedName = "movie.KVL";
        join.extension = facts.extension;
        join.partCount = facts.count;
        join.totalSize = facts.totalSize;
        join.targetFolder = joined.path();
        ScriptedPrompts prompts;
        const JoinResult result = RunJoin(join, prompts, {});
        EXPECT_EQ(result.outcome, JoinOutcome::Joined);
        // All parts lie in one folder and the target is empty, so there is nothing to ask.
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(ReadFile(joined.file("movie.avi")), bytes);
    }
}

TEST(SplitJoinRoundTrip, ASourceNamedLikeItsChecksumFileJoinsUnverifiedAndStays) {
    // Split in place, the source stays beside its parts under the checksum file's name.
    for (const std::string& bytes :
         {PatternBytes(10000, 7), std::string(64, 'b') + "  notes.txt\n"}) {
        SCOPED_TRACE(bytes.size());
        TempFolder parts, joined;
        // The parts will be sums.001 and so on, and the checksum file of such a set would be
        // called sums.sha256, which is the source itself. The second content even has the form of
        // a checksum line, but for a file outside the set.
        WriteFile(parts.file("sums.sha256"), bytes);
        const SplitRequest split =
            SplitOf(parts.file("sums.sha256"), static_cast<std::int64_t>(bytes.size()), 4096,
                    parts.file("sums.sha256"));
        RunSplit(split, {});

        JoinRequest join = JoinRequestFor(ReadJoinFacts(parts.path(), "sums.KVL"));
        join.targetFolder = joined.path();
        // With deletion on, a source mistaken for the set's checksum file would be removed with
        // the parts.
        join.deleteParts = true;
        ScriptedPrompts prompts;
        const JoinResult result = RunJoin(join, prompts, {});
        EXPECT_EQ(result.outcome, JoinOutcome::Joined) << result.message;
        EXPECT_TRUE(result.message.ends_with("da keine Prüfsummen-Datei vorhanden ist."))
            << result.message;
        // Compared inside EXPECT_TRUE, so that a failure does not print the whole content.
        EXPECT_TRUE(ReadFile(joined.file("sums.sha256")) == bytes);
        // The parts, the descriptor and the batch file are gone, and the source has stayed.
        EXPECT_EQ(FileNames(parts.path()), std::set<std::string>{"sums.sha256"});
        EXPECT_TRUE(ReadFile(parts.file("sums.sha256")) == bytes);
    }
}

// Every file of a folder with its content.
std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    // The iterator gives the entries in no fixed order; the map sorts them by name, so two
    // snapshots of a folder can be compared directly.
    for (const auto& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename()] = ReadFile(entry.path());
    }
    return contents;
}

// How many of this process's open files lie in `folder`: a disk can go only when none does.
int FilesOpenIn(const std::string& folder) {
    int open = 0;
    // On Linux each entry here is a link from an open descriptor to its file. A descriptor can
    // close while the folder is read, so a link that cannot be read is skipped and does not throw.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with(folder)) ++open;
    }
    return open;
}

JoinRequest JoinOf(const std::string& folder, const std::string& targetFolder) {
    // The descriptor is read here and not in the join, so the set must be in place, and on the
    // right disk, before this is called.
    const JoinFacts facts = ReadJoinFacts(folder, "film.KVL");
    JoinRequest join;
    join.sourceFolder = folder;
    join.selectedName = "film.KVL";
    join.extension = facts.extension;
    join.partCount = facts.count;
    join.totalSize = facts.totalSize;
    join.targetFolder = targetFolder;
    // Deletion is on by default, so that tests for damage also prove that nothing was deleted. A
    // test that needs the parts afterwards has to switch it off.
    join.deleteParts = true;
    return join;
}

// 65536 bytes. The sets of 4 * kPart + 100 = 262244 bytes therefore have four full parts and a
// fifth of 100 bytes.
constexpr std::int64_t kPart = std::int64_t{64} * 1024;

// A five-part set film.001..film.005 with descriptor, batch and checksum file, and what to do to
// it; the join must name the part, delete nothing and leave nothing under the final name.
class DamagedSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Seed 11 stands for this content; the tests use seed 12 for another file of the same name
        // and size, which differs in nothing but its bytes.
        WriteFile(source.file("film.avi"), PatternBytes(4 * kPart + 100, 11));
        const SplitRequest split =
            SplitOf(source.file("film.avi"), 4 * kPart + 100, kPart, parts.file("film.avi"));
        // A fatal failure in SetUp keeps the test body from running on a set that is not there.
        ASSERT_TRUE(RunSplit(split, {}).checksumWritten);
    }

    void expectDamaged(const std::string& named) {
        // Taken before the join and compared after it, this shows that no file of the set was
        // deleted, added or changed. A test can therefore call this several times on the same set.
        const std::map<std::string, std::string> before = Contents(parts.path());
        ScriptedPrompts prompts;
        const JoinResult result = RunJoin(JoinOf(parts.path(), joined.path()), prompts, {});
        EXPECT_EQ(result.outcome, JoinOutcome::Damaged);
        EXPECT_NE(result.message.find(named), std::string::npos) << result.message;
        EXPECT_EQ(Contents(parts.path()), before);
        // Not even an incomplete file under another name may stay in the target.
        EXPECT_TRUE(FileNames(joined.path()).empty());
    }

    std::string sums() const { return ReadFile(parts.file("film.sha256")); }

    TempFolder source, parts, joined;
};

TEST_F(DamagedSetTest, AFlippedByteInPartFourNamesPartFour) {
    std::string bytes = ReadFile(parts.file("film.004"));
    // Flips one bit in the middle of the part, at byte 32768. Name and size stay right, so nothing
    // but the checksum can tell.
    bytes[kPart / 2] = static_cast<char>(bytes[kPart / 2] ^ 0x40);
    WriteFile(parts.file("film.004"), bytes);
    expectDamaged(
        "Die Teildatei film.004 ist beschädigt: ihre Prüfsumme stimmt nicht.\r"
        "Bitte kopieren Sie die genannten Teildateien noch einmal.");
}

TEST_F(DamagedSetTest, APartOfTheSameSizeFromAnotherSplitIsCaught) {
    TempFolder other, otherParts;
    // The same length split with the same part size, so the foreign film.002 has the size that the
    // descriptor leads one to expect.
    WriteFile(other.file("film.avi"), PatternBytes(4 * kPart + 100, 12));
    const SplitRequest split =
        SplitOf(other.file("film.avi"), 4 * kPart + 100, kPart, otherParts.file("film.avi"));
    ASSERT_TRUE(RunSplit(split, {}).completed);
    fs::copy_file(otherParts.file("film.002"), parts.file("film.002"),
                  fs::copy_options::overwrite_existing);
    expectDamaged("film.002 ist beschädigt");
}

TEST_F(DamagedSetTest, ASplitEndedMidwayOverAnEarlierSetLeavesNoSetThatJoinsAsWhole) {
    // Another file of the same name and size split over the set, ending after its second part
    // as a killed program or a failing disk ends it: new film.001 and film.002, old film.003 on.
    struct Crash {};
    WriteFile(source.file("film.avi"), PatternBytes(4 * kPart + 100, 12));
    SplitRequest split =
        SplitOf(source.file("film.avi"), 4 * kPart + 100, kPart, parts.file("film.avi"));
    SplitHooks hooks;
    hooks.progress = [](int part, int) {
        // The hook hears of part 3 before it is written, so parts 1 and 2 are new at this point
        // and the rest is still that of the earlier set.
        if (part == 3) throw Crash{};
    };
    EXPECT_THROW(RunSplit(split, hooks), Crash);
    // All five parts have the right size and the descriptor fits as well, so the empty checksum
    // file is the sole sign that two sets are mixed.
    expectDamaged("Die Prüfsummen-Datei " + parts.file("film.sha256") +
                  " ist leer: das Splitten dieses Satzes wurde nicht beendet.");

    // An earlier set without a checksum file: the unfinished split leaves an empty one.
    WriteFile(source.file("film.avi"), PatternBytes(4 * kPart + 100, 11));
    split.writeChecksum = false;
    ASSERT_TRUE(RunSplit(split, {}).completed);
    // The finished split without checksums has also removed the mark of the run before it; without
    // this check the next step might not start from a set that has no checksum file.
    ASSERT_FALSE(fs::exists(parts.file("film.sha256")));
    WriteFile(source.file("film.avi"), PatternBytes(4 * kPart + 100, 12));
    split.writeChecksum = true;
    // The same hooks again: the mark must also appear where there was no checksum file to empty.
    EXPECT_THROW(RunSplit(split, hooks), Crash);
    expectDamaged("Die Prüfsummen-Datei " + parts.file("film.sha256") +
                  " ist leer: das Splitten dieses Satzes wurde nicht beendet.");

    // The next split that ends replaces the mark with the set's checksums.
    ASSERT_TRUE(RunSplit(split, {}).checksumWritten);
    ScriptedPrompts prompts;
    EXPECT_EQ(RunJoin(JoinOf(parts.path(), joined.path()), prompts, {}).outcome,
              JoinOutcome::Joined);
}

TEST_F(DamagedSetTest, AnUnfinishedSplitWithOrWithoutChecksumsNeverLeavesASetThatJoins) {
    struct Case {
        const char* what;
        bool earlierChecksums;
        bool checksums;
        bool sourceChanges;  // instead of the run being killed
    };
    // The cases vary what the earlier set had, what the new run was asked for and how it ends,
    // because the mark must not depend on any of these.
    const std::vector<Case> cases{
        {"killed without checksums over a set with them", true, false, false},
        {"killed without checksums over a set without them", false, false, false},
        {"killed with checksums over a set without them", false, true, false},
        {"source changed, without checksums", true, false, true},
        {"source changed, with checksums", false, true, true},
    };
    struct Crash {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the set of SetUp or of the previous case, whose mark would otherwise hide that
        // this run failed to leave one.
        for (const std::string& name : FileNames(parts.path())) fs::remove(parts.file(name));
        // The earlier set, then another file of the same name and size split over it.
        WriteFile(source.file("film.avi"), PatternBytes(4 * kPart + 100, 11));
        SplitRequest split =
            SplitOf(source.file("film.avi"), 4 * kPart + 100, kPart, parts.file("film.avi"));
        split.writeChecksum = c.earlierChecksums;
        ASSERT_TRUE(RunSplit(split, {}).completed);
        WriteFile(source.file("film.avi"), PatternBytes(4 * kPart + 100, 12));
        split.writeChecksum = c.checksums;
        SplitHooks hooks;
        hooks.progress = [&](int part, int) {
            // Parts 1 and 2 are already written from the content with seed 12.
            if (part != 3) return;
            if (!c.sourceChanges) throw Crash{};
            // The new content has the same length, so a check of the size would not notice it. The
            // run goes on, but has to end with a FileError, as its parts may come from two
            // versions of the source.
            WriteFile(source.file("film.avi"), PatternBytes(4 * kPart + 100, 13));
        };
        if (c.sourceChanges) {
            EXPECT_THROW(RunSplit(split, hooks), FileError);
        } else {
            EXPECT_THROW(RunSplit(split, hooks), Crash);
        }
        // The mark is expected even where the run was told to write no checksums: that choice
        // concerns the finished set, not the sign of an unfinished one.
        expectDamaged("Die Prüfsummen-Datei " + parts.file("film.sha256") +
                      " ist leer: das Splitten dieses Satzes wurde nicht beendet.");
    }
    // A split that ends takes its mark away, also without checksums.
    SplitRequest split =
        SplitOf(source.file("film.avi"), 4 * kPart + 100, kPart, parts.file("film.avi"));
    split.writeChecksum = false;
    ASSERT_TRUE(RunSplit(split, {}).completed);
    EXPECT_FALSE(fs::exists(parts.file("film.sha256")));
}

TEST_F(DamagedSetTest, EveryFormSha256sumTakesIsTheSetsChecksumFile) {
    struct Form {
        const char* what;
        std::function<std::string(const std::string& hex, const std::string& name)> line;
    };
    // Each entry builds one line from the digest and the part's name. The backslash of the last
    // form announces an escaped name, though these names have nothing to escape.
    const std::vector<Form> forms{
        {"./ names", [](const auto& hex, const auto& name) { return hex + "  ./" + name; }},
        {"binary marks", [](const auto& hex, const auto& name) { return hex + " *" + name; }},
        {"tagged ./ names",
         [](const auto& hex, const auto& name) { return "SHA256 (./" + name + ") = " + hex; }},
        {"escaped lines",
         [](const auto& hex, const auto& name) { return "\\" + hex + "  " + name; }},
    };
    const std::string lines = sums();
    // Kept so that every form can start again from an undamaged part.
    const std::string good = ReadFile(parts.file("film.004"));
    std::string bad = good;
    bad[kPart / 2] = static_cast<char>(bad[kPart / 2] ^ 0x40);
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        std::string edited;
        // Goes from line to line and relies on a newline after the last one too: without it find
        // would return npos, and npos + 1 is 0, the start of the text.
        for (std::size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) {
            const std::string line = lines.substr(at, lines.find('\n', at) - at);
            // A line has 64 hex digits, two separating characters and then the name, which
            // therefore begins at 66.
            edited += form.line(line.substr(0, 64), line.substr(66)) + "\n";
        }
        WriteFile(parts.file("film.sha256"), edited);
        // The turn before left the spoilt part in place, but the tool must see the good one to
        // accept the set.
        WriteFile(parts.file("film.004"), good);
        // The tool itself confirms that the form is one it takes. It runs in the folder of the
        // parts because the names in the file are relative.
        const test::ProgramRun check =
            test::RunProgram("/usr/bin/sha256sum", {"-c", "film.sha256"}, parts.path());
        EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

        WriteFile(parts.file("film.004"), bad);
        // A join that did not understand the form would treat the parts as unchecked and finish,
        // so finding the damage proves that the line was read.
        expectDamaged("Die Teildatei film.004 ist beschädigt: ihre Prüfsumme stimmt nicht.");
    }
}

TEST_F(DamagedSetTest, SeveralSpellingsOfTheChecksumFileWithoutTheExactOneAreDamage) {
    const std::string lines = sums();
    // Leaves two names that differ from film.sha256 in nothing but letter case. Neither is the
    // exact one, so the join must name both and choose neither.
    fs::rename(parts.file("film.sha256"), parts.file("film.SHA256"));
    WriteFile(parts.file("Film.sha256"), lines);
    expectDamaged(
        "Neben den Teildateien liegen mehrere Prüfsummen-Dateien, von denen keine eindeutig zu "
        "diesem Satz gehört:\r" +
        parts.file("Film.sha256") + "\r" + parts.file("film.SHA256"));

    // With parts of its own, Film.sha256 is a twin set's: film.SHA256 alone is this set's,
    // whatever its letter case, and a damaged part is found.
    WriteFile(parts.file("Film.001"), "a twin set's part");
    std::string part = ReadFile(parts.file("film.002"));
    part[3] = static_cast<char>(part[3] ^ 1);
    WriteFile(parts.file("film.002"), part);
    // The damage can be found only through film.SHA256, which shows that this file was chosen once
    // the other one had a set of its own.
    expectDamaged("Die Teildatei film.002 ist beschädigt");
}

TEST_F(DamagedSetTest, APartWithoutALineOrALineWithoutAPartIsDamage) {
    const std::string lines = sums();
    const std::size_t third = lines.find("film.003");
    // Goes back from the name to the newline before it, so that the whole line with its digest is
    // cut out and the other lines stay as they are.
    const std::size_t lineStart = lines.rfind('\n', third) + 1;
    WriteFile(parts.file("film.sha256"),
              lines.substr(0, lineStart) + lines.substr(lines.find('\n', third) + 1));
    expectDamaged("Die Teildatei film.003 steht nicht in der Prüfsummen-Datei.");

    // The added line is well formed, but names a sixth part while the descriptor counts five.
    WriteFile(parts.file("film.sha256"), lines + std::string(64, '0') + "  film.006\n");
    expectDamaged("Die Prüfsummen-Datei nennt eine Teildatei film.006, die nicht zu diesem Satz");
}

TEST_F(DamagedSetTest, AFileOfTheChecksumFilesNameWithoutAChecksumLineIsNamedAndKept) {
    // sha256sum -c would not take it for these parts either: it is not the set's.
    const std::string garbage = PatternBytes(3000, 5);
    WriteFile(parts.file("film.sha256"), garbage);
    ScriptedPrompts prompts;
    const JoinResult result = RunJoin(JoinOf(parts.path(), joined.path()), prompts, {});
    // A file that names none of the parts does not stop the join; it ends without a check and says
    // so.
    EXPECT_EQ(result.outcome, JoinOutcome::Joined);
    EXPECT_TRUE(result.message.ends_with("Die Teildateien wurden nicht geprüft, da " +
                                         parts.file("film.sha256") + " keine von ihnen nennt."))
        << result.message;
    // JoinOf has deletion on, so the parts, the descriptor and the batch file are gone. A file
    // that is not the set's own must survive with its content unchanged.
    EXPECT_TRUE(Contents(parts.path()) ==
                (std::map<std::string, std::string>{{"film.sha256", garbage}}));
}

TEST_F(DamagedSetTest, TheVerdictIsOnTheBytesCopiedEvenWhenAPartChangesAfterItsHashBegan) {
    // Part 004 is hashed ahead while part 001 is copied; it is put right, or spoilt, before its
    // own copy begins.
    const std::string good = ReadFile(parts.file("film.004"));
    std::string bad = good;
    bad[7] = static_cast<char>(bad[7] ^ 1);
    // The first turn starts with a bad part that is put right, the second with a good one that is
    // spoilt.
    for (const bool spoil : {false, true}) {
        SCOPED_TRACE(spoil);
        WriteFile(parts.file("film.004"), spoil ? good : bad);
        // The first turn leaves a joined film.avi, which the second must not find in its target.
        fs::remove_all(joined.path());
        fs::create_directory(joined.path());
        JoinHooks hooks;
        hooks.progress = [&](int part, int) {
            // At the report of part 3 the copy of part 4 has not begun, while its hash may already
            // be under way or done.
            if (part == 3) {
                WriteFile(parts.file("film.004.new"), spoil ? bad : good);
                // The rename puts the new file under the name in one step. Whoever has the old one
                // open goes on reading the old bytes, so no reader sees a mixture.
                fs::rename(parts.file("film.004.new"), parts.file("film.004"));
            }
        };
        JoinRequest request = JoinOf(parts.path(), joined.path());
        // The second turn needs the other four parts again.
        request.deleteParts = false;
        ScriptedPrompts prompts;
        const JoinResult result = RunJoin(request, prompts, hooks);
        // The verdict follows the bytes that were copied. A hash taken too early must neither
        // condemn the good part that replaced a bad one nor pass a bad one that came later.
        EXPECT_EQ(result.outcome, spoil ? JoinOutcome::Damaged : JoinOutcome::Joined)
            << result.message;
        EXPECT_EQ(result.message.find("film.004 ist beschädigt") != std::string::npos, spoil);
    }
}

TEST_F(DamagedSetTest, OtherLinesInUpperCaseWithCrLfAndMarkersStillVerify) {
    std::string lines = sums();
    // The first line has too few digits for a checksum line, and the second is a proper one for a
    // file outside the set. Both must be passed over without a complaint.
    std::string edited = "0123  README\r\n" + std::string(64, 'f') + " *other.bin\r\n";
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = lines.find('\n', at);
        std::string line = lines.substr(at, end - at);
        // The first 64 characters are the digest; the name behind them must keep its letter case.
        for (std::size_t i = 0; i < 64; ++i) {
            line[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
        }
        // Position 65 is the second separating character, where a star instead of a blank marks
        // binary mode.
        line[65] = '*';
        edited += line + "\r\n";
        at = end + 1;
    }
    WriteFile(parts.file("film.sha256"), edited);
    ScriptedPrompts prompts;
    const JoinResult result = RunJoin(JoinOf(parts.path(), joined.path()), prompts, {});
    EXPECT_EQ(result.outcome, JoinOutcome::Joined) << result.message;
    EXPECT_TRUE(
        result.message.ends_with("\rAlle Teildateien stimmen mit der Prüfsummen-Datei überein."));
    // With the set gone, only the joined file is left.
    EXPECT_TRUE(FileNames(parts.path()).empty());
    EXPECT_EQ(FileNames(joined.path()), (std::set<std::string>{"film.avi"}));
    EXPECT_EQ(ReadFile(joined.file("film.avi")), ReadFile(source.file("film.avi")));
}

TEST(SplitJoinRoundTrip, SplitAndJoinJudgeAFileOfTheChecksumFilesNameAlike) {
    const std::string sum = std::string(64, 'a');
    std::string hugeWithParts;
    std::string hugeWithout;
    // Goes on until the text is past the limit, so the last turn makes it too large. Just the
    // first text is measured: the second gains 78 bytes a turn against 77, so it is past the limit
    // as well.
    while (hugeWithParts.size() <= kMaxChecksumFileBytes) {
        hugeWithParts += sum + "  ./film.001\n";
        hugeWithout += sum + "  holiday.jpg\n";
    }
    struct Case {
        const char* what;
        std::string content;
        bool setsFile;  // the split replaces it and the join checks against the new one
    };
    const std::vector<Case> cases{
        {"sums of other files", sum + "  holiday.jpg\n", false},
        {"no checksum line at all", "notes about the film\n", false},
        {"a line for a part in the ./ form", sum + "  ./film.001\n", true},
        {"the empty mark of an unfinished split", "", true},
        {"too large, with a line for a part", hugeWithParts, true},
        {"too large, without one", hugeWithout, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder source, parts, joined;
        // 3000 bytes at 1000 a part make film.001 to film.003, so the lines for film.001 name a
        // part of this set.
        WriteFile(source.file("film.avi"), PatternBytes(3000, 21));
        WriteFile(parts.file("film.sha256"), c.content);
        const SplitRequest split =
            SplitOf(source.file("film.avi"), 3000, 1000, parts.file("film.avi"));

        const SplitResult result = RunSplit(split, {});
        ASSERT_TRUE(result.completed);
        // Either the split writes its checksums and has nothing to note, or it leaves the file
        // alone and the note says so. The run counts as completed both ways.
        EXPECT_EQ(result.checksumWritten, c.setsFile);
        EXPECT_EQ(result.checksumNote.empty(), c.setsFile) << result.checksumNote;
        if (!c.setsFile) {
            EXPECT_TRUE(ReadFile(parts.file("film.sha256")) == c.content);
        }

        ScriptedPrompts prompts;
        // If the two sides judged the file differently, the join would hold the parts against
        // foreign sums or pass over those of the set.
        JoinRequest join = JoinOf(parts.path(), joined.path());
        join.deleteParts = false;
        const JoinResult joinResult = RunJoin(join, prompts, {});
        EXPECT_EQ(joinResult.outcome, JoinOutcome::Joined) << joinResult.message;
        EXPECT_TRUE(joinResult.message.ends_with(
            c.setsFile ? "Alle Teildateien stimmen mit der Prüfsummen-Datei überein."
                       : "Die Teildateien wurden nicht geprüft, da " + parts.file("film.sha256") +
                             " keine von ihnen nennt."))
            << joinResult.message;
    }
}

// Two sticks in turn: the first takes the descriptor and two parts, the second the rest and the
// checksum file. The join reads them through one folder, as from one drive whose disk changes.
TEST(SplitJoinRoundTrip, ASpanOverTwoSticksPutsTheChecksumFileOnTheLastAndTheJoinChecksAll) {
    SmallDrive first(3 * kPart), second(4 * kPart);
    KARVELIN_SKIP_UNLESS_MOUNTED(first);
    KARVELIN_SKIP_UNLESS_MOUNTED(second);
    TempFolder source, joined, slot;
    const std::string bytes = PatternBytes(4 * kPart + 100, 13);
    WriteFile(source.file("film.avi"), bytes);
    FakeDrives drives;
    // The faked free space of 2^30 bytes is ample, so the change of disk comes from the hook below
    // and not from a lack of room.
    drives.set(first.path(), 1LL << 30, true).set(second.path(), 1LL << 30, true);

    const SplitRequest split =
        SplitOf(source.file("film.avi"), static_cast<std::int64_t>(bytes.size()), kPart,
                first.file("film.avi"));
    SplitHooks hooks;
    hooks.drives = &drives;
    int checks = 0;
    // Asked before each part. The path is passed by reference, and a change holds for the rest of
    // the run, so from the third call on the parts, the batch file and the checksum file go to the
    // second stick.
    hooks.checkTarget = [&](std::string& targetPath, std::int64_t, const auto&) {
        if (++checks == 3) {
            // The next disk: nothing of the first may still be open.
            EXPECT_EQ(FilesOpenIn(first.path()), 0);
            targetPath = second.file("film.avi");
        }
        return true;
    };
    const SplitResult result = RunSplit(split, hooks);
    ASSERT_TRUE(result.checksumWritten);
    // The descriptor stays with the first parts, and the batch and checksum files lie with the
    // last ones.
    EXPECT_EQ(FileNames(first.path()), (std::set<std::string>{"film.001", "film.002", "film.KVL"}));
    EXPECT_EQ(FileNames(second.path()), (std::set<std::string>{"film.003", "film.004", "film.005",
                                                               "film.bat", "film.sha256"}));
    const std::string sums = ReadFile(second.file("film.sha256"));
    for (int i = 1; i <= 5; ++i) {
        // The blanks before and the newline after let the pattern match a whole name. The one file
        // must cover all five parts, also the two that lie on the other stick.
        EXPECT_NE(sums.find("  film.00" + std::to_string(i) + "\n"), std::string::npos) << i;
    }

    // The slot shows the first stick until the join asks for the next disk.
    const std::string disk = slot.file("disk");
    fs::create_directory_symlink(first.path(), disk);
    struct DiskChange : ScriptedPrompts {
        Answer show(MessageKind kind, const std::string& text, Buttons buttons) override {
            shown.push_back({kind, text, buttons});
            EXPECT_EQ(FilesOpenIn(firstDrive), 0);
            // Removing the link leaves the stick behind it alone, and it has to go first because a
            // link cannot be created under a name that is taken.
            fs::remove(slotPath);
            fs::create_directory_symlink(secondDrive, slotPath);
            return Answer::Ok;
        }
        std::string firstDrive, secondDrive, slotPath;
    } prompts;
    prompts.firstDrive = first.path();
    prompts.secondDrive = second.path();
    prompts.slotPath = disk;
    // The join gets the path of the link and not that of a stick, so the same folder shows the
    // second stick after the change. The facts are read now, while the first stick with the
    // descriptor is in.
    JoinRequest join = JoinOf(disk + "/", joined.path());
    const JoinResult joinedResult = RunJoin(join, prompts, {});
    EXPECT_EQ(joinedResult.outcome, JoinOutcome::Joined) << joinedResult.message;
    // Exactly one change of disk is asked for; another prompt would mean that a part on the
    // current stick was not found.
    EXPECT_EQ(prompts.texts(),
              std::vector<std::string>{"Bitte legen Sie den nächsten Datenträger ein."});
    EXPECT_TRUE(joinedResult.message.ends_with(
        "\rAlle Teildateien stimmen mit der Prüfsummen-Datei überein."));
    EXPECT_TRUE(ReadFile(joined.file("film.avi")) == bytes);
    // The last disk's part of the set is gone with --delete; the first disk keeps its own.
    EXPECT_TRUE(FileNames(second.path()).empty());
}

// A drive slot whose disk the user changes: `slot` links to the disk put in; each disk holds
// `capacity` bytes.
class DiskSlot : public Drives {
public:
    DiskSlot(std::string slot, std::int64_t capacity)
        : slot_(std::move(slot)), capacity_(capacity) {}
    // Measures the disk that is in the slot, whatever path is asked about. The free space shrinks
    // as the split writes and grows when the link is changed, so the moment of the change follows
    // from the sizes and not from a count of calls.
    std::int64_t freeSpace(const std::string&) const override {
        std::int64_t used = 0;
        for (const auto& entry : fs::directory_iterator(slot_)) used += entry.file_size();
        return capacity_ - used;
    }
    bool isRemovable(const std::string&) const override { return true; }

private:
    std::string slot_;
    std::int64_t capacity_;
};

// The next disk is put in when asked for; clearing a disk is declined.
struct DiskChanger : ScriptedPrompts {
    // Puts in the same next disk on every call, so it serves a run that changes disks once.
    Answer show(MessageKind kind, const std::string& text, Buttons buttons) override {
        shown.push_back({kind, text, buttons});
        fs::remove(slot);
        fs::create_directory_symlink(nextDisk, slot);
        return Answer::Ok;
    }
    bool confirmDeleteFiles(const std::string&, const std::vector<std::string>&) override {
        return false;
    }
    std::string slot, nextDisk;
};

TEST(SplitJoinRoundTrip, ADiskIsLeftWithItsShareOfTheSetOnlyAndNoMark) {
    struct Crash {};
    for (const bool killedOnTheSecondDisk : {false, true}) {
        SCOPED_TRACE(killedOnTheSecondDisk ? "killed on the second disk" : "completed");
        TempFolder source, first, second, slotFolder, joined;
        const std::string slot = slotFolder.file("disk");
        fs::create_directory_symlink(first.path(), slot);
        // An older set of the same name and size on the first disk, without checksums.
        for (const char* name : {"film.001", "film.002", "film.003", "film.004", "film.KVL"}) {
            // The new run replaces film.001 and film.002 here. The older film.003 and film.004
            // have to be cleared away, since on this disk they would pass for parts of the new
            // set.
            WriteFile(first.file(name), "older");
        }
        const std::string bytes = PatternBytes(3 * kPart + 100, 15);
        WriteFile(source.file("film.avi"), bytes);
        SplitRequest split =
            SplitOf(source.file("film.avi"), static_cast<std::int64_t>(bytes.size()), kPart,
                    slot + "/film.avi");
        split.writeChecksum = false;
        // With neither file asked for, a film.sha256 found on a disk below can only be the mark of
        // an unfinished split.
        split.writeBatch = false;
        // Each disk holds 2 * 65536 + 100 = 131172 bytes. Two full parts leave 100 bytes, enough
        // for the descriptor but not for part 3, so the disk is changed between parts 2 and 3. The
        // second disk then has room for part 3 and the last 100 bytes.
        const DiskSlot drives(slot, 2 * kPart + 100);
        DiskChanger prompts;
        prompts.slot = slot;
        prompts.nextDisk = second.path();
        SplitHooks hooks;
        hooks.drives = &drives;
        hooks.checkTarget = [&](std::string& path, std::int64_t partSize,
                                const std::vector<std::string>& keep) {
            // The real check of the target runs here, with prompts that change the link when it
            // asks for the next disk.
            return CheckSplitTarget(path, partSize, keep, prompts, drives);
        };
        hooks.progress = [&](int part, int) {
            // Part 3 is complete on the second disk by then, and part 4 has not been written.
            if (killedOnTheSecondDisk && part == 4) throw Crash{};
        };

        if (killedOnTheSecondDisk) {
            EXPECT_THROW(RunSplit(split, hooks), Crash);
        } else {
            const SplitResult result = RunSplit(split, hooks);
            ASSERT_TRUE(result.completed);
            EXPECT_TRUE(SplitClosingMessage(split, result).ends_with("Namens:\rfilm.003, film.004"))
                << SplitClosingMessage(split, result);
        }
        EXPECT_EQ(prompts.texts(),
                  std::vector<std::string>{"Bitte legen Sie den nächsten Datenträger ein."});
        // The first disk was taken out with the new set's first parts and nothing of the older.
        EXPECT_EQ(FileNames(first.path()),
                  (std::set<std::string>{"film.001", "film.002", "film.KVL"}));
        if (!killedOnTheSecondDisk) {
            EXPECT_EQ(FileNames(second.path()), (std::set<std::string>{"film.003", "film.004"}));
            continue;
        }
        // The mark goes along with the run: it is gone from the first disk and stands beside the
        // one finished part on the second.
        EXPECT_EQ(FileNames(second.path()), (std::set<std::string>{"film.003", "film.sha256"}));

        // The join takes the first disk's parts, then meets the mark on the second.
        fs::remove(slot);
        fs::create_directory_symlink(first.path(), slot);
        DiskChanger joinPrompts;
        joinPrompts.slot = slot;
        joinPrompts.nextDisk = second.path();
        // The first disk is in again, as the descriptor lies there. It holds no mark, so the join
        // begins normally and learns of the unfinished split after the change.
        JoinRequest join = JoinOf(slot + "/", joined.path());
        const JoinResult result = RunJoin(join, joinPrompts, {});
        EXPECT_EQ(result.outcome, JoinOutcome::Damaged) << result.message;
        EXPECT_NE(result.message.find("Splitten dieses Satzes wurde nicht beendet"),
                  std::string::npos)
            << result.message;
    }
}

TEST(SplitJoinRoundTrip, ADamagedPartOnTheFirstDiskIsFoundWhenTheLastDiskBringsTheChecksumFile) {
    TempFolder source, first, second, joined, slot;
    const std::string bytes = PatternBytes(4 * kPart + 100, 14);
    WriteFile(source.file("film.avi"), bytes);
    const SplitRequest split =
        SplitOf(source.file("film.avi"), static_cast<std::int64_t>(bytes.size()), kPart,
                first.file("film.avi"));
    SplitHooks hooks;
    int checks = 0;
    hooks.checkTarget = [&](std::string& targetPath, std::int64_t, const auto&) {
        // The third check moves the target, so film.001 and film.002 stay on the first disk and
        // the checksum file lands on the second.
        if (++checks == 3) targetPath = second.file("film.avi");
        return true;
    };
    ASSERT_TRUE(RunSplit(split, hooks).checksumWritten);
    std::string part = ReadFile(first.file("film.001"));
    // Spoilt after the split has ended, so the sums on the second disk are those of the good part.
    part[5] = static_cast<char>(part[5] ^ 1);
    WriteFile(first.file("film.001"), part);

    const std::string disk = slot.file("disk");
    fs::create_directory_symlink(first.path(), disk);
    struct DiskChange : ScriptedPrompts {
        Answer show(MessageKind kind, const std::string& text, Buttons buttons) override {
            shown.push_back({kind, text, buttons});
            fs::remove(slotPath);
            fs::create_directory_symlink(secondDrive, slotPath);
            return Answer::Ok;
        }
        std::string secondDrive, slotPath;
    } prompts;
    prompts.secondDrive = second.path();
    prompts.slotPath = disk;
    // While film.001 is read there is no checksum file in the slot. When the second disk brings it
    // the first one is out, so the join must judge the part by what it has already read.
    const JoinResult result = RunJoin(JoinOf(disk + "/", joined.path()), prompts, {});
    EXPECT_EQ(result.outcome, JoinOutcome::Damaged);
    EXPECT_NE(result.message.find("film.001 ist beschädigt"), std::string::npos) << result.message;
    // Deletion is on, yet nothing on the second disk may be touched once a part has failed its
    // check.
    EXPECT_EQ(FileNames(second.path()), (std::set<std::string>{"film.003", "film.004", "film.005",
                                                               "film.bat", "film.sha256"}));
    EXPECT_TRUE(FileNames(joined.path()).empty());
}

}  // namespace
}  // namespace karvelin
