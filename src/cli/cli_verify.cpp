#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/terminal_prompts.h"
#include "commands/verify_command.h"

namespace karvelin::cli {

int RunVerifyCommand(const std::vector<std::string>& args, Prompts& prompts) {
    // One file; after "--" it may look like an option.
    const bool optionsEnded = !args.empty() && args[0] == "--";
    const std::vector<std::string> files(args.begin() + (optionsEnded ? 1 : 0), args.end());
    if (files.size() != 1 || (!optionsEnded && files[0].starts_with("--"))) {
        std::cerr << UsageText("verify");
        return kUsageError;
    }
    const VerifyOutcome outcome = RunVerify({files[0]}, {prompts, SystemDrives()});
    if (!outcome.notice.empty()) std::cout << TerminalText(outcome.notice) << '\n';
    for (const PartCheck& check : outcome.checks) std::cout << PartCheckLine(check) << '\n';
    if (outcome.exit == ExitMeaning::UsageError || outcome.exit == ExitMeaning::FileError) {
        std::cerr << "karvelin-cli: " << outcome.message << '\n';
    } else {
        std::cout << TerminalText(outcome.message) << '\n';
    }
    return ExitCodeOf(outcome.exit);
}

}  // namespace karvelin::cli
