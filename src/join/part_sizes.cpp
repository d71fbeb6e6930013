/*
 * Checks the part sizes against the recorded total and, when the sums differ, derives the likely
 * part size from the parts themselves to name the first one that departs from it. Where no
 * candidate size is possible or no part stands out, the message gives the two sums.
 */
#include "join/part_sizes.h"

#include "lang/message_text.h"

namespace karvelin {

std::optional<std::string> PartSizesFault(const PartSetMembers& members,
                                          const std::vector<std::int64_t>& sizes,
                                          std::int64_t total) {
    std::int64_t sum = 0;
    for (const std::int64_t size : sizes) sum += size;
    if (sum == total) return std::nullopt;
    const std::size_t count = sizes.size();
    const auto expected = [&](std::int64_t partSize, std::size_t k) {
        return k + 1 < count ? partSize : total - partSize * static_cast<std::int64_t>(count - 1);
    };
    // The last part holds the rest, so its size says nothing about the part size; a lone part is
    // measured against the total instead.
    std::vector<std::int64_t> candidates(sizes.begin(), sizes.end() - (count > 0 ? 1 : 0));
    if (count == 1) candidates.push_back(total);
    std::optional<std::int64_t> partSize;
    std::size_t bestMatches = 0;
    for (const std::int64_t candidate : candidates) {
        const std::int64_t last = expected(candidate, count - 1);
        // The rest must be between 1 byte and a full part. Sizes 100, 100, 90, 50 with a total of
        // 350: candidate 100 leaves 50 and explains three parts, 90 leaves 80 and explains one, so
        // part 3 is named.
        if (last <= 0 || last > candidate) continue;
        std::size_t matches = 0;
        for (std::size_t k = 0; k < count; ++k) matches += sizes[k] == expected(candidate, k);
        // On a tie the earlier candidate stays.
        if (!partSize || matches > bestMatches) {
            partSize = candidate;
            bestMatches = matches;
        }
    }
    for (std::size_t k = 0; partSize && k < count; ++k) {
        if (sizes[k] == expected(*partSize, k)) continue;
        return Message("Die Teildatei %s ist %d Bytes groß, erwartet wurden %d Bytes.",
                       {members.folder() + members.partName(static_cast<int>(k) + 1), sizes[k],
                        expected(*partSize, k)});
    }
    return Message("Die Teildateien sind zusammen %d Bytes groß, die KVL-Datei nennt %d Bytes.",
                   {sum, total});
}

}  // namespace karvelin
