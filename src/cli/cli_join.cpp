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
#include "commands/join_command.h"
#include "lang/message_text.h"
#include "platform/drives.h"

namespace karvelin::cli {

namespace {

struct JoinCall {
    JoinOptions options;
    bool overwrite = false;  // --yes answers the question whether to replace an existing file
};

// The call, or the exit code of a call that was wrong or asked for help (then shown).
std::variant<JoinCall, int> ReadJoinArguments(const std::vector<std::string>& args) {
    auto read = ReadCommandArguments("join", args,
                                     {{"--ext", true},
                                      {"--to", true},
                                      {"--delete", false},
                                      {"--yes", false},
                                      {"--from-000", false}});
    if (const int* exitCode = std::get_if<int>(&read)) return *exitCode;
    const ParsedOptions& parsed = std::get<ParsedOptions>(read);
    if (parsed.operands.size() != 1 || parsed.operands[0].empty()) {
        std::cerr << UsageText("join");
        return kUsageError;
    }
    JoinCall call;
    call.options.file = parsed.operands[0];
    if (const std::optional<std::string> extension = parsed.value("--ext")) {
        // ".zip" as well as "zip": the dot is the one between name and extension.
        call.options.extension = extension->starts_with('.') ? extension->substr(1) : *extension;
    }
    call.options.targetFolder = parsed.value("--to").value_or("");
    call.options.deleteParts = parsed.has("--delete");
    call.options.fromZero = parsed.has("--from-000");
    call.overwrite = parsed.has("--yes");
    return call;
}

// The window asks for what is missing in its fields; here it comes with an option.
std::string WithOptionHint(const JoinCommandOutcome& outcome) {
    if (outcome.refusal == JoinRefused::Reason::Extension) {
        return outcome.message + '\r' +
               Message("Geben Sie die Endung mit --ext an, zum Beispiel --ext zip.");
    }
    if (outcome.refusal == JoinRefused::Reason::Target) {
        return outcome.message + '\r' +
               Message(
                   "Mit --ext geben Sie eine andere Endung an, mit --to einen anderen "
                   "Zielordner.");
    }
    return outcome.message;
}

void Report(const JoinCommandOutcome& outcome) {
    const std::optional<JoinOutcome> end =
        outcome.result ? std::optional(outcome.result->outcome) : std::nullopt;
    if (end == JoinOutcome::Joined) {
        std::cout << TerminalText(outcome.message) << '\n';
        return;
    }
    if (!outcome.message.empty()) {
        const bool programsOwn = outcome.exit == ExitMeaning::FileError ||
                                 outcome.exit == ExitMeaning::UsageError ||
                                 end == JoinOutcome::Cancelled || end == JoinOutcome::Stopped;
        std::cerr << (programsOwn ? "karvelin-cli: " : "") << TerminalText(WithOptionHint(outcome))
                  << '\n';
    }
    // A set refused for its .000 may be numbered from it; the option says so without the
    // question.
    if (outcome.zeroPart) {
        std::cerr << TerminalText(
                         Message("Mit --from-000 ist %s der erste Teil.", {*outcome.zeroPart}))
                  << '\n';
    }
}

}  // namespace

int RunJoinCommand(const std::vector<std::string>& args, TerminalPrompts& terminal) {
    const auto read = ReadJoinArguments(args);
    if (const int* exitCode = std::get_if<int>(&read)) return *exitCode;
    const JoinCall& call = std::get<JoinCall>(read);

    ProgressLine progress;
    RunPrompts prompts(terminal, progress, call.overwrite);
    RunContext context{
        prompts, SystemDrives(),
        [&progress](std::int64_t done, std::int64_t total) { progress.bytes(done, total); },
        StopSignalToken(),
        [&progress](int part, int partCount) {
            progress.part("Kitten: Teil %d von %d", part, partCount);
        },
        // The next-disk question names the part it waits for.
        [&prompts](const std::string& path) {
            prompts.setAwaitedPart([path] { return Message("Gesucht wird %s.", {path}); });
        }};
    const JoinCommandOutcome outcome = karvelin::RunJoinCommand(call.options, context);
    progress.erase();
    Report(outcome);
    // Where no one could bring the missing part, the set is incomplete; else the user stopped.
    if (outcome.result && outcome.result->outcome == JoinOutcome::Cancelled &&
        terminal.questionWentUnanswered()) {
        return kDamaged;
    }
    return ExitCodeOf(outcome.exit);
}

}  // namespace karvelin::cli
