#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "join/part_set.h"
#include "recovery/par2_reader.h"

namespace karvelin {

// A part as the recovery data finds it.
struct RecoveryPart {
    std::size_t file = 0;             // in the recovery set's files
    int number = 0;                   // its part number
    std::string name;                 // as the recovery data names it
    std::optional<std::string> path;  // as on disk; nothing when missing
    bool intact = false;              // size, MD5 and every slice as recorded
    std::vector<bool> goodSlices;
};

// What a set's recovery data says of its parts.
struct RecoveryFinding {
    par2::RecoverySet set;
    std::vector<RecoveryPart> parts;  // in part number order
    std::vector<std::string> recoveryFiles;

    int missingParts() const;
    int damagedParts() const;
    std::uint64_t slicesToRebuild() const;
    std::uint64_t recoverySlices() const { return set.recoverySlices.size(); }
    bool allIntact() const { return missingParts() == 0 && damagedParts() == 0; }
    bool enoughData() const { return slicesToRebuild() <= recoverySlices(); }
};

// Thrown when a stop ends a check or a repair with recovery data before anything was changed.
struct RecoveryStopped {};

// NAME.par2 and NAME.vol….par2 of the set, as on disk, in name order.
std::vector<std::string> FindRecoveryFiles(const PartSetMembers& members);

// Whether the recovery file at `path` holds a set whose files are all parts of `baseName`.
// Throws FileError when it cannot be read.
bool RecoveryFileDescribesPartsOf(const std::string& path, const std::string& baseName);

// Reads the set's recovery files and checks every part they describe, slice by slice, on all
// cores. Nothing when there are none, or none describes a set of these parts' names. Throws
// FileError when a file cannot be read, RecoveryStopped when `stop` ends it.
std::optional<RecoveryFinding> CheckWithRecovery(const PartSetMembers& members,
                                                 std::stop_token stop = {});

}  // namespace karvelin
