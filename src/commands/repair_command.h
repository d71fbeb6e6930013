#pragma once

#include <string>
#include <vector>

#include "commands/run_context.h"
#include "join/part_checks.h"

namespace karvelin {

struct RepairOptions {
    std::string file;  // any member of the set: a part, the descriptor or a recovery file
};

struct RepairCommandOutcome {
    ExitMeaning exit = ExitMeaning::Completed;
    std::vector<PartCheck> checks;  // the parts that were not whole
    std::string message;            // what was rebuilt, or why nothing was
};

// Rebuilds the set's missing and damaged parts from its recovery files, in place, without
// joining (see RepairSet). A set it cannot repair is Damaged and left as it was; one without
// recovery data is Stopped, and so is a run `context.stop` ends, with nothing changed.
RepairCommandOutcome RunRepair(const RepairOptions& options, const RunContext& context);

}  // namespace karvelin
