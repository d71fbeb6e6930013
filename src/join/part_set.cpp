#include "join/part_set.h"

#include <filesystem>
#include <optional>

#include "platform/paths.h"
#include "split/split_plan.h"

namespace karvelin {

namespace fs = std::filesystem;

namespace {

// The size of a part file, or nothing when there is no such file.
std::optional<std::int64_t> PartSize(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    const auto size = fs::file_size(path, error);
    if (error) return std::nullopt;
    return static_cast<std::int64_t>(size);
}

}  // namespace

bool IsJoinCandidate(const std::string& fileName) {
    const std::string extension = ExtensionOf(fileName);
    if (SameNameIgnoringCase(extension, ".kvl")) return true;
    if (extension.size() < 3 || extension[1] != '0') return false;
    // The leading digits among the three characters after the dot: .001 to .099, and .05.
    int value = 0;
    for (std::size_t i = 1; i < extension.size() && i <= 3; ++i) {
        if (extension[i] < '0' || extension[i] > '9') break;
        value = value * 10 + (extension[i] - '0');
    }
    return value >= 1 && value <= 99;
}

std::string PartSetBaseName(const std::string& selectedName) {
    return ReplaceExtension(selectedName, "");
}

CountedParts CountConsecutiveParts(const std::string& selectedPath) {
    CountedParts counted;
    auto first = PartSize(PartFileName(selectedPath, 1));
    if (!first) {
        // The first part lies on a disk not inserted yet: it still counts, with the selected
        // file's size standing in, so the join asks for it.
        first = PartSize(selectedPath).value_or(0);
    }
    counted.count = 1;
    counted.totalSize = *first;
    for (int i = 2; i <= kMaxParts; ++i) {
        const auto size = PartSize(PartFileName(selectedPath, i));
        if (!size) break;
        ++counted.count;
        counted.totalSize += *size;
    }
    return counted;
}

}  // namespace karvelin
