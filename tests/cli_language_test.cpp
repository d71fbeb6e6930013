/*
 * Checks how the command line program picks German or English for its messages: from a --lang
 * option, from the settings file beside the program, or from the locale variables, in that order.
 * The fixture copies the program and both language files into one folder and puts a ten-byte
 * source file into another. Run starts that copy with a controlled environment, and the tests
 * recognise the language by the sentence that reports a finished split. A settings file stays in
 * place until the test writes it again, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::ProgramRun;
using test::ReadFile;
using test::RunProgram;
using test::TempFolder;
using test::WriteFile;

// karvelin-cli installed with its language files in a folder of its own, so that the window's
// settings file beside it is the test's.
class CliLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests write karvelin.INI and delete a language file beside this copy, which must not
        // touch the built program that other tests run.
        fs::copy_file(KARVELIN_CLI_PATH, program.file("karvelin-cli"));
        for (const char* name : {"deutsch.lng", "english.lng"}) {
            fs::copy_file(KARVELIN_SOURCE_DIR "/src/lang/" + std::string(name), program.file(name));
        }
        // Ten bytes are enough: with --size 4 they give parts of 4, 4 and 2 bytes.
        WriteFile(work.file("data.bin"), "0123456789");
    }

    // Runs it in the work folder with nothing in its environment but `environment`.
    ProgramRun Run(const std::vector<std::string>& environment,
                   const std::vector<std::string>& args) {
        // The order is what env expects: -i drops the inherited variables, the assignments follow,
        // and the first word after them is the program to start. Without -i the locale of the
        // machine running the tests would decide the outcome.
        std::vector<std::string> command{"-i"};
        command.insert(command.end(), environment.begin(), environment.end());
        command.push_back(program.file("karvelin-cli"));
        command.insert(command.end(), args.begin(), args.end());
        return RunProgram("/usr/bin/env", command, work.path());
    }

    // The settings file the window writes beside the program, with its language index.
    void ChooseInTheWindow(const std::string& index) {
        // Replaces the whole file, so a later call overrides an earlier one. Index 0 stands for
        // German and 1 for English, as the expectations below show.
        WriteFile(program.file("karvelin.INI"), "[Options]\r\nLanguage=" + index + "\r\n");
    }

    // Two folders keep the split's output apart from the installation; one test also uses the
    // program folder as an empty target for a join.
    TempFolder program, work;
};

// The source name is relative and resolves because Run starts the program in the work folder.
// Tests repeat this split over the set of the run before, which has to succeed again.
const std::vector<std::string> kSplit{"split", "data.bin", "--size", "4", "--no-batch"};

// Looks for a fragment, so the folder path and the number of parts don't matter. A run that failed
// before its closing sentence counts as neither German nor English.
bool SpeaksGerman(const ProgramRun& run) {
    return run.out.find("data.bin wurde im Ordner") != std::string::npos;
}
bool SpeaksEnglish(const ProgramRun& run) {
    return run.out.find("data.bin was split in the folder") != std::string::npos;
}

// LC_ALL goes before LC_MESSAGES, and that before LANG. With LANG=en_US.UTF-8 and
// LC_MESSAGES=de_CH.UTF-8 the result is German. An LC_ALL that is set but empty is passed over, so
// LANG=de_DE.UTF-8 behind it still counts. No variable at all gives English.
TEST_F(CliLanguageTest, WithoutSettingsTheLocaleDecides) {
    struct Case {
        std::vector<std::string> environment;
        bool german;
    };
    for (const Case& c : {
             Case{{"LANG=de_DE.UTF-8"}, true},
             Case{{"LANG=de_AT"}, true},
             Case{{"LANG=C.UTF-8"}, false},
             Case{{"LANG=en_GB.UTF-8"}, false},
             Case{{}, false},
             Case{{"LANG=en_US.UTF-8", "LC_MESSAGES=de_CH.UTF-8"}, true},
             Case{{"LANG=de_DE.UTF-8", "LC_MESSAGES=C"}, false},
             Case{{"LC_ALL=de_DE.UTF-8", "LC_MESSAGES=en_US.UTF-8"}, true},
             Case{{"LC_ALL=", "LANG=de_DE.UTF-8"}, true},
         }) {
        // Puts the variables into the failure message, since the cases share the same
        // expectations.
        std::string shown;
        for (const std::string& variable : c.environment) shown += variable + " ";
        SCOPED_TRACE(shown);
        const ProgramRun run = Run(c.environment, kSplit);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(c.german ? SpeaksGerman(run) : SpeaksEnglish(run)) << run.out;
    }
}

TEST_F(CliLanguageTest, TheWindowsChoiceGoesBeforeTheLocaleAndLangBeforeBoth) {
    // The locale is set against the chosen language in these first steps, so the expected text can
    // come from the settings file alone.
    ChooseInTheWindow("1");
    EXPECT_TRUE(SpeaksEnglish(Run({"LANG=de_DE.UTF-8"}, kSplit)));
    ChooseInTheWindow("0");
    EXPECT_TRUE(SpeaksGerman(Run({"LANG=C.UTF-8"}, kSplit)));
    // The window shows German for an index it does not know, and so does the CLI.
    ChooseInTheWindow("7");
    EXPECT_TRUE(SpeaksGerman(Run({"LANG=C.UTF-8"}, kSplit)));
    // A settings file without the key holds no choice: the locale decides.
    WriteFile(program.file("karvelin.INI"), "[Options]\r\nBatch=0\r\n");
    EXPECT_TRUE(SpeaksEnglish(Run({"LANG=C.UTF-8"}, kSplit)));
    EXPECT_TRUE(SpeaksGerman(Run({"LANG=de_AT.UTF-8"}, kSplit)));

    // Here --lang contradicts both the settings file, still without a language key, and a German
    // locale.
    std::vector<std::string> english{"--lang", "en"};
    english.insert(english.end(), kSplit.begin(), kSplit.end());
    EXPECT_TRUE(SpeaksEnglish(Run({"LANG=de_DE.UTF-8"}, english)));
    // The option is also accepted behind the command and its arguments. The settings say English
    // and the environment is empty, so German can come from --lang alone.
    std::vector<std::string> germanAfter = kSplit;
    germanAfter.insert(germanAfter.end(), {"--lang", "de"});
    ChooseInTheWindow("1");
    EXPECT_TRUE(SpeaksGerman(Run({}, germanAfter)));
}

// Covers an unknown language, an option without its value and an option given twice. Every call
// also holds --help, which would otherwise end with exit code 0, so the language error has to win
// over the help. The environment is empty, hence the English message.
TEST_F(CliLanguageTest, AnUnknownOrMissingLanguageIsAUsageError) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--lang", "fr", "--help"},
                                                 {"--help", "--lang"},
                                                 {"--lang", "de", "--lang", "en", "--help"}}) {
        const ProgramRun run = Run({}, args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "karvelin-cli: --lang takes de or en, once; see karvelin-cli --help\n");
    }
}

// Every text of a run in English: usage, refusals, the next-disk prompt and its answer line.
TEST_F(CliLanguageTest, EnglishCoversTheProgramsOwnTextsToo) {
    // Neither --size nor --count is given, which makes the call incomplete and brings up the usage
    // line.
    const ProgramRun usage = Run({"LANG=C"}, {"split", "data.bin"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(usage.err,
              "usage: karvelin-cli split SOURCE (--size SIZE|PRESET | --count N) [--to FOLDER] "
              "[--no-batch] [--no-checksum] [--recovery N]\n");

    // An ASSERT, because the verify and join steps below work on the three parts this split
    // leaves.
    ASSERT_EQ(Run({"LANG=C"}, {"split", "data.bin", "--size", "4"}).exitCode, 0);
    const ProgramRun verified = Run({"LANG=C"}, {"verify", "--", "data.KVL"});
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    EXPECT_EQ(verified.out,
              "data.001: ok\ndata.002: ok\ndata.003: ok\n3 of 3 part files are ok.\nThe set is "
              "complete and undamaged.\n");
    EXPECT_EQ(Run({"LANG=C"}, {"verify", "--all"}).err,
              "karvelin-cli: unknown option '--all'; see karvelin-cli verify --help\n");
    EXPECT_EQ(Run({"LANG=C"}, {"verify"}).err, "usage: karvelin-cli verify FILE\n");

    // With the middle part gone the join has to ask for it, and without a terminal the question
    // counts as answered with No.
    fs::remove(work.file("data.002"));
    const ProgramRun join = Run({"LANG=C"}, {"join", "data.KVL", "--to", program.path()});
    EXPECT_EQ(join.exitCode, 4);
    EXPECT_EQ(join.err, "Please insert the next disk.\nWaiting for " + work.file("data.002") +
                            ".\nContinue? [y/N] (no terminal to answer on)\nkarvelin-cli: The "
                            "join stopped, " +
                            work.file("data.002") +
                            " is missing; nothing was joined or deleted.\n");
    // The join was sent to the program folder because data.bin still lies in the work folder,
    // where its presence would prove nothing.
    EXPECT_FALSE(fs::exists(program.file("data.bin")));

    const ProgramRun notAPart = Run({"LANG=C"}, {"join", "data.bin"});
    EXPECT_EQ(notAPart.err, "karvelin-cli: " + work.file("data.bin") +
                                " is neither a KVL file, a checksum file (.sha256) nor a part "
                                "file (.001, .002, …).\n");

    // The batch file names the English web page.
    ASSERT_EQ(Run({"LANG=C"}, {"split", "data.bin", "--size", "4"}).exitCode, 0);
    // The split above leaves out --no-batch, unlike kSplit, since the batch file is what is read
    // here.
    EXPECT_NE(ReadFile(work.file("data.bat")).find("/en/"), std::string::npos);
}

// Without its language file the CLI still runs, with the built-in German messages.
TEST_F(CliLanguageTest, AMissingLanguageFileLeavesTheGermanMessages) {
    // LANG=C selects English, as the locale test shows, so German text here means the fallback was
    // used and not a German setting.
    fs::remove(program.file("english.lng"));
    const ProgramRun run = Run({"LANG=C"}, kSplit);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(SpeaksGerman(run)) << run.out;
}

}  // namespace
}  // namespace karvelin
