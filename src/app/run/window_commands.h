#pragma once

#include <string>

#include "app/run/command_run.h"
#include "join/join_run.h"
#include "split/split_run.h"

namespace karvelin {

// The commands as the window runs them through CommandRun: each one's work and what its end
// says to the user.

// Splits as `request` says, every target checked through the run's questions.
RunWork SplitWork(SplitRequest request);
// Joins as `request` says, after offering to rebuild missing or damaged parts that the set's
// recovery data can rebuild.
RunWork JoinWork(JoinRequest request);
// Checks the set of `file` against its checksum file, with a line for every part.
RunWork VerifyWork(std::string file);

}  // namespace karvelin
