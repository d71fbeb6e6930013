#pragma once

#include <string>
#include <vector>

#include "cli/terminal_prompts.h"
#include "commands/run_context.h"
#include "platform/prompts.h"

namespace karvelin::cli {

enum ExitCode {
    kCompleted = 0,
    kStopped = 1,  // the user stopped, or the plan was refused
    kUsageError = 2,
    kFileError = 3,  // also: joined, but a step after it failed; or the output could not be written
    kDamaged = 4,    // the set is damaged or incomplete: nothing joined, nothing deleted
};

constexpr int ExitCodeOf(ExitMeaning meaning) {
    switch (meaning) {
        case ExitMeaning::Completed:
            return kCompleted;
        case ExitMeaning::Stopped:
            return kStopped;
        case ExitMeaning::UsageError:
            return kUsageError;
        case ExitMeaning::FileError:
            return kFileError;
        case ExitMeaning::Damaged:
            return kDamaged;
    }
    return kFileError;
}

// `args` are the arguments after the command word.
int RunSplitCommand(const std::vector<std::string>& args, Prompts& prompts);
int RunJoinCommand(const std::vector<std::string>& args, TerminalPrompts& prompts);
int RunVerifyCommand(const std::vector<std::string>& args);
int RunRepairCommand(const std::vector<std::string>& args);

}  // namespace karvelin::cli
