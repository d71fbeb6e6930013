// The batch files a split writes, run by a real command processor: Wine's cmd. It reads a batch
// file in the OEM code page, whatever chcp says, while Windows' cmd reads each line in the
// console's page as it reaches it; names in code page 850 after "chcp 850" serve both.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "split/batch_file.h"
#include "split/split_run.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::PatternBytes;
using test::ProgramRun;
using test::ReadFile;
using test::RunProgram;
using test::TempFolder;
using test::WriteFile;

constexpr const char* kWine = "/usr/bin/wine";

class BatchFileInWine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (access(kWine, X_OK) != 0) return;
        // One Wine prefix for all cases: making one takes seconds.
        prefix_ = new TempFolder;
        setenv("WINEPREFIX", prefix_->path().c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        unsetenv("DISPLAY");
        ready_ = RunProgram(kWine, {"cmd", "/c", "echo", "ready"}).out.find("ready") !=
                 std::string::npos;
    }
    static void TearDownTestSuite() {
        RunProgram("/usr/bin/wineserver", {"-k"});
        delete prefix_;
        prefix_ = nullptr;
    }
    void SetUp() override {
        if (access(kWine, X_OK) != 0) {
            GTEST_SKIP() << "Wine is not installed: the distribution has no wine package here";
        }
        if (!ready_) GTEST_SKIP() << "Wine is installed but cannot run its cmd here";
    }

    // Splits `name` of `size` bytes into parts of `partSize` in a folder of its own, runs the
    // batch file there in Wine's cmd and returns what it rebuilt ("" for nothing).
    std::string RebuiltBySplitting(const std::string& name, std::int64_t size,
                                   std::int64_t partSize) {
        const std::string bytes = PatternBytes(size);
        WriteFile(source_.file(name), bytes);
        SplitRequest request;
        request.sourcePath = source_.file(name);
        request.sourceSize = size;
        request.partSize = partSize;
        request.targetPath = set_.file(name);
        request.writeChecksum = false;
        request.webAddress = "https://karvelin.example/";
        const SplitResult result = RunSplit(request, {});
        EXPECT_TRUE(result.batchWritten) << result.batchNote;
        // Started under a plain name: cmd's own command line would split "R&D.bat" at the "&".
        std::filesystem::copy_file(BatchFilePath(set_.file(name)), set_.file("rebuild.bat"),
                                   std::filesystem::copy_options::overwrite_existing);
        const ProgramRun run = RunProgram(kWine, {"cmd", "/c", "rebuild.bat"}, set_.path());
        std::error_code error;
        if (!std::filesystem::exists(set_.file(name), error)) {
            ADD_FAILURE() << "nothing rebuilt: " << run.out;
            return "";
        }
        return ReadFile(set_.file(name)) == bytes ? "same" : "different";
    }

    static TempFolder* prefix_;
    static bool ready_;
    TempFolder source_, set_;
};

TempFolder* BatchFileInWine::prefix_ = nullptr;
bool BatchFileInWine::ready_ = false;

TEST_F(BatchFileInWine, RebuildsNamesWithUmlautsAndTheCommandProcessorsSpecialCharacters) {
    for (const std::string name : {"bär öl.zip", "R&D.doc", "100%.zip", "Größe ^x.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RebuiltBySplitting(name, 3000, 1000), "same");
    }
}

TEST_F(BatchFileInWine, RebuildsA999PartSetOverSeveralCopyLines) {
    for (const std::string name : {"a long film name.avi", "ein langer Filmname äöü.avi"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RebuiltBySplitting(name, 999 * 7, 7), "same");
        EXPECT_NE(ReadFile(set_.file("rebuild.bat")).find("if errorlevel 1 goto end"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace karvelin
