/*
 * Keeps the media sizes in one table and finds a size by walking through it. The array is static,
 * so the span handed out stays valid after the call.
 */
#include "split/media_presets.h"

namespace karvelin {

std::span<const MediaPreset> MediaPresets() {
    static const MediaPreset presets[] = {
        {"3.5\" HD", 1456128},
        {"3.5\" DD", 730112},
        {"5.25\" HD", 1213952},
        {"5.25\" DD", 362496},
        {"ZIP 100", 100427700},
        {"3.5\" HD 1,7MB", 1728300},
        {"CDROM 650MB", 652780050},
        {"CDROM 700MB", 702993900},
        // The largest file FAT32 holds, and the media of today.
        {"FAT32 4GB", 4294967295},
        {"DVD 4,7GB", 4700372992},
        {"DVD DL 8,5GB", 8543666176},
        {"BD 25GB", 25025314816},
    };
    return presets;
}

std::optional<std::int64_t> PresetBytes(const std::string& name) {
    for (const auto& preset : MediaPresets()) {
        // name is a std::string, so this compares the characters, not the pointers.
        if (name == preset.name) return preset.bytes;
    }
    return std::nullopt;
}

}  // namespace karvelin
