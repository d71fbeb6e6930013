#pragma once

#include <string>
#include <vector>

#include "commands/run_context.h"
#include "join/part_checks.h"

namespace karvelin {

struct VerifyOptions {
    std::string file;  // any member of the set: the descriptor, the checksum file or a part
};

struct VerifyOutcome {
    ExitMeaning exit = ExitMeaning::Completed;
    std::string notice;             // said before the parts: why the descriptor cannot serve
    std::vector<PartCheck> checks;  // every part in order, then lines naming parts not in the set
    std::string message;  // the closing lines (CR between them), or why nothing was checked
};

// Checks every part of the set against its checksum file NAME.sha256 and the descriptor's total,
// reading the parts on as many threads as there are usable cores. Writes nothing. Progress is
// in bytes hashed; a stop ends the run as Stopped. A file that cannot be read ends it as a
// FileError with the system's text.
VerifyOutcome RunVerify(const VerifyOptions& options, const RunContext& context);

// One part's line of the result: its name and its state ("data.003: beschädigt").
std::string PartCheckLine(const PartCheck& check);

}  // namespace karvelin
