#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/set_digest.h"

namespace karvelin {

// The names of the files a set consists of, in one place. The extensions are spelt as a split
// writes them; the join and the shell find them in any letter case.
inline constexpr const char* kDescriptorExtension = ".KVL";
inline constexpr const char* kBatchExtension = ".bat";
inline constexpr const char* kChecksumExtension = kSetDigestFileExtension;
// Recovery data: NAME.par2 and the volumes NAME.volS+C.par2, which hold C recovery slices from
// exponent S, as par2 names them.
inline constexpr std::string_view kRecoveryExtension = ".par2";
inline constexpr std::string_view kRecoveryVolumeMark = ".vol";

// Parts: NAME.001 to NAME.999.
inline constexpr int kMaxParts = 999;
inline constexpr std::size_t kPartNumberDigits = 3;

// "001" for 1, "042" for 42, "1000" for 1000: at least three digits.
std::string PartNumberText(int n);

// The number of a part extension, "." and three digits, when it lies from `lowest` to 999.
std::optional<int> PartExtensionNumber(std::string_view extension, int lowest = 1);

}  // namespace karvelin
