#pragma once

#include <string>
#include <vector>

#include "platform/prompts.h"

namespace karvelin::cli {

enum ExitCode {
    kCompleted = 0,
    kStopped = 1,  // the user stopped, or the plan was refused
    kUsageError = 2,
    kFileError = 3,
    kDamaged = 4,  // the set is damaged or incomplete: nothing joined, nothing deleted
};

// `args` are the arguments after the command word.
int RunSplitCommand(const std::vector<std::string>& args, Prompts& prompts);
int RunJoinCommand(const std::vector<std::string>& args, Prompts& prompts);
int RunVerifyCommand(const std::vector<std::string>& args);

}  // namespace karvelin::cli
