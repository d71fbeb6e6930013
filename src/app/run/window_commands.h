#pragma once

#include <string>

#include "app/run/command_run.h"
#include "commands/join_command.h"
#include "commands/split_command.h"

namespace karvelin {

// The core commands as the window runs them through CommandRun: each one's work, and its
// outcome as the window shows it.

RunWork SplitWork(SplitOptions options);
RunWork JoinWork(JoinOptions options);
// Checks the set of `file` against its checksum file, with a line for every part.
RunWork VerifyWork(std::string file);

}  // namespace karvelin
