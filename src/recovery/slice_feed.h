#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/md5.h"
#include "recovery/par2_packets.h"
#include "recovery/recovery_encoder.h"

namespace karvelin {

// One file's bytes, fed in order, turned into what PAR2 says of it: the MD5 of the whole and of
// its first 16 KiB, the MD5 and CRC-32 of every slice (the last zero-padded), and, with an
// encoder, its share of the recovery slices.
class SliceFeed {
public:
    // `firstSlice` is the number of the file's first input slice in the set.
    SliceFeed(std::uint64_t sliceSize, RecoveryEncoder* encoder, std::uint64_t firstSlice);

    void feed(const char* bytes, std::size_t length);
    // The file has ended; the feed lets go of its stage.
    void finish();

    std::uint64_t length() const { return length_; }
    const Md5Digest& md5() const { return md5_; }
    const Md5Digest& headMd5() const { return headMd5_; }
    const std::vector<par2::SliceChecksum>& slices() const { return slices_; }

private:
    void flushStage();
    void endSlice();
    // Adds the held first slice's bytes [from, to) alone and lets go of it.
    void addHeld(std::uint64_t from, std::uint64_t to);

    std::uint64_t sliceSize_;
    RecoveryEncoder* encoder_;
    std::uint64_t firstSlice_;             // the file's first input slice
    std::uint64_t slice_;                  // the input slice being fed
    std::uint64_t inSlice_ = 0;            // its bytes fed so far
    std::uint64_t staged_ = 0;             // of them, waiting in the stage for the encoder
    std::optional<AlignedRegions> stage_;  // only with an encoder
    std::optional<AlignedRegions> held_;   // the first slice, summed with the second
    Md5 whole_;
    Md5 sliceMd5_;  // of the slice being fed, but for the file's first
    std::uint32_t sliceCrc_;
    std::uint64_t length_ = 0;
    Md5Digest md5_{};
    Md5Digest headMd5_{};
    std::vector<par2::SliceChecksum> slices_;
};

}  // namespace karvelin
