#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/set_digest.h"
#include "split/checksum_file.h"

namespace karvelin {

enum class PartState {
    Ok,
    Damaged,    // its bytes do not give the listed checksum (or two lines disagree)
    Missing,    // listed or counted, but not there
    NotListed,  // there, but the checksum file has no line for it
    NotInSet,   // a line names a part of this set's name that the set does not have
};

struct PartCheck {
    std::string name;  // the part's file name, or the line's name for NotInSet
    PartState state;
};

struct HashedPart {
    std::string name;                 // as on disk; as expected when missing
    std::optional<SetDigest> digest;  // nothing when the part is missing
};

// One check per part 1..N, in order, then one per line that names a part number of `baseName`
// the set does not have (NAME.007 in a set of five, NAME.000). A line is found by the part's
// name as on disk, or else by the one line that matches it ignoring letter case. Lines for other
// files (other names, names with folders, "../" included) are passed over: they never reach a
// file.
std::vector<PartCheck> CheckParts(const ChecksumList& list, const std::string& baseName,
                                  const std::vector<HashedPart>& parts);

bool AllPartsOk(const std::vector<PartCheck>& checks);

// The highest part number of `baseName` that a line names (0 when none), for a set without
// descriptor: its parts reach at least that far.
int HighestListedPart(const ChecksumList& list, const std::string& baseName);

// Why the checksum file at `path` cannot serve as one; empty when it can.
std::string UnusableChecksumFileMessage(const ChecksumList& list, const std::string& path);

// Every check that is not Ok, one line each, then the request to copy those parts again.
std::string DamagedPartsMessage(const std::vector<PartCheck>& checks);

// The word for a state as `verify` prints it beside the part's name.
std::string PartStateText(PartState state);

}  // namespace karvelin
