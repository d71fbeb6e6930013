/*
 * Plans how a split's recovery data is cut and names its files. PlanRecovery tries ever finer
 * slices until a file with the set's description and one recovery slice fits in a part's size,
 * then spreads the recovery slices over volumes. The size methods serve that search: criticalBytes
 * must be set before indexBytes() is asked, and volumeBytes() needs the finished volumeSlices as
 * well. The path helpers build the index name and a volume name from its first exponent and count.
 */
#include "recovery/recovery_layout.h"

#include <algorithm>

#include "lang/message_text.h"
#include "platform/paths.h"
#include "recovery/par2_packets.h"
#include "split/set_names.h"

namespace karvelin {

namespace {

std::uint64_t PaddedToFour(std::uint64_t bytes) { return (bytes + 3) / 4 * 4; }

// Adds the one for a remainder after dividing, so a large `a` cannot overflow as it could in (a +
// b - 1) / b.
std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

// Main, every file description and every slice checksum packet.
std::uint64_t CriticalBytes(std::uint64_t partCount, std::uint64_t nameLength,
                            std::uint64_t inputSlices) {
    const std::uint64_t main = par2::kHeaderBytes + 12 + 16 * partCount;
    const std::uint64_t descriptions =
        partCount * (par2::kHeaderBytes + 56 + PaddedToFour(nameLength));
    // The only term that grows with the slice count: a finer cut shrinks the recovery slices but
    // enlarges the description.
    const std::uint64_t checksums = partCount * (par2::kHeaderBytes + 16) + 20 * inputSlices;
    return main + descriptions + checksums;
}

}  // namespace

std::uint64_t RecoveryLayout::volumeBytes(std::size_t volume) const {
    return indexBytes() + volumeSlices[volume] * (par2::kRecoveryPacketOverhead + sliceSize);
}

std::uint64_t RecoveryLayout::indexBytes() const {
    // The 13 bytes of the program name count as 16.
    return criticalBytes + par2::kHeaderBytes + PaddedToFour(RecoveryCreator().size());
}

RecoveryPlan PlanRecovery(std::int64_t sourceSize, std::int64_t partSize,
                          std::size_t partNameLength, int amount) {
    if (sourceSize <= 0) return {std::nullopt, RecoveryRefusal::EmptySource};
    const auto size = static_cast<std::uint64_t>(sourceSize);
    const auto part = static_cast<std::uint64_t>(partSize);
    const std::uint64_t partCount = CeilDiv(size, part);
    // Between 1 and `part`: 250 bytes in parts of 100 make 3 parts, the last of 50.
    const std::uint64_t lastPart = size - (partCount - 1) * part;
    const auto lost = static_cast<std::uint64_t>(std::clamp<std::int64_t>(amount, 1, partCount));
    // Fewer slices per part cost less arithmetic; more let a file hold the description too.
    for (std::uint64_t wanted = 2; wanted * partCount <= par2::kMaxInputSlices; ++wanted) {
        const std::uint64_t slice = PaddedToFour(CeilDiv(part, wanted));
        // Padding can leave fewer slices than wanted, not more: a part of 10 bytes cut in 4 gives
        // slices of 4 bytes, and only 3 of them. So the input slices stay within the loop's limit.
        const std::uint64_t perPart = CeilDiv(part, slice);
        const std::uint64_t inputSlices = (partCount - 1) * perPart + CeilDiv(lastPart, slice);
        // Counts each lost part as a full one, which covers the set whichever parts go.
        const std::uint64_t recovery = lost * perPart;
        RecoveryLayout layout;
        layout.sliceSize = slice;
        layout.slicesPerPart = static_cast<int>(perPart);
        layout.recoverySlices = static_cast<std::uint32_t>(recovery);
        layout.criticalBytes = CriticalBytes(partCount, partNameLength, inputSlices);
        const std::uint64_t overhead = layout.indexBytes();
        // Also keeps the unsigned subtraction below from wrapping.
        if (overhead >= part) continue;
        const std::uint64_t perFile = (part - overhead) / (par2::kRecoveryPacketOverhead + slice);
        if (perFile == 0) continue;
        // The total is about the size of the lost parts however they are cut, so a finer cut is
        // not tried.
        if (layout.memoryBytes() > kMaxRecoveryMemory)
            return {std::nullopt, RecoveryRefusal::TooLarge};
        // 7 slices at 3 per file give volumes of 3, 3 and 1.
        for (std::uint64_t left = recovery; left > 0;) {
            const std::uint64_t count = std::min(left, perFile);
            layout.volumeSlices.push_back(static_cast<std::uint32_t>(count));
            left -= count;
        }
        return {layout, RecoveryRefusal::None};
    }
    return {std::nullopt, RecoveryRefusal::PartsTooSmall};
}

std::string RecoveryRefusalMessage(RecoveryRefusal refusal) {
    switch (refusal) {
        case RecoveryRefusal::EmptySource:
            return Message(
                "Für eine leere Datei werden keine Wiederherstellungsdaten geschrieben.");
        case RecoveryRefusal::PartsTooSmall:
            return Message(
                "Die Teildateien sind zu klein für Wiederherstellungsdaten; wählen Sie größere "
                "Teile.");
        case RecoveryRefusal::TooLarge:
            return Message(
                "Die Wiederherstellungsdaten wären zu groß; wählen Sie kleinere Teile oder eine "
                "kleinere Menge.");
        case RecoveryRefusal::None:
            break;
    }
    return {};
}

std::string RecoveryCreator() { return "Karvelin 5.33"; }

std::string RecoveryIndexPath(const std::string& targetPath) {
    return ReplaceExtension(targetPath, std::string(kRecoveryExtension));
}

std::string RecoveryVolumePath(const std::string& targetPath, std::uint32_t firstExponent,
                               std::uint32_t count, std::uint32_t totalSlices) {
    // Padded alike, so that the files sort in their order in a file list.
    const std::size_t width = std::to_string(totalSlices).size();
    auto padded = [width](std::uint32_t number) {
        std::string text = std::to_string(number);
        // With 120 slices in all, 8 becomes 008. The min keeps the subtraction from wrapping when
        // a number is longer than the width.
        return std::string(width - std::min(width, text.size()), '0') + text;
    };
    return ReplaceExtension(targetPath, std::string(kRecoveryVolumeMark) + padded(firstExponent) +
                                            "+" + padded(count) + std::string(kRecoveryExtension));
}

}  // namespace karvelin
