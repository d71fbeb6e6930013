/*
 * Tests that recovery data made during a split can replace lost or damaged parts, and that a set
 * which can't or mustn't be rebuilt is left as it was. The fixture splits a film into ten parts
 * with recovery data and deletes the source, so whatever comes back has to come from the set. The
 * tests then remove or change parts and run verify, repair or join on what is left. Where nothing
 * may change, two snapshots of the folder are compared. The last test works without the fixture,
 * on bad amounts and on a set that has no recovery data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::FileNames;
using test::PatternBytes;
using test::ProgramRun;
using test::ReadFile;
using test::RunProgram;
using test::TempFolder;
using test::WriteFile;

// Puts --lang de before the arguments, so the German texts expected below don't depend on the
// machine's locale.
ProgramRun RunCli(const std::vector<std::string>& args) {
    std::vector<std::string> german{"--lang", "de"};
    german.insert(german.end(), args.begin(), args.end());
    return RunProgram(KARVELIN_CLI_PATH, german);
}

// Maps file names to contents. Comparing two snapshots therefore shows a file that was added,
// removed or changed in place.
std::map<std::string, std::string> Snapshot(const TempFolder& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : FileNames(folder.path()))
        files[name] = ReadFile(folder.file(name));
    return files;
}

// Ten parts of 20 000 bytes with recovery data for two lost parts.
class CliRepair : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept in memory because the file itself is deleted at the end of SetUp; the join test
        // compares its result with this.
        original = PatternBytes(200'000, 5);
        WriteFile(folder.file("film.avi"), original);
        const ProgramRun split = RunCli(
            {"split", folder.file("film.avi"), "--size", "20000", "--no-batch", "--recovery", "2"});
        // A fatal failure in SetUp makes GoogleTest leave out the test body, so no test runs on a
        // set that was never made.
        ASSERT_EQ(split.exitCode, 0) << split.err;
        EXPECT_NE(split.out.find("Die Wiederherstellungsdaten in 5 Dateien (film.par2 …) ersetzen "
                                 "bis zu 2 verlorene Teildateien."),
                  std::string::npos)
            << split.out;
        // Without the source a rebuilt part can't be taken from it, and a film.avi found later
        // must have been written by the join.
        fs::remove(folder.file("film.avi"));
    }

    TempFolder folder;
    std::string original;
};

// The recovery data counts in blocks, two to a part here. The missing film.003 costs two and the
// damaged film.009 one, so 3 blocks are lost and the 4 at hand are enough.
TEST_F(CliRepair, VerifySaysRepairableAndRepairRebuildsInPlace) {
    fs::remove(folder.file("film.003"));
    std::string damaged = ReadFile(folder.file("film.009"));
    // Flips one bit and keeps the length, so the damage shows in the content and not in the file
    // size.
    damaged[100] ^= 1;
    WriteFile(folder.file("film.009"), damaged);

    const ProgramRun verify = RunCli({"verify", folder.file("film.001")});
    // A set that could be repaired still ends verify with 4, since it isn't whole at this moment.
    EXPECT_EQ(verify.exitCode, 4);
    EXPECT_NE(verify.out.find("1 Teildatei fehlt, 1 ist beschädigt; die 4 "
                              "Wiederherstellungsblöcke reichen für die 3 verlorenen Blöcke: die "
                              "Teile lassen sich wiederherstellen."),
              std::string::npos)
        << verify.out;

    // The commands accept different files of a set as their entry: a part for verify above, a
    // recovery file here and the KVL file below.
    const ProgramRun repair = RunCli({"repair", folder.file("film.vol0+1.par2")});
    EXPECT_EQ(repair.exitCode, 0) << repair.out << repair.err;
    EXPECT_NE(repair.out.find("Aus den Wiederherstellungsdaten neu erstellt: film.003, film.009"),
              std::string::npos)
        << repair.out;
    // A second verify checks the rebuilt parts themselves instead of relying on what repair said.
    EXPECT_EQ(RunCli({"verify", folder.file("film.KVL")}).exitCode, 0);
}

// Join needs no separate repair run before it: it rebuilds the missing last part, reports that and
// then writes the whole file.
TEST_F(CliRepair, JoinRebuildsFirstAndNamesTheParts) {
    fs::remove(folder.file("film.010"));
    const ProgramRun join = RunCli({"join", folder.file("film.KVL")});
    EXPECT_EQ(join.exitCode, 0) << join.out << join.err;
    EXPECT_NE(join.out.find("Aus den Wiederherstellungsdaten neu erstellt: film.010"),
              std::string::npos)
        << join.out;
    EXPECT_EQ(ReadFile(folder.file("film.avi")), original);
}

// Three missing parts are 3 × 2 = 6 lost blocks against 4 recovery blocks. A partial rebuild isn't
// tried.
TEST_F(CliRepair, NotEnoughDataChangesNothing) {
    for (const char* part : {"film.002", "film.005", "film.006"}) fs::remove(folder.file(part));
    // Taken after the parts are removed, so it holds the state that repair was given.
    const auto before = Snapshot(folder);
    const ProgramRun repair = RunCli({"repair", folder.file("film.001")});
    EXPECT_EQ(repair.exitCode, 4);
    EXPECT_NE(repair.out.find("Es fehlen 3 Teildateien und 0 sind beschädigt; die 4 vorhandenen "
                              "Wiederherstellungsblöcke reichen nicht aus, um 6 verlorene Blöcke "
                              "zu ersetzen. Es wurde nichts verändert."),
              std::string::npos)
        << repair.out;
    EXPECT_EQ(Snapshot(folder), before);
}

// A re-split of another file killed after its first part: the older recovery data would turn
// the new part back into the old one.
TEST_F(CliRepair, SetMarkedUnfinishedIsNotRebuilt) {
    WriteFile(folder.file("film.001"), PatternBytes(20'000, 9));
    // An empty checksum file marks the set as unfinished. One foreign part is within reach of the
    // recovery data, so it is this mark that has to stop the rebuild.
    WriteFile(folder.file("film.sha256"), "");
    const auto before = Snapshot(folder);
    for (const char* command : {"repair", "join"}) {
        const ProgramRun run = RunCli({command, folder.file("film.001")});
        EXPECT_EQ(run.exitCode, 4) << command;
        // The two outputs are joined because the test doesn't fix which stream carries the
        // message.
        const std::string said = run.out + run.err;
        EXPECT_NE(said.find("ist leer: das Splitten dieses Satzes wurde nicht beendet.\n"
                            "Es wurde nichts verändert."),
                  std::string::npos)
            << command << said;
        // Guards against a run that prints the refusal but rebuilds the part as well.
        EXPECT_EQ(said.find("neu erstellt"), std::string::npos) << command << said;
        EXPECT_EQ(Snapshot(folder), before) << command;
    }
}

// Amounts are checked as part of the call and end with 2, whereas a valid repair call on a set
// without recovery data ends with 1.
TEST(CliRepairUsage, RefusesBadAmountsAndSetsWithoutRecoveryData) {
    TempFolder folder;
    WriteFile(folder.file("a.bin"), PatternBytes(1000, 1));
    // A negative number, a word, an amount far above the ten parts this split would make, and an
    // empty value.
    for (const char* amount : {"-1", "x", "1000", ""}) {
        EXPECT_EQ(
            RunCli({"split", folder.file("a.bin"), "--size", "100", "--recovery", amount}).exitCode,
            2)
            << amount;
    }
    // Splits 1000 bytes into two parts without --recovery, so the repair below finds a proper set
    // with nothing to rebuild from.
    ASSERT_EQ(RunCli({"split", folder.file("a.bin"), "--size", "500"}).exitCode, 0);
    const ProgramRun repair = RunCli({"repair", folder.file("a.001")});
    EXPECT_EQ(repair.exitCode, 1);
    EXPECT_NE(repair.out.find("gibt es keine Wiederherstellungsdaten"), std::string::npos);
}

}  // namespace
}  // namespace karvelin
