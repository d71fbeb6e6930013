#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "join/part_set.h"

namespace karvelin {

// Whether parts 1..N of `members` with these sizes, in order, add up to the recorded `total`.
// When they do not, what is wrong in a message's words, naming a part where the sizes point at
// one: every part but the last holds the part size, the last the rest. The part size is the one
// among the parts' own sizes that explains most of them.
std::optional<std::string> PartSizesFault(const PartSetMembers& members,
                                          const std::vector<std::int64_t>& sizes,
                                          std::int64_t total);

}  // namespace karvelin
