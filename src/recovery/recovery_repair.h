#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "join/part_set.h"
#include "recovery/recovery_check.h"
#include "split/checksum_file.h"

namespace karvelin {

enum class RepairOutcome {
    NothingToDo,    // every part is intact
    Repaired,       // every missing and damaged part was rebuilt and checked
    NotEnoughData,  // fewer whole recovery slices than slices lost
    Singular,       // the recovery slices at hand cannot tell these lost slices apart
    TooLarge,       // the lost slices would not fit in memory
    Mismatch,       // a rebuilt part does not give its recorded checksums
};

struct RepairResult {
    RepairOutcome outcome = RepairOutcome::NothingToDo;
    std::vector<std::string> rebuilt;  // the parts put in place, by name
    std::string mismatch;              // the part that did not pass its checks
};

// Rebuilds every missing and damaged part of `finding` from its recovery slices, each into a
// temporary file beside the set, checks it against the recovery data's MD5 and, where the set's
// checksum file lists it, its SHA-256, and only when all of them pass puts them in place (on
// the disk, then renamed over a damaged part). Anything short of that changes nothing. The
// arithmetic runs on all cores. Throws FileError, and RecoveryStopped when `stop` ends it before
// the first part is put in place.
RepairResult RepairParts(const RecoveryFinding& finding, const PartSetMembers& members,
                         const std::optional<ChecksumList>& checksums, std::stop_token stop = {});

// What the outcome tells the user; "" for NothingToDo.
std::string RepairMessage(const RepairResult& result, const RecoveryFinding& finding);

// Whether the set can be repaired, as verify says it.
std::string RepairabilityMessage(const RecoveryFinding& finding);

}  // namespace karvelin
