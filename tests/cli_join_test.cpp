#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "split/split_run.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

namespace fs = std::filesystem;
using test::PatternBytes;
using test::ProgramRun;
using test::ReadFile;
using test::RunProgram;
using test::TempFolder;
using test::WriteFile;

constexpr std::int64_t kPartSize = 1000;
constexpr std::int64_t kSourceSize = 4500;  // five parts, the last one short

// Runs karvelin-cli in `folder` with no terminal on stdin, so every question gets the answer
// that stops.
ProgramRun RunCli(const std::string& folder, const std::vector<std::string>& args) {
    return RunProgram(KARVELIN_CLI_PATH, args, folder);
}

// Every file of a folder with its content.
std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) contents[entry.path().filename()] = ReadFile(entry.path());
    }
    return contents;
}

class CliJoinTest : public ::testing::Test {
protected:
    // data.zip cut into parts/data.001..005 with data.KVL and data.bat.
    void SplitIntoParts() {
        SplitRequest request;
        request.sourcePath = source.file("data.zip");
        request.sourceSize = kSourceSize;
        request.partSize = kPartSize;
        request.targetPath = parts.file("data.zip");
        ASSERT_TRUE(RunSplit(request, {}).completed);
    }

    void SetUp() override { WriteFile(source.file("data.zip"), bytes); }

    const std::string bytes = PatternBytes(kSourceSize);
    TempFolder source, parts, target;
};

TEST_F(CliJoinTest, PartsWithoutDescriptorJoinWithTheExtensionGiven) {
    fs::copy_file(source.file("data.zip"), parts.file("data.zip"));
    const ProgramRun split = RunProgram(
        "/usr/bin/split",
        {"-b", "1000", "-d", "-a", "3", "--numeric-suffixes=1", "data.zip", "data."}, parts.path());
    ASSERT_EQ(split.exitCode, 0) << "GNU split is needed to make the parts: " << split.err;
    fs::remove(parts.file("data.zip"));
    ASSERT_TRUE(fs::exists(parts.file("data.005")));

    const ProgramRun withoutExtension = RunCli(parts.path(), {"join", "data.001"});
    EXPECT_EQ(withoutExtension.exitCode, 1);
    EXPECT_NE(withoutExtension.err.find("Die KVL-Datei konnte nicht gelesen"), std::string::npos)
        << withoutExtension.err;
    EXPECT_FALSE(fs::exists(parts.file("data.zip")));

    const ProgramRun joined =
        RunCli(parts.path(), {"join", "data.003", "--ext", "zip", "--to", target.path()});
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(ReadFile(target.file("data.zip")), bytes);
    EXPECT_EQ(joined.out, target.file("data.zip") + " wurde zusammengesetzt.\n");
}

TEST_F(CliJoinTest, DeleteRemovesTheSetAndNothingElse) {
    SplitIntoParts();
    WriteFile(parts.file("data.txt"), "other");
    WriteFile(parts.file("notes"), "other");

    const ProgramRun run = RunCli(parts.path(), {"join", "data.KVL", "--delete"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, parts.file("data.zip") +
                           " wurde zusammengesetzt.\nDie Teildateien wurden gelöscht.\n");
    EXPECT_EQ(Contents(parts.path()),
              (std::map<std::string, std::string>{
                  {"data.zip", bytes}, {"data.txt", "other"}, {"notes", "other"}}));
}

TEST_F(CliJoinTest, YesReplacesAnExistingTargetWhichOtherwiseStays) {
    SplitIntoParts();
    WriteFile(target.file("data.zip"), "old");
    const std::vector<std::string> args{"join", "data.002", "--to", target.path()};

    const ProgramRun kept = RunCli(parts.path(), args);
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_NE(kept.err.find("wurde nicht zusammengesetzt."), std::string::npos) << kept.err;
    EXPECT_EQ(ReadFile(target.file("data.zip")), "old");

    std::vector<std::string> replacing = args;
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
    fs::remove(parts.file("data.002"));

    // Progress is shown only while stderr is a terminal.
    const ProgramRun run =
        RunProgram(KARVELIN_CLI_PATH, {"join", "data.KVL"}, parts.path(), -1, slave);
    close(slave);
    std::string err;
    char buffer[4096];
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) err.append(buffer, got);
    close(master);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(err.find("joining part 1 of 5"), std::string::npos) << err;
    // Erased to the line's end, then the question from the line's start.
    EXPECT_NE(err.find("\r\033[KBitte legen Sie den nächsten Datenträger ein."), std::string::npos)
        << err;
}

TEST_F(CliJoinTest, BadInputGetsAClearMessageAndLosesNothing) {
    struct Case {
        std::string name;
        std::function<void()> spoil;
        std::vector<std::string> args;
        int exitCode;
        std::string said;
        std::string joinedBytes;  // what the joined file holds; no file when "-"
    };
    const auto remove = [&](const std::string& name) {
        return [this, name] { fs::remove(parts.file(name)); };
    };
    const auto descriptor = [&](const std::string& text) {
        return [this, text] { WriteFile(parts.file("data.KVL"), text); };
    };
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
         1,
         parts.file("data.001") + " is missing",
         "-"},
        {"third part missing",
         remove("data.003"),
         {"join", "data.KVL"},
         1,
         parts.file("data.003") + " is missing",
         "-"},
        {"target folder missing",
         [] {},
         {"join", "data.KVL", "--to", "nowhere"},
         3,
         "No such file or directory",
         "-"},
        {"target is a part",
         [] {},
         {"join", "data.KVL", "--ext", "001"},
         1,
         "gehört selbst zu den Teildateien",
         "-"},
        {"no file", [] {}, {"join"}, 2, "usage:", "-"},
        {"not a part", [] {}, {"join", "data.bat"}, 2, "neither a descriptor", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(parts.path())) fs::remove(entry.path());
        SplitIntoParts();
        c.spoil();
        const auto before = Contents(parts.path());

        const ProgramRun run = RunCli(parts.path(), c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        auto after = Contents(parts.path());
        if (c.joinedBytes == "-") {
            EXPECT_FALSE(after.contains("data.zip"));
        } else {
            EXPECT_EQ(after["data.zip"], c.joinedBytes);
        }
        after.erase("data.zip");
        EXPECT_EQ(after, before);
    }
}

}  // namespace
}  // namespace karvelin
