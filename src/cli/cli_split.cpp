/*
 * Carries the split command from its argument words to the exit code. ReadSplitArguments gives
 * either complete options or the exit code of a call it has already answered on the terminal, so a
 * wrong call never reaches the run. During the run the context's callbacks feed one progress line
 * and one prompts object, both local to RunSplitCommand. The progress line is erased before Print
 * writes the outcome, so the closing text does not land on top of it.
 */
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/command_arguments.h"
#include "cli/progress_line.h"
#include "cli/run_prompts.h"
#include "cli/terminal.h"
#include "cli/terminal_prompts.h"
#include "commands/split_command.h"
#include "lang/message_text.h"
#include "platform/drives.h"
#include "split/split_plan.h"

namespace karvelin::cli {

namespace {

// A recovery amount: 0 to 999 lost parts, in plain digits.
std::optional<int> RecoveryAmountOf(const std::string& text) {
    // The length is limited before std::stoi, which therefore cannot overflow, and the digit test
    // refuses what std::stoi would let through, such as "+5" or "5x". "007" gives 7; "1000" is
    // refused for its four characters.
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(text);
}

// The options, or the exit code of a call that was wrong or asked for help (then shown).
std::variant<SplitOptions, int> ReadSplitArguments(const std::vector<std::string>& args) {
    auto read = ReadCommandArguments("split", args,
                                     {{"--size", true},
                                      {"--count", true},
                                      {"--to", true},
                                      {"--no-batch", false},
                                      {"--no-checksum", false},
                                      {"--recovery", true}});
    if (const int* exitCode = std::get_if<int>(&read)) return *exitCode;
    const ParsedOptions& parsed = std::get<ParsedOptions>(read);
    // The two has() results are equal when both options are given or neither is, so exactly one of
    // --size and --count must be present.
    if (parsed.operands.size() != 1 || parsed.operands[0].empty() ||
        parsed.has("--size") == parsed.has("--count")) {
        std::cerr << UsageText("split");
        return kUsageError;
    }
    SplitOptions options;
    options.source = parsed.operands[0];
    options.sizeText = parsed.value("--size").value_or("");
    options.countText = parsed.value("--count").value_or("");
    // Stays optional, unlike the two texts above, so a missing --to can be told from an empty one.
    options.targetFolder = parsed.value("--to");
    options.writeBatch = !parsed.has("--no-batch");
    options.writeChecksum = !parsed.has("--no-checksum");
    options.language = CliLanguage();
    // The size is only tested here; the options carry the text on, not the number read from it.
    if (parsed.has("--size") && !ReadPartSize(options.sizeText).bytes) {
        std::cerr << UsageProblemText(Message("ungültige Größe: '%s'", {options.sizeText}),
                                      "split");
        return kUsageError;
    }
    // A count that is no number is a wrong call; a number that makes no plan is refused later.
    if (parsed.has("--count") &&
        (options.countText.empty() ||
         options.countText.find_first_not_of("0123456789") != std::string::npos)) {
        // "-3", "2.5" and an empty count end here, while "0" passes as digits and is left to the
        // plan.
        std::cerr << UsageProblemText(Message("ungültige Anzahl: '%s'", {options.countText}),
                                      "split");
        return kUsageError;
    }
    if (const std::optional<std::string> recovery = parsed.value("--recovery")) {
        const std::optional<int> amount = RecoveryAmountOf(*recovery);
        // Tests whether a number was read, not its value, so --recovery 0 is accepted.
        if (!amount) {
            std::cerr << UsageProblemText(Message("ungültige Menge: '%s'", {*recovery}), "split");
            return kUsageError;
        }
        options.recoveryAmount = *amount;
    }
    return options;
}

// The closing message goes to standard output; refusals, errors and early ends to standard
// error, the program's name before what is not a refusal.
void Print(const SplitOutcome& outcome) {
    // A result alone is not success: one that is not marked completed goes on to the branches for
    // standard error.
    if (outcome.result && outcome.result->completed) {
        std::cout << TerminalText(outcome.oneLineMessage) << '\n';
        return;
    }
    if (outcome.refused) {
        std::cerr << TerminalText(outcome.oneLineMessage) << '\n';
        if (outcome.checksumFileNameTooLong) {
            std::cerr << TerminalText(
                             Message("Ohne Prüfsummen-Datei splitten Sie mit --no-checksum."))
                      << '\n';
        }
        return;
    }
    // Here the run neither completed nor was refused. Without an error text it ended early and the
    // one-line message says so; with one, the error comes first and the message follows if there
    // is any.
    if (outcome.error.empty()) {
        std::cerr << "karvelin-cli: " << TerminalText(outcome.oneLineMessage) << '\n';
        return;
    }
    std::cerr << "karvelin-cli: " << TerminalText(outcome.error) << '\n';
    if (!outcome.oneLineMessage.empty()) {
        std::cerr << TerminalText(outcome.oneLineMessage) << '\n';
    }
}

}  // namespace

int RunSplitCommand(const std::vector<std::string>& args, Prompts& prompts) {
    const auto options = ReadSplitArguments(args);
    if (const int* exitCode = std::get_if<int>(&options)) return *exitCode;
    ProgressLine progress;
    RunPrompts runPrompts(prompts, progress);
    // The callbacks hold references to progress and runPrompts, so both are declared before the
    // context and must outlive it.
    const RunContext context{
        runPrompts, SystemDrives(),
        [&progress](std::int64_t done, std::int64_t total) { progress.bytes(done, total); },
        StopSignalToken(),
        [&progress](int part, int partCount) { progress.part("Teil %d von %d", part, partCount); },
        // The next-disk question names the file it waits for.
        [&runPrompts](const std::string& path) {
            // The inner lambda copies the path because it is kept for a later question, when the
            // reference passed to this callback may no longer be valid.
            runPrompts.setAwaitedPart(
                [path] { return Message("Als Nächstes wird %s geschrieben.", {path}); });
        }};
    const SplitOutcome outcome =
        karvelin::RunSplitCommand(std::get<SplitOptions>(options), context);
    progress.erase();
    Print(outcome);
    return ExitCodeOf(outcome.exit);
}

}  // namespace karvelin::cli
