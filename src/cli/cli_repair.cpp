/*
 * Runs the repair command on exactly one file and turns the outcome into printed lines and an exit
 * code. The check lines come first and go to standard output even when the run then ends in an
 * error.
 */
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_texts.h"
#include "cli/command_arguments.h"
#include "cli/terminal.h"
#include "cli/terminal_prompts.h"
#include "commands/repair_command.h"
#include "commands/verify_command.h"

namespace karvelin::cli {

int RunRepairCommand(const std::vector<std::string>& args) {
    const auto read = ReadCommandArguments("repair", args, {});
    if (const int* exitCode = std::get_if<int>(&read)) return *exitCode;
    const std::vector<std::string>& files = std::get<ParsedOptions>(read).operands;
    if (files.size() != 1 || files[0].empty()) {
        std::cerr << UsageText("repair");
        return kUsageError;
    }
    TerminalPrompts prompts;  // repair asks nothing
    // The empty third member is the byte progress callback, so no progress is drawn here.
    const RepairCommandOutcome outcome =
        RunRepair({files[0]}, {prompts, SystemDrives(), {}, StopSignalToken()});
    for (const PartCheck& check : outcome.checks) std::cout << PartCheckLine(check) << '\n';
    // Other endings, Damaged included, print to standard output; there only the exit code tells
    // them from success.
    if (outcome.exit == ExitMeaning::UsageError || outcome.exit == ExitMeaning::FileError) {
        std::cerr << "karvelin-cli: " << TerminalText(outcome.message) << '\n';
    } else {
        std::cout << TerminalText(outcome.message) << '\n';
    }
    return ExitCodeOf(outcome.exit);
}

}  // namespace karvelin::cli
