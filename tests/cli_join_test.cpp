/*
 * Runs the built karvelin-cli as a child process and judges it by exit code, printed text and the
 * files it leaves behind. The fixture makes a set of parts in-process with RunSplit, a test then
 * spoils or extends that set, and a snapshot from Contents shows whether the run changed it.
 * RunCli serves the plain cases, SignalWhenSaid those that need a terminal and a signal at a given
 * moment, and RunCliUnderStrace those in which a system call has to fail. Across the tests exit
 * code 0 means joined, 1 refused or given up, 2 wrong usage, 3 a file error and 4 an incomplete or
 * damaged set.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "platform/file_error.h"
#include "split/split_run.h"
#include "support/missing_programs.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

// posix_spawn takes the environment as an argument; passing this one on gives the child the same
// variables as the test.
extern char** environ;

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

constexpr const char* kStrace = "/usr/bin/strace";
constexpr std::int64_t kPartSize = 1000;
// 4500 = 4 * 1000 + 500, so data.005 holds 500 bytes.
constexpr std::int64_t kSourceSize = 4500;  // five parts, the last one short
// A set made by RunSplit contains data.sha256, so joining it ends with this sentence. Parts made
// by GNU split have no such file and get the other one.
const std::string kVerified = "Alle Teildateien stimmen mit der Prüfsummen-Datei überein.";
const std::string kNotVerified =
    "Die Teildateien wurden nicht geprüft, da keine Prüfsummen-Datei vorhanden ist.";

// Runs karvelin-cli in German in `folder` with no terminal on stdin, so every question gets the
// answer that stops.
ProgramRun RunCli(const std::string& folder, const std::vector<std::string>& args) {
    // The language goes in front of the command, because the expected texts below are the German
    // ones.
    std::vector<std::string> german{"--lang", "de"};
    german.insert(german.end(), args.begin(), args.end());
    return RunProgram(KARVELIN_CLI_PATH, german, folder);
}

// Every file of a folder with its content.
std::map<std::string, std::string> Contents(const std::string& folder) {
    // A map is sorted by name, so two snapshots compare equal whatever order the directory is
    // listed in. Folders and pipes are left out; reading a pipe without a writer would block.
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) contents[entry.path().filename()] = ReadFile(entry.path());
    }
    return contents;
}

// Keeps the source, the parts and the joined file in three folders, so that a test can tell a
// changed set from a new target. GoogleTest builds a new fixture for each test, hence the folders
// start out empty but for data.zip in source.
class CliJoinTest : public ::testing::Test {
protected:
    // data.zip cut into parts/data.001..005 with data.KVL and data.bat.
    void SplitIntoParts() { SplitIntoParts("data.zip", bytes, kPartSize); }

    // `content` as the source `name`, split into parts of `partSize`.
    void SplitIntoParts(const std::string& name, const std::string& content,
                        std::int64_t partSize) {
        WriteFile(source.file(name), content);
        SplitRequest request;
        request.sourcePath = source.file(name);
        request.sourceSize = static_cast<std::int64_t>(content.size());
        request.partSize = partSize;
        // The parts take their names from this path: data.zip in the parts folder gives data.001,
        // data.002 and so on beside it.
        request.targetPath = parts.file(name);
        // ASSERT_TRUE works only in a function returning void, and on failure it leaves this
        // helper, not the test that called it.
        ASSERT_TRUE(RunSplit(request, {}).completed);
    }

    void SetUp() override { WriteFile(source.file("data.zip"), bytes); }

    const std::string bytes = PatternBytes(kSourceSize);
    TempFolder source, parts, target;
};

TEST_F(CliJoinTest, PartsWithoutDescriptorJoinWithTheExtensionGiven) {
    // split writes beside its input here, so the source is copied in and taken away again before
    // the join. Otherwise data.zip would already exist and the check that nothing was created
    // would mean nothing.
    fs::copy_file(source.file("data.zip"), parts.file("data.zip"));
    // Three-digit suffixes counted from 1 give data.001 to data.005, the numbering karvelin-cli
    // expects by default.
    const ProgramRun split = RunProgram(
        "/usr/bin/split",
        {"-b", "1000", "-d", "-a", "3", "--numeric-suffixes=1", "data.zip", "data."}, parts.path());
    ASSERT_EQ(split.exitCode, 0) << "GNU split is needed to make the parts: " << split.err;
    fs::remove(parts.file("data.zip"));
    ASSERT_TRUE(fs::exists(parts.file("data.005")));

    // Without a descriptor nothing tells the extension of the target, so the join stops before it
    // creates a file.
    const ProgramRun withoutExtension = RunCli(parts.path(), {"join", "data.001"});
    EXPECT_EQ(withoutExtension.exitCode, 1);
    EXPECT_EQ(withoutExtension.err,
              "Die KVL-Datei konnte nicht gelesen und deshalb die\n"
              "Dateiendung für die Zieldatei nicht ermittelt werden.\n"
              "Bitte geben Sie die Endung von Hand ein.\n"
              "Geben Sie die Endung mit --ext an, zum Beispiel --ext zip.\n");
    EXPECT_FALSE(fs::exists(parts.file("data.zip")));

    // With or without its dot.
    for (const char* extension : {"zip", ".zip"}) {
        SCOPED_TRACE(extension);
        // Clears the result of the round before; an existing target would raise the question about
        // replacing it. On the first round there is nothing to remove, which fs::remove accepts.
        fs::remove(target.file("data.zip"));
        // Any part may stand for the set: naming data.003 still joins from data.001 on.
        const ProgramRun joined =
            RunCli(parts.path(), {"join", "data.003", "--ext", extension, "--to", target.path()});
        EXPECT_EQ(joined.exitCode, 0) << joined.err;
        EXPECT_EQ(ReadFile(target.file("data.zip")), bytes);
        EXPECT_EQ(joined.out,
                  target.file("data.zip") + " wurde zusammengesetzt.\n" + kNotVerified + "\n");
    }
    EXPECT_FALSE(fs::exists(target.file("data..zip")));
}

// A source z.bat split without a batch file: its parts' batch file would have the name of the
// rebuilt file, so it is refused in the set's folder, saying so, and joined elsewhere.
TEST_F(CliJoinTest, ATargetNamedLikeTheSetsBatchFileIsRefusedForWhatItIs) {
    WriteFile(source.file("z.bat"), bytes);
    // With a batch file the split itself would put a z.bat into the parts folder; --no-batch keeps
    // that name free, so the refusal below comes from the name alone and not from an existing
    // file.
    const ProgramRun split = RunCli(
        source.path(), {"split", "z.bat", "--size", "1000", "--no-batch", "--to", parts.path()});
    ASSERT_EQ(split.exitCode, 0) << split.err;

    // Without --to the target goes into the set's folder, here as z.bat.
    const ProgramRun refused = RunCli(parts.path(), {"join", "z.KVL"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "Die Zieldatei " + parts.file("z.bat") +
                               " trägt den Namen der Batch-Datei dieser Teildateien.\n"
                               "Bitte geben Sie eine andere Dateiendung oder einen anderen "
                               "Zielordner an.\n"
                               "Mit --ext geben Sie eine andere Endung an, mit --to einen "
                               "anderen Zielordner.\n");
    EXPECT_FALSE(fs::exists(parts.file("z.bat")));

    // In another folder the same name clashes with nothing, so the join goes through.
    const ProgramRun joined = RunCli(parts.path(), {"join", "z.KVL", "--to", target.path()});
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(ReadFile(target.file("z.bat")), bytes);
}

// After "--" a name that looks like an option is the file.
TEST_F(CliJoinTest, DoubleDashEndsTheOptions) {
    WriteFile(source.file("--yes.zip"), bytes);
    // Options in front of the "--" are still read as options, so --size and --to take effect while
    // --yes.zip is taken as the source.
    ASSERT_EQ(
        RunCli(source.path(), {"split", "--size", "1000", "--to", parts.path(), "--", "--yes.zip"})
            .exitCode,
        0);
    const ProgramRun run = RunCli(parts.path(), {"join", "--to", target.path(), "--", "--yes.KVL"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(target.file("--yes.zip")), bytes);
}

// The next-disk prompt says which part it waits for, also when nobody can answer.
TEST_F(CliJoinTest, TheNextDiskPromptNamesTheMissingPart) {
    SplitIntoParts();
    // The fourth of five parts goes, so the gap is neither at the start nor at the end of the set.
    fs::remove(parts.file("data.004"));
    const ProgramRun run = RunCli(parts.path(), {"join", "data.KVL", "--to", target.path()});
    EXPECT_EQ(run.exitCode, 4) << "no one could bring the part: the set is incomplete";
    // The question is printed in full and followed by a note that no terminal can answer it; the
    // run then goes on as if it had been declined.
    EXPECT_NE(
        run.err.find("Bitte legen Sie den nächsten Datenträger ein.\nGesucht wird " +
                     parts.file("data.004") + ".\nWeiter? [j/N] (kein Terminal für die Antwort)\n"),
        std::string::npos)
        << run.err;
}

TEST_F(CliJoinTest, DeleteRemovesTheSetAndNothingElse) {
    SplitIntoParts();
    // data.txt shares the stem of the set and notes does not. Both have to survive, so the
    // deletion must not go by a pattern such as data.*.
    WriteFile(parts.file("data.txt"), "other");
    WriteFile(parts.file("notes"), "other");

    const ProgramRun run = RunCli(parts.path(), {"join", "data.KVL", "--delete"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The whole output is compared, which also fixes the order: joined, deleted, then the result
    // of the check.
    EXPECT_EQ(run.out, parts.file("data.zip") +
                           " wurde zusammengesetzt.\nDie Teildateien wurden gelöscht.\n" +
                           kVerified + "\n");
    // The descriptor, the batch file and the checksum file are gone along with the parts.
    EXPECT_EQ(Contents(parts.path()),
              (std::map<std::string, std::string>{
                  {"data.zip", bytes}, {"data.txt", "other"}, {"notes", "other"}}));
}

TEST_F(CliJoinTest, YesReplacesAnExistingTargetWhichOtherwiseStays) {
    SplitIntoParts();
    WriteFile(target.file("data.zip"), "old");
    const std::vector<std::string> args{"join", "data.002", "--to", target.path()};

    // With no terminal the question about replacing counts as declined, so the old content has to
    // stay.
    const ProgramRun kept = RunCli(parts.path(), args);
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_NE(kept.err.find("wurde nicht zusammengesetzt."), std::string::npos) << kept.err;
    EXPECT_EQ(ReadFile(target.file("data.zip")), "old");

    std::vector<std::string> replacing = args;
    // The option also counts when it comes after the file name.
    replacing.push_back("--yes");
    EXPECT_EQ(RunCli(parts.path(), replacing).exitCode, 0);
    EXPECT_EQ(ReadFile(target.file("data.zip")), bytes);
}

TEST_F(CliJoinTest, OnATerminalTheProgressLineMakesWayForTheMissingPartQuestion) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        GTEST_SKIP() << "no pseudo terminal here";
    }
    SplitIntoParts();
    // The first part stays, so the progress line is on screen when the second part turns out to be
    // missing.
    fs::remove(parts.file("data.002"));

    // Progress is shown only while stderr is a terminal.
    const ProgramRun run = RunProgram(KARVELIN_CLI_PATH, {"--lang", "de", "join", "data.KVL"},
                                      parts.path(), -1, slave);
    // The test's own copy of the terminal's end has to be closed before reading. As long as it is
    // open, read on the master waits for more instead of ending.
    close(slave);
    std::string err;
    char buffer[4096];
    // The loop stops at zero as well as at an error; on Linux the master reports EIO once the last
    // slave end is closed.
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) err.append(buffer, got);
    close(master);

    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(err.find("Kitten: Teil 1 von 5"), std::string::npos) << err;
    // Erased to the line's end, then the question from the line's start.
    EXPECT_NE(err.find("\r\033[KBitte legen Sie den nächsten Datenträger ein."), std::string::npos)
        << err;
}

TEST_F(CliJoinTest, BadInputGetsAClearMessageAndLosesNothing) {
    // One way to spoil a fresh set, the command to run on it and what has to come out. said only
    // needs to occur somewhere in stderr.
    struct Case {
        std::string name;
        std::function<void()> spoil;
        std::vector<std::string> args;
        int exitCode;
        std::string said;
        std::string joinedBytes;  // what the joined file holds; no file when "-"
    };
    // Returns the action instead of doing it, since the set does not exist yet while the table is
    // built. The name is captured by value because the string the parameter refers to is gone by
    // the time the action runs.
    const auto remove = [&](const std::string& name) {
        return [this, name] { fs::remove(parts.file(name)); };
    };
    // A descriptor has three lines ending in CR LF: the extension, the number of parts and the
    // size of the source. The cases put a word or a number over 999 into the second line.
    const auto descriptor = [&](const std::string& text) {
        return [this, text] { WriteFile(parts.file("data.KVL"), text); };
    };
    // The cases differ in how far the run gets. Wrong arguments end with 2, an unusable descriptor
    // or extension with 1, a file that cannot be used with 3 and a missing part with 4. With --ext
    // 001 the target would be data.001 and thus overwrite a part. The line break in an extension
    // is shown as a question mark, so the message stays on one line.
    const std::vector<Case> cases{
        {"garbage lines",
         descriptor("zip\r\nfive\r\n4500\r\n"),
         {"join", "data.001"},
         1,
         "data.KVL",
         "-"},
        {"count out of range",
         descriptor("zip\r\n1000\r\n4500\r\n"),
         {"join", "data.KVL"},
         1,
         "zwischen 1 und 999",
         "-"},
        {"first part missing",
         remove("data.001"),
         {"join", "data.KVL"},
         4,
         parts.file("data.001") + " fehlt",
         "-"},
        {"third part missing",
         remove("data.003"),
         {"join", "data.KVL"},
         4,
         parts.file("data.003") + " fehlt",
         "-"},
        {"target folder missing",
         [] {},
         {"join", "data.KVL", "--to", "nowhere"},
         3,
         SystemErrorText(ENOENT),
         "-"},
        {"target is a part",
         [] {},
         {"join", "data.KVL", "--ext", "001"},
         1,
         "gehört selbst zu den Teildateien",
         "-"},
        {"descriptor is a pipe",
         [&] {
             // mkfifo fails on an existing name, so the regular file has to go first.
             fs::remove(parts.file("data.KVL"));
             ASSERT_EQ(mkfifo(parts.file("data.KVL").c_str(), 0600), 0);
         },
         {"join", "data.KVL"},
         3,
         parts.file("data.KVL") + ": Keine gewöhnliche Datei",
         "-"},
        {"part is a pipe",
         [&] {
             // A blocking open of this pipe would never return, so the join has to notice its type
             // without waiting for a writer.
             fs::remove(parts.file("data.002"));
             ASSERT_EQ(mkfifo(parts.file("data.002").c_str(), 0600), 0);
         },
         {"join", "data.KVL"},
         3,
         parts.file("data.002") + ": Keine gewöhnliche Datei",
         "-"},
        {"extension with a line break",
         [] {},
         {"join", "data.KVL", "--ext", "zip\nx"},
         1,
         "Die Dateiendung zip?x ist als Endung der Zieldatei nicht zulässig.",
         "-"},
        {"no file", [] {}, {"join"}, 2, "Aufruf: karvelin-cli join", "-"},
        {"two files", [] {}, {"join", "data.001", "data.002"}, 2, "Aufruf:", "-"},
        {"not a part",
         [] {},
         {"join", "data.bat"},
         2,
         "data.bat ist weder eine KVL-Datei noch eine Prüfsummen-Datei",
         "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder and a new set, because the case before may have
        // left a pipe, a changed descriptor or a gap.
        for (const auto& entry : fs::directory_iterator(parts.path())) fs::remove(entry.path());
        SplitIntoParts();
        c.spoil();
        // Taken after the spoiling, so the comparison below shows only what the run itself did.
        const auto before = Contents(parts.path());

        const ProgramRun run = RunCli(parts.path(), c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // Not const, because operator[] and erase below need to change the map.
        auto after = Contents(parts.path());
        if (c.joinedBytes == "-") {
            EXPECT_FALSE(after.contains("data.zip"));
        } else {
            EXPECT_EQ(after["data.zip"], c.joinedBytes);
        }
        // The joined file is judged above; everything else in the folder has to be as it was.
        after.erase("data.zip");
        EXPECT_EQ(after, before);
    }
}

TEST_F(CliJoinTest, ADamagedSetExitsWithFourAndDeletesNothing) {
    SplitIntoParts();
    // data.002 loses 100 of its 1000 bytes: the part is there, but its size is wrong.
    fs::resize_file(parts.file("data.002"), 900);
    const auto before = Contents(parts.path());

    const ProgramRun run = RunCli(parts.path(), {"join", "data.001", "--delete"});
    EXPECT_EQ(run.exitCode, 4);
    // Standard output stays empty on failure; the complaint goes to stderr alone.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(parts.file("data.002") + " ist 900 Bytes groß, erwartet wurden 1000 "
                                                    "Bytes."),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Contents(parts.path()), before);
}

TEST_F(CliJoinTest, FileAndTargetFolderAreResolvedThroughTheFileSystem) {
    // link points into deep/inner, so link/.. is deep, not the working folder.
    fs::create_directories(parts.file("deep/inner"));
    // The file system follows the link first and then goes up, so link/.. is deep. Shortening the
    // text of the path would drop both components and end in the parts folder instead.
    fs::create_directory_symlink(parts.file("deep/inner"), parts.file("link"));
    // The request is filled in by hand because SplitIntoParts puts its parts directly into the
    // parts folder, not into deep.
    SplitRequest request;
    request.sourcePath = source.file("data.zip");
    request.sourceSize = kSourceSize;
    request.partSize = kPartSize;
    request.targetPath = parts.file("deep/data.zip");
    ASSERT_TRUE(RunSplit(request, {}).completed);
    // Has the name that a shortened path would lead to, so opening the wrong folder shows at once.
    WriteFile(parts.file("data.001"), "a decoy in the working folder");

    // Both the part and the target folder are given through the link, and --delete makes a mistake
    // in either one visible.
    const ProgramRun run =
        RunCli(parts.path(), {"join", "link/../data.001", "--to", "link/..", "--delete"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(parts.file("deep/data.zip")), bytes);
    EXPECT_EQ(ReadFile(parts.file("data.001")), "a decoy in the working folder");
    EXPECT_FALSE(fs::exists(parts.file("deep/data.001")));
}

// Starts karvelin-cli on a pseudo terminal, kills it once `marker` has been written, and returns
// what it wrote.
struct SignalledRun {
    // Holds what came through the terminal, that is stderr; standard output is sent to /dev/null.
    std::string said;
    int exitCode = -1;  // -1 when it did not exit by itself
};

// Starts karvelin-cli on a pseudo terminal in `folder` and sends `signal` once it has said
// `marker`; then reads on to its end.
SignalledRun SignalWhenSaid(const std::string& folder, const std::vector<std::string>& args,
                            const std::string& marker, int signal) {
    int master = -1, slave = -1;
    // The caller then sees exit code -1 and this text in its failure message.
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {"no pty"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The terminal becomes stdin, so that questions are really asked, and stderr, so that progress
    // is shown.
    posix_spawn_file_actions_adddup2(&actions, slave, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Changes the folder in the child only; the test process keeps its own. This action is an
    // extension of the C library, not a part of older POSIX.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> argv{KARVELIN_CLI_PATH, "--lang", "de"};
    argv.insert(argv.end(), args.begin(), args.end());
    // posix_spawn wants an array of pointers with a null at its end. They point into the strings
    // of argv, which must not change from here on.
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, and 0 means that pid is valid. Reading,
    // signalling and waiting below all depend on that.
    const int spawned =
        posix_spawn(&pid, KARVELIN_CLI_PATH, &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copies. If this one stayed open, the read loop would not end when the
    // child does.
    close(slave);
    SignalledRun run;
    char buffer[256];
    bool signalled = false;
    // The condition does not change within the loop; the end comes from the break, when read
    // returns zero or an error.
    while (spawned == 0) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        run.said.append(buffer, static_cast<std::size_t>(got));
        // The search covers everything read so far, since a marker can be split between two reads
        // of at most 256 bytes. The flag keeps the signal from being sent again with the next
        // piece.
        if (!signalled && run.said.find(marker) != std::string::npos) {
            kill(pid, signal);
            signalled = true;
        }
    }
    if (spawned == 0) {
        // If the marker did not come, the child may still be running without its terminal; killing
        // it keeps waitpid from blocking. For a child that has ended but is not yet reaped the
        // signal has no effect.
        if (!signalled) kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by a signal leaves exitCode at -1. An exit code of 1 therefore proves that the
        // program caught the signal and ended by itself.
        if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    close(master);
    return run;
}

TEST_F(CliJoinTest, CtrlCMidJoinLeavesNoFileAndChangesNothing) {
    // Three parts of 32 MiB make 96 MiB, enough work for the signal to arrive while the join is
    // still copying.
    constexpr std::int64_t kLargePart = std::int64_t{32} << 20;
    SplitIntoParts("large.iso", PatternBytes(3 * kLargePart, 7), kLargePart);
    const auto set = Contents(parts.path());

    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const SignalledRun run =
            SignalWhenSaid(parts.path(), {"join", "large.KVL", "--to", target.path(), "--delete"},
                           "Kitten: Teil 1 von 3 · ", signal);

        EXPECT_EQ(run.exitCode, 1) << run.said;
        EXPECT_NE(run.said.find("Das Kitten wurde abgebrochen: " + target.file("large.iso") +
                                " wurde nicht angelegt, und sonst wurde nichts verändert."),
                  std::string::npos)
            << run.said;
        // Contents also lists hidden names, so a temporary file left by the interrupted copy would
        // show here.
        EXPECT_TRUE(Contents(target.path()).empty()) << "nothing new, no hidden file either";
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print the contents of a set of 96
        // MiB when they differ.
        EXPECT_TRUE(Contents(parts.path()) == set) << "the set changed";
    }
}

// However the signal lands, at once with the question or on another thread, the question is
// given up rather than waited on, and nothing changes.
TEST_F(CliJoinTest, CtrlCAtAQuestionGivesItUpAndChangesNothing) {
    // 3000 bytes in parts of 1000 make three parts; this test needs no long copy, since it stops
    // at a question.
    SplitIntoParts("small.iso", PatternBytes(3000, 4), 1000);
    const auto set = Contents(parts.path());
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // The existing target brings up the question about replacing it. It is written anew for
        // each signal, so both rounds start alike.
        WriteFile(target.file("small.iso"), "an earlier small.iso");
        // The marker is the end of the question, so by then the program is about to wait for the
        // answer or already does.
        const SignalledRun run = SignalWhenSaid(
            parts.path(), {"join", "small.KVL", "--to", target.path()}, "[j/N] ", signal);

        EXPECT_EQ(run.exitCode, 1) << run.said;
        EXPECT_NE(run.said.find("Die Datei " + target.file("small.iso") +
                                " wurde nicht zusammengesetzt."),
                  std::string::npos)
            << run.said;
        // Giving up has to count as no: the earlier file keeps its content.
        EXPECT_EQ(ReadFile(target.file("small.iso")), "an earlier small.iso");
        EXPECT_TRUE(Contents(parts.path()) == set) << "the set changed";
    }
}

TEST_F(CliJoinTest, AKilledJoinLeavesNoPartialFileAndNothingTheNextJoinTripsOver) {
    // 4 * 2^20 bytes for each of eight parts make a file of 32 MiB, so that progress is drawn
    // several times during the join.
    constexpr std::int64_t kBigPart = 4 << 20;
    const std::string big = PatternBytes(8 * kBigPart, 5);
    SplitIntoParts("big.iso", big, kBigPart);
    const auto set = Contents(parts.path());
    const std::string earlier = "an earlier big.iso";

    // A moment at which the join is killed: the text that announces it, what has to be prepared to
    // get there, and what has to be undone before the folders are compared.
    struct Point {
        std::string marker;
        std::function<void()> before;
        std::function<void()> after;
    };
    // The four moments are the question about replacing, the copy of the first part, the end of
    // the last part and the wait for a missing one. For the last of these big.008 is moved into
    // the source folder and brought back afterwards.
    const std::vector<Point> points{
        {"überschreiben?", [&] { WriteFile(target.file("big.iso"), earlier); }, [] {}},
        // The line is drawn at most ten times a second: surely early on and at the last bytes.
        {"Kitten: Teil 1 von 8 · ", [] {}, [] {}},
        {"Kitten: Teil 8 von 8 · 100 %", [] {}, [] {}},
        {"Datenträger ein.", [&] { fs::rename(parts.file("big.008"), source.file("away")); },
         [&] { fs::rename(source.file("away"), parts.file("big.008")); }},
    };
    for (const Point& point : points) {
        SCOPED_TRACE(point.marker);
        // The round before ends with a complete big.iso in the target folder, which would bring up
        // the question about replacing too early.
        for (const auto& entry : fs::directory_iterator(target.path())) fs::remove(entry.path());
        point.before();
        const bool hadEarlier = fs::exists(target.file("big.iso"));
        // SIGKILL cannot be caught, so the program gets no chance to clean up. What is left is
        // what it had put under a visible name until then.
        const std::string said =
            SignalWhenSaid(parts.path(), {"join", "big.KVL", "--to", target.path(), "--delete"},
                           point.marker, SIGKILL)
                .said;
        // Without the marker the run was not stopped at the moment meant here, and the checks
        // below would prove nothing.
        ASSERT_NE(said.find(point.marker), std::string::npos) << said;
        point.after();

        // Killed before the rename, or just after it: never anything in between.
        const auto left = Contents(target.path());
        // Either nothing or big.iso itself may be there, but no temporary file beside it.
        EXPECT_LE(left.size(), 1u);
        if (left.contains("big.iso") && left.at("big.iso") != big) {
            EXPECT_TRUE(hadEarlier && left.at("big.iso") == earlier) << "a partial file stays";
        }
        // Unless the complete file is in place, no part may have been deleted, or data would be
        // lost in spite of --delete.
        if (!left.contains("big.iso") || left.at("big.iso") != big) {
            EXPECT_TRUE(Contents(parts.path()) == set) << "the set changed";
        }
        // The set is joined again without --delete. --yes is needed because the earlier file or a
        // finished one may still be there.
        const ProgramRun again =
            RunCli(parts.path(), {"join", "big.KVL", "--to", target.path(), "--yes"});
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_TRUE(ReadFile(target.file("big.iso")) == big);
        EXPECT_EQ(Contents(target.path()).size(), 1u);
        // A run that was killed after the rename may have begun to delete, so the set is written
        // back from the snapshot for the next moment.
        if (Contents(parts.path()) != set) {
            for (const auto& [name, content] : set) WriteFile(parts.file(name), content);
        }
    }
}

// karvelin-cli in German with no terminal, under strace with the given injections.
ProgramRun RunCliUnderStrace(const std::string& folder, const std::vector<std::string>& injections,
                             const std::vector<std::string>& args) {
    // LeakSanitizer cannot work under ptrace; in a sanitizer build it would fail every run.
    std::vector<std::string> all{"-f",        "-qq", "-o",
                                 "/dev/null", "-E",  "ASAN_OPTIONS=detect_leaks=0"};
    // Each injection needs an -e of its own, and all of them have to stand before the program's
    // path, since strace passes what follows on to the program.
    for (const std::string& injection : injections) {
        all.push_back("-e");
        all.push_back("inject=" + injection);
    }
    all.insert(all.end(), {KARVELIN_CLI_PATH, "--lang", "de"});
    all.insert(all.end(), args.begin(), args.end());
    // strace ends with the exit code of the program it ran, so callers can check it as they do
    // with RunCli. Its trace goes to /dev/null and does not mix with stderr.
    return RunProgram(kStrace, all, folder);
}

TEST_F(CliJoinTest, AfterTheRenameTheFileIsJoinedAndWhatFailedLaterIsToldBesideIt) {
    KARVELIN_SKIP_WITHOUT_PROGRAMS(kStrace);
    // A system call that fails late, the texts that standard output then has to contain, and the
    // names that remain in the parts folder.
    struct Case {
        const char* what;
        std::string injection;
        std::vector<std::string> said;
        std::set<std::string> partsLeft;
    };
    const std::set<std::string> wholeSet{"data.001", "data.002", "data.003", "data.004",
                                         "data.005", "data.KVL", "data.bat", "data.sha256"};
    // The first case makes every fsync fail, after which no part may be deleted. The second lets
    // only the second unlink fail: data.001 is gone by then, data.002 stays, and the deletion goes
    // on with the rest. That is why just one name remains.
    const std::vector<Case> cases{
        {"the folder's flush fails",
         "fsync:error=EIO",
         {" wurde zusammengesetzt.\n", "\nAber danach meldete das System für ",
          std::string(": ") + SystemErrorText(EIO) +
              "; ob die Datei vollständig auf dem Datenträger steht, ist nicht sicher.\nDie "
              "Teildateien wurden deshalb nicht gelöscht.\n"},
         wholeSet},
        {"one removal fails",
         "unlink:error=EIO:when=2",
         {" wurde zusammengesetzt.\n", "\nAber diese Dateien wurden nicht gelöscht:\n" +
                                           parts.file("data.002") + ": " + SystemErrorText(EIO) +
                                           "\n"},
         {"data.002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are emptied, as the case before left a joined file and a whole or partly
        // deleted set.
        for (const auto& entry : fs::directory_iterator(parts.path())) fs::remove(entry.path());
        for (const auto& entry : fs::directory_iterator(target.path())) fs::remove(entry.path());
        SplitIntoParts();

        const ProgramRun run = RunCliUnderStrace(
            parts.path(), {c.injection}, {"join", "data.KVL", "--to", target.path(), "--delete"});

        // The exit code reports the later failure although the joined file is complete, so a
        // script notices that something is left to do.
        EXPECT_EQ(run.exitCode, 3) << run.err;
        for (const std::string& text : c.said) {
            EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
        }
        // The sentence about deleted parts must not appear when even one of them is still there.
        EXPECT_EQ(run.out.find("Die Teildateien wurden gelöscht."), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(target.file("data.zip")), bytes);
        EXPECT_EQ(FileNames(parts.path()), c.partsLeft);
    }
}

TEST_F(CliJoinTest, AnUnfinishedSplitIsAnIncompleteSetNotADiskToWaitFor) {
    KARVELIN_SKIP_WITHOUT_PROGRAMS(kStrace);
    // Killed as it copies the third part: the parts before, the descriptor and its mark stay.
    RunProgram(kStrace, {"-f", "-qq", "-o", "/dev/null", "-e",
                         "inject=copy_file_range:signal=KILL:when=3", KARVELIN_CLI_PATH, "split",
                         source.file("data.zip"), "--size", "1000", "--to", parts.path()});
    // These two lines make sure that the split was really cut short: some parts exist and the last
    // one does not.
    ASSERT_TRUE(fs::exists(parts.file("data.002")));
    ASSERT_FALSE(fs::exists(parts.file("data.005")));
    // How many parts are visible after the kill is not fixed, so the first gap is looked up from
    // the top: if data.004 exists it is data.005, if only data.003 exists it is data.004, and
    // otherwise data.003.
    const std::string firstMissing = parts.file(fs::exists(parts.file("data.004"))   ? "data.005"
                                                : fs::exists(parts.file("data.003")) ? "data.004"
                                                                                     : "data.003");

    const ProgramRun run = RunCli(parts.path(), {"join", "data.KVL", "--to", target.path()});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(
        run.err.find("Das Splitten dieses Satzes wurde nicht beendet; " + firstMissing + " fehlt."),
        std::string::npos)
        << run.err;
    // Asking for a disk would be pointless, because the missing parts were not written anywhere.
    EXPECT_EQ(run.err.find("Datenträger ein"), std::string::npos) << run.err;
    EXPECT_TRUE(FileNames(target.path()).empty());
}

TEST_F(CliJoinTest, AReportThatCannotBeWrittenIsAFileError) {
    SplitIntoParts();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"join", "data.KVL", "--to", target.path()},
          std::vector<std::string>{"verify", "data.KVL"}, std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(args.front());
        // The shell takes the program's path as $0 and the rest as "$@", so no argument needs
        // quoting. exec replaces the shell, which makes the exit code that of karvelin-cli. Each
        // write to /dev/full fails with ENOSPC.
        std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" >/dev/full", KARVELIN_CLI_PATH,
                                       "--lang", "de"};
        shell.insert(shell.end(), args.begin(), args.end());
        const ProgramRun run = RunProgram("/bin/sh", shell, parts.path());
        EXPECT_EQ(run.exitCode, 3);
        // No hint to choose another target folder: the report failed, not the target.
        EXPECT_NE(run.err.find("Die Ausgabe konnte nicht geschrieben werden: " +
                               SystemErrorCause(ENOSPC) + "\n"),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(CliJoinTest, WithoutNoReplaceRenamesAFilePlantedDuringTheJoinIsNeverReplaced) {
    KARVELIN_SKIP_WITHOUT_PROGRAMS(kStrace);
    // One set serves all four rounds, as the joins run without --delete.
    SplitIntoParts();
    // As on a file system without RENAME_NOREPLACE (FUSE), then also without hard links (FAT).
    const std::vector<std::vector<std::string>> fileSystems{
        {"renameat2:error=EINVAL"}, {"renameat2:error=EINVAL", "link:error=EPERM"}};
    // The failing calls force the join onto its other ways of giving the file its name. Each way
    // has to work when the name is free and refuse when it is taken.
    for (const auto& fileSystem : fileSystems) {
        for (const bool planted : {false, true}) {
            SCOPED_TRACE(fileSystem.back() + (planted ? ", planted" : ""));
            for (const auto& entry : fs::directory_iterator(target.path()))
                fs::remove(entry.path());
            std::vector<std::string> injections = fileSystem;
            // Slow enough that the file is planted while the parts are copied.
            if (planted) injections.push_back("copy_file_range:delay_exit=300000");
            // The delay is in microseconds, so 0.3 s for each copy call. With at least one call
            // for each of the five parts that makes 1.5 s or more, and the file written after 0.6
            // s falls into the copying.
            std::thread planter([&] {
                // The thread is started in both rounds and returns at once when there is nothing
                // to plant, so join below is valid either way.
                if (!planted) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(600));
                WriteFile(target.file("data.zip"), "planted");
            });
            const ProgramRun run = RunCliUnderStrace(parts.path(), injections,
                                                     {"join", "data.KVL", "--to", target.path()});
            planter.join();

            // Just one name in both rounds: after a refusal too, the temporary file has to be
            // gone.
            EXPECT_EQ(FileNames(target.path()), std::set<std::string>{"data.zip"});
            if (planted) {
                // The name was free when the join began, so the refusal has to come from the final
                // step, as EEXIST and not as a question.
                EXPECT_EQ(run.exitCode, 3);
                EXPECT_NE(run.err.find(SystemErrorText(EEXIST)), std::string::npos) << run.err;
                EXPECT_EQ(ReadFile(target.file("data.zip")), "planted");
            } else {
                EXPECT_EQ(run.exitCode, 0) << run.err;
                EXPECT_EQ(ReadFile(target.file("data.zip")), bytes);
            }
        }
    }
}

// A set as GNU split -d numbers it: data.000, data.001, ...
TEST(CliJoin, ASetNumberedFromZeroJoinsWithFromZeroAndIsNamedWithoutIt) {
    TempFolder folder;
    const std::string bytes = PatternBytes(kSourceSize);
    WriteFile(folder.file("data.bin"), bytes);
    // Without a starting number split counts from zero: 4500 bytes give data.000 to data.004.
    ASSERT_EQ(RunProgram("/usr/bin/split", {"-d", "-a", "3", "-b", "1000", "data.bin", "data."},
                         folder.path())
                  .exitCode,
              0);
    // Frees the name data.bin, which the joined file gets with the extension bin.
    fs::rename(folder.file("data.bin"), folder.file("original.bin"));

    // Starting at data.001 would silently lose the first 1000 bytes. The data.000 beside it gives
    // that away, so the join is refused and the option is named.
    const ProgramRun refused = RunCli(folder.path(), {"join", "data.001", "--ext", "bin"});
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_NE(
        refused.err.find("Mit --from-000 ist " + folder.file("data.000") + " der erste Teil.\n"),
        std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(folder.file("data.bin")));

    // The set is found from its first part as well as from one in the middle. The second round
    // meets the data.bin of the first, hence --yes.
    for (const char* selected : {"data.000", "data.003"}) {
        SCOPED_TRACE(selected);
        const ProgramRun run =
            RunCli(folder.path(), {"join", selected, "--ext=bin", "--from-000", "--yes"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(ReadFile(folder.file("data.bin")) == bytes);
    }
    fs::remove(folder.file("data.bin"));

    // A descriptor of another split beside them: it counts one part more than .001 on.
    WriteFile(folder.file("data.KVL"), "bin\r\n5\r\n5000\r\n");
    // The descriptor asks for five parts, data.001 to data.005, but the files end at data.004. The
    // missing one leads to the same hint about data.000.
    const ProgramRun stray = RunCli(folder.path(), {"join", "data.KVL"});
    EXPECT_EQ(stray.exitCode, 4);
    EXPECT_NE(stray.err.find("Mit --from-000 ist " + folder.file("data.000") + " der erste Teil."),
              std::string::npos)
        << stray.err;
    // data.KVL still says bin, but with --from-000 its extension is not used and has to be given.
    const ProgramRun noExtension = RunCli(folder.path(), {"join", "data.000", "--from-000"});
    EXPECT_EQ(noExtension.exitCode, 1);
    EXPECT_NE(noExtension.err.find("Die Dateiendung für die Zieldatei muss angegeben werden."),
              std::string::npos)
        << noExtension.err;
    // The message must not speak of a descriptor, since a set numbered from zero is joined without
    // one.
    EXPECT_EQ(noExtension.err.find("KVL"), std::string::npos) << noExtension.err;
    EXPECT_FALSE(fs::exists(folder.file("data.bin")));
}

}  // namespace
}  // namespace karvelin
