#include "join/join_facts.h"

#include <algorithm>
#include <filesystem>

#include "join/part_set.h"
#include "platform/paths.h"
#include "split/set_names.h"
#include "split/split_descriptor.h"

namespace karvelin {

namespace fs = std::filesystem;

namespace {

// The size of a part that is a regular file; 0 for anything else, which the join refuses.
std::int64_t PartSize(const std::string& path) {
    std::error_code error;
    const auto size =
        fs::is_regular_file(NativePath(path), error) ? fs::file_size(NativePath(path), error) : 0;
    return error ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

JoinFacts ReadJoinFacts(const std::string& folder, const std::string& selectedName, bool fromZero) {
    JoinFacts facts;
    facts.folder = FolderWithBackslash(folder);
    facts.selectedName = selectedName;
    facts.baseName = PartSetBaseName(selectedName);
    facts.fromZero = fromZero;
    const PartSetMembers members(facts.folder, facts.baseName, fromZero ? 0 : 1);

    const auto descriptorPath =
        fromZero ? std::nullopt : members.findCompanion(kDescriptorExtension);
    if (descriptorPath) {
        // The reader finds the same file by the same rule; only ours is read.
        if (const auto descriptor = ReadSplitDescriptor(*descriptorPath)) {
            facts.descriptorPath = *descriptorPath;
            facts.extension = descriptor->extension;
            facts.count = descriptor->count;
            facts.totalSize = descriptor->size;
        }
    }

    if (!facts.descriptorPath) {
        // The selected part's number counts only where it is the part's place in the set.
        const int selected = fromZero ? 1 : PartNumberOf(selectedName).value_or(1);
        facts.count = std::max({members.highestPartPresent(), selected, 1});
    }
    std::int64_t sumPresent = 0;
    for (int number = 1; number <= facts.count; ++number) {
        if (const auto part = members.findPart(number)) {
            sumPresent += PartSize(*part);
        } else {
            facts.missingParts.push_back(number);
        }
    }
    if (!facts.descriptorPath) facts.totalSize = sumPresent;
    if (!fromZero) facts.zeroPart = members.findPart(0);
    return facts;
}

}  // namespace karvelin
