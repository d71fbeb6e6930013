#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karvelin {

// What a folder tells about the part set a selected file belongs to: the window shows it, the
// join runs on it, karvelin-cli reports from it.
struct JoinFacts {
    std::string folder;        // with its trailing separator
    std::string selectedName;  // the member it was read for
    std::string baseName;      // data for data.017 and data.kvl
    // The descriptor that was read; nothing when none was usable (absent, unreadable, or one
    // that belongs to a twin set of another spelling). The caller then shows
    // UnreadableDescriptorMessage() and asks for the extension.
    std::optional<std::string> descriptorPath;
    std::string extension;  // as recorded, without the dot; "" when not known
    int count = 0;          // parts 001..count belong to the set
    // The recorded size, or without a descriptor the sum of the parts present.
    std::int64_t totalSize = 0;
    std::vector<int> missingParts;  // numbers of 1..count not present in the folder now
    // A ".000" beside the set: never one of its parts, so it is named rather than left out.
    std::optional<std::string> zeroPart;
    // The set is numbered from .000 (as split -d numbers one): its part 1 is x.000.
    bool fromZero = false;

    bool recordedTotal() const { return descriptorPath.has_value(); }
    bool complete() const { return missingParts.empty(); }
};

// Reads the facts for `selectedName` (a descriptor or any part) in `folder`. Without a usable
// descriptor the count runs to the highest-numbered part present and at least to the selected
// part's number; each number missing in between is in `missingParts`. `fromZero` reads a set
// numbered from .000, which has no descriptor of ours. Throws DescriptorError when a descriptor
// opened but its lines do not convert, FileError when a part's name cannot be looked at.
JoinFacts ReadJoinFacts(const std::string& folder, const std::string& selectedName,
                        bool fromZero = false);

}  // namespace karvelin
