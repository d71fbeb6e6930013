/*
 * Runs the real command line program on temporary folders and checks the split command from
 * outside, by exit code, text on both streams and the files left behind. Plain runs cover part
 * sizes, option parsing and refusals. Others give the program a pseudo terminal for progress and
 * questions, a small or FAT drive, a kill at a chosen system call or a signal in mid-split. Tests
 * that need rights or tools the machine may lack are skipped there. Most runs go through RunCli,
 * which fixes the language to German.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>

#include "karvelin/version_number.h"
#include "platform/file_error.h"
#include "support/missing_programs.h"
#include "support/run_program.h"
#include "support/small_drive.h"
#include "support/temp_folder.h"

// Handed to posix_spawn in the signal test, so the child gets the environment of the test.
extern char** environ;

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::FileNames;
using test::PatternBytes;
using test::ProgramRun;
using test::ReadFile;
using test::RunProgram;
using test::SmallDrive;
using test::TempFolder;
using test::WriteFile;

// Runs karvelin-cli in German with `args`; stdin is `stdinFd`, or /dev/null (not a terminal).
ProgramRun RunCli(const std::vector<std::string>& args, int stdinFd = -1,
                  const std::string& folder = "") {
    // The language goes first, so even a call that starts with an unknown option or has no
    // arguments is answered in German. As --lang may be given once, tests for English call
    // RunProgram directly.
    std::vector<std::string> german{"--lang", "de"};
    german.insert(german.end(), args.begin(), args.end());
    return RunProgram(KARVELIN_CLI_PATH, german, folder, stdinFd);
}

// Without --to the parts land beside the source, and without --no-batch a batch file is among
// them. The count of three shows that the preset holds at least 1,000,000 and fewer than 1,500,000
// bytes.
TEST(CliSplit, SplitsWithAPresetBesideTheSource) {
    TempFolder folder;
    const std::string bytes = PatternBytes(3000000);
    WriteFile(folder.file("x.ext"), bytes);

    const ProgramRun run = RunCli({"split", folder.file("x.ext"), "--size", "3.5\" HD"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "x.ext wurde im Ordner " + folder.path() + " in 3 Teile geteilt.\n");
    EXPECT_EQ(FileNames(folder.path()), (std::set<std::string>{"x.ext", "x.001", "x.002", "x.003",
                                                               "x.KVL", "x.bat", "x.sha256"}));
    // Compared inside EXPECT_TRUE, so a mismatch doesn't print megabytes of data.
    EXPECT_TRUE(ReadFile(folder.file("x.001")) + ReadFile(folder.file("x.002")) +
                    ReadFile(folder.file("x.003")) ==
                bytes);
}

// The part size is 1000 / 3 + 1 = 334 in whole numbers, which gives parts of 334, 334 and 332
// bytes.
TEST(CliSplit, ACountGivesTheSizeTheWayThePlanDerivesIt) {
    TempFolder src, dst;
    WriteFile(src.file("data.bin"), PatternBytes(1000));

    // The folder path ends in a slash, so the added dot makes "folder/.". The message is expected
    // to show the plain folder, without the dot.
    const ProgramRun run = RunCli(
        {"split", src.file("data.bin"), "--count", "3", "--to", dst.path() + ".", "--no-batch"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "data.bin wurde im Ordner " + dst.path() + " in 3 Teile geteilt.\n");
    EXPECT_EQ(FileNames(dst.path()), (std::set<std::string>{"data.001", "data.002", "data.003",
                                                            "data.KVL", "data.sha256"}));
    EXPECT_EQ(fs::file_size(dst.file("data.001")), 334u);
    EXPECT_EQ(fs::file_size(dst.file("data.003")), 332u);
    // With --to, nothing is written beside the source.
    EXPECT_EQ(FileNames(src.path()), std::set<std::string>{"data.bin"});
}

TEST(CliSplit, BadInputGetsAClearMessageAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;  // SRC and DIR stand for the source and its folder
        int exitCode;
        std::string message;
    };
    // The exit codes fall into groups: 3 when a file or folder can't be used, 2 when the call
    // itself is wrong, and 1 when a well-formed value can't be carried out. A count of 0 is
    // therefore 1, but a count of -3 is 2.
    const std::vector<Case> cases = {
        {{"split", "DIR/missing.bin", "--size", "10"}, 3, SystemErrorText(ENOENT)},
        {{"split", "DIR/sub", "--size", "10"}, 3, "Is a directory"},
        {{"split", "SRC", "--size", "10", "--to", "DIR/missing"}, 3, SystemErrorText(ENOENT)},
        {{"split", "SRC", "--size", "10", "--to", "SRC/below"}, 3, "Not a directory"},
        // A size that is none is named, as a wrong call.
        {{"split", "SRC", "--size", "0"},
         2,
         "karvelin-cli: ungültige Größe: '0'; siehe "
         "karvelin-cli split --help\n"},
        {{"split", "SRC", "--size", "-5"}, 2, "ungültige Größe: '-5'"},
        {{"split", "SRC", "--size", "abc"}, 2, "ungültige Größe: 'abc'"},
        {{"split", "SRC", "--size=1.44XB"}, 2, "ungültige Größe: '1.44XB'"},
        {{"split", "SRC", "--size", "1e6"}, 2, "ungültige Größe: '1e6'"},
        {{"split", "SRC", "--size", "1"}, 1, "Sie können die Datei in maximal 999 splitten."},
        // 2000 div 1999 + 1 = 2 bytes a part: 1000 parts.
        {{"split", "SRC", "--count", "1999"}, 1, "Sie können die Datei in maximal 999 splitten."},
        {{"split", "SRC", "--count", "0"}, 1, "Der Wert muss größer als 0 sein.\nGröße oder"},
        {{"split", "SRC", "--count", "x"},
         2,
         "karvelin-cli: ungültige Anzahl: 'x'; siehe karvelin-cli split --help\n"},
        {{"split", "SRC", "--count", "-3"}, 2, "ungültige Anzahl: '-3'"},
        {{"split", "SRC", "--count", "3 parts"}, 2, "ungültige Anzahl: '3 parts'"},
        {{"split", "SRC"}, 2, "Aufruf: karvelin-cli split"},
        {{"split", "SRC", "--size", "10", "--count", "3"}, 2, "Aufruf: karvelin-cli split"},
        {{"split", "SRC", "--size"}, 2, "die Option --size braucht einen Wert"},
        {{"split", "SRC", "--size", "10", "--fast"},
         2,
         "karvelin-cli: unbekannte Option '--fast'; siehe karvelin-cli split --help\n"},
        {{"split", "SRC", "--size", "10", "-x"}, 2, "unbekannte Option '-x'"},
        {{"split", "SRC", "--size", "10", "--size", "20"}, 2, "--size ist mehrfach angegeben"},
        {{"split", "SRC", "--size", "10", "--no-batch=1"}, 2, "--no-batch nimmt keinen Wert"},
        {{"split", "-", "--size", "10"}, 2, "Standardeingabe (-) lässt sich nicht splitten"},
        {{"split", "--size", "10", "--", "-"}, 2, "Standardeingabe (-) lässt sich nicht"},
        {{"split", "--size", "10"}, 2, "Aufruf: karvelin-cli split"},
        {{"cut", "SRC"}, 2, "karvelin-cli: unbekannter Befehl 'cut'; siehe karvelin-cli --help\n"},
        {{"--fast", "split"}, 2, "karvelin-cli: unbekannte Option '--fast'; siehe karvelin-cli"},
        {{}, 2, "karvelin-cli split QUELLE"},  // no command at all: the whole help
    };
    // Every case gets a fresh folder, so a file written by mistake can't show up in the case after
    // it.
    for (const auto& c : cases) {
        TempFolder folder;
        WriteFile(folder.file("data.bin"), PatternBytes(2000));
        fs::create_directory(folder.file("sub"));
        std::vector<std::string> args;
        std::string shown;
        // Taken by value because the placeholder is replaced in the copy while the table stays as
        // it is.
        for (std::string arg : c.args) {
            // Replaces the prefix alone, so SRC/below becomes a path beneath a regular file, which
            // is what the "Not a directory" case needs.
            if (arg.starts_with("SRC")) arg.replace(0, 3, folder.file("data.bin"));
            // Four characters go, slash included, because the folder path brings its own slash at
            // the end.
            if (arg.starts_with("DIR/")) arg.replace(0, 4, folder.path());
            args.push_back(arg);
            shown += arg + " ";
        }
        SCOPED_TRACE(shown);
        const ProgramRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A wrong option or value is told in one line, not with the whole help.
        if (c.exitCode == 2 && !c.args.empty()) {
            // The empty call is left out of this limit since it prints the whole help.
            EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
        EXPECT_EQ(run.out, "");
        // The source and the empty subfolder are all that may remain: no part, no KVL file, no
        // temporary file.
        EXPECT_EQ(FileNames(folder.path()), (std::set<std::string>{"data.bin", "sub"}));
        EXPECT_TRUE(fs::is_empty(folder.file("sub")));
    }
}

TEST(CliSplit, SizesWithUnitsAndOptionsWithEqualsSigns) {
    struct Case {
        std::vector<std::string> options;
        std::uintmax_t firstPart;
    };
    // K and KiB count 1024 bytes, KB and MB count in thousands, and case doesn't matter: 1.5K is
    // 1536 and 2kb is 2000. A count of 3 gives 3000 / 3 + 1 = 1001. The disk preset is larger than
    // the source, so the first part holds all 3000 bytes.
    const std::vector<Case> cases = {
        {{"--size", "1K"}, 1024}, {{"--size=1KiB"}, 1024},     {{"--size", "1KB"}, 1000},
        {{"--size=1.5K"}, 1536},  {{"--size", "2kb"}, 2000},   {{"--size=0.001MB"}, 1000},
        {{"--count=3"}, 1001},    {{"--size=3.5\" HD"}, 3000},
    };
    for (const Case& c : cases) {
        TempFolder folder, target;
        WriteFile(folder.file("data.bin"), PatternBytes(3000));
        std::vector<std::string> args{"split", folder.file("data.bin"), "--no-batch",
                                      "--to=" + target.path()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.options.front());
        const ProgramRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The first part shows the size that was derived, while a last part may be shorter.
        EXPECT_EQ(fs::file_size(target.file("data.001")), c.firstPart);
    }
}

// The number of parts changes the noun: "1 Teil" against "3 Teile". Three bytes at a size of 1M
// make one part, and at a size of 2 they make two.
TEST(CliSplit, OnePartIsOneTeil) {
    TempFolder folder;
    WriteFile(folder.file("a.txt"), "abc");
    const ProgramRun run = RunCli({"split", folder.file("a.txt"), "--size", "1M", "--no-batch"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "a.txt wurde im Ordner " + folder.path() + " in 1 Teil geteilt.\n");
    // Splits again over the one-part set. The new set reuses its names, so no older file is left
    // to report and the sentence can be compared whole.
    const ProgramRun english = RunProgram(
        KARVELIN_CLI_PATH, {"--lang=en", "split", folder.file("a.txt"), "--size=2", "--no-batch"});
    EXPECT_EQ(english.out, "a.txt was split in the folder " + folder.path() + " into 2 parts.\n");
}

TEST(CliSplit, VersionAndEachCommandsHelpEndWell) {
    const ProgramRun version = RunProgram(KARVELIN_CLI_PATH, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("karvelin-cli (Karvelin) ") + kVersion + "\n");
    // The short form has to print the same line as --version.
    EXPECT_EQ(RunProgram(KARVELIN_CLI_PATH, {"-V"}).out, version.out);

    struct Case {
        std::vector<std::string> args;
        std::string first;  // the help's first line
        std::string absent;
    };
    for (const Case& c : {
             // Help is given even when other arguments stand before it, and x.KVL needn't exist.
             // The absent text belongs to another command and shows that the help was narrowed to
             // the one asked for.
             Case{{"split", "--help"}, "  karvelin-cli split SOURCE", "karvelin-cli join FILE"},
             Case{{"join", "x.KVL", "-h"}, "  karvelin-cli join FILE", "karvelin-cli split"},
             Case{{"verify", "--help"}, "  karvelin-cli verify FILE", "karvelin-cli join FILE"},
         }) {
        std::vector<std::string> args{"--lang", "en"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = RunProgram(KARVELIN_CLI_PATH, args);
        SCOPED_TRACE(c.first);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.starts_with(c.first)) << run.out;
        EXPECT_EQ(run.out.find(c.absent), std::string::npos);
        EXPECT_NE(run.out.find("Exit codes"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
}

// On a real FAT file system, where this machine can mount one, a part over 4 GiB - 1 byte is
// refused before anything is written or asked. The window and the runs meet the same rule
// through the drive seam in the split run's tests.
TEST(CliSplit, OntoARealFatDriveAPartOver4GiBIsRefusedFirst) {
    TempFolder work;
    const std::string image = work.file("fat.img");
    const std::string fat = work.file("fat");
    fs::create_directory(fat);
    WriteFile(image, "");
    // Grows the empty file to 64 MiB, as the file system takes its size from the image.
    fs::resize_file(image, 64 << 20);
    KARVELIN_SKIP_WITHOUT_PROGRAMS("/usr/sbin/mkfs.vfat");
    ASSERT_EQ(RunProgram("/usr/sbin/mkfs.vfat", {image}).exitCode, 0);
    if (RunProgram("/usr/bin/mount", {"-o", "loop", image, fat}).exitCode != 0) {
        GTEST_SKIP() << "cannot mount a vfat image here (needs root, a loop device and vfat)";
    }
    // Declared after the temporary folder and so destroyed before it: the image is unmounted while
    // its mount point still exists, also when the test returns early.
    struct Unmount {
        std::string point;
        ~Unmount() { RunProgram("/usr/bin/umount", {point}); }
    } unmount{fat};
    const std::string source = work.file("big.bin");
    WriteFile(source, "");
    // The source has 4 GiB + 1 byte and becomes a single part, two bytes over FAT's limit of
    // 4294967295. It is also far larger than the 64 MiB drive, so the file size rule has to be
    // applied before free space is asked about.
    fs::resize_file(source, (std::uintmax_t{4} << 30) + 1);  // sparse: nothing is read

    const ProgramRun run = RunCli({"split", source, "--size", "DVD 4,7GB", "--to", fat});

    EXPECT_EQ(run.exitCode, 1);
    // The whole error output is compared, so a question printed before or after the refusal would
    // fail the test.
    EXPECT_EQ(run.err, "Auf " + fat +
                           "/ passen nur Dateien bis 4294967295 Bytes (Dateisystem "
                           "FAT). Wählen Sie eine kleinere Teilgröße, etwa „FAT32 4GB“.\n");
    EXPECT_TRUE(fs::is_empty(fat));
}

TEST(CliSplit, AReadOnlyTargetFolderIsRefused) {
    // File permissions don't hold root back, so the split would succeed.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempFolder src, dst;
    WriteFile(src.file("data.bin"), "abc");
    // Reading and entering stay allowed, so the refusal comes from writing and not from looking
    // into the folder.
    fs::permissions(dst.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramRun run =
        RunCli({"split", src.file("data.bin"), "--size", "1", "--to", dst.path()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find(SystemErrorText(EACCES)), std::string::npos) << run.err;
}

// The batch file of a split of x.bat would be named x.bat too. The clash has to be found before
// the first part is written, as the unchanged folder shows.
TEST(CliSplit, NeverWritesOverItsSource) {
    TempFolder folder;
    WriteFile(folder.file("x.bat"), "abcd");
    const ProgramRun run = RunCli({"split", folder.file("x.bat"), "--size", "2"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("ist die Quelldatei selbst"), std::string::npos) << run.err;
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"x.bat"});
    EXPECT_EQ(ReadFile(folder.file("x.bat")), "abcd");
}

// No drive has room for a part this large, so the target check asks to change the folder.
constexpr const char* kHugePart = "4611686018427387904";

// The source is three bytes and would fit, yet the question is asked: the drive is measured
// against the requested part size. RunCli gives no terminal here, so No is assumed and the run
// ends after 0 of 1 parts.
TEST(CliSplit, WithoutATerminalAQuestionGetsTheStoppingAnswer) {
    TempFolder folder;
    WriteFile(folder.file("data.bin"), "abc");
    const ProgramRun run = RunCli({"split", folder.file("data.bin"), "--size", kHugePart});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Sie können keine weiteren Teildateien nach " + folder.path() +
                           " splitten.\nMöchten Sie den Zielordner wechseln?"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("wurde nach 0 von 1 Teil beendet."), std::string::npos) << run.err;
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"data.bin"});
}

TEST(CliSplit, OnATerminalOneProgressLineChangesWithinALargePartAndIsClearedAtTheEnd) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        GTEST_SKIP() << "no pseudo terminal here";
    }
    TempFolder folder;
    // Large enough that the progress line is expected to change while the one part is being
    // written.
    WriteFile(folder.file("data.bin"), PatternBytes(std::int64_t{48} << 20));

    // The slave side is the program's error stream here, so the progress text is read from the
    // master and not from run.err. The program has ended before reading starts, so its drawings
    // wait in the terminal's buffer until then.
    const ProgramRun run =
        RunProgram(KARVELIN_CLI_PATH, {"--lang", "de", "split", "data.bin", "--count", "1"},
                   folder.path(), -1, slave);
    // Must come before the reading loop: while a slave end is open, reading the master would wait
    // for more input instead of ending.
    close(slave);
    std::string err;
    char buffer[4096];
    // Once the buffered text is used up, Linux reports an error on a master without a slave; a
    // result of zero or below ends the loop.
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) err.append(buffer, got);
    close(master);

    EXPECT_EQ(run.exitCode, 0) << err;
    // Each drawing starts at the line's start and erases what a longer one left.
    std::vector<std::string> lines;
    for (std::size_t at = err.find("\rTeil 1 von 1 · "); at != std::string::npos;
         at = err.find("\rTeil 1 von 1 · ", at + 1)) {
        // Cuts out the text between the carriage return and the erase sequence. With the return at
        // 0 and the sequence at 40, it takes 39 characters from position 1.
        lines.push_back(err.substr(at + 1, err.find("\033[K", at) - at - 1));
    }
    // Two drawings are needed to show a change, and front and back below may not be called on an
    // empty vector.
    ASSERT_GE(lines.size(), 2u) << err;
    EXPECT_NE(lines.front(), lines.back());
    EXPECT_NE(lines.front().find(" MiB von 48,0 MiB"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("100 % · 48,0 MiB von 48,0 MiB"), std::string::npos)
        << lines.back();
    // The last thing written clears the line, so whatever the shell prints next starts on an empty
    // one.
    EXPECT_TRUE(err.ends_with("\r\033[K")) << "cleared at the end";
}

TEST(CliSplit, OnATerminalTheQuestionIsAsked) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        GTEST_SKIP() << "no pseudo terminal here";
    }
    TempFolder folder;
    WriteFile(folder.file("data.bin"), "abc");
    // Yes, then an empty folder name (cancel): asked again; No stops.
    const std::string typed = "y\n\nn\n";
    // All answers are written before the program starts; the terminal keeps them and hands them
    // out line by line. A "y" is accepted although the German prompt offers "j".
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

    // The terminal is standard input this time, while the questions are still captured in run.err.
    const ProgramRun run = RunCli({"split", folder.file("data.bin"), "--size", kHugePart}, slave);
    close(slave);
    close(master);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Zielordner auswählen"), std::string::npos) << run.err;
    // The question has to appear twice: the empty folder name cancels the choice and leads back to
    // it, and the second answer stops the run.
    const std::string question = "Möchten Sie den Zielordner wechseln? [j/N]";
    const auto first = run.err.find(question);
    ASSERT_NE(first, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(question, first + 1), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("kein Terminal"), std::string::npos) << run.err;
    EXPECT_EQ(FileNames(folder.path()), std::set<std::string>{"data.bin"});
}

TEST(CliSplit, ASplitKilledOverAnEarlierSetLeavesADescriptorWholeOldOrNew) {
    const std::string strace = "/usr/bin/strace";
    KARVELIN_SKIP_WITHOUT_PROGRAMS(strace);
    // A descriptor holds the extension, the number of parts and the total size. The old set is
    // five parts of 10 bytes, so 5 and 50; the new split makes 30 bytes into three parts, so 3 and
    // 30.
    const std::string earlier = "avi\r\n5\r\n50\r\n";
    const std::string fresh = "avi\r\n3\r\n30\r\n";
    // The system call at which the run is killed, and at which call of it.
    const std::vector<std::pair<std::string, int>> killPoints = {
        {"getrandom", 1}, {"write", 1},           {"rename,renameat,renameat2", 1},
        {"unlink", 1},    {"copy_file_range", 2}, {"rename,renameat,renameat2", 2},
    };
    // Source and old set are made anew for each kill point, because a killed run leaves the folder
    // in a state of its own.
    for (const auto& [call, when] : killPoints) {
        TempFolder src, set;
        WriteFile(src.file("film.avi"), PatternBytes(30));
        WriteFile(set.file("film.KVL"), earlier);
        for (const std::string part : {"001", "002", "003", "004", "005"}) {
            WriteFile(set.file("film." + part), PatternBytes(10, 7));
        }

        // strace follows child processes and sends KILL at the chosen call, which the program
        // can't catch. The exit code isn't looked at, since what counts is the state left on disk.
        RunProgram(strace, {"-f", "-qq", "-o", "/dev/null", "-e",
                            "inject=" + call + ":signal=KILL:when=" + std::to_string(when),
                            KARVELIN_CLI_PATH, "split", src.file("film.avi"), "--size", "10",
                            "--to", set.path()});

        // Either version is accepted, because the kill may come before or after the new descriptor
        // takes the old one's place. An empty, cut or mixed one fails.
        const std::string descriptor = ReadFile(set.file("film.KVL"));
        EXPECT_TRUE(descriptor == earlier || descriptor == fresh)
            << "killed at " << call << " #" << when << ": \"" << descriptor << "\"";
        for (const std::string& name : FileNames(set.path())) {
            // A hidden half-written file may stay; it belongs to no set.
            EXPECT_TRUE(name.starts_with("film.") || name.starts_with(".karvelin-")) << name;
        }
    }
}

TEST(CliSplit, TheNextDiskLineNamesThePartItWaitsFor) {
    // A drive of 1 MiB is 1,048,576 bytes at most. After the first part of 700,000 no more than
    // 348,576 are left, too few for the second part of 500,000.
    SmallDrive stick(1 << 20);
    KARVELIN_SKIP_UNLESS_MOUNTED(stick);
    TempFolder folder;
    WriteFile(folder.file("big.zip"), PatternBytes(1200000));

    // Started through a script that is told the drive's name and path. The text expected below
    // asks for the next disk, where the tests with kHugePart are asked to change the folder.
    const ProgramRun run =
        RunProgram(std::string(KARVELIN_SOURCE_DIR) + "/tests/support/as_hot_pluggable.sh",
                   {"stick", stick.path(), KARVELIN_CLI_PATH, "--lang", "de", "split",
                    folder.file("big.zip"), "--size", "700000", "--to", stick.path()});

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("Bitte legen Sie den nächsten Datenträger ein.\nAls Nächstes wird " +
                           stick.file("big.002") + " geschrieben.\nWeiter?"),
              std::string::npos)
        << run.err;
}

// The German text "oft" is matched together with the line break after it, so rewrapping the help
// breaks this test.
TEST(CliSplit, HelpDescribesSplitAndJoinInEitherLanguage) {
    struct Case {
        const char* language;
        std::vector<std::string> texts;
    };
    for (const Case& c : {
             Case{"de",
                  {"karvelin-cli split QUELLE (--size GRÖSSE|MEDIUM | --count N)",
                   "karvelin-cli join DATEI", "--no-batch", "Rückgabewerte", "oft\n",
                   "weniger als N Teile", "--lang de|en", "beendet die Optionen",
                   "als --option=WERT stehen"}},
             Case{"en",
                  {"karvelin-cli split SOURCE (--size SIZE|PRESET | --count N)",
                   "karvelin-cli join FILE", "--no-batch", "Exit codes", "often fewer",
                   "--lang de|en", "ends the options", "written --option=VALUE"}},
         }) {
        SCOPED_TRACE(c.language);
        // Here --lang stands after --help, so the whole command line has to be read before the
        // help is printed.
        const ProgramRun run = RunProgram(KARVELIN_CLI_PATH, {"--help", "--lang", c.language});
        EXPECT_EQ(run.exitCode, 0);
        for (const std::string& text : c.texts) {
            EXPECT_NE(run.out.find(text), std::string::npos) << text;
        }
    }
}

// What the help says of --count: the size is S / N + 1, so fewer parts may come out.
TEST(CliSplit, CountGivesTheDerivedPartSizeAndOftenFewerParts) {
    // The part size is 10 / 6 + 1 = 2 in whole numbers. Ten bytes then fill five parts, one fewer
    // than asked for.
    TempFolder folder;
    WriteFile(folder.file("ten.bin"), "0123456789");
    const ProgramRun run = RunCli({"split", folder.file("ten.bin"), "--count", "6", "--no-batch"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "ten.bin wurde im Ordner " + folder.path() + " in 5 Teile geteilt.\n");
    EXPECT_EQ(ReadFile(folder.file("ten.001")), "01");
    EXPECT_EQ(ReadFile(folder.file("ten.005")), "89");
}

// After "--" a name that looks like an option is the source.
TEST(CliSplit, DoubleDashEndsTheOptions) {
    TempFolder folder;
    WriteFile(folder.file("--size"), "abcd");
    // Started inside the folder so that the source can be given as a bare name; a full path would
    // begin with a slash and not look like an option.
    const ProgramRun run =
        RunCli({"split", "--size", "2", "--no-batch", "--", "--size"}, -1, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The source has no extension, so the part numbers are added to its whole name.
    EXPECT_EQ(FileNames(folder.path()), (std::set<std::string>{"--size", "--size.001", "--size.002",
                                                               "--size.KVL", "--size.sha256"}));

    // Both words after "--" count as sources, and split takes one, which makes this a wrong call.
    const ProgramRun twice =
        RunCli({"split", "--size", "2", "--", "--size", "other"}, -1, folder.path());
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_NE(twice.err.find("Aufruf: karvelin-cli split"), std::string::npos) << twice.err;
}

TEST(CliSplit, AResplitNamesTheOlderFilesItRemovedAndFailsOnOneThatStays) {
    TempFolder folder;
    WriteFile(folder.file("f.bin"), PatternBytes(3000));
    // Leaves three parts and a batch file. The second split makes two parts and no batch file, so
    // f.003 and f.bat are left over from this one.
    ASSERT_EQ(RunCli({"split", folder.file("f.bin"), "--size", "1000"}).exitCode, 0);
    // An immutable file: not even root removes it.
    if (RunProgram("/usr/bin/chattr", {"+i", folder.file("f.003")}).exitCode != 0) {
        GTEST_SKIP() << "chattr +i is not permitted here";
    }

    const ProgramRun run = RunCli({"split", folder.file("f.bin"), "--size", "1500", "--no-batch"});
    // Taken back before the checks, so that the folder can be emptied whatever they find.
    RunProgram("/usr/bin/chattr", {"-i", folder.file("f.003")});

    // The new set is complete, but an older part that stays beside it is still reported with the
    // exit code for file errors.
    EXPECT_EQ(run.exitCode, 3) << run.err;
    // The report goes to standard output after the success line: first the removed files, then the
    // one that stayed with the system's reason.
    EXPECT_EQ(run.out, "f.bin wurde im Ordner " + folder.path() +
                           " in 2 Teile geteilt.\n"
                           "Entfernt wurden Dateien eines früheren Splits dieses Namens:\n"
                           "f.bat\n"
                           "Die Datei " +
                           folder.file("f.003") +
                           " konnte nicht entfernt werden: " + SystemErrorText(EPERM) + "\n");
    EXPECT_EQ(FileNames(folder.path()),
              (std::set<std::string>{"f.bin", "f.001", "f.002", "f.003", "f.KVL", "f.sha256"}));
}

TEST(CliSplit, CtrlCMidSplitTakesBackWhatItWrote) {
    // Parts of 64 MiB, three of them, leave time to send the signal while the split is still
    // running.
    constexpr std::int64_t kLargePart = std::int64_t{64} << 20;
    TempFolder src, dst;
    WriteFile(src.file("large.iso"), PatternBytes(3 * kLargePart));

    // Both rounds use the same target folder. The second relies on the first having left it empty,
    // since an old large.001 would end the wait below before the new run has written anything.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // Spawned by hand because the test needs the process id while the program is running;
        // RunProgram returns its result after the end.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // Kept in the source folder, so the target folder can be checked for being empty. It is
        // truncated at the start of each round.
        const std::string errPath = src.file("err.txt");
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> argv{KARVELIN_CLI_PATH,
                                      "--lang",
                                      "de",
                                      "split",
                                      src.file("large.iso"),
                                      "--size",
                                      std::to_string(kLargePart),
                                      "--to",
                                      dst.path()};
        // posix_spawn wants a null-terminated array of pointers. They point into the strings of
        // argv, which therefore must stay unchanged until the call.
        std::vector<char*> pointers;
        for (std::string& arg : argv) pointers.push_back(arg.data());
        pointers.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, KARVELIN_CLI_PATH, &actions, nullptr, pointers.data(), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        // Stopped once the first part has bytes: two more parts are still to come.
        int status = 0;
        std::error_code error;
        // A missing file sets the error and gives a huge size, so both conditions are needed: the
        // first waits while the part is empty, the second while it doesn't exist yet.
        while (fs::file_size(dst.file("large.001"), error) == 0 || error) {
            // Ends the wait when the program has stopped early, which would otherwise go on for
            // ever if no part appeared.
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            usleep(100);
        }
        kill(pid, signal);
        waitpid(pid, &status, 0);

        // The program has to handle the signal and exit by itself. Being ended by the signal would
        // leave its parts behind, and there would be no exit code to read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(ReadFile(errPath),
                  "karvelin-cli: Das Splitten von large.iso wurde abgebrochen. Die Teildateien und "
                  "die KVL-Datei dieses Laufs wurden wieder entfernt.\n");
        // Covers the part in progress, the KVL file and temporary files alike: nothing of the run
        // may remain.
        EXPECT_TRUE(FileNames(dst.path()).empty());
    }
}

}  // namespace
}  // namespace karvelin
