#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace karvelin {

// How a split's recovery data is cut: each part in a few slices, so that a recovery file with
// the set's description and at least one recovery slice fits where a part fits.
struct RecoveryLayout {
    std::uint64_t sliceSize = 0;
    int slicesPerPart = 0;                    // of a full part; the last part may have fewer
    std::uint32_t recoverySlices = 0;         // enough to rebuild `amount` lost parts
    std::vector<std::uint32_t> volumeSlices;  // recovery slices in each recovery file, in order
    std::uint64_t criticalBytes = 0;          // the set's description, repeated in every file

    std::uint64_t memoryBytes() const { return sliceSize * recoverySlices; }
    // The size of the recovery file `volume` (index 0 is the first volume, not the index file).
    std::uint64_t volumeBytes(std::size_t volume) const;
    std::uint64_t indexBytes() const;
};

enum class RecoveryRefusal {
    None,
    EmptySource,    // there is nothing to rebuild
    PartsTooSmall,  // the set's description alone does not fit where a part fits
    TooLarge,       // the recovery data would not fit in memory
};

struct RecoveryPlan {
    std::optional<RecoveryLayout> layout;
    RecoveryRefusal refusal = RecoveryRefusal::None;
};

// The recovery data held in memory while it is computed at most.
inline constexpr std::uint64_t kMaxRecoveryMemory = std::uint64_t{2} << 30;

// The layout for a split of `sourceSize` bytes into parts of `partSize`, whose part names are
// `partNameLength` bytes long, to survive `amount` lost parts (at most the part count).
RecoveryPlan PlanRecovery(std::int64_t sourceSize, std::int64_t partSize,
                          std::size_t partNameLength, int amount);

// Why a split writes no recovery data, as the message says it.
std::string RecoveryRefusalMessage(RecoveryRefusal refusal);

// The creator packet's program name.
std::string RecoveryCreator();

// NAME.par2 beside `targetPath`, named as NAME.KVL is, and NAME.volS+C.par2.
std::string RecoveryIndexPath(const std::string& targetPath);
std::string RecoveryVolumePath(const std::string& targetPath, std::uint32_t firstExponent,
                               std::uint32_t count, std::uint32_t totalSlices);

}  // namespace karvelin
