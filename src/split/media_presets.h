#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace karvelin {

struct MediaPreset {
    const char* name;
    std::int64_t bytes;
};

// The target media in the order the part size boxes list them. The window, the CLI's help and
// its bash completion and the manual page all offer this one table.
std::span<const MediaPreset> MediaPresets();

// The byte count of the preset named exactly `name` (letter case, blanks and the inch sign
// included); nothing for any other text.
std::optional<std::int64_t> PresetBytes(const std::string& name);

}  // namespace karvelin
