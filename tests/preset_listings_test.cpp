// Every place that lists the media presets lists the one table, in its order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "split/media_presets.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace karvelin {
namespace {

using test::ProgramRun;
using test::ReadFile;
using test::RunProgram;

// Where each preset stands in `text`, which must be in the table's order.
void ExpectPresetsInOrder(const std::string& text, const std::string& quote) {
    // Each search starts at the previous hit, so a name that stands only before it counts as
    // missing. This is how the order is checked.
    std::size_t from = 0;
    for (const MediaPreset& preset : MediaPresets()) {
        // The quote on both sides keeps a name from being found inside a longer one.
        const std::size_t at = text.find(quote + preset.name + quote, from);
        EXPECT_NE(at, std::string::npos) << preset.name;
        // After a miss the start stays where it was, so the remaining presets are still checked.
        if (at != std::string::npos) from = at;
    }
}

TEST(PresetListings, TheHelpInBothLanguages) {
    for (const char* language : {"de", "en"}) {
        SCOPED_TRACE(language);
        const ProgramRun help = RunProgram(KARVELIN_CLI_PATH, {"--lang", language, "--help"});
        ExpectPresetsInOrder(help.out, "'");
        const ProgramRun split =
            RunProgram(KARVELIN_CLI_PATH, {"--lang", language, "split", "--help"});
        ExpectPresetsInOrder(split.out, "'");
    }
}

TEST(PresetListings, TheBashCompletion) {
    // Bash takes the argument after the command text as $0, so the path needs no quoting inside
    // that text. printf repeats its format for each array element, which gives one name per line.
    const ProgramRun listed = RunProgram(
        "/bin/bash", {"-c", "source \"$0\" && printf '%s\\n' \"${_karvelin_cli_presets[@]}\"",
                      KARVELIN_SOURCE_DIR "/packaging/karvelin-cli.bash-completion"});
    std::string expected;
    for (const MediaPreset& preset : MediaPresets()) expected += std::string(preset.name) + "\n";
    // The whole output is compared, so a surplus name fails as well as a missing one.
    EXPECT_EQ(listed.out, expected) << listed.err;
}

TEST(PresetListings, TheManualPageWithTheirBytes) {
    const std::string page = ReadFile(KARVELIN_SOURCE_DIR "/packaging/karvelin-cli.1.in");
    std::size_t from = 0;
    for (const MediaPreset& preset : MediaPresets()) {
        // \(aq3.5" HD\(aq (1456128 bytes), then \(aq3.5" DD\(aq (730112), ...
        const std::string entry =
            std::string("\\(aq") + preset.name + "\\(aq (" + std::to_string(preset.bytes);
        // The entry ends after the digits, because the word "bytes" follows only some of the
        // numbers.
        const std::size_t at = page.find(entry, from);
        EXPECT_NE(at, std::string::npos) << entry;
        if (at != std::string::npos) from = at;
    }
}

}  // namespace
}  // namespace karvelin
