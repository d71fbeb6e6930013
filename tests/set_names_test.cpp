/*
 * Pins the names of the files of a set: how part numbers are written and read back, and that the
 * shell completion, which knows these names on its own, agrees with the constants here. Changing
 * an extension in one place alone makes the second test fail.
 */
#include "split/set_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::RunProgram;
using test::TempFolder;
using test::WriteFile;

TEST(SetNames, PartNumbersAreThreeDigitsFrom001To999) {
    EXPECT_EQ(PartNumberText(1), "001");
    EXPECT_EQ(PartNumberText(kMaxParts), "999");
    struct Case {
        const char* extension;
        int lowest;
        std::optional<int> number;
    };
    // A number needs a dot and exactly three digits, and must not be below `lowest`: .000 is
    // refused from 1 but read as 0 from 0, and .099 is refused from 100. "0001" has the right
    // length but no dot.
    for (const Case& c : {Case{".001", 1, 1}, Case{".999", 1, 999}, Case{".000", 1, std::nullopt},
                          Case{".000", 0, 0}, Case{".099", 100, std::nullopt},
                          Case{".01", 1, std::nullopt}, Case{".1000", 1, std::nullopt},
                          Case{".0a1", 1, std::nullopt}, Case{"0001", 1, std::nullopt}}) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(PartExtensionNumber(c.extension, c.lowest), c.number);
    }
}

// The bash completion names a set by the members these names give, as karvelin-cli takes them.
TEST(SetNames, TheBashCompletionOffersEveryMemberAndRepairTheRecoveryFiles) {
    TempFolder folder;
    const std::vector<std::string> members = {
        std::string("film") + kDescriptorExtension, std::string("film") + kChecksumExtension,
        "film." + PartNumberText(1), "film." + PartNumberText(kMaxParts)};
    const std::string recovery = "film" + std::string(kRecoveryExtension);
    for (const std::string& name : members) WriteFile(folder.file(name), "");
    WriteFile(folder.file(recovery), "");
    // Expected for neither command, so offering it would fail the test.
    WriteFile(folder.file(std::string("film") + kBatchExtension), "");

    for (const std::string command : {"join", "repair"}) {
        SCOPED_TRACE(command);
        // After -c and the script, bash takes the next arguments as $0, $1 and $2: the completion
        // file, the folder and the command. Passing them this way keeps paths out of the script
        // text, where they would need quoting. The offers are sorted because their order does not
        // matter here.
        const test::ProgramRun offered = RunProgram(
            "/bin/bash",
            {"-c",
             "source \"$0\" && cd \"$1\" && _karvelin_cli_complete_set_members film \"$2\" && "
             "printf '%s\\n' \"${COMPREPLY[@]}\" | sort",
             KARVELIN_SOURCE_DIR "/packaging/karvelin-cli.bash-completion", folder.path(),
             command});
        std::vector<std::string> expected = members;
        if (command == "repair") expected.push_back(recovery);
        std::sort(expected.begin(), expected.end());
        std::string lines;
        for (const std::string& name : expected) lines += name + "\n";
        EXPECT_EQ(offered.out, lines) << offered.err;
    }
}

}  // namespace
}  // namespace karvelin
