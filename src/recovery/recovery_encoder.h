#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace karvelin {

// Memory for regions of GF(2^16) arithmetic: zeroed, each of `count` regions of `bytes` starting
// on a 64-byte boundary.
class AlignedRegions {
public:
    AlignedRegions(std::size_t count, std::uint64_t bytes);
    std::uint8_t* region(std::size_t index) { return base_ + index * stride_; }
    const std::uint8_t* region(std::size_t index) const { return base_ + index * stride_; }

private:
    std::uint64_t stride_;
    std::vector<std::uint8_t> storage_;
    std::uint8_t* base_;
};

// The recovery slices R_e = Σ c_i^e · D_i for e = 0 … count − 1, summed as the input slices
// come, from several threads at once.
class RecoveryEncoder {
public:
    RecoveryEncoder(std::uint64_t sliceSize, std::uint32_t count, std::uint64_t inputSlices);

    // Adds `length` bytes of input slice `index` that lie `offset` bytes into it. `bytes` lies
    // like `offset` modulo 16, and `length` is even (a last odd byte is followed by a zero).
    void add(std::uint64_t index, std::uint64_t offset, const std::uint8_t* bytes,
             std::size_t length);

    // Adds the same stretch of two input slices in one pass over the recovery slices.
    void addPair(std::uint64_t firstIndex, std::uint64_t secondIndex, std::uint64_t offset,
                 const std::uint8_t* firstBytes, const std::uint8_t* secondBytes,
                 std::size_t length);

    std::uint64_t sliceSize() const { return sliceSize_; }
    std::uint32_t count() const { return count_; }
    const std::uint8_t* slice(std::uint32_t exponent) const { return slices_.region(exponent); }

private:
    // Calls `sum(exponent, target, done, step)` for each recovery slice and each stretch of it
    // under one lock: `step` bytes at `target`, `done` bytes of the input into it.
    template <typename Sum>
    void addUnderLocks(std::uint64_t offset, std::size_t length, const Sum& sum);

    std::uint64_t sliceSize_;
    std::uint32_t count_;
    std::vector<std::uint32_t> logs_;
    AlignedRegions slices_;
    // One lock per stretch of the slices, so that parts summed at once rarely wait.
    std::unique_ptr<std::mutex[]> stripes_;
};

}  // namespace karvelin
