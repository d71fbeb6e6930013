#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "join/part_checks.h"
#include "join/part_set.h"
#include "recovery/recovery_check.h"
#include "recovery/recovery_repair.h"

namespace karvelin {

// What a set's recovery data made of it: checked, and rebuilt where parts were missing or
// damaged and the data sufficed.
struct SetRepair {
    std::optional<RecoveryFinding> finding;  // nothing without recovery data for the set
    RepairResult result;
    // Why the set must not be repaired at all, such as a split that did not finish: its parts
    // may belong to a newer set than the recovery data. "" when nothing stood in the way.
    std::string refusal;

    bool repaired() const { return result.outcome == RepairOutcome::Repaired; }
    // A repair the data should have allowed did not succeed: the set must not be used as it is.
    bool failed() const;
    // The line for the closing message: the parts rebuilt, or why not; "" when nothing was due.
    std::string message() const;
};

// Checks the set of `members` with its recovery files and, when parts are missing or damaged
// and the recovery data suffice, rebuilds them in place (see RepairParts), checked against the
// set's checksum file too. With too little data nothing changes: parts on other disks may be
// what is missing; nor does it on a set marked unfinished. Throws FileError, and
// RecoveryStopped when `stop` ends it with nothing changed.
// With `confirm`, a repair begins only when it says yes.
SetRepair RepairSet(const PartSetMembers& members,
                    const std::function<bool(const RecoveryFinding&)>& confirm = {},
                    std::stop_token stop = {});

// The question before a repair: what is wrong and that the data suffice.
std::string RepairOfferText(const RecoveryFinding& finding);

// Every part the recovery data describe, in order: whole, damaged or missing.
std::vector<PartCheck> RecoveryPartChecks(const RecoveryFinding& finding);

// The base name of a set member's file name, recovery files (NAME.par2, NAME.vol0+2.par2)
// included.
std::string SetBaseNameOf(const std::string& fileName);

}  // namespace karvelin
