#pragma once

#include "platform/set_digest.h"

namespace karvelin {

// The extensions of the files a split writes beside its parts, spelt as it writes them; the
// join and the shell find them by these in any letter case.
inline constexpr const char* kDescriptorExtension = ".KVL";
inline constexpr const char* kBatchExtension = ".bat";
inline constexpr const char* kChecksumExtension = kSetDigestFileExtension;

}  // namespace karvelin
