/*
 * Runs karvelin-cli as a separate program and checks the exit codes and German texts of its verify
 * command, and of join on a damaged set. The fixture splits a file into a fresh set before each
 * test; most tests then change something in the folder and verify again. Findings about the parts
 * are expected on standard output, refusals and the failed join on standard error. Calls to the
 * program go through RunCli, because the expected texts depend on the language it sets.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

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

// Blanks, umlauts and a per cent sign: the checksum file names the parts as they are on disk.
const std::string kName = "Mein Film 100% Größe";

// Runs karvelin-cli in German.
ProgramRun RunCli(const std::vector<std::string>& args, const std::string& folder = "") {
    std::vector<std::string> german{"--lang", "de"};
    german.insert(german.end(), args.begin(), args.end());
    return RunProgram(KARVELIN_CLI_PATH, german, folder);
}

// Changes the lowest bit of one byte and leaves the size alone, so only a look at the contents can
// find the damage. `at` must lie inside the file, as it is not checked; a second call with the
// same `at` undoes the first.
void FlipByte(const std::string& path, std::size_t at) {
    std::string bytes = ReadFile(path);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    WriteFile(path, bytes);
}

class CliVerify : public ::testing::Test {
protected:
    // 4500 bytes at 1000 a part give five parts, the last with 500 bytes. The exit code is
    // asserted, so that a failed split ends the test here and its body does not run on half a set.
    void SetUp() override {
        WriteFile(folder.file(kName + ".avi"), PatternBytes(4500, 3));
        const ProgramRun split =
            RunCli({"split", folder.file(kName + ".avi"), "--size", "1000", "--no-batch"});
        ASSERT_EQ(split.exitCode, 0) << split.err;
    }
    // `member` is the ending put after the common name, which lets a test start from any file of
    // the set.
    ProgramRun verify(const std::string& member = ".KVL") {
        return RunCli({"verify", folder.file(kName + member)});
    }
    // The two zeros are fixed, so this fits parts 1 to 9 only: 3 gives ".003", but 10 would give
    // ".0010".
    std::string part(int number) const { return kName + ".00" + std::to_string(number); }

    TempFolder folder;
};

TEST_F(CliVerify, AFreshSetPassesHereAndWithSha256sum) {
    // The whole list of names is compared, so a file too many fails as well as one too few. The
    // source stays beside its parts.
    EXPECT_EQ(FileNames(folder.path()),
              (std::set<std::string>{kName + ".avi", kName + ".KVL", kName + ".sha256", part(1),
                                     part(2), part(3), part(4), part(5)}));
    // Runs in the set's own folder, because the checksum file names the parts without a path.
    const ProgramRun check =
        RunProgram("/usr/bin/sha256sum", {"-c", kName + ".sha256"}, folder.path());
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_EQ(check.out, part(1) + ": OK\n" + part(2) + ": OK\n" + part(3) + ": OK\n" + part(4) +
                             ": OK\n" + part(5) + ": OK\n");

    // The descriptor, a part from the middle and the checksum file must all lead to the same set
    // and the same report.
    for (const std::string member : {".KVL", ".003", ".sha256"}) {
        const ProgramRun run = verify(member);
        EXPECT_EQ(run.exitCode, 0) << member << run.err;
        EXPECT_EQ(run.out, part(1) + ": in Ordnung\n" + part(2) + ": in Ordnung\n" + part(3) +
                               ": in Ordnung\n" + part(4) + ": in Ordnung\n" + part(5) +
                               ": in Ordnung\n5 von 5 Teildateien sind in Ordnung.\n"
                               "Der Satz ist vollständig und unbeschädigt.\n")
            << member;
    }
}

TEST_F(CliVerify, APipeNamedLikeAPartIsNamedAsWhatItIs) {
    // Not taken for a folder, nor for a file that is missing.
    ASSERT_EQ(mkfifo(folder.file("pipe.001").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and none comes here. The type has to
    // be found out before such an open, or this call would hang.
    const ProgramRun run = RunCli({"verify", folder.file("pipe.001")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("Keine gewöhnliche Datei"), std::string::npos) << run.err;
}

TEST_F(CliVerify, AFlippedByteNamesItsPartAndWritesNothing) {
    FlipByte(folder.file(part(4)), 17);
    // Taken after the damage, so it holds for both verify and join below. It compares names, not
    // contents.
    const std::set<std::string> before = FileNames(folder.path());
    const ProgramRun run = verify();
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.out.find(part(4) + ": beschädigt\n"), std::string::npos) << run.out;
    // A sound neighbour is still reported as sound: one bad part does not end the check.
    EXPECT_NE(run.out.find(part(3) + ": in Ordnung\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("4 von 5 Teildateien sind in Ordnung.\n"
                           "Bitte kopieren Sie die genannten Teildateien noch einmal.\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(FileNames(folder.path()), before);

    // The join says the same, joins nothing and deletes nothing, --delete or not.
    TempFolder target;
    // A separate target folder shows that the failed join leaves no partial output, while `folder`
    // shows that --delete spared the parts.
    const ProgramRun join =
        RunCli({"join", folder.file(kName + ".KVL"), "--delete", "--to", target.path()});
    EXPECT_EQ(join.exitCode, 4);
    EXPECT_NE(join.err.find("Die Teildatei " + part(4) +
                            " ist beschädigt: ihre Prüfsumme stimmt nicht.\n"
                            "Bitte kopieren Sie die genannten Teildateien noch einmal."),
              std::string::npos)
        << join.err;
    EXPECT_EQ(FileNames(folder.path()), before);
    EXPECT_TRUE(FileNames(target.path()).empty());
}

// The other set has the same names and sizes and differs only in its bytes. Part 2 has 1000 bytes
// in both, so only its checksum gives it away.
TEST_F(CliVerify, APartOfTheSameSizeFromAnotherSplitIsCaught) {
    TempFolder other;
    WriteFile(other.file(kName + ".avi"), PatternBytes(4500, 4));
    ASSERT_EQ(RunCli({"split", other.file(kName + ".avi"), "--size", "1000"}).exitCode, 0);
    fs::copy_file(other.file(part(2)), folder.file(part(2)), fs::copy_options::overwrite_existing);
    const ProgramRun run = verify();
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.out.find(part(2) + ": beschädigt\n"), std::string::npos) << run.out;
}

TEST_F(CliVerify, MissingUnlistedAndForeignPartsAreNamed) {
    fs::remove(folder.file(part(5)));
    const std::string sums = ReadFile(folder.file(kName + ".sha256"));
    // Part 002's line goes, and a line for a part the set does not have comes.
    const std::size_t second = sums.find('\n') + 1;
    // Keeps the first line, drops the second and adds a made-up one in sha256sum's form: 64 hex
    // digits, two blanks, the name. The file then lists 001, 003, 004, 005 and 006, while 001 to
    // 004 are on disk. So 002 is unlisted, 005 is missing and 006 is foreign.
    const std::string edited = sums.substr(0, second) + sums.substr(sums.find('\n', second) + 1) +
                               std::string(64, 'a') + "  " + kName + ".006\n";
    WriteFile(folder.file(kName + ".sha256"), edited);

    const ProgramRun run = verify();
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.out.find(part(2) + ": nicht in der Prüfsummen-Datei\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(part(5) + ": fehlt\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(kName + ".006: nicht im Satz vorhanden\n"), std::string::npos)
        << run.out;
}

TEST_F(CliVerify, WithoutTheSetsChecksumFileItSaysSo) {
    const std::string sumsPath = folder.file(kName + ".sha256");
    // What sha256sum -c would not take for these parts is the user's file, and it is named.
    const std::string notChecked =
        "Die Teildateien wurden nicht geprüft, da " + sumsPath + " keine von ihnen nennt.\n";
    struct Case {
        const char* what;
        // No value means that there is no checksum file at all, which is a different case from an
        // empty one.
        std::optional<std::string> sums;
        int exitCode;
        std::string out;
    };
    // Exit code 1 means that nothing could be checked, 4 that the set itself is at fault, as with
    // the empty file. In the garbage case the literal is split after \x7f because the E would
    // otherwise be read as a further hex digit; its length of 14 counts both line breaks.
    const std::vector<Case> cases{
        {"garbage",
         std::string("\x7f"
                     "ELF garbage\n\n",
                     14),
         1, notChecked},
        {"sums of other files", std::string(64, 'a') + "  holiday.jpg\n", 1, notChecked},
        {"none", std::nullopt, 1,
         "Zu " + folder.file(kName) +
             " gibt es keine Prüfsummen-Datei; die Teildateien können nicht geprüft werden.\n"},
        {"empty, as an unfinished split leaves it", "", 4,
         "Die Prüfsummen-Datei " + sumsPath +
             " ist leer: das Splitten dieses Satzes wurde nicht beendet.\n"},
    };
    for (const Case& c : cases) {
        // Each case starts without the file, so "none" does not find what the case before it
        // wrote. Removing a file that is not there is no error.
        fs::remove(sumsPath);
        if (c.sums) WriteFile(sumsPath, *c.sums);
        const ProgramRun run = verify(".001");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        EXPECT_EQ(run.out, c.out) << c.what;
    }
}

// Needs a file system that tells upper from lower case, since both spellings must exist side by
// side. Their contents are right, yet the choice between them is open, so the result is 4 and not
// a pass.
TEST_F(CliVerify, SeveralSpellingsOfTheChecksumFileWithoutTheExactOneAreDamage) {
    const std::string sums = ReadFile(folder.file(kName + ".sha256"));
    fs::remove(folder.file(kName + ".sha256"));
    WriteFile(folder.file(kName + ".SHA256"), sums);
    WriteFile(folder.file(kName + ".Sha256"), sums);

    const ProgramRun run = verify();
    EXPECT_EQ(run.exitCode, 4);
    // The two files are expected in byte order, where "SHA256" comes before "Sha256".
    EXPECT_EQ(run.out,
              "Neben den Teildateien liegen mehrere Prüfsummen-Dateien, von denen keine eindeutig "
              "zu diesem Satz gehört:\n" +
                  folder.file(kName + ".SHA256") + "\n" + folder.file(kName + ".Sha256") + "\n");
}

TEST_F(CliVerify, ABadArgumentOrAMissingFileIsRefused) {
    // 2 stands for a call that makes no sense, 3 for a file that is not there. The .avi does
    // exist, so its 2 comes from the kind of file named; none.KVL has a fitting ending and fails
    // only because it is missing.
    EXPECT_EQ(RunCli({"verify"}).exitCode, 2);
    EXPECT_EQ(RunCli({"verify", folder.file(kName + ".avi")}).exitCode, 2);
    EXPECT_EQ(RunCli({"verify", folder.file("none.KVL")}).exitCode, 3);
}

}  // namespace
}  // namespace karvelin
