/*
 * Builds hidden file names from random bytes and recognises names of that same shape, so both
 * directions share one prefix, alphabet, length and suffix.
 */
#include "platform/hidden_name.h"

#include <string_view>

#include "platform/file.h"
#include "platform/paths.h"

namespace karvelin {

namespace {

constexpr char kHiddenLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kHiddenPrefix = ".karvelin-";
constexpr std::string_view kHiddenSuffix = ".tmp";

}  // namespace

bool IsHiddenName(const std::string& fileName) {
    // The exact length, 10 + 10 + 4 = 24, comes first, so prefix and suffix cannot overlap.
    if (fileName.size() != kHiddenPrefix.size() + kHiddenRandomLength + kHiddenSuffix.size() ||
        !fileName.starts_with(kHiddenPrefix) || !fileName.ends_with(kHiddenSuffix)) {
        return false;
    }
    const std::string_view random =
        std::string_view(fileName).substr(kHiddenPrefix.size(), kHiddenRandomLength);
    return random.find_first_not_of(kHiddenLetters) == std::string_view::npos;
}

std::string HiddenNameFromRandom(const std::string& path, const unsigned char* random) {
    std::string name(kHiddenPrefix);
    for (std::size_t i = 0; i < kHiddenRandomLength; ++i) {
        // The -1 leaves out the terminating zero: 36 characters, so byte 37 picks 'b'.
        name += kHiddenLetters[random[i] % (sizeof kHiddenLetters - 1)];
    }
    return FolderOf(path) + name + std::string(kHiddenSuffix);
}

}  // namespace karvelin
