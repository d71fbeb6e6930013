/*
 * Makes real part sets with recovery data in a temporary folder, deletes or damages parts, and
 * runs the check and the repair on what is left. The tests share one pattern: the original bytes
 * or a snapshot are taken at the right moment, Repair() is run, and the folder is compared with
 * them. A repair must give back the exact bytes; a refusal must leave the folder as it was.
 * Further tests cover the wording of the messages and the exchange of sets with the par2 program
 * in both directions.
 */
#include "recovery/recovery_repair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "platform/paths.h"
#include "platform/sha256.h"
#include "recovery/par2_packets.h"
#include "split/checksum_file.h"
#include "split/split_plan.h"
#include "split/split_run.h"
#include "support/message_language.h"
#include "support/recovery_set.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::FileNames;
using test::PatternBytes;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

std::string PartPath(const TempFolder& folder, int number) {
    return folder.file("data." + PartNumberText(number));
}

// Splits `size` bytes into parts of `partSize` with recovery for `amount` lost parts.
SplitResult SplitWithRecovery(const TempFolder& folder, std::int64_t size, std::int64_t partSize,
                              int amount) {
    // The source stays in the folder beside its parts, so it is part of what Snapshot() compares;
    // the repair looks for members of the set "data" and must rebuild from the parts.
    WriteFile(folder.file("data.bin"), PatternBytes(size, 7));
    SplitRequest request;
    request.sourcePath = folder.file("data.bin");
    request.sourceSize = size;
    request.partSize = partSize;
    // Parts and recovery files take this name with its extension replaced: data.001, data.par2.
    request.targetPath = folder.file("data.bin");
    request.writeBatch = false;
    request.recoveryAmount = amount;
    return RunSplit(request, {});
}

// Flipping one bit changes the content but not the length, so the part counts as damaged, not as
// missing. The offset must lie inside the file, and a second flip at the same place would restore
// it.
void FlipByte(const std::string& path, std::int64_t offset) {
    std::string bytes = ReadFile(path);
    bytes[static_cast<std::size_t>(offset)] ^= 0x40;
    WriteFile(path, bytes);
}

// Every file of the folder with its content, to tell that nothing changed.
std::map<std::string, std::string> Snapshot(const TempFolder& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : FileNames(folder.path()))
        files[name] = ReadFile(folder.file(name));
    return files;
}

struct Outcome {
    RecoveryFinding finding;
    RepairResult result;
};

// Runs the check and the repair one after the other and keeps both results, since the tests
// compare the counts of the finding with what the repair did. The members are read from the folder
// anew at each call, so a test can change files and call it again.
Outcome Repair(const TempFolder& folder) {
    const PartSetMembers members(folder.path(), "data");
    std::optional<RecoveryFinding> finding = CheckWithRecovery(members);
    EXPECT_TRUE(finding);
    // An ASSERT would need a function returning void, so the failure is recorded above and an
    // empty outcome goes back instead of reading a finding that is not there.
    if (!finding) return {};
    std::optional<ChecksumList> checksums;
    // Sets written without a checksum file are repaired on the word of the recovery data alone;
    // where the file exists, the rebuilt parts have to agree with it too.
    if (fs::exists(folder.file("data.sha256")))
        checksums = ReadChecksumFile(folder.file("data.sha256"));
    RepairResult result = RepairParts(*finding, members, checksums);
    // The finding may be moved only here, after RepairParts has used it.
    return {std::move(*finding), std::move(result)};
}

// Joins by part number, so equal results mean that each part holds the right bytes and not merely
// that the right files exist.
std::string Joined(const TempFolder& folder, int parts) {
    std::string joined;
    for (int number = 1; number <= parts; ++number) joined += ReadFile(PartPath(folder, number));
    return joined;
}

// 1,000,000 bytes make ten parts of 100,000. The limit on the recovery files includes their packet
// headers, so a medium that takes a part takes any of them as well. The untouched set also shows
// that a repair with nothing lost says so.
TEST(RecoveryRepair, SplitRecoveryFilesFitWhereAPartFits) {
    TempFolder folder;
    const SplitResult result = SplitWithRecovery(folder, 1'000'000, 100'000, 2);
    ASSERT_TRUE(result.completed);
    EXPECT_EQ(result.recoveryAmount, 2);
    ASSERT_FALSE(result.recoveryFiles.empty());
    EXPECT_EQ(FileNameOf(result.recoveryFiles.front()), "data.par2");
    for (const std::string& path : result.recoveryFiles)
        EXPECT_LE(fs::file_size(path), 100'000U) << path;
    const Outcome outcome = Repair(folder);
    EXPECT_TRUE(outcome.finding.allIntact());
    EXPECT_EQ(outcome.result.outcome, RepairOutcome::NothingToDo);
}

// One row of the table below. Part numbers count from 1, and `amount` is in whole lost parts, not
// in slices. The name becomes part of the test's name, so it may hold letters, digits and
// underscores only.
struct LossCase {
    const char* name;
    std::int64_t size;
    std::int64_t partSize;
    int amount;
    std::vector<int> deleted;
    std::vector<int> damaged;  // a byte flipped in each
    RepairOutcome expected;
};

class RecoveryLoss : public testing::TestWithParam<LossCase> {};

TEST_P(RecoveryLoss, RebuildsWithinTheAmountAndChangesNothingBeyond) {
    const LossCase& loss = GetParam();
    TempFolder folder;
    const SplitResult split = SplitWithRecovery(folder, loss.size, loss.partSize, loss.amount);
    ASSERT_TRUE(split.completed);
    // Has to be read before the losses, being the only record of what the parts held.
    const std::string original = Joined(folder, split.partCount);
    for (const int number : loss.deleted) fs::remove(PartPath(folder, number));
    // The offset must be below the length of each damaged part; those in the table have 20,000
    // bytes.
    for (const int number : loss.damaged) FlipByte(PartPath(folder, number), 777);
    // Taken after the losses: a refused repair has to leave this state, not the intact one.
    const auto before = Snapshot(folder);

    const Outcome outcome = Repair(folder);
    EXPECT_EQ(outcome.finding.missingParts(), static_cast<int>(loss.deleted.size()));
    EXPECT_EQ(outcome.finding.damagedParts(), static_cast<int>(loss.damaged.size()));
    ASSERT_EQ(outcome.result.outcome, loss.expected)
        << RepairMessage(outcome.result, outcome.finding);
    if (loss.expected == RepairOutcome::Repaired) {
        EXPECT_EQ(Joined(folder, split.partCount), original);
        // Checks that the lost parts are named among the rebuilt ones; that the others kept their
        // bytes follows from the joined comparison above.
        std::set<std::string> rebuilt(outcome.result.rebuilt.begin(), outcome.result.rebuilt.end());
        for (const int number : loss.deleted)
            EXPECT_TRUE(rebuilt.count("data." + PartNumberText(number)));
        for (const int number : loss.damaged)
            EXPECT_TRUE(rebuilt.count("data." + PartNumberText(number)));
    } else {
        // Names are compared along with contents, so a half-written or temporary file left behind
        // fails here as well.
        EXPECT_EQ(Snapshot(folder), before);
    }
}

// The first two rows sit on either side of the limit, five and six parts lost with recovery for
// five. A part of 20,000 bytes has two slices, so an amount of 1 gives two recovery slices. They
// replace one lost part, or one bad slice in each of two parts, as in the last row.
// DamagedAndMissing needs three of its four: two for part 4 and one for part 7.
INSTANTIATE_TEST_SUITE_P(
    Table, RecoveryLoss,
    testing::Values(
        LossCase{"HundredPartsLoseFive",
                 100 * 100'000,
                 100'000,
                 5,
                 {3, 17, 50, 51, 100},
                 {},
                 RepairOutcome::Repaired},
        LossCase{"HundredPartsLoseSix",
                 100 * 100'000,
                 100'000,
                 5,
                 {3, 17, 50, 51, 99, 100},
                 {},
                 RepairOutcome::NotEnoughData},
        LossCase{
            "ShortLastPartLost", 9 * 20'000 + 1'001, 20'000, 1, {10}, {}, RepairOutcome::Repaired},
        // Its first slice whole, its second short and odd.
        LossCase{"LastPartEndingInItsSecondSliceLost",
                 9 * 20'000 + 15'001,
                 20'000,
                 1,
                 {10},
                 {},
                 RepairOutcome::Repaired},
        LossCase{"DamagedAndMissing", 10 * 20'000, 20'000, 2, {4}, {7}, RepairOutcome::Repaired},
        LossCase{"DamagedPartsCostOnlyTheirSlices",
                 10 * 20'000,
                 20'000,
                 1,
                 {},
                 {2, 5},
                 RepairOutcome::Repaired}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecoveryRepair, DamagedRecoveryFilesGiveOnlyTheirSoundSlices) {
    TempFolder folder;
    const SplitResult split = SplitWithRecovery(folder, 10 * 20'000, 20'000, 2);
    ASSERT_TRUE(split.completed);
    const std::string original = Joined(folder, split.partCount);
    // One recovery slice of four is damaged; the index file is cut short.
    FlipByte(split.recoveryFiles[1],
             static_cast<std::int64_t>(fs::file_size(split.recoveryFiles[1]) / 2));
    fs::resize_file(split.recoveryFiles[0], 100);
    fs::remove(PartPath(folder, 2));
    Outcome outcome = Repair(folder);
    // Part 2 costs two slices, so three are enough. The cut index file does no harm, because the
    // check finds what it needs in the other recovery files.
    EXPECT_EQ(outcome.finding.recoverySlices(), 3U);
    EXPECT_EQ(outcome.result.outcome, RepairOutcome::Repaired);
    EXPECT_EQ(Joined(folder, split.partCount), original);

    // Two parts lost, three slices whole: not enough, nothing changes.
    fs::remove(PartPath(folder, 3));
    fs::remove(PartPath(folder, 4));
    const auto before = Snapshot(folder);
    // Part 2 is whole again, but the damaged recovery slice was not mended. Parts 3 and 4 cost two
    // slices each, which makes four lost against three.
    outcome = Repair(folder);
    EXPECT_EQ(outcome.result.outcome, RepairOutcome::NotEnoughData);
    EXPECT_EQ(RepairMessage(outcome.result, outcome.finding),
              "Es fehlen 2 Teildateien und 0 sind beschädigt; die 3 vorhandenen "
              "Wiederherstellungsblöcke reichen nicht aus, um 4 verlorene Blöcke zu ersetzen. Es "
              "wurde nichts verändert.");
    EXPECT_EQ(Snapshot(folder), before);
}

// A finding with `missing` parts gone, `damaged` parts with a bad slice each, further bad slices
// on the last part until `lost` slices are lost, and `slices` recovery slices.
RecoveryFinding Counted(int missing, int damaged, int slices, int lost) {
    RecoveryFinding finding;
    // The slices stay empty, since the messages only need their number.
    finding.set.recoverySlices.resize(static_cast<std::size_t>(slices));
    RecoveryPart part;
    part.goodSlices = {false};
    for (int i = 0; i < missing; ++i) finding.parts.push_back(part);
    // A part without a path counts as missing, one with a path as damaged; the parts pushed before
    // this line have none.
    part.path = "part";
    for (int i = 0; i < damaged; ++i) finding.parts.push_back(part);
    // Each part already brings one lost slice, so counting starts after those: 1 missing, 1
    // damaged and 3 lost add a single slice. Where `lost` exceeds the parts there must be at least
    // one part to add to; with no parts and none lost the loop does not run.
    for (int i = missing + damaged; i < lost; ++i) finding.parts.back().goodSlices.push_back(false);
    return finding;
}

// One of a kind is said in the singular, in both languages; none and several in the plural.
TEST(RecoveryRepair, CountsAreSaidInTheSingularOrThePlural) {
    struct Case {
        bool repairing;  // what repair says when it cannot, else what verify says
        int missing, damaged, slices, lost;
        std::string german, english;
    };
    const std::vector<Case> cases = {
        {true, 1, 1, 1, 3,
         "Es fehlt 1 Teildatei und 1 ist beschädigt; der 1 vorhandene Wiederherstellungsblock "
         "reicht nicht aus, um 3 verlorene Blöcke zu ersetzen. Es wurde nichts verändert.",
         "1 part file is missing and 1 is damaged; the 1 recovery slice present is not enough to "
         "replace 3 lost slices. Nothing was changed."},
        {true, 1, 0, 0, 1,
         "Es fehlt 1 Teildatei und 0 sind beschädigt; die 0 vorhandenen Wiederherstellungsblöcke "
         "reichen nicht aus, um 1 verlorenen Block zu ersetzen. Es wurde nichts verändert.",
         "1 part file is missing and 0 are damaged; the 0 recovery slices present are not enough "
         "to replace 1 lost slice. Nothing was changed."},
        {false, 1, 0, 1, 1,
         "1 Teildatei fehlt, 0 sind beschädigt; der 1 Wiederherstellungsblock reicht für den 1 "
         "verlorenen Block: die Teile lassen sich wiederherstellen.",
         "1 part file is missing, 0 are damaged; the 1 recovery slice suffices for the 1 lost "
         "slice: the parts can be repaired."},
        {false, 2, 1, 1, 3,
         "2 Teildateien fehlen, 1 ist beschädigt; der 1 Wiederherstellungsblock reicht nicht für "
         "die 3 verlorenen Blöcke: die Teile lassen sich nicht wiederherstellen.",
         "2 part files are missing, 1 is damaged; the 1 recovery slice does not suffice for the 3 "
         "lost slices: the parts cannot be repaired."},
        {false, 0, 0, 1, 0, "Wiederherstellungsdaten: 1 Block, alle Teildateien sind unversehrt.",
         "Recovery data: 1 slice, every part file is intact."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.german);
        const RecoveryFinding finding = Counted(c.missing, c.damaged, c.slices, c.lost);
        // Builds the text anew at each call, because it is asked for once in German and once after
        // the language has changed.
        const auto message = [&] {
            if (!c.repairing) return RepairabilityMessage(finding);
            RepairResult notEnough;
            notEnough.outcome = RepairOutcome::NotEnoughData;
            return RepairMessage(notEnough, finding);
        };
        EXPECT_EQ(message(), c.german);
        // Lasts until the end of this round, so the next case starts in German again.
        const test::ScopedMessageLanguage english(KARVELIN_SOURCE_DIR "/src/lang/english.lng");
        EXPECT_EQ(message(), c.english);
    }
}

// Each part fits in one slice of 1000 bytes, and three recovery slices face three lost parts, so
// none is to spare. The numbers 1, 257 and 513 are equal modulo 256: code that kept a part's
// number in one byte would confuse them. The last part has only 333 bytes, so the set also holds a
// slice that is not full.
TEST(RecoveryRepair, NineHundredNinetyNinePartsLosingFarApartParts) {
    TempFolder folder;
    std::vector<std::string> contents;
    for (int i = 0; i < 999; ++i) contents.push_back(PatternBytes(i == 998 ? 333 : 1000, i + 1));
    test::WriteRecoverySet(folder.path(), "data", contents, test::SimpleLayout(1000, 3));
    for (const int number : {1, 257, 513}) fs::remove(PartPath(folder, number));
    const Outcome outcome = Repair(folder);
    ASSERT_EQ(outcome.result.outcome, RepairOutcome::Repaired);
    for (const int number : {1, 257, 513}) {
        EXPECT_EQ(ReadFile(PartPath(folder, number)),
                  contents[static_cast<std::size_t>(number - 1)]);
    }
}

// Three lost slices whose constants add up to 0 cannot be told apart by the recovery slices of
// exponents 0, 1 and 3: their matrix is singular.
TEST(RecoveryRepair, SingularLossPatternIsReportedNotGuessed) {
    std::vector<std::string> contents;
    for (int i = 0; i < 400; ++i) contents.push_back(PatternBytes(64, i + 1));
    // Slices follow the order of the recovery set, not the part numbers. Each part is a single
    // slice of 64 bytes, so order[slice] is the index into `contents`, and one more than that is
    // the part number.
    const std::vector<std::size_t> order = test::SliceOrder("data", contents);
    const std::vector<std::uint32_t> logs = par2::InputSliceLogs(order.size());
    // With exponent 1 the factor of a slice is its constant itself, so this map leads from a
    // constant back to its slice.
    std::map<std::uint16_t, std::size_t> byConstant;
    for (std::size_t i = 0; i < logs.size(); ++i) byConstant[par2::SliceFactor(logs[i], 1)] = i;
    std::vector<std::size_t> triple;
    // Addition in this field is XOR, so for two constants the third must be their XOR: 2 and 4
    // would need 6. Asking for k > j keeps the three slices distinct and meets each triple once.
    // Both loops end at the first one found.
    for (std::size_t i = 0; i < logs.size() && triple.empty(); ++i) {
        for (std::size_t j = i + 1; j < logs.size() && triple.empty(); ++j) {
            const auto k =
                byConstant.find(par2::SliceFactor(logs[i], 1) ^ par2::SliceFactor(logs[j], 1));
            if (k != byConstant.end() && k->second > j) triple = {i, j, k->second};
        }
    }
    // Without a triple no part would be removed below, and the test would say nothing about
    // singular losses.
    ASSERT_EQ(triple.size(), 3U);

    // The first round leaves the exponents 0, 1 and 3: three slices for three losses, enough by
    // count and still unsolvable. The second adds exponent 4, and with that fourth equation the
    // same losses can be solved. So the repair has to look beyond its first choice of slices.
    for (const bool withExponentFour : {false, true}) {
        TempFolder folder;
        const auto files = test::WriteRecoverySet(folder.path(), "data", contents,
                                                  test::SimpleLayout(64, withExponentFour ? 5 : 4));
        fs::remove(files[3]);  // the slice of exponent 2
        for (const std::size_t slice : triple)
            fs::remove(PartPath(folder, static_cast<int>(order[slice]) + 1));
        // Taken after the removals, as the state a singular repair must leave.
        const auto before = Snapshot(folder);
        const Outcome outcome = Repair(folder);
        if (withExponentFour) {
            EXPECT_EQ(outcome.result.outcome, RepairOutcome::Repaired);
            for (const std::size_t slice : triple) {
                EXPECT_EQ(ReadFile(PartPath(folder, static_cast<int>(order[slice]) + 1)),
                          contents[order[slice]]);
            }
        } else {
            EXPECT_EQ(outcome.result.outcome, RepairOutcome::Singular);
            EXPECT_EQ(Snapshot(folder), before);
        }
    }
}

// The recovery data rebuilds part 3 without complaint, yet its bytes do not have the listed
// checksum. The repair has to find this before it puts anything in place.
TEST(RecoveryRepair, RebuiltPartAgainstTheChecksumFileDecides) {
    TempFolder folder;
    const SplitResult split = SplitWithRecovery(folder, 10 * 20'000, 20'000, 1);
    ASSERT_TRUE(split.completed);
    // The checksum file says part 3 was something else: the recovery data is not these parts'.
    std::vector<ChecksumLine> lines{{"data.003", Sha256Of("other")}};
    // Has to follow the split, so that this list is the one the repair reads. It names part 3
    // alone.
    WriteChecksumFile(folder.file("data.sha256"), lines);
    fs::remove(PartPath(folder, 3));
    const auto before = Snapshot(folder);
    const Outcome outcome = Repair(folder);
    EXPECT_EQ(outcome.result.outcome, RepairOutcome::Mismatch);
    EXPECT_EQ(outcome.result.mismatch, "data.003");
    // data.003 must still be absent: the rejected part is not left in the folder.
    EXPECT_EQ(Snapshot(folder), before);
}

TEST(RecoveryRepair, SetsMadeByPar2CreateRepair) {
    const std::string par2 = test::Par2Program();
    if (par2.empty()) GTEST_SKIP() << "par2 is not installed (Debian package par2)";
    TempFolder folder;
    std::vector<std::string> names;
    std::string original;
    for (int number = 1; number <= 6; ++number) {
        const std::string bytes = PatternBytes(number == 6 ? 4'999 : 10'001, number);
        WriteFile(PartPath(folder, number), bytes);
        original += bytes;
        names.push_back("data." + PartNumberText(number));
    }
    // The slice size of 10,004 is a multiple of four, as the format demands, and holds a whole
    // part of 10,001 bytes. Each part is therefore one slice, and the two recovery slices just
    // cover the deleted part 2 and the damaged part 6. The names are relative because par2 runs in
    // the folder.
    std::vector<std::string> args{"create", "-q", "-s10004", "-c2", "data.par2"};
    args.insert(args.end(), names.begin(), names.end());
    ASSERT_EQ(test::RunProgram(par2, args, folder.path()).exitCode, 0);
    fs::remove(PartPath(folder, 2));
    FlipByte(PartPath(folder, 6), 10);
    const Outcome outcome = Repair(folder);
    ASSERT_EQ(outcome.result.outcome, RepairOutcome::Repaired);
    EXPECT_EQ(Joined(folder, 6), original);
}

TEST(RecoveryRepair, OurRecoveryFilesPassPar2AndRepairThere) {
    const std::string par2 = test::Par2Program();
    if (par2.empty()) GTEST_SKIP() << "par2 is not installed (Debian package par2)";
    TempFolder folder;
    // Gives 21 parts, the last of 77 bytes. Losing parts 1 and 21 and damaging part 9 touches as
    // many parts as the amount allows.
    const SplitResult split = SplitWithRecovery(folder, 20 * 10'000 + 77, 10'000, 3);
    ASSERT_TRUE(split.completed);
    // Verified while all is intact, so a later failure lies in the repair and not in the set.
    EXPECT_EQ(test::RunProgram(par2, {"verify", "-q", "data.par2"}, folder.path()).exitCode, 0);
    const std::string original = Joined(folder, split.partCount);
    fs::remove(PartPath(folder, 1));
    fs::remove(PartPath(folder, 21));
    FlipByte(PartPath(folder, 9), 5'000);
    EXPECT_EQ(test::RunProgram(par2, {"repair", "-q", "data.par2"}, folder.path()).exitCode, 0);
    EXPECT_EQ(Joined(folder, split.partCount), original);
    // The checksum file was written at the split, so it judges the parts par2 rebuilt
    // independently of the joined comparison.
    const auto check =
        test::RunProgram("/usr/bin/sha256sum", {"-c", "--quiet", "data.sha256"}, folder.path());
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
}

}  // namespace
}  // namespace karvelin
