#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace karvelin {

struct MediaPreset {
    const char* name;
    std::int64_t bytes;
};

// The eight target media in the order the part size boxes list them.
const std::array<MediaPreset, 8>& MediaPresets();

// The byte count of the preset named exactly `name` (letter case, blanks and the inch sign
// included); nothing for any other text.
std::optional<std::int64_t> PresetBytes(const std::string& name);

}  // namespace karvelin
