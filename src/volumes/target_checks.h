#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/prompts.h"

namespace karvelin {

// Asked before every part of a split. True when the drive of `path` has room for `partSize`,
// possibly after the user cleared the disk, inserted another one or picked another folder (then
// `path` has the new folder and the same file name). False when the user gave up. `keep` is
// handed to the delete-files question.
bool CheckSplitTarget(std::string& path, std::int64_t partSize,
                      const std::vector<std::string>& keep, Prompts& prompts, const Drives& drives);

// Asked once before the joined file is created; the same contract for the total size.
bool CheckJoinTarget(std::string& path, std::int64_t totalSize, Prompts& prompts,
                     const Drives& drives);

// The amount a size box holds for the free-space colouring: leading blanks skipped, a sign
// allowed, the value of the leading digits (0 when there are none).
std::int64_t LeadingNumber(const std::string& text);

// The text of a free-space label for `folder`: "" for an empty folder, nothing when the free
// space cannot be told (the label keeps its text), else the looked-up "%.0n Bytes frei".
std::optional<std::string> FreeSpaceText(const std::string& folder, const Drives& drives);

}  // namespace karvelin
