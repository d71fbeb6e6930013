#pragma once

#include <cstdint>
#include <string>

namespace karvelin {

// A descriptor (".kvl" in any letter case) or a part ".0" followed by a number from 01 to 99.
bool IsJoinCandidate(const std::string& fileName);

// The selected name without its extension: data.017 and data.kvl give data.
std::string PartSetBaseName(const std::string& selectedName);

struct CountedParts {
    int count = 0;
    std::int64_t totalSize = 0;
};

// Counts the consecutive parts from 001 beside `selectedPath` and sums their sizes (used when
// there is no readable descriptor).
CountedParts CountConsecutiveParts(const std::string& selectedPath);

}  // namespace karvelin
